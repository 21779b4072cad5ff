// Integrates a shaded area's function off the user-interface thread, so that a slow integral
// (fast oscillation near a singular point can take seconds) leaves the window responsive.
#pragma once

#include "analysis/Integrate.h"
#include "graph/ZoomThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

// Thrown by an integrand that is told to stop; Integrate lets it through.
struct TIntegralCancelled {};

// Integrates F from A to B here while that takes at most Milliseconds; none when it takes
// longer (the integral is then given up).
std::optional<TIntegral> IntegrateWithin(const TRealFunction& F, long double A, long double B,
                                         int Milliseconds);

class TAreaWorker {
public:
    // Done receives a completed job's number and integral on the user-interface thread, through
    // Post.
    using TDone = std::function<void(unsigned Job, const TIntegral& Integral)>;
    TAreaWorker(TUiPost Post, TDone Done);
    // Stops the job under way and waits for its thread; results still queued are dropped.
    ~TAreaWorker();
    TAreaWorker(const TAreaWorker&) = delete;
    TAreaWorker& operator=(const TAreaWorker&) = delete;

    // Stops the job under way, if any, and starts integrating F from A to B on a thread of its
    // own; returns the job's number. F is used by that thread alone.
    unsigned Start(TRealFunction F, long double A, long double B);
    // Stops the job under way; its result never arrives.
    void Cancel();

private:
    struct TShared {
        std::atomic<unsigned> Current{0}; // the job whose result is wanted; 0 for none
        TDone Done;                       // reset when the worker goes
    };

    TUiPost Post;
    std::shared_ptr<TShared> Shared;
    std::thread Worker;
    unsigned LastJob = 0;
};
