/*
 * Runs differentiation on one worker thread that reuses a single TDerivative, with one mutex and
 * condition variable guarding the shared state. The UI thread writes the newest request into the
 * one job slot, numbered by Latest. The worker empties that slot, computes, stores the result in
 * the one done slot with the request's generation, then posts Collect. Request's short wait or
 * Collect takes the done slot, and a result reaches Deliver only when its generation equals
 * Latest.
 */
#include "app/model/DerivativeService.h"

#include "deriv/Derivative.h"

#include <condition_variable>
#include <mutex>
#include <utility>

TDeriveResult ComputeDerivative(TDerivative& Derivative, const TDerivativeRequest& Request) {
    // A build error returns at once with an empty text and never touches the differentiator.
    if (!Request.BuildError.empty()) return {"", dfNotBuilt, Request.BuildError};
    Derivative.UseSimplify = Request.Simplify;
    Derivative.SourceFormula = Request.Formula;
    return Derivative.Differentiate(Request.Formula, Request.Order);
}

// Shared by the service, the worker and the queued deliveries; it outlives all three.
struct TDerivativeService::TState {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Stop = false;
    // The request waiting for the worker (only the newest is kept).
    bool HasJob = false;
    TDerivativeRequest Job;
    // The value of Latest when the job was requested. It is carried into DoneGeneration so that
    // stale results can be recognised.
    uint64_t JobGeneration = 0;
    // The result the worker finished last, until it is collected.
    bool HasDone = false;
    TDerivativeResult Done;
    uint64_t DoneGeneration = 0;

    // User-interface thread only.
    uint64_t Latest = 0;
    // Set by each request and cleared when its result is delivered or by Invalidate; Busy reports
    // it.
    bool Awaited = false;
    TDeliver Deliver; // cleared when the service goes
};

TDerivativeService::TDerivativeService(TUiPost Post, TDeliver Deliver, TDerivativeCompute Compute)
    : Post(std::move(Post)), Compute(std::move(Compute)), State(std::make_shared<TState>()) {
    State->Deliver = std::move(Deliver);
    Worker = std::thread([this] { Execute(); });
}

TDerivativeService::~TDerivativeService() {
    {
        std::lock_guard<std::mutex> guard(State->Lock);
        State->Stop = true;
        // Dropping the pending job makes the worker stop instead of starting it. A job already
        // running finishes before join returns.
        State->HasJob = false;
    }
    State->Changed.notify_all();
    // Queued Collect calls hold their own reference to the state, and with Deliver empty they
    // return without delivering.
    State->Deliver = nullptr;
    Worker.join();
}

bool TDerivativeService::Request(TDerivativeRequest R, std::chrono::milliseconds Wait) {
    // Latest and Awaited are touched only on this thread, so they are changed outside the lock.
    const uint64_t generation = ++State->Latest;
    State->Awaited = true;
    {
        std::lock_guard<std::mutex> guard(State->Lock);
        State->Job = std::move(R);
        State->JobGeneration = generation;
        State->HasJob = true;
    }
    State->Changed.notify_all();
    if (Wait.count() <= 0) return false;

    TDerivativeResult result;
    {
        std::unique_lock<std::mutex> guard(State->Lock);
        // Waits only for this request's generation. An older result left in the slot is ignored
        // here and later discarded by Collect.
        const bool ready = State->Changed.wait_for(
            guard, Wait, [&] { return State->HasDone && State->DoneGeneration == generation; });
        if (!ready) return false;
        // Taking the result empties the slot, so the Collect posted for the same job finds nothing
        // and returns.
        result = std::move(State->Done);
        State->HasDone = false;
    }
    State->Awaited = false;
    if (State->Deliver) State->Deliver(result);
    return true;
}

void TDerivativeService::Invalidate() {
    ++State->Latest;
    State->Awaited = false;
}

bool TDerivativeService::Busy() const {
    return State->Awaited;
}

void TDerivativeService::Execute() {
    TDerivative derivative;
    for (;;) {
        TDerivativeRequest job;
        uint64_t generation = 0;
        {
            std::unique_lock<std::mutex> guard(State->Lock);
            State->Changed.wait(guard, [&] { return State->Stop || State->HasJob; });
            if (State->Stop) return;
            // Requests made while a job runs overwrite one another, so only the last of them is
            // computed next.
            job = std::move(State->Job);
            generation = State->JobGeneration;
            State->HasJob = false;
        }
        TDerivativeResult result;
        // An exception from Compute is carried to the UI thread in Error instead of ending the
        // worker.
        try {
            TDeriveResult computed = Compute(derivative, job);
            result.Text = ShownText(computed);
            result.Failure = computed.Failure;
            result.Reason = std::move(computed.Reason);
        } catch (...) {
            result.Error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> guard(State->Lock);
            // Checked again after computing, since the destructor may have started during the job.
            if (State->Stop) return;
            State->Done = std::move(result);
            State->DoneGeneration = generation;
            State->HasDone = true;
        }
        State->Changed.notify_all();
        // The posted call keeps the state alive by itself, so it may run after the service is
        // gone.
        std::shared_ptr<TState> state = State;
        Post([state] { Collect(state); });
    }
}

void TDerivativeService::Collect(const std::shared_ptr<TState>& State) {
    TDerivativeResult result;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> guard(State->Lock);
        if (!State->HasDone) return;
        result = std::move(State->Done);
        generation = State->DoneGeneration;
        State->HasDone = false;
    }
    // Results of superseded or invalidated requests, and any arriving after the destructor, are
    // dropped here.
    if (generation != State->Latest || !State->Deliver) return;
    State->Awaited = false;
    State->Deliver(result);
}
