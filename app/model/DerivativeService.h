// Derivatives computed off the user-interface thread: one worker owning one differentiator,
// the newest request winning, results handed back on the user-interface thread.
#pragma once

#include "deriv/DeriveResult.h"
#include "graph/ZoomThread.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class TDerivative;

// What to derive: a copy of the prepared formula, the order (below 1 counts as 1) and whether
// every order is simplified further.
struct TDerivativeRequest {
    std::string Formula;
    int Order = 1;
    bool Simplify = false;
    // Why the formula does not build with the program's names, found by the caller (the worker
    // knows no parameters); when set, nothing is derived and the result is a dfNotBuilt failure
    // with this reason.
    std::string BuildError = {};
};

// The derivative as the window shows it (display form, or the error marker "Ошибка" when it
// could not be formed), why it could not (dfNone and "" when it could), or the error the extra
// simplification raised (then Text is empty and Failure dfNone).
struct TDerivativeResult {
    std::string Text;
    TDeriveFailure Failure = dfNone;
    std::string Reason;
    std::exception_ptr Error;
};

// The work of one request on the worker's differentiator; tests pass a stand-in.
using TDerivativeCompute = std::function<TDeriveResult(TDerivative&, const TDerivativeRequest&)>;

// The derivative of the request's order of its formula (below 1 counts as 1).
TDeriveResult ComputeDerivative(TDerivative& Derivative, const TDerivativeRequest& Request);

// How long Request waits for a quick result before leaving it to the posted delivery: short
// enough that the window never seems to stall, long enough that simple derivatives appear
// before the handler returns, with no flicker of an empty box.
inline constexpr std::chrono::milliseconds DerivativeWaitBudget{50};

// Request, Invalidate, Busy and the destructor belong to the user-interface thread, and so
// does every call of Deliver. A request supersedes every older one: an older result is never
// delivered, also when it arrives later. A job cannot be interrupted (the differentiator has
// no cancel point); its length is bounded by MaxDeriveWork.
class TDerivativeService {
public:
    using TDeliver = std::function<void(const TDerivativeResult&)>;

    // Starts the worker. Post queues a call for the user-interface thread.
    TDerivativeService(TUiPost Post, TDeliver Deliver,
                       TDerivativeCompute Compute = ComputeDerivative);
    // Waits for the job in hand (bounded), stops the worker; nothing is delivered afterwards,
    // also by calls still queued.
    ~TDerivativeService();

    TDerivativeService(const TDerivativeService&) = delete;
    TDerivativeService& operator=(const TDerivativeService&) = delete;

    // Replaces the pending request. When the result is ready within Wait, it is delivered
    // before Request returns (true); otherwise later through Post (false).
    bool Request(TDerivativeRequest R, std::chrono::milliseconds Wait = DerivativeWaitBudget);
    // Drops every request made so far: none of their results is delivered.
    void Invalidate();
    // Whether the newest request still waits for its result.
    bool Busy() const;

private:
    struct TState;

    void Execute();
    // Delivers the finished result when it answers the newest request (user-interface thread).
    static void Collect(const std::shared_ptr<TState>& State);

    TUiPost Post;
    TDerivativeCompute Compute;
    std::shared_ptr<TState> State;
    std::thread Worker;
};
