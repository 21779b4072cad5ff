// The animated zoom: a worker thread moves the view's four edges linearly to a target and has
// the user-interface thread show every intermediate view, pacing itself by the measured frame time.
#pragma once

#include "graph/ViewRect.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// What the animation needs of the graph. Both calls come on the user-interface thread.
class TZoomFrameSink {
public:
    virtual ~TZoomFrameSink() = default;

    // Stores Frame as the view, marks the picture stale, fires the view notification and
    // paints at once. The worker waits until this returns, so the time it takes paces the run.
    virtual void ApplyZoomFrame(const TViewRect& Frame) = 0;

    // The target frame has been shown and nobody stopped the run: the owner drops its
    // reference to the thread. Destroying the TZoomThread from inside this call is allowed.
    virtual void ZoomThreadFinished() = 0;
};

// Queues a call for the user-interface thread; callable from any thread. The call may run long
// after the TZoomThread is gone (or never, when the queue is discarded).
using TUiPost = std::function<void(std::function<void()>)>;

// Milliseconds of a monotonic clock; only differences of consecutive readings are used.
using TMillisecondClock = std::function<std::int64_t()>;

std::int64_t SteadyMilliseconds();

class TZoomThread {
public:
    // Starts the worker at once. Duration is the length of the run in milliseconds; StartOffset
    // the time taken as already passed before the first frame (the duration of the last render).
    TZoomThread(TZoomFrameSink& Graph, const TViewRect& Start, const TViewRect& Target,
                int Duration, int StartOffset, TUiPost Post,
                TMillisecondClock Clock = SteadyMilliseconds);

    // Requests the stop and waits for the worker, which never waits for the user-interface
    // thread once the stop is requested. Frames still queued then do nothing and never touch
    // the graph. Must be called on the user-interface thread.
    ~TZoomThread();

    TZoomThread(const TZoomThread&) = delete;
    TZoomThread& operator=(const TZoomThread&) = delete;

private:
    // State shared by the worker, the queued calls and this object; it outlives all three.
    struct THandOver {
        std::mutex Lock;
        std::condition_variable Changed;
        bool StopRequested = false;
        bool FrameShown = false;
        TViewRect Frame;
        TZoomFrameSink* Graph = nullptr;
    };

    void Execute();
    // Hands Current to the user-interface thread and waits until it was shown or the stop came;
    // false when the stop came.
    bool HandOver(const TViewRect& Current);
    // One frame on the user-interface thread: nothing once the stop is requested.
    static void ApplyFrame(const std::shared_ptr<THandOver>& State);
    static void Finish(const std::shared_ptr<THandOver>& State);

    TViewRect Target;
    TViewRect Current;
    int Duration;
    int StartOffset;
    TUiPost Post;
    TMillisecondClock Clock;
    std::shared_ptr<THandOver> State;
    std::thread Worker;
};
