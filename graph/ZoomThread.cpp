#include "graph/ZoomThread.h"

#include <chrono>
#include <utility>

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TZoomThread::TZoomThread(TZoomFrameSink& Graph, const TViewRect& Start, const TViewRect& Target,
                         int Duration, int StartOffset, TUiPost Post, TMillisecondClock Clock)
    : Target(Target), Current(Start), Duration(Duration), StartOffset(StartOffset),
      Post(std::move(Post)), Clock(std::move(Clock)), State(std::make_shared<THandOver>()) {
    State->Graph = &Graph;
    Worker = std::thread([this] { Execute(); });
}

TZoomThread::~TZoomThread() {
    {
        std::lock_guard<std::mutex> guard(State->Lock);
        State->StopRequested = true;
    }
    State->Changed.notify_all();
    if (Worker.joinable()) Worker.join();
}

void TZoomThread::Execute() {
    const TViewRect Start = Current;
    // World units per millisecond for each edge; a run without length jumps to the target.
    TViewRect Rate;
    if (Duration > 0) {
        Rate.XMin = (Target.XMin - Start.XMin) / Duration;
        Rate.YMin = (Target.YMin - Start.YMin) / Duration;
        Rate.XMax = (Target.XMax - Start.XMax) / Duration;
        Rate.YMax = (Target.YMax - Start.YMax) / Duration;
    }
    std::int64_t t = StartOffset;
    bool finished = false;
    while (!finished) {
        const std::int64_t t0 = Clock();
        if (t >= Duration) {
            finished = true;
            // The last frame is the target itself, not Start + Duration * Rate, which rounding
            // could leave a few units in the last place away from it.
            Current = Target;
        } else {
            const long double tt = static_cast<long double>(t);
            Current.XMin = Start.XMin + tt * Rate.XMin;
            Current.YMin = Start.YMin + tt * Rate.YMin;
            Current.XMax = Start.XMax + tt * Rate.XMax;
            Current.YMax = Start.YMax + tt * Rate.YMax;
        }
        if (!HandOver(Current)) return;
        t += Clock() - t0;
    }
    // The owner drops its reference through the same hand-over, on its own thread; a stop
    // requested meanwhile turns that call into nothing.
    std::shared_ptr<THandOver> state = State;
    Post([state] { Finish(state); });
}

bool TZoomThread::HandOver(const TViewRect& Frame) {
    std::shared_ptr<THandOver> state = State;
    {
        std::lock_guard<std::mutex> guard(state->Lock);
        if (state->StopRequested) return false;
        state->Frame = Frame;
        state->FrameShown = false;
    }
    Post([state] { ApplyFrame(state); });
    std::unique_lock<std::mutex> guard(state->Lock);
    state->Changed.wait(guard, [&] { return state->FrameShown || state->StopRequested; });
    return !state->StopRequested;
}

void TZoomThread::ApplyFrame(const std::shared_ptr<THandOver>& State) {
    TViewRect frame;
    TZoomFrameSink* graph;
    {
        std::lock_guard<std::mutex> guard(State->Lock);
        if (State->StopRequested) return;
        frame = State->Frame;
        graph = State->Graph;
    }
    // Not under the lock: painting may take long, and the graph may even destroy the thread
    // from inside (its destructor takes the lock).
    graph->ApplyZoomFrame(frame);
    {
        std::lock_guard<std::mutex> guard(State->Lock);
        State->FrameShown = true;
    }
    State->Changed.notify_all();
}

void TZoomThread::Finish(const std::shared_ptr<THandOver>& State) {
    TZoomFrameSink* graph;
    {
        std::lock_guard<std::mutex> guard(State->Lock);
        if (State->StopRequested) return;
        graph = State->Graph;
    }
    graph->ZoomThreadFinished();
}
