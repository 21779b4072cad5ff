// The zoom animation through Qt's event loop: frames reach an object of the user-interface
// thread, the run ends on target, and destroying the owner mid-run neither blocks nor touches
// it afterwards. Also built with AddressSanitizer.
#include "graph/QueuedPost.h"
#include "graph/ZoomThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>

namespace {

// Outlives every graph of a test: what the graphs saw, readable after they are gone.
struct TLog {
    int Frames = 0;
    int FramesAfterStop = 0;
    int Finished = 0;
    TViewRect Last;
};

// A graph-like QObject of the user-interface thread that owns its zoom thread.
class TQtGraph : public QObject, public TZoomFrameSink {
public:
    TQtGraph(TLog& Log, QObject* PostContext = nullptr) : Log(Log), PostContext(PostContext) {}
    ~TQtGraph() override {
        ZoomThread.reset(); // stops the run and waits for it, as the graph's destructor does
        Stopped = true;
    }

    void Zoom(const TViewRect& From, const TViewRect& To, int Duration, int Offset) {
        ZoomThread = std::make_unique<TZoomThread>(
            *this, From, To, Duration, Offset,
            MakeQueuedPost(PostContext ? *PostContext : static_cast<QObject&>(*this)));
    }

    void ApplyZoomFrame(const TViewRect& Frame) override {
        ++Log.Frames;
        if (Stopped) ++Log.FramesAfterStop;
        Log.Last = Frame;
        // Rendering keeps the user-interface thread busy for a while.
        std::this_thread::sleep_for(std::chrono::microseconds(BusyMicroseconds));
    }
    void ZoomThreadFinished() override {
        ++Log.Finished;
        ZoomThread.reset();
    }

    std::unique_ptr<TZoomThread> ZoomThread;
    int BusyMicroseconds = 500;

private:
    TLog& Log;
    QObject* PostContext;
    bool Stopped = false;
};

bool ProcessUntil(const std::function<bool()>& Done, int LimitMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!Done() && timer.elapsed() < LimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return Done();
}

void ProcessFor(int Ms) {
    ProcessUntil([] { return false; }, Ms);
}

const TViewRect From{-10, -10, 10, 10};
const TViewRect To{-20, -20, 20, 20};

TEST(ZoomThreadQt, RunEndsOnTargetAndClearsTheReference) {
    TLog log;
    TQtGraph graph(log);
    graph.Zoom(From, To, 60, 0);
    ASSERT_TRUE(ProcessUntil([&] { return log.Finished == 1; }));
    EXPECT_EQ(graph.ZoomThread, nullptr);
    EXPECT_GE(log.Frames, 2);
    EXPECT_EQ(log.Last.XMin, To.XMin);
    EXPECT_EQ(log.Last.YMax, To.YMax);
}

// The graph destroyed mid-run: its posted frames go with it.
TEST(ZoomThreadQt, OwnerDestroyedDuringRun) {
    TLog log;
    auto graph = std::make_unique<TQtGraph>(log);
    graph->Zoom(From, To, 10000, 0);
    ASSERT_TRUE(ProcessUntil([&] { return log.Frames >= 3; }));
    graph.reset();
    const int frames = log.Frames;
    ProcessFor(50);
    EXPECT_EQ(log.Frames, frames);
    EXPECT_EQ(log.Finished, 0);
}

// Frames posted to an object that outlives the graph stay queued after the graph is gone; when
// they run at last they must not reach it (AddressSanitizer reports any touch of the freed graph).
TEST(ZoomThreadQt, QueuedFrameOutlivesTheGraph) {
    TLog log;
    QObject context;
    for (int i = 0; i < 20; ++i) {
        auto graph = std::make_unique<TQtGraph>(log, &context);
        graph->Zoom(From, To, 10000, 0);
        // Let the worker queue its first frame without serving it, then destroy the graph.
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 3));
        graph.reset();
        ProcessFor(5);
    }
    EXPECT_EQ(log.Frames, 0);
    EXPECT_EQ(log.FramesAfterStop, 0);
}

// Many short runs with a busy user-interface thread, destroyed at random moments.
TEST(ZoomThreadQt, ManyShortRunsUnderLoad) {
    TLog log;
    std::mt19937 random(777);
    int completed = 0;
    for (int run = 0; run < 150; ++run) {
        auto graph = std::make_unique<TQtGraph>(log);
        graph->BusyMicroseconds = int(random() % 800);
        graph->Zoom(From, To, 3 + int(random() % 15), int(random() % 5));
        const int before = log.Finished;
        if (random() % 3 == 0) {
            ProcessUntil([&] { return log.Finished > before; });
            ASSERT_EQ(log.Finished, before + 1);
            ASSERT_EQ(log.Last.XMax, To.XMax);
            ++completed;
        } else {
            // Busy elsewhere, or serving a few frames, then destroyed mid-run.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
            ProcessFor(int(random() % 4));
        }
        graph.reset();
    }
    ProcessFor(20);
    EXPECT_EQ(log.FramesAfterStop, 0);
    EXPECT_GT(completed, 0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
