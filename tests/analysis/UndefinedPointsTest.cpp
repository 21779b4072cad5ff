// Single points where a formula is undefined at a constant no sampling meets (1/3, pi/7): the
// parts whose zeros they are, and the special points found with them.
#include "analysis/UndefinedPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using K = TPointKind;

TEST(UndefinedPoints, DivisorsAndArgumentsAreThePartsThatMayVanish) {
    struct PartsCase {
        const char* Text;
        std::vector<std::string> Parts;
    };
    const PartsCase cases[] = {
        {"SIN(X-C)/(X-C)", {"X-C", "(X-C)"}},
        {"1/X^2*X", {"X^2"}},
        {"A/-X^-2+1", {"-X^-2"}},
        {"X/2.5E-3", {"2.5E-3"}},
        {"LOG(2,X-1)/COS(X)", {"2", "X-1", "COS(X)", "X"}},
        {"X+1", {}},
    };
    for (const PartsCase& c : cases)
        EXPECT_EQ(VanishingParts(c.Text), c.Parts) << c.Text;
}

// The hole or the pole at a constant that is no short decimal is found, to the number where
// the formula's own arithmetic is undefined.
TEST(UndefinedPoints, HolesAndPolesAtConstantsAreFoundExactly) {
    struct HoleCase {
        const char* Formula;
        K Kind;
        long double Y;
    };
    const long double c = std::numbers::pi_v<long double> / 7;
    const TParameterValues parameters = {{"c", c}};
    const HoleCase cases[] = {
        {"(x-c)/(x-c)", K::Hole, 1},
        {"sin(x-c)/(x-c)", K::Hole, 1},
        {"(x^2-c^2)/(x-c)", K::Hole, 2 * c},
        {"1/(x-c)", K::Pole, 0},
    };
    TScanSettings settings;
    settings.ConfirmEveryCell = true;
    for (const HoleCase& h : cases) {
        SCOPED_TRACE(h.Formula);
        TFormulaFunction f(h.Formula, parameters);
        const TRealFunction value = [&](long double x) { return f.Value(x); };
        const TRealFunction slope = [&](long double x) { return f.Slope(x); };
        const std::vector<long double> lone =
            IsolatedUndefinedPoints(h.Formula, parameters, value, 0, 1.1L, settings);
        const TAnalysis result = AnalyseFunction(value, slope, 0, 1.1L, settings, nullptr, lone);
        ASSERT_EQ(result.Points.size(), 1u);
        EXPECT_EQ(result.Points[0].Kind, h.Kind);
        EXPECT_EQ(result.Points[0].X, c);
        EXPECT_NEAR(double(result.Points[0].Y), double(h.Y), 1e-15);
        for (const auto& [lo, hi] : result.Unresolved)
            ADD_FAILURE() << "named [" << double(lo - c) << "; " << double(hi - c) << "] from c";
    }
}

} // namespace
