/*
 * Integrates under a time limit in two ways. IntegrateWithin runs Integrate on the calling thread
 * through a wrapper integrand that checks a deadline. TAreaWorker runs one job at a time on its
 * own thread. A shared atomic job number is checked at every integrand call, so lowering it stops
 * the job, which ends by throwing TIntegralCancelled. The result is posted to the user-interface
 * thread and handed to Done only if that job is still current. TShared is held by shared_ptr so
 * that queued closures stay valid after the worker is gone.
 */
#include "graph/AreaWorker.h"

#include <chrono>
#include <limits>
#include <utility>

namespace {

// The clock is read once in this many calls of the integrand.
constexpr unsigned CallsPerClockReading = 64;

} // namespace

std::optional<TIntegral> IntegrateWithin(const TRealFunction& F, long double A, long double B,
                                         int Milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    unsigned calls = 0;
    const TRealFunction timed = [&](long double X) {
        // The clock is read only on every 64th call, so a deadline can be overrun by up to 63
        // further calls.
        if (++calls % CallsPerClockReading == 0 && std::chrono::steady_clock::now() > deadline)
            throw TIntegralCancelled{};
        return F(X);
    };
    try {
        return Integrate(timed, A, B);
    } catch (const TIntegralCancelled&) {
        return std::nullopt;
    }
}

TAreaWorker::TAreaWorker(TUiPost Post, TDone Done)
    : Post(std::move(Post)), Shared(std::make_shared<TShared>()) {
    Shared->Done = std::move(Done);
}

TAreaWorker::~TAreaWorker() {
    Cancel();
    // Once Done is cleared, posts still queued find it empty and do nothing.
    Shared->Done = nullptr;
}

void TAreaWorker::Cancel() {
    // Zeroing Current makes the running integrand throw at its next call, and the join then waits
    // for the thread to end.
    Shared->Current = 0;
    if (Worker.joinable()) Worker.join();
}

unsigned TAreaWorker::Start(TRealFunction F, long double A, long double B) {
    Cancel();
    // The counter skips 0 when it wraps around, because 0 means no job.
    const unsigned job = ++LastJob == 0 ? ++LastJob : LastJob; // 0 stands for none
    Shared->Current = job;
    Worker = std::thread([shared = Shared, post = Post, job, F = std::move(F), A, B] {
        const TRealFunction watched = [&](long double X) {
            if (shared->Current != job) throw TIntegralCancelled{};
            return F(X);
        };
        TIntegral integral;
        try {
            integral = Integrate(watched, A, B);
        } catch (const TIntegralCancelled&) {
            return;
        } catch (const std::exception&) {
            // Out of memory: the integral stays unknown rather than the thread dead.
            integral.Status = TIntegralStatus::Inaccurate;
            integral.Error = std::numeric_limits<long double>::infinity();
        }
        post([shared, job, integral] {
            // A result from a stale job, or one arriving after the worker is gone, is dropped;
            // Current is reset before Done so that the result is delivered once.
            if (shared->Current != job || !shared->Done) return;
            shared->Current = 0;
            shared->Done(job, integral);
        });
    });
    return job;
}
