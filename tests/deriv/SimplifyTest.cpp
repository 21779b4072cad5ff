// The simplifier: collected terms, merged factors, folded powers, its errors and its bounds.
#include "deriv/DerivLimits.h"
#include "deriv/MonomSimplify.h"
#include "deriv/SumSimplifier.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

namespace {

// One input together with the exact text SimplifySum must return for it.
struct Case {
    const char* text;
    const char* simplified;
};

// wholePart goes to every case; it defaults to false, which keeps plain fractions such as 10/3.
void ExpectSimplified(const Case* cases, size_t count, bool wholePart = false) {
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(SimplifySum(cases[i].text, wholePart), cases[i].simplified) << cases[i].text;
}

} // namespace

// Coefficients of like terms add, and a term that reaches zero drops out. The constant goes last,
// so X/3-X/6 gives 1/6*X and 1+X gives X+1.
TEST(SimplifySum, CollectsLikeTerms) {
    const Case cases[] = {
        {"X*2+3*X", "5*X"},   {"X/2+X/2", "X"}, {"X/3+X/3", "2/3*X"}, {"X-X", "0"},
        {"2-2", "0"},         {"1+X", "X+1"},   {"0", "0"},           {"X^2+X+1+X^2", "2*X^2+X+1"},
        {"A*X+X*A", "2*A*X"}, {"-X", "-X"},     {"X/3-X/6", "1/6*X"}, {"0*X+Y", "Y"},
    };
    ExpectSimplified(cases, std::size(cases));
}

// Exponents of equal bases add, a bracket squared becomes a power, and short numeric powers fold
// (2^3 gives 8). X^2/X and X/X stay as written.
TEST(SimplifySum, MergesFactorsIntoPowers) {
    const Case cases[] = {
        {"X*X*3", "3*X^2"},
        {"X^2*X^3", "X^5"},
        {"((X^2))^3", "X^6"},
        {"2^3*X", "8*X"},
        {"2^0.5*X", "X*2^0.5"},
        {"X^2/X", "X^2/X"},
        {"X/X", "X/X"},
        {"X/X^3", "1/X^2"},
        {"1/(COS(X))^2", "1/COS(X)^2"},
        {"(X+1)*(X+1)", "(X+1)^2"},
        {"2*(X+1)", "2*(X+1)"},
        {"-(X-1)", "-X+1"},
        {"2+(X+1)", "X+3"},
        {"X^(-1)", "1/X"},
        {"X^A*X^B", "X^(B+A)"},
        {"SIN(X+X)", "SIN(2*X)"},
        {"LOG(1+1;X*X)", "LOG(2;X^2)"},
    };
    ExpectSimplified(cases, std::size(cases));
}

TEST(SimplifySum, WholePartWritesMixedCoefficients) {
    // With wholePart set, 10/3 is written as a bracketed whole part plus a fraction: 3+1/3.
    EXPECT_EQ(SimplifySum("10/3*X", true), "(3+1/3)*X");
    EXPECT_EQ(SimplifySum("10/3*X", false), "10/3*X");
}

// A number base in the denominator used to be dropped from it, multiplying the value by the
// base: 1/2^X became 2^(-X+1).
TEST(SimplifySum, NumberBaseInTheDenominatorKeepsItsValue) {
    const Case cases[] = {
        {"1/2^X", "0.5*2^(-X+1)"},
        {"2^5/2^3", "4"},
        {"2^X/2^2", "0.5*2^(X-1)"},
        {"3^X/3", "1/3*3^X"},
    };
    ExpectSimplified(cases, std::size(cases));
}

// (u^a)^b is u^(a*b) for a negative u only when b is whole: ((X-1)^2)^0.5 is |X-1|.
TEST(SimplifySum, PowersLeaveABracketedBaseOnlyForWholeOuterExponents) {
    const Case cases[] = {
        {"((X-1)^2)^0.5", "((X-1)^2)^0.5"},
        {"((X^2))^3", "X^6"},
        {"(X^2)^(-1)", "1/X^2"},
        {"(X^2)^A", "(X^2)^A"},
        {"((X^0.5))^2", "X"},
        {"X^2^0.5", "(X^2)^0.5"},
        {"X^2^3", "X^6"},
        {"X^0.5^2", "X"},
        {"X^A^2", "X^(2*A)"},
        {"X^2^A", "(X^2)^A"},
    };
    ExpectSimplified(cases, std::size(cases));
}

// A numeric power whose value is no short decimal is passed over, not looped on.
TEST(SimplifySum, NumericPowersWithLongValuesStay) {
    // 3^0.5 has no short decimal value and stays. 2^0.5*2^0.5 first merges its exponents to 2^1.
    EXPECT_EQ(SimplifySum("3^0.5", false), "3^0.5");
    EXPECT_EQ(SimplifySum("2^0.5*2^0.5", false), "2");
    EXPECT_EQ(SimplifySum("(-2)^3", false), "-8");
}

TEST(SimplifySum, RaisesOnUnreadableFactorsAndPowersWithoutValue) {
    try {
        SimplifySum("F(X)", false);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Синтаксическая ошибка. Невозможно распознать выражение!: \r\nF(X)");
    }
    // The math errors differ by kind: a negative base with a fractional exponent raises
    // EInvalidOp, a zero divisor EZeroDivide, and a constant past the range EOverflow.
    EXPECT_THROW(SimplifySum("(-2)^0.5", false), EInvalidOp);
    EXPECT_THROW(SimplifySum("0^(-1)", false), EZeroDivide);
    EXPECT_THROW(SimplifySum("X/0", false), EZeroDivide);
    EXPECT_THROW(SimplifySum("10^5000*X", false), EOverflow);
    EXPECT_THROW(SimplifySum("X+", false), Exception);
    EXPECT_THROW(SimplifySum(")X(", false), Exception);
}

TEST(SimplifySum, RefusesTextsBeyondItsBounds) {
    // One bracket pair more than MaxNestingDepth raises ETooComplex, while 50 pairs still
    // simplify.
    const std::string deep =
        std::string(MaxNestingDepth + 1, '(') + "X" + std::string(MaxNestingDepth + 1, ')');
    EXPECT_THROW(SimplifySum(deep, false), ETooComplex);
    const std::string fine = std::string(50, '(') + "X+1" + std::string(50, ')');
    EXPECT_EQ(SimplifySum(fine, false), "X+1");
}

TEST(SimplifySum, LargeSumsStayLinear) {
#if defined(__SANITIZE_ADDRESS__)
    const int terms = 2000; // the sanitizer build is ten times slower
#else
    const int terms = 8000;
#endif
    std::string sum;
    for (int i = 0; i < terms; ++i)
        sum += "+X*Y+(A+B)";
    const std::string n = std::to_string(terms);
    // Each copy adds one X*Y, one A and one B, so three terms remain, each with the number of
    // copies as its coefficient.
    EXPECT_EQ(SimplifySum(sum, false), n + "*X*Y+" + n + "*B+" + n + "*A");
}

// Each nested bracket used to be simplified twice, doubling the work with every level.
TEST(SimplifySum, NestedBracketsAreSimplifiedOncePerText) {
    std::string text = "X";
    for (int i = 0; i < 60; ++i)
        text = "(" + text + "+1)*X";
    TSumSimplifier simplifier;
    const std::string result = simplifier.SimplifySum(text, false);
    // Work counts the simplifier's steps. If the work doubled at each of the 60 levels, the count
    // would go far past this bound.
    EXPECT_LT(simplifier.Work(), 200000u);
    EXPECT_EQ(result, SimplifySum(text, false));
}

TEST(CommonDenominator, LeastCommonMultipleOfWholeNumbers) {
    EXPECT_EQ(CommonDenominator(4, 6), 12);
    // Inputs need not be integers: 1.5 is the least common multiple of 0.5 and 3.
    EXPECT_EQ(CommonDenominator(0.5L, 3), 1.5L);
    // 21e18 lies beyond the range of 64-bit integers, yet the result is still exact.
    EXPECT_EQ(CommonDenominator(3e18L, 7e18L), 21e18L);
}
