// Definite integrals of formulas with known values: smooth ones to the last digits, integrable
// singularities at the ends and inside, divergent ones and stretches out of the domain refused,
// the areas above and below the axis, and an error estimate that covers the true error.
#include "analysis/Integrate.h"
#include "analysis/FormulaFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;
constexpr long double E = std::numbers::e_v<long double>;
constexpr long double Ln2 = std::numbers::ln2_v<long double>;

TIntegral IntegrateFormula(const std::string& Formula, long double A, long double B,
                           const TIntegrateSettings& Settings = {}) {
    TFormulaFunction f(Formula, {});
    return Integrate([&](long double x) { return f.Value(x); }, A, B, Settings);
}

struct ValueCase {
    const char* Formula;
    long double A, B;
    long double Exact;
    long double Tolerance = 1e-18L; // relative, absolute where Exact is 0
};

void ExpectValues(const std::vector<ValueCase>& Cases) {
    for (const ValueCase& c : Cases) {
        SCOPED_TRACE(std::string(c.Formula) + " on [" + std::to_string(double(c.A)) + ", " +
                     std::to_string(double(c.B)) + "]");
        const TIntegral r = IntegrateFormula(c.Formula, c.A, c.B);
        EXPECT_EQ(r.Status, TIntegralStatus::Done);
        const long double scale = c.Exact == 0 ? 1 : std::fabs(c.Exact);
        EXPECT_LE(std::fabs(r.Value - c.Exact) / scale, c.Tolerance) << double(r.Value);
        EXPECT_LE(std::fabs(r.Value - c.Exact), 10 * r.Error + 4 * LDBL_EPSILON * scale);
    }
}

TEST(Integrate, SmoothIntegralsToTheLastDigits) {
    ExpectValues({
        {"x^2", 0, 1, 1.0L / 3},
        {"x^3-2*x+1", -2, 3, 16.25L},
        {"e^x", 0, 1, E - 1},
        {"sin(x)", 0, Pi, 2},
        {"cos(x)", -10, 10, 2 * std::sin(10.0L)},
        {"1/(1+x^2)", -1, 1, Pi / 2},
        // Narrow peaks and wide ranges: the scan finds the peak, the pieces end at it.
        {"1/(1+1e4*x^2)", -1, 1, 0.02L * std::atan(100.0L)},
        {"e^(-x^2)", -100, 100, std::sqrt(Pi)},
        {"1/x", 1, 2, Ln2},
        // Many orders of magnitude: not divergent, though close to 0.
        {"1/x", 1e-300L, 1, 300 * std::log(10.0L), 4e-18L},
        // A kink inside a piece: halving the pieces whose sums disagree closes in on it.
        {"abs(x-1/3)", -1, 1, 8.0L / 9 + 2.0L / 9},
        // Odd functions: zero to the rounding of the values.
        {"x^3", -1, 1, 0, 4 * LDBL_EPSILON},
    });
}

TEST(Integrate, ReversedAndEmptyIntervals) {
    const TIntegral forward = IntegrateFormula("e^x", 0, 1);
    const TIntegral backward = IntegrateFormula("e^x", 1, 0);
    EXPECT_EQ(backward.Value, -forward.Value);
    // The areas do not depend on the direction.
    EXPECT_EQ(backward.Positive, forward.Positive);
    const TIntegral empty = IntegrateFormula("1/x", 0, 0);
    EXPECT_EQ(empty.Status, TIntegralStatus::Done);
    EXPECT_EQ(empty.Value, 0);
    EXPECT_EQ(IntegrateFormula("x", 0, INFINITY).Status, TIntegralStatus::Undefined);
    EXPECT_EQ(IntegrateFormula("x", -LDBL_MAX, LDBL_MAX).Status, TIntegralStatus::Undefined);
}

TEST(Integrate, IntegrableSingularitiesAtTheEndsAndInside) {
    ExpectValues({
        {"1/sqrt(x)", 0, 1, 2},
        {"ln(x)", 0, 1, -1},
        {"x^(-0.75)", 0, 1, 4},
        {"ln(x)^2", 0, 1, 2},
        {"ln(-x)", -1, 0, -1},
        // Singular ends other than 0, closer to which long double has no numbers: the last
        // stretch is integrated by a model of F's growth.
        {"1/sqrt(1-x)", 0, 1, 2},
        {"1/sqrt(1-x^2)", -1, 1, Pi},
        {"(1-x)^(-0.75)", 0, 1, 4, 4e-18L},
        {"1/sqrt(abs(x-1/3))", 0, 1, 2 * std::sqrt(1.0L / 3) + 2 * std::sqrt(2.0L / 3)},
        // F undefined at the single point 0 inside: the pieces end there.
        {"1/sqrt(abs(x))", -1, 1, 4},
        {"ln(abs(x))", -1, 2, 2 * Ln2 - 3},
        {"sin(x)/x", -1, 1, 1.892166140734366029882706627650L},
    });
}

TEST(Integrate, DivergentIntegralsNameTheirPoint) {
    struct Case {
        const char* Formula;
        long double A, B, Where;
    };
    const Case cases[] = {
        {"1/x", -1, 1, 0},
        {"1/x^2", 0, 1, 0},
        {"1/(x-0.5)", 0, 1, 0.5L},
        {"1/x", 1, 0, 0},
        {"tg(x)", 0, 2, Pi / 2},
        {"1/(x*ln(x))", 0, 0.5L, 0},
        {"1/(x-1)^2", 0, 3, 1},
        {"1/sqrt(x)-1/x", 0, 1, 0},
        // Values past long double's range near 0: no stretch out of the domain.
        {"e^(1/x)", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        const TIntegral r = IntegrateFormula(c.Formula, c.A, c.B);
        EXPECT_EQ(r.Status, TIntegralStatus::Divergent);
        EXPECT_NEAR(double(r.Where), double(c.Where), 1e-15);
        EXPECT_EQ(r.Value, 0);
    }
}

TEST(Integrate, StretchesOutOfTheDomainAreRefused) {
    struct Case {
        const char* Formula;
        long double A, B;
    };
    const Case cases[] = {{"sqrt(x)", -1, 1},
                          {"ln(x)", -1, 1},
                          {"arcsin(x)", 0, 2},
                          {"sqrt(x)", -1e-30L, 1},
                          {"sqrt(-x^2)", -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        const TIntegral r = IntegrateFormula(c.Formula, c.A, c.B);
        EXPECT_EQ(r.Status, TIntegralStatus::Undefined);
        TFormulaFunction f(c.Formula, {});
        EXPECT_FALSE(f.Value(r.Where).has_value()) << double(r.Where);
    }
}

TEST(Integrate, AreasAboveAndBelowTheAxisAndTheSignChanges) {
    const TIntegral line = IntegrateFormula("x", 2, -1);
    EXPECT_NEAR(double(line.Value), -1.5, 1e-18);
    EXPECT_NEAR(double(line.Positive), 2, 1e-18);
    EXPECT_NEAR(double(line.Negative), -0.5, 1e-18);
    ASSERT_EQ(line.SignChanges.size(), 1u);
    EXPECT_EQ(line.SignChanges[0], 0);

    const TIntegral sine = IntegrateFormula("sin(x)", -Pi / 2, 2 * Pi);
    EXPECT_LE(std::fabs(sine.Positive - 2), 4 * LDBL_EPSILON);
    EXPECT_LE(std::fabs(sine.Negative + 3), 4 * LDBL_EPSILON);
    ASSERT_EQ(sine.SignChanges.size(), 3u);
    EXPECT_LE(std::fabs(sine.SignChanges[1] - Pi), 4 * LDBL_EPSILON);

    // A pole across zero is a sign change too; a touching zero is none.
    const TIntegral square = IntegrateFormula("(x-1)^2", 0, 3);
    EXPECT_TRUE(square.SignChanges.empty());
    EXPECT_EQ(square.Negative, 0);
}

TEST(Integrate, UnreachedAccuracyIsReportedWithAnHonestEstimate) {
    struct Case {
        const char* Formula;
        long double A, B, Exact;
        long long Calls;
    };
    const Case cases[] = {
        // Too few calls for sixteen thousand waves.
        {"sin(1000*x)", 0, 100, (1 - std::cos(100000.0L)) / 1000, 20000},
        // A singular end other than 0 whose growth is no power: long double cannot come
        // closer to it than its last place, and no model stands for the rest.
        {"ln(1-x)/sqrt(1-x)", 0, 1, -4, 3000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        TIntegrateSettings settings;
        settings.MaxEvaluations = c.Calls;
        const TIntegral r = IntegrateFormula(c.Formula, c.A, c.B, settings);
        EXPECT_EQ(r.Status, TIntegralStatus::Inaccurate);
        EXPECT_LE(std::fabs(r.Value - c.Exact), 10 * r.Error);
        EXPECT_LE(r.Evaluations, 2 * c.Calls); // the sums under way are finished
    }
}

} // namespace
