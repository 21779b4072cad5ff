// The special points of formulas with known answers: roots, touching zeros, extrema, poles and
// jumps that are no roots, intersections, and what the scan admits it could not resolve.
#include "analysis/SpecialPoints.h"
#include "analysis/FormulaFunction.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;
constexpr long double Sqrt2 = std::numbers::sqrt2_v<long double>;
constexpr long double InvSqrt3 = 1 / std::numbers::sqrt3_v<long double>;

using K = TPointKind;

struct Expected {
    K Kind;
    long double X;
    long double Y;
};

struct Case {
    const char* Formula;
    long double A, B;
    std::vector<Expected> Points;
    long double Tolerance = 1e-17L; // relative to max(1, |x|), and the same for y
    TParameterValues Parameters = {};
};

TAnalysis AnalyseFormula(const std::string& Formula, long double A, long double B,
                         const TParameterValues& Parameters = {},
                         const TScanSettings& Settings = {}) {
    TFormulaFunction f(Formula, Parameters);
    const TRealFunction value = [&](long double x) { return f.Value(x); };
    TRealFunction slope;
    if (f.HasDerivative()) slope = [&](long double x) { return f.Slope(x); };
    return AnalyseFunction(value, slope, A, B, Settings);
}

std::string Describe(const std::vector<TSpecialPoint>& Points) {
    std::ostringstream out;
    out.precision(21);
    for (const TSpecialPoint& p : Points)
        out << PointKindName(p.Kind) << " " << p.X << " " << p.Y << "\n";
    return out.str();
}

void ExpectPoints(const std::vector<TSpecialPoint>& Actual, const std::vector<Expected>& Wanted,
                  long double Tolerance) {
    ASSERT_EQ(Actual.size(), Wanted.size()) << Describe(Actual);
    for (size_t i = 0; i < Wanted.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "point " << i << "\n" << Describe(Actual));
        EXPECT_EQ(Actual[i].Kind, Wanted[i].Kind);
        const long double dx = std::fabs(Actual[i].X - Wanted[i].X);
        const long double dy = std::fabs(Actual[i].Y - Wanted[i].Y);
        EXPECT_LE(double(dx), double(Tolerance * std::max(1.0L, std::fabs(Wanted[i].X))));
        EXPECT_LE(double(dy), double(Tolerance * std::max(1.0L, std::fabs(Wanted[i].Y))));
    }
}

std::vector<Expected> SineOnMinusTenToTen() {
    std::vector<Expected> points;
    for (int k = -3; k <= 3; ++k) {
        points.push_back({K::Root, k * Pi, 0});
        if (k < 3) {
            const long double x = k * Pi + Pi / 2;
            points.push_back({k % 2 == 0 ? K::Maximum : K::Minimum, x, k % 2 == 0 ? 1.0L : -1.0L});
        }
    }
    return points;
}

class SpecialPointsTable : public testing::TestWithParam<Case> {};

TEST_P(SpecialPointsTable, FindsExactlyTheKnownPoints) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.Formula);
    const TAnalysis result = AnalyseFormula(c.Formula, c.A, c.B, c.Parameters);
    ExpectPoints(result.Points, c.Points, c.Tolerance);
    EXPECT_TRUE(result.Unresolved.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, SpecialPointsTable,
    testing::Values(
        Case{"x^2-2", -3, 3, {{K::Root, -Sqrt2, 0}, {K::Minimum, 0, -2}, {K::Root, Sqrt2, 0}}},
        Case{"x^3-x",
             -2,
             2.5L,
             {{K::Root, -1, 0},
              {K::Maximum, -InvSqrt3, 2 * InvSqrt3 / 3},
              {K::Root, 0, 0},
              {K::Minimum, InvSqrt3, -2 * InvSqrt3 / 3},
              {K::Root, 1, 0}}},
        Case{"sin(x)", -10, 10, SineOnMinusTenToTen()},
        // Touching zeros: no sign change, found as a turn whose value is zero; 0 once on the
        // grid and once between samples.
        Case{"x^2", -1, 1, {{K::Root, 0, 0}, {K::Minimum, 0, 0}}},
        Case{"x^2", -1, 2, {{K::Root, 0, 0}, {K::Minimum, 0, 0}}},
        Case{"sin(x)^2", 2, 4, {{K::Root, Pi, 0}, {K::Minimum, Pi, 0}}},
        // A pole changes sign without a zero: never a root.
        Case{"tg(x)", 1, 2, {{K::Pole, Pi / 2, 0}}}, Case{"1/x", -1, 2, {{K::Pole, 0, 0}}, 1e-15L},
        // A sample right on a pole, where 1/x is undefined, is a point to examine.
        Case{"1/x", -1, 1, {{K::Pole, 0, 0}}, 0}, Case{"1/(x-0.5)", -1, 1, {{K::Pole, 0.5L, 0}}},
        Case{"1/(x^2-1)", -2, 2.5L, {{K::Pole, -1, 0}, {K::Maximum, 0, -1}, {K::Pole, 1, 0}}},
        // Poles and jumps without a sign change.
        Case{"1/x^2", -1, 2, {{K::Pole, 0, 0}}, 0},
        Case{"ln(abs(x-0.3))", 0, 1.1L, {{K::Pole, 0.3L, 0}}},
        Case{"1/(x-0.3)^2", 0, 1.1L, {{K::Pole, 0.3L, 0}}},
        Case{"abs(x-0.3)/(x-0.3)+5", 0, 1.1L, {{K::Jump, 0.3L, 0}}},
        Case{"x/abs(x)", -1, 2, {{K::Jump, 0, 0}}, 1e-15L},
        Case{"x/abs(x)", -1, 1.1L, {{K::Jump, 0, 0}}, 0},
        // A root right beside a pole, on the far side of a sample that falls on the pole.
        Case{"1/(x-0.3)-1e6", 0, 10, {{K::Pole, 0.3L, 0}, {K::Root, 0.300001L, 0}}},
        // A removable hole is neither an extremum nor a gap, on the grid or between samples.
        Case{"sin(x)/x", -1, 1, {{K::Hole, 0, 1}}, 0},
        Case{"sin(x)/x", -1.3L, 1.7L, {{K::Hole, 0, 1}}, 0},
        // Ends of the domain: roots where the function tends to zero, nothing where it does not.
        Case{"sqrt(x)", -2, 2.3L, {{K::Root, 0, 0}}, 0},
        Case{"sqrt(1-x^2)", -1.3L, 1.7L, {{K::Root, -1, 0}, {K::Maximum, 0, 1}, {K::Root, 1, 0}}},
        Case{"sqrt(x-0.3)", 0, 1.1L, {{K::Root, 0.3L, 0}}},
        Case{"sqrt(0.3-x)", 0, 1.1L, {{K::Root, 0.3L, 0}}},
        Case{"arccos(x)", -1.3L, 1.7L, {{K::Root, 1, 0}}}, Case{"sqrt(x)+1e-12", -2, 2.3L, {}},
        Case{"1/sqrt(x)", -1, 1, {}},
        // Zeros on three neighbouring samples are all roots.
        Case{"x*(x-1)*(x-2)",
             -5000,
             5000,
             {{K::Root, 0, 0},
              {K::Maximum, 1 - InvSqrt3, 2 * InvSqrt3 / 3},
              {K::Root, 1, 0},
              {K::Minimum, 1 + InvSqrt3, -2 * InvSqrt3 / 3},
              {K::Root, 2, 0}}},
        // A minimum of -1e-30 is two roots, none at the minimum; a minimum of +1e-30 none.
        Case{"x^2-1e-30",
             -1,
             1.3L,
             {{K::Root, -1e-15L, 0}, {K::Minimum, 0, -1e-30L}, {K::Root, 1e-15L, 0}},
             1e-30L},
        Case{"x^2+1e-30", -1, 1.3L, {{K::Minimum, 0, 1e-30L}}, 1e-30L},
        // Kinks, at zero (also roots) and away from it, exact without a symbolic slope.
        Case{"abs(x-0.3)", 0, 1.1L, {{K::Root, 0.3L, 0}, {K::Minimum, 0.3L, 0}}},
        Case{"abs(x-0.3)+0.5*x", 0, 1.1L, {{K::Minimum, 0.3L, 0.15L}}},
        // Extrema 1e-10 from a root, far below the grid's step.
        Case{"x/(x^2+1e-20)",
             -1,
             1.3L,
             {{K::Minimum, -1e-10L, -5e9L}, {K::Root, 0, 0}, {K::Maximum, 1e-10L, 5e9L}},
             1e-8L},
        // Undefined left of zero; the root at 1 only.
        Case{"ln(x)", -1, 3, {{K::Root, 1, 0}}},

        // Two roots much closer than a cell: the halving finds them and the minimum between.
        Case{"(x-1)*(x-1.0001)",
             -10,
             10,
             {{K::Root, 1, 0}, {K::Minimum, 1.00005L, -2.5e-9L}, {K::Root, 1.0001L, 0}},
             1e-16L},
        // Without a derivative (abs) the turn is bracketed on the values: less precise.
        Case{"abs(x-1)-1", -2, 3, {{K::Root, 0, 0}, {K::Minimum, 1, -1}, {K::Root, 2, 0}}, 1e-9L},
        Case{"a*x-1", -1, 1, {{K::Root, 0.25L, 0}}, 1e-17L, {{"a", 4}}},
        Case{"e^x-2", -1, 1, {{K::Root, std::log(2.0L), 0}}},
        Case{"arctg(x)-1", -1, 3, {{K::Root, std::tan(1.0L), 0}}}));

TEST(Intersections, SineMeetsCosine) {
    TFormulaFunction f("sin(x)", {}), g("cos(x)", {});
    const TRealFunction fv = [&](long double x) { return f.Value(x); };
    const TRealFunction fs = [&](long double x) { return f.Slope(x); };
    const TRealFunction gv = [&](long double x) { return g.Value(x); };
    const TRealFunction gs = [&](long double x) { return g.Slope(x); };
    const TAnalysis result = AnalyseIntersections(fv, fs, gv, gs, 0, 4);
    ExpectPoints(result.Points,
                 {{K::Intersection, Pi / 4, Sqrt2 / 2}, {K::Intersection, 5 * Pi / 4, -Sqrt2 / 2}},
                 1e-17L);
    // Grid samples taken once give the same points, for the function and for the meeting.
    const TGridSamples fGrid = SampleGrid(fv, fs, 0, 4), gGrid = SampleGrid(gv, {}, 0, 4);
    const auto same = [](const TAnalysis& p, const TAnalysis& q) {
        ASSERT_EQ(p.Points.size(), q.Points.size());
        for (size_t i = 0; i < p.Points.size(); ++i) {
            EXPECT_EQ(p.Points[i].Kind, q.Points[i].Kind);
            EXPECT_EQ(p.Points[i].X, q.Points[i].X);
        }
    };
    same(AnalyseFunction(fv, fs, 0, 4, {}, &fGrid), AnalyseFunction(fv, fs, 0, 4));
    same(AnalyseIntersections(fv, fs, gv, {}, 0, 4, {}, &fGrid, &gGrid),
         AnalyseIntersections(fv, fs, gv, {}, 0, 4));
    // A tangent meeting counts too, and poles of one of them do not.
    TFormulaFunction p("x^2", {}), q("2*x-1", {}), t("tg(x)", {});
    const TRealFunction pv = [&](long double x) { return p.Value(x); };
    const TRealFunction qv = [&](long double x) { return q.Value(x); };
    const TRealFunction tv = [&](long double x) { return t.Value(x); };
    ExpectPoints(AnalyseIntersections(pv, {}, qv, {}, -3, 3).Points, {{K::Intersection, 1, 1}},
                 1e-9L);
    const TRealFunction zero = [](long double) { return std::optional<long double>(0); };
    ExpectPoints(AnalyseIntersections(tv, {}, zero, {}, 1, 2).Points, {}, 0);
}

TEST(FormulaFunctions, BuildErrorsAndDerivatives) {
    EXPECT_THROW(TFormulaFunction("x+", {}), Exception);
    EXPECT_THROW(TFormulaFunction("", {}), Exception);
    EXPECT_THROW(TFormulaFunction("sin(x", {}), Exception);
    TFormulaFunction f("x^3", {});
    ASSERT_TRUE(f.HasDerivative());
    EXPECT_EQ(*f.Slope(2), 12);
    EXPECT_FALSE(TFormulaFunction("abs(x)", {}).HasDerivative());
    TFormulaFunction g("ln(x)", {});
    EXPECT_FALSE(g.Value(-1).has_value());
    EXPECT_FALSE(g.Value(0).has_value());
}

// Points one cell apart (the guarantee's limit): sin(5000πx) on a shifted [0, 1] has 5000 roots
// at k/5000 and 5000 extrema halfway between, every one found.
// Roots at ±e^-5000, thousands of binades below the grid, between the pole at 0 (where x^2
// underflows, from 4e-2476 in) and samples a cell away: none at the underflow's edge.
TEST(Scan, RootsFarBelowTheGridAreReachedThroughTheirExponents) {
    const long double root = std::exp(-5000.0L);
    const TAnalysis result = AnalyseFormula("ln(x^2)+1e4", -1, 2);
    ASSERT_EQ(result.Points.size(), 3u) << Describe(result.Points);
    EXPECT_EQ(result.Points[1].Kind, K::Pole);
    for (const size_t i : {size_t{0}, size_t{2}}) {
        EXPECT_EQ(result.Points[i].Kind, K::Root);
        EXPECT_LE(std::fabs(std::fabs(result.Points[i].X) / root - 1), 1e-15L)
            << Describe(result.Points);
    }
}

// e^(-1/x^2) underflows to zero within 0.0094 of 0 and steps through the subnormal numbers at
// the ends: no roots at every number there and no jumps at the steps, but the stretch named.
TEST(Scan, AStretchWhereTheValuesUnderflowToZeroIsNamed) {
    const TAnalysis result = AnalyseFormula("e^(-1/x^2)", -1, 1);
    EXPECT_TRUE(result.Points.empty()) << Describe(result.Points);
    ASSERT_EQ(result.Unresolved.size(), 1u);
    const auto [lo, hi] = result.Unresolved[0];
    // Out to where |F| reaches the normal numbers, about 0.00938.
    EXPECT_NEAR(double(lo), -0.009384, 1e-5);
    EXPECT_NEAR(double(hi), 0.009384, 1e-5);
}

TEST(Scan, PointsOneCellApartAreAllFound) {
    const TAnalysis result = AnalyseFormula("sin(5000*pi*x)", 3e-5L, 1.00003L, {{"pi", Pi}});
    ASSERT_EQ(result.Points.size(), 10000u);
    for (size_t i = 0; i < result.Points.size(); ++i) {
        const TSpecialPoint& p = result.Points[i];
        const long double x = (i + 1) / 10000.0L;
        EXPECT_EQ(p.Kind, i % 2 == 1 ? K::Root : (i % 4 == 0 ? K::Maximum : K::Minimum)) << i;
        EXPECT_NEAR(double(p.X), double(x), 1e-15) << i;
    }
    EXPECT_TRUE(result.Unresolved.empty());
}

// Roots closer than any sampling (1e-15 apart, some 18 000 units of long double at 0.3) are
// separated, with the maximum and minimum between them.
TEST(Scan, RootsCloserThanTheGridAreSeparated) {
    const TAnalysis result = AnalyseFormula("(x-0.3)*(x-0.3-1e-15)*(x-0.3-2*1e-15)", 0, 1.1L);
    ASSERT_EQ(result.Points.size(), 5u) << Describe(result.Points);
    const K kinds[] = {K::Root, K::Maximum, K::Root, K::Minimum, K::Root};
    const long double xs[] = {0.3L, 0.3L + 0.42265e-15L, 0.3L + 1e-15L, 0.3L + 1.57735e-15L,
                              0.3L + 2e-15L};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(result.Points[i].Kind, kinds[i]) << i;
        EXPECT_NEAR(double(result.Points[i].X - 0.3L), double(xs[i] - 0.3L), 1e-19) << i;
    }
    EXPECT_TRUE(result.Unresolved.empty());
}

// Roots down to a few units of long double apart (one unit at 0.3 is 2.7e-20), and a double
// root beside a simple one, are separated with the turns between them.
TEST(Scan, RootsAFewUnitsApartAreSeparated) {
    struct CloseCase {
        const char* Formula;
        long double D;
        std::vector<Expected> Points; // X as the distance from 0.3 in units of D
    };
    // Roots at 0, D and 2D; a double root at 0 and a simple one at D.
    const std::vector<Expected> three = {{K::Root, 0, 0},
                                         {K::Maximum, 1 - InvSqrt3, 0},
                                         {K::Root, 1, 0},
                                         {K::Minimum, 1 + InvSqrt3, 0},
                                         {K::Root, 2, 0}};
    const std::vector<Expected> doubled = {
        {K::Root, 0, 0}, {K::Maximum, 0, 0}, {K::Minimum, 2.0L / 3, 0}, {K::Root, 1, 0}};
    const CloseCase cases[] = {
        {"(x-0.3)*(x-0.3-1e-18)*(x-0.3-2*1e-18)", 1e-18L, three},
        {"(x-0.3)*(x-0.3-2e-19)*(x-0.3-2*2e-19)", 2e-19L, three},
        {"(x-0.3)^2*(x-0.3-1e-15)", 1e-15L, doubled},
        {"(x-0.3)^2*(x-0.3-1e-18)", 1e-18L, doubled},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        const TAnalysis result = AnalyseFormula(c.Formula, 0, 1.1L);
        ASSERT_EQ(result.Points.size(), c.Points.size()) << Describe(result.Points);
        for (size_t i = 0; i < c.Points.size(); ++i) {
            EXPECT_EQ(result.Points[i].Kind, c.Points[i].Kind) << i;
            // Within two units of the exact place (the turns within one unit of D's scale).
            EXPECT_NEAR(double((result.Points[i].X - 0.3L) / c.D), double(c.Points[i].X),
                        double(6e-20L / c.D))
                << i;
        }
        EXPECT_TRUE(result.Unresolved.empty());
    }
}

// Fast oscillation is followed by halving until every root is found: sin(10000x) has 3184
// roots on [0, 1], all found on 1000 cells of 1.6 periods each.
TEST(Scan, OscillationFasterThanTheGridIsFollowed) {
    TFormulaFunction f("sin(10000*x)", {});
    const TRealFunction value = [&](long double x) { return f.Value(x); };
    const TRealFunction slope = [&](long double x) { return f.Slope(x); };
    TScanSettings settings;
    settings.Cells = 1000;
    const TAnalysis result = AnalyseFunction(value, slope, 0, 1, settings);
    size_t roots = 0;
    for (const TSpecialPoint& p : result.Points)
        if (p.Kind == K::Root) {
            EXPECT_NEAR(double(p.X * 10000 / Pi), std::round(double(p.X * 10000 / Pi)), 1e-12);
            ++roots;
        }
    EXPECT_EQ(roots, 3184u);
    EXPECT_TRUE(result.Unresolved.empty());
    // With too small a budget the stretches not followed are named instead.
    settings.ExtraEvaluations = 1000;
    const TAnalysis poor = AnalyseFunction(value, slope, 0, 1, settings);
    ASSERT_FALSE(poor.Unresolved.empty());
    size_t found = 0;
    for (const TSpecialPoint& p : poor.Points)
        if (p.Kind == K::Root) ++found;
    long double covered = 0;
    for (const auto& [lo, hi] : poor.Unresolved)
        covered += hi - lo;
    // Every root is found or lies in a named stretch.
    EXPECT_GE(double(found + covered * 10000 / Pi + poor.Unresolved.size()), 3184.0);
}

// Oscillation beyond any resolution near 0 is said, not hidden; away from it the roots of
// sin(1/x) at 1/(kπ) are found.
TEST(Scan, UnresolvedOscillationIsReported) {
    const TAnalysis result = AnalyseFormula("sin(1/x)", 1e-5L, 1);
    ASSERT_FALSE(result.Unresolved.empty());
    EXPECT_LT(double(result.Unresolved.back().second), 0.1);
    std::vector<long double> roots;
    for (const TSpecialPoint& p : result.Points)
        if (p.Kind == K::Root && p.X > 0.1L) roots.push_back(p.X);
    ASSERT_EQ(roots.size(), 3u) << Describe(result.Points);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(double(roots[3 - k]), double(1 / (k * Pi)), 1e-17);
}

// The roots 1/(kπ) of sin(1/x) in [A, B] that are neither found nor inside a named stretch.
std::vector<long double> SilentlyMissedRootsOfSinInverse(const TAnalysis& Result, long double A,
                                                         long double B) {
    std::vector<long double> roots; // ordered, as the points are
    for (const TSpecialPoint& p : Result.Points)
        if (p.Kind == K::Root) roots.push_back(p.X);
    std::vector<long double> missed;
    for (long k = static_cast<long>(std::ceil(1 / (B * Pi))); 1 / (k * Pi) >= A; ++k) {
        const long double x = 1 / (k * Pi);
        const auto near = std::lower_bound(roots.begin(), roots.end(), x - 1e-15L * x);
        bool seen = near != roots.end() && *near <= x + 1e-15L * x;
        for (const auto& [lo, hi] : Result.Unresolved)
            seen = seen || (lo <= x && x <= hi);
        if (!seen) missed.push_back(x);
    }
    return missed;
}

// A cell of sin(1/x) holding 2.8 periods whose ends and middle, values and slopes alike, agree
// with one plain hump: the cell is looked into all the same, and no root is lost unsaid.
TEST(Scan, TurnsBetweenSamplesThatAgreeWithACubicAreFollowed) {
    TScanSettings settings;
    settings.Cells = 1;
    settings.MaxDepth = 0;
    settings.ConfirmEveryCell = true;
    const long double a = 1.848990533447265625e-05L, b = 1.84960087890625e-05L;
    const TAnalysis result = AnalyseFormula("sin(1/x)", a, b, {}, settings);
    EXPECT_TRUE(SilentlyMissedRootsOfSinInverse(result, a, b).empty()) << Describe(result.Points);
}

// A grid point exactly on 0, where sin(1/x) is undefined and turns without end on both sides:
// the stretch around it is named (with the graph's settings), and no pole, jump or hole is
// made up there.
TEST(Scan, OscillationBesideAnUndefinedGridPointIsNamed) {
    TScanSettings settings;
    settings.Cells = 600;
    settings.MaxDepth = 8;
    settings.ExtraEvaluations = 20 * 600;
    const TAnalysis result = AnalyseFormula("sin(1/x)", -0.1L, 0.1L, {}, settings);
    bool zeroNamed = false;
    for (const auto& [lo, hi] : result.Unresolved)
        zeroNamed = zeroNamed || (lo <= 0 && 0 <= hi);
    EXPECT_TRUE(zeroNamed);
    for (const TSpecialPoint& p : result.Points)
        EXPECT_TRUE(p.Kind == K::Root || p.Kind == K::Minimum || p.Kind == K::Maximum)
            << Describe({p});
    const auto missed = SilentlyMissedRootsOfSinInverse(result, 1e-6L, 0.1L);
    EXPECT_TRUE(missed.empty()) << missed.size() << " missed, the first at " << missed.front();
}

// x sin(1/x) tends to 0 at 0 (a hole) while turning without end beside it: the hole explains
// nothing around it, and neighbouring numbers whose values differ wildly make no jump.
TEST(Scan, TurnsWithoutEndBesideAHoleAreNamed) {
    const TAnalysis result = AnalyseFormula("x*sin(1/x)", -0.1L, 0.1L);
    bool zeroNamed = false;
    for (const auto& [lo, hi] : result.Unresolved)
        zeroNamed = zeroNamed || (lo < -1e-9L && 1e-9L < hi);
    EXPECT_TRUE(zeroNamed);
    for (const TSpecialPoint& p : result.Points)
        EXPECT_TRUE(p.Kind != K::Pole && p.Kind != K::Jump) << Describe({p});
}

} // namespace
