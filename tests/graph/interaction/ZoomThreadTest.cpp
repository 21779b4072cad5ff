// The zoom animation's pacing, its end on the target, and stopping it, against a fake
// user-interface thread and a fake clock. Also built with ThreadSanitizer.
#include "graph/ZoomThread.h"

#include "FakeUiThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

TViewRect Rect(long double XMin, long double YMin, long double XMax, long double YMax) {
    return TViewRect{XMin, YMin, XMax, YMax};
}

void ExpectRect(const TViewRect& Actual, const TViewRect& Expected) {
    EXPECT_DOUBLE_EQ(double(Actual.XMin), double(Expected.XMin));
    EXPECT_DOUBLE_EQ(double(Actual.YMin), double(Expected.YMin));
    EXPECT_DOUBLE_EQ(double(Actual.XMax), double(Expected.XMax));
    EXPECT_DOUBLE_EQ(double(Actual.YMax), double(Expected.YMax));
}

bool SameRect(const TViewRect& A, const TViewRect& B) {
    return A.XMin == B.XMin && A.YMin == B.YMin && A.XMax == B.XMax && A.YMax == B.YMax;
}

// A graph that owns its zoom thread as the real one does: the finished call drops it. Each
// frame "takes" FrameCost milliseconds of the fake clock.
class TRecordingGraph : public TZoomFrameSink {
public:
    std::atomic<std::int64_t> Now{1000};
    std::int64_t FrameCost = 50;
    std::vector<TViewRect> Frames;
    int FinishedCalls = 0;
    int DestroyAtFrame = -1; // destroy the thread from inside this frame (1-based)
    std::unique_ptr<TZoomThread> ZoomThread;

    TMillisecondClock Clock() {
        return [this] { return Now.load(); };
    }

    void ApplyZoomFrame(const TViewRect& Frame) override {
        Frames.push_back(Frame);
        Now += FrameCost;
        if (int(Frames.size()) == DestroyAtFrame) ZoomThread.reset();
    }
    void ZoomThreadFinished() override {
        ++FinishedCalls;
        ZoomThread.reset();
    }
};

struct TPacingCase {
    const char* Name;
    TViewRect Start, Target;
    int Duration, StartOffset, FrameCost;
    std::vector<TViewRect> ExpectedFrames;
};

class ZoomThreadPacing : public testing::TestWithParam<TPacingCase> {};

TEST_P(ZoomThreadPacing, FramesFollowMeasuredTimeAndEndOnTarget) {
    const TPacingCase& c = GetParam();
    TFakeUiThread ui;
    TRecordingGraph graph;
    graph.FrameCost = c.FrameCost;
    graph.ZoomThread = std::make_unique<TZoomThread>(graph, c.Start, c.Target, c.Duration,
                                                     c.StartOffset, ui.Poster(), graph.Clock());
    ASSERT_TRUE(ui.RunUntil([&] { return graph.FinishedCalls > 0; }));
    EXPECT_EQ(graph.ZoomThread, nullptr);
    ASSERT_EQ(graph.Frames.size(), c.ExpectedFrames.size());
    for (std::size_t i = 0; i < c.ExpectedFrames.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectRect(graph.Frames[i], c.ExpectedFrames[i]);
    }
    EXPECT_TRUE(SameRect(graph.Frames.back(), c.Target)) << "the last frame is the target itself";
    ui.RunPending();
    EXPECT_EQ(graph.FinishedCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomThreadPacing,
    testing::Values(
        // Frames of 50 ms with the last render's 50 ms as offset: t = 50, 100, 150, then 200.
        TPacingCase{"FourFramesAt50ms",
                    Rect(-10, -10, 10, 10),
                    Rect(-5, -5, 5, 5),
                    200,
                    50,
                    50,
                    {Rect(-8.75, -8.75, 8.75, 8.75), Rect(-7.5, -7.5, 7.5, 7.5),
                     Rect(-6.25, -6.25, 6.25, 6.25), Rect(-5, -5, 5, 5)}},
        // An offset beyond the duration: the target frame alone.
        TPacingCase{"OffsetBeyondDuration",
                    Rect(-10, -10, 10, 10),
                    Rect(-5, -5, 5, 5),
                    200,
                    300,
                    50,
                    {Rect(-5, -5, 5, 5)}},
        // Zoom-out: at t = 100 of 200 the view is halfway.
        TPacingCase{"ZoomOutMidpoint",
                    Rect(-10, -10, 10, 10),
                    Rect(-20, -20, 20, 20),
                    200,
                    0,
                    100,
                    {Rect(-10, -10, 10, 10), Rect(-15, -15, 15, 15), Rect(-20, -20, 20, 20)}},
        // A slow frame makes the next step larger; the run still ends on time, on target.
        TPacingCase{"SlowFramesSkipAhead",
                    Rect(0, 0, 1, 1),
                    Rect(0, 0, 3, 3),
                    200,
                    0,
                    150,
                    {Rect(0, 0, 1, 1), Rect(0, 0, 2.5, 2.5), Rect(0, 0, 3, 3)}},
        // Edges that do not divide evenly still end exactly on the target.
        TPacingCase{"UnevenEdgesEndExactly",
                    Rect(0.1L, -0.3L, 0.7L, 1.9L),
                    Rect(-1e-8L, 1.0L / 3, 1e-7L, 2.0L / 3),
                    7,
                    0,
                    3,
                    {Rect(0.1L, -0.3L, 0.7L, 1.9L),
                     Rect(0.1L + 3 * (-1e-8L - 0.1L) / 7, -0.3L + 3 * (1.0L / 3 + 0.3L) / 7,
                          0.7L + 3 * (1e-7L - 0.7L) / 7, 1.9L + 3 * (2.0L / 3 - 1.9L) / 7),
                     Rect(0.1L + 6 * (-1e-8L - 0.1L) / 7, -0.3L + 6 * (1.0L / 3 + 0.3L) / 7,
                          0.7L + 6 * (1e-7L - 0.7L) / 7, 1.9L + 6 * (2.0L / 3 - 1.9L) / 7),
                     Rect(-1e-8L, 1.0L / 3, 1e-7L, 2.0L / 3)}}),
    [](const testing::TestParamInfo<TPacingCase>& info) { return info.param.Name; });

// Destroying the thread while its frame waits in the queue: the wait ends at once and the
// queued frame, run later, touches nothing.
TEST(ZoomThreadStop, DestroyWhileFrameIsQueued) {
    TFakeUiThread ui;
    auto graph = std::make_unique<TRecordingGraph>();
    graph->FrameCost = 10;
    graph->ZoomThread = std::make_unique<TZoomThread>(
        *graph, Rect(-10, -10, 10, 10), Rect(-1, -1, 1, 1), 1000, 0, ui.Poster(), graph->Clock());
    ASSERT_TRUE(ui.RunUntil([&] { return graph->Frames.size() == 3; }));
    ASSERT_TRUE(ui.WaitForPost()); // the fourth frame is queued, the worker waits for it
    graph->ZoomThread.reset();     // returns: the worker noticed the stop
    graph.reset();                 // the graph is gone; the queued frame must not reach it
    ui.RunPending();
}

TEST(ZoomThreadStop, DestroyBeforeFirstFrameIsShown) {
    TFakeUiThread ui;
    TRecordingGraph graph;
    graph.ZoomThread = std::make_unique<TZoomThread>(
        graph, Rect(-10, -10, 10, 10), Rect(-1, -1, 1, 1), 200, 0, ui.Poster(), graph.Clock());
    graph.ZoomThread.reset();
    ui.RunPending();
    EXPECT_TRUE(graph.Frames.empty());
    EXPECT_EQ(graph.FinishedCalls, 0);
}

// The graph destroys the thread from inside a frame (a view handler that closes the window).
TEST(ZoomThreadStop, DestroyFromInsideAFrame) {
    TFakeUiThread ui;
    TRecordingGraph graph;
    graph.FrameCost = 10;
    graph.DestroyAtFrame = 2;
    graph.ZoomThread = std::make_unique<TZoomThread>(
        graph, Rect(-10, -10, 10, 10), Rect(-1, -1, 1, 1), 1000, 0, ui.Poster(), graph.Clock());
    ASSERT_TRUE(ui.RunUntil([&] { return graph.ZoomThread == nullptr; }));
    ui.RunUntil([] { return false; }, std::chrono::milliseconds(20));
    EXPECT_EQ(graph.Frames.size(), 2u);
    EXPECT_EQ(graph.FinishedCalls, 0);
}

// The finished call queued, then the owner destroys the thread before it runs: no second
// clearing reaches the graph.
TEST(ZoomThreadStop, FinishedCallDroppedAfterDestruction) {
    TFakeUiThread ui;
    TRecordingGraph graph;
    graph.ZoomThread = std::make_unique<TZoomThread>(
        graph, Rect(-10, -10, 10, 10), Rect(-1, -1, 1, 1), 200, 500, ui.Poster(), graph.Clock());
    ASSERT_TRUE(ui.RunUntil([&] { return graph.Frames.size() == 1; }));
    ASSERT_TRUE(ui.WaitForPost()); // the finished call
    graph.ZoomThread.reset();
    ui.RunPending();
    EXPECT_EQ(graph.FinishedCalls, 0);
}

// Many short runs on the real clock with a busy user-interface thread, half of them destroyed
// at a random moment, some with the graph itself destroyed before the queue is drained.
TEST(ZoomThreadLoad, ManyShortRunsWithBusyUiThread) {
    TFakeUiThread ui;
    std::mt19937 random(12345);
    int completed = 0;
    for (int run = 0; run < 150; ++run) {
        auto graph = std::make_unique<TRecordingGraph>();
        const TViewRect target = Rect(-run - 1, -run - 1, run + 1, run + 1);
        graph->FrameCost = 0;
        graph->ZoomThread =
            std::make_unique<TZoomThread>(*graph, Rect(-1, -1, 1, 1), target,
                                          2 + int(random() % 10), int(random() % 3), ui.Poster());
        const int mode = int(random() % 4);
        if (mode == 0) {
            // Destroyed at once, possibly before the worker has even started.
            graph->ZoomThread.reset();
        } else if (mode == 1) {
            // The user-interface thread is busy elsewhere while frames queue up.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            graph->ZoomThread.reset();
        } else {
            ui.RunUntil(
                [&] {
                    // Each frame keeps the user-interface thread busy for a while.
                    const auto busyUntil =
                        std::chrono::steady_clock::now() + std::chrono::microseconds(300);
                    while (std::chrono::steady_clock::now() < busyUntil) {
                    }
                    return graph->FinishedCalls > 0;
                },
                std::chrono::seconds(20));
            ASSERT_EQ(graph->FinishedCalls, 1);
            ASSERT_FALSE(graph->Frames.empty());
            ASSERT_TRUE(SameRect(graph->Frames.back(), target));
            ++completed;
        }
        const std::size_t framesAtStop = graph->Frames.size();
        if (random() % 2) graph.reset();
        ui.RunPending();
        if (graph) {
            ASSERT_EQ(graph->Frames.size(), framesAtStop) << "a frame arrived after the stop";
        }
    }
    EXPECT_GT(completed, 0);
}

} // namespace
