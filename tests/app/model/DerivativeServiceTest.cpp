/*
 * Tests the derivative service, which runs differentiation jobs away from the UI thread and hands
 * results back through a poster that a fake UI thread drains. TGate supplies the compute function,
 * so a test can hold a job in progress, make it throw, or make it return a failure. TFixture wires
 * the poster, the gate and a result callback that sorts each result into delivered texts, failure
 * pairs or error messages. A result that is ready within Request's wait is delivered before
 * Request returns true; a later one comes through a post that RunPending or RunUntil delivers. The
 * parameterised suite calls ComputeDerivative on a real TDerivative and checks the displayed text.
 */
#include "app/model/DerivativeService.h"

#include "deriv/Derivative.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"
#include "tests/graph/interaction/FakeUiThread.h"

#include <gtest/gtest.h>

#include <memory>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A compute that answers "<formula>:<order>", holds jobs named "hold" until released and fails
// too deep for "deep".
class TGate {
public:
    // A "hold" job marks itself entered, wakes WaitEntered, then blocks until Release opens the
    // gate. Otherwise the formula picks the outcome: "throw" raises an Exception, "deep" returns
    // an empty text with dfTooDeep and a reason, and anything else echoes back, so {"x^3", 2}
    // gives "x^3:2".
    TDeriveResult Compute(const TDerivativeRequest& R) {
        if (R.Formula == "hold") {
            std::unique_lock<std::mutex> guard(Lock);
            Entered = true;
            Changed.notify_all();
            // The predicate makes the wait return at once if Release already ran, and ignores
            // spurious wakeups.
            Changed.wait(guard, [&] { return Open; });
        }
        if (R.Formula == "throw") throw Exception("упрощение не удалось");
        if (R.Formula == "deep") return {std::string(), dfTooDeep, "слишком глубоко"};
        return {R.Formula + ":" + std::to_string(R.Order)};
    }
    // Blocks the test until a hold job is inside Compute, so the requests that follow are known to
    // arrive while a job is in hand.
    void WaitEntered() {
        std::unique_lock<std::mutex> guard(Lock);
        Changed.wait(guard, [&] { return Entered; });
    }
    // Open is set under the lock and the notify comes after it is dropped; the predicate waits see
    // Open in either order.
    void Release() {
        {
            std::lock_guard<std::mutex> guard(Lock);
            Open = true;
        }
        Changed.notify_all();
    }

private:
    std::mutex Lock;
    std::condition_variable Changed;
    // Entered is never reset, so after the first hold job WaitEntered no longer blocks.
    bool Entered = false;
    bool Open = false;
};

// Service is declared last, so it is built after the fake UI thread, the gate and the vectors its
// callbacks use, and destroyed before them.
struct TFixture {
    TFakeUiThread Ui;
    TGate Gate;
    std::vector<std::string> Delivered;
    std::vector<std::string> Errors;
    std::vector<std::pair<TDeriveFailure, std::string>> Failures;
    TDerivativeService Service{
        Ui.Poster(),
        [this](const TDerivativeResult& r) {
            // An error result carries an exception_ptr; rethrowing it is the way to reach the
            // Exception's Message. Only Exception is caught here.
            if (r.Error) {
                try {
                    std::rethrow_exception(r.Error);
                } catch (const Exception& e) {
                    Errors.push_back(e.Message);
                }
            } else {
                // Each successful result adds to both Delivered and Failures, so the two vectors
                // keep the same length and index.
                Delivered.push_back(r.Text);
                Failures.emplace_back(r.Failure, r.Reason);
            }
        },
        [this](TDerivative&, const TDerivativeRequest& r) { return Gate.Compute(r); }};
};

TEST(DerivativeService, QuickResultArrivesBeforeRequestReturns) {
    TFixture f;
    // With a five second wait the result is already delivered when Request returns true, and the
    // service is idle again.
    EXPECT_TRUE(f.Service.Request({"x^3", 2, false}, 5s));
    EXPECT_EQ(f.Delivered, std::vector<std::string>{"x^3:2"});
    EXPECT_FALSE(f.Service.Busy());
    f.Ui.RunPending(); // the posted copy of the same result delivers nothing more
    EXPECT_EQ(f.Delivered.size(), 1u);
}

TEST(DerivativeService, NewestRequestWinsOverTheJobInHand) {
    TFixture f;
    // A zero wait makes Request return false at once. While the hold job runs, x^2 and then x^3
    // are requested; only the newest, "x^3:3", is delivered, and x^2 never is.
    EXPECT_FALSE(f.Service.Request({"hold", 2147483647, false}, 0ms));
    f.Gate.WaitEntered();
    EXPECT_FALSE(f.Service.Request({"x^2", 5, false}, 0ms));
    EXPECT_FALSE(f.Service.Request({"x^3", 3, false}, 0ms));
    EXPECT_TRUE(f.Service.Busy());
    f.Gate.Release();
    ASSERT_TRUE(f.Ui.RunUntil([&] { return !f.Delivered.empty(); }));
    // Gives any further post time to arrive, so the next RunPending would reveal a second
    // delivery.
    std::this_thread::sleep_for(50ms);
    f.Ui.RunPending();
    EXPECT_EQ(f.Delivered, std::vector<std::string>{"x^3:3"});
    EXPECT_FALSE(f.Service.Busy());
}

TEST(DerivativeService, SlowResultComesThroughThePostAfterTheWait) {
    TFixture f;
    // The 20 ms wait runs out while the gate is shut, so Request returns false and nothing has
    // been delivered yet.
    EXPECT_FALSE(f.Service.Request({"hold", 1, false}, 20ms));
    EXPECT_TRUE(f.Delivered.empty());
    f.Gate.Release();
    ASSERT_TRUE(f.Ui.RunUntil([&] { return !f.Delivered.empty(); }));
    EXPECT_EQ(f.Delivered, std::vector<std::string>{"hold:1"});
}

TEST(DerivativeService, InvalidateDropsTheResult) {
    TFixture f;
    f.Service.Request({"hold", 1, false}, 0ms);
    f.Gate.WaitEntered();
    // Invalidate while the job is in hand makes the service idle at once; the finished job still
    // posts, but running that post delivers nothing.
    f.Service.Invalidate();
    EXPECT_FALSE(f.Service.Busy());
    f.Gate.Release();
    ASSERT_TRUE(f.Ui.WaitForPost());
    f.Ui.RunPending();
    EXPECT_TRUE(f.Delivered.empty());
}

TEST(DerivativeService, ErrorOfTheComputeIsDelivered) {
    TFixture f;
    // The thrown Exception reaches the callback as an error, never as a delivered text.
    EXPECT_TRUE(f.Service.Request({"throw", 1, true}, 5s));
    EXPECT_TRUE(f.Delivered.empty());
    EXPECT_EQ(f.Errors, std::vector<std::string>{"упрощение не удалось"});
}

TEST(DerivativeService, AFailureArrivesAsTheMarkerWithItsKindAndReason) {
    TFixture f;
    EXPECT_TRUE(f.Service.Request({"deep", 1, false}, 5s));
    EXPECT_TRUE(f.Service.Request({"x", 1, false}, 5s));
    // A dfTooDeep result is delivered as the text "Ошибка" while Failures keeps its kind and
    // reason; the good result pairs with dfNone and an empty reason.
    EXPECT_EQ(f.Delivered, (std::vector<std::string>{"Ошибка", "x:1"}));
    using TFailure = std::pair<TDeriveFailure, std::string>;
    EXPECT_EQ(f.Failures,
              (std::vector<TFailure>{{dfTooDeep, "слишком глубоко"}, {dfNone, std::string()}}));
    EXPECT_TRUE(f.Errors.empty());
}

// Built without the fixture so the service can be destroyed mid-job. The opener releases the gate
// 30 ms later while reset blocks, and the result of that finished job is never delivered.
TEST(DerivativeService, DestructionWithAJobRunningDeliversNothing) {
    TFakeUiThread ui;
    TGate gate;
    int delivered = 0;
    auto service = std::make_unique<TDerivativeService>(
        ui.Poster(), [&](const TDerivativeResult&) { ++delivered; },
        [&](TDerivative&, const TDerivativeRequest& r) { return gate.Compute(r); });
    service->Request({"hold", 1, false}, 0ms);
    gate.WaitEntered();
    std::thread opener([&] {
        std::this_thread::sleep_for(30ms);
        gate.Release();
    });
    service.reset(); // waits for the job in hand, then stops
    opener.join();
    ui.RunPending();
    EXPECT_EQ(delivered, 0);
}

// The real differentiator behind the service.
struct TDeriveCase {
    const char* Formula;
    int Order;
    bool Simplify;
    const char* Expected;
};

class DerivativeServiceCompute : public testing::TestWithParam<TDeriveCase> {};

TEST_P(DerivativeServiceCompute, GivesTheDisplayForm) {
    // The decimal separator is fixed so the expected texts do not depend on the process setting.
    SetDecimalSeparator('.');
    const TDeriveCase& c = GetParam();
    TDerivative derivative;
    EXPECT_EQ(ShownText(ComputeDerivative(derivative, {c.Formula, c.Order, c.Simplify})),
              c.Expected);
}

// For both orders a formula with abs yields dfAbsoluteValue, its message as the reason, and no
// text.
TEST(DerivativeServiceCompute, AFailureKeepsItsKindAndReason) {
    TDerivative derivative;
    for (int order : {1, 2}) {
        const TDeriveResult result = ComputeDerivative(derivative, {"x*abs(x)", order, false});
        EXPECT_EQ(result.Failure, dfAbsoluteValue) << order;
        EXPECT_EQ(result.Reason, AbsoluteValueMessage) << order;
        EXPECT_EQ(result.Text, "") << order;
    }
}

TEST(DerivativeServiceCompute, AFormulaThatDoesNotBuildGivesNoDerivative) {
    // "x**2" cleans to a text the differentiator would happily derive as 0.
    TDerivative derivative;
    TDerivativeRequest request{"x**2", 1, false};
    // With BuildError set, the computation stops with dfNotBuilt and that message as the reason,
    // and the display shows the error marker.
    request.BuildError = "Синтаксическая ошибка";
    const TDeriveResult result = ComputeDerivative(derivative, request);
    EXPECT_EQ(result.Failure, dfNotBuilt);
    EXPECT_EQ(result.Reason, "Синтаксическая ошибка");
    EXPECT_EQ(ShownText(result), "Ошибка");
}

// Order 0 gives the same text as order 1. Without simplification products stay unevaluated
// ("3*2*X"); with it they fold ("6*X"). The abs cases display the error marker.
INSTANTIATE_TEST_SUITE_P(
    Table, DerivativeServiceCompute,
    testing::Values(TDeriveCase{"x^3", 1, false, "3*X^2"}, TDeriveCase{"x^3", 0, false, "3*X^2"},
                    TDeriveCase{"x^3", 2, false, "3*2*X"}, TDeriveCase{"x^3", 2, true, "6*X"},
                    TDeriveCase{"x^3", 3, false, "3*2"}, TDeriveCase{"x^3", 3, true, "6"},
                    TDeriveCase{"abs(x)", 1, false, "Ошибка"},
                    TDeriveCase{"abs(x)", 2, false, "Ошибка"}));

} // namespace
