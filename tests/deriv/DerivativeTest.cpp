// The differentiator: rule texts, orders, tangent, tidying, display form and bounds.
#include "deriv/Derivative.h"
#include "deriv/DerivLimits.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

// The separator is reset to a point before each test, because some tests switch it to a comma.
// Each test gets a fresh differentiator.
class DerivativeTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator('.'); }
    TDerivative d;
};

// An input formula and the exact text the differentiator must return for it.
struct Case {
    const char* text;
    const char* derivative;
};

} // namespace

// Unsimplified first derivatives, in display spelling. Some outputs show how the rules are
// written. "x0" is its own identifier, so its derivative is 0. "x/2" goes through the quotient
// rule as 2/2^2. intpower truncates its exponent: 3.9 gives 3 and −2.5 gives −2. Spaces inside
// names are ignored, and blank input gives an empty text. A function the rules do not know, and
// abs, give the error marker.
TEST_F(DerivativeTest, FirstDerivativesAsTheRulesWriteThem) {
    const Case cases[] = {
        {"sin(x)", "Cos(X)"},
        {"cos(x)", "-Sin(X)"},
        {"sin(2*x)", "Cos(2*X)*2"},
        {"x^3", "3*X^2"},
        {"x^2", "2*X"},
        {"x", "1"},
        {"5", "0"},
        {"a*x", "A"},
        {"x0", "0"},
        {"ln(x)", "1/(X)"},
        {"tg(x)", "1/(Cos(X))^2"},
        {"arcsin(x)", "1/Sqrt(1-Sqr(X))"},
        {"sqrt(x)", "(0.5)*(X)^(-0.5)"},
        {"1/x", "(-1)/X^2"},
        {"2^x", "2^X*Ln(2)"},
        {"e^x", "E^X"},
        {"x^x", "X*X^(X-1)+X^X*Ln(X)"},
        {"x*sin(x)", "Sin(X)+X*Cos(X)"},
        // A function the rules do not know has an unknown derivative, not 0.
        {"x*f(x)", "Ошибка"},
        {"sinh(x)", "Cosh(X)"},
        {"cosh(x)", "Sinh(X)"},
        {"x*log2(x)", "Log2(X)+X*1/((X)*Ln(2))"},
        {"power(x;3)", "3*X^2"},
        {"power(2;x)", "2^X*Ln(2)"},
        {"power(x+1;x)", "X*(X+1)^(X-1)+(X+1)^X*Ln(X+1)"},
        {"intpower(x;3.9)", "3*X^2"},
        {"intpower(sin(x);-2.5)", "(-2)*Sin(X)^(-3)*Cos(X)"},
        {"abs(x)", "Ошибка"},
        {"", ""},
        {"  ", ""},
        {"S I N ( X )", "Cos(X)"},
        {"ctg(x)", "(-1)/(Sin(X))^2"},
        {"arccos(x)", "(-1)/Sqrt(1-Sqr(X))"},
        {"arctg(x)", "1/(1+Sqr(X))"},
        {"arcctg(x)", "(-1)/(1+Sqr(X))"},
        {"lg(x)", "Lg(e)*1/(X)"},
        {"sqr(x)", "2*(X)"},
        {"log(2;x)", "1/(X)*Ln(2)/Ln(2)^2"},
        {"x/2", "2/2^2"},
        {"x-x^2", "1-2*X"},
        {"-x", "-1"},
        {"(x+1)*(x-1)", "(X-1)+(X+1)"},
        {"x^(-1)", "(-1)*X^(-2)"},
        {"x^0.5", "0.5*X^(-0.5)"},
        {"x^y", "Y*X^(Y-1)"},
        {"x^2^3", "3*X^2^2*2*X"},
        {"sin(x)^2", "2*Sin(X)*Cos(X)"},
        {"e^(2*x)", "E^(2*X)*2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.Derive(c.text), c.derivative) << c.text;
}

// With UseSimplify set, the same rules come out tidied, for example 1/(X) becomes 1/X and x*x
// becomes 2*X.
TEST_F(DerivativeTest, SimplifiedDerivatives) {
    d.UseSimplify = true;
    const Case cases[] = {
        {"ln(x)", "1/X"},
        {"tg(x)", "1/Cos(X)^2"},
        {"x^3", "3*X^2"},
        {"x*x", "2*X"},
        {"sin(x)*cos(x)", "-Sin(X)^2+Cos(X)^2"},
        {"abs(x)", "Ошибка"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.Derive(c.text), c.derivative) << c.text;
}

// A simplification that cannot be done, here (−2)^0.5, throws to the caller instead of returning
// the marker. This holds for Derive, DeriveOrder and TangentText alike.
TEST_F(DerivativeTest, ErrorsOfTheSimplificationReachTheCaller) {
    d.UseSimplify = true;
    EXPECT_THROW(d.Derive("(-2)^0.5*x"), Exception);
    EXPECT_THROW(d.DeriveOrder("(-2)^0.5*x^2", 2), Exception);
    EXPECT_THROW(d.TangentText("(-2)^0.5*x"), Exception);
}

// An order of 0 or below is treated as order 1. Unsimplified, the third derivative of x^3 stays
// "3*2"; simplified, it becomes 6.
TEST_F(DerivativeTest, HigherOrders) {
    EXPECT_EQ(d.DeriveOrder("x^3", 2), "3*2*X");
    EXPECT_EQ(d.DeriveOrder("x^3", 3), "3*2");
    EXPECT_EQ(d.DeriveOrder("x^3", 0), "3*X^2");
    EXPECT_EQ(d.DeriveOrder("x^3", -5), "3*X^2");
    EXPECT_EQ(d.DeriveOrder("abs(x)", 2), "Ошибка");
    EXPECT_EQ(d.DeriveOrder("", 2), "");
    d.UseSimplify = true;
    EXPECT_EQ(d.DeriveOrder("x^3", 2), "6*X");
    EXPECT_EQ(d.DeriveOrder("x^3", 3), "6");
}

// The order box goes up to 2147483647: a zero, a fixed point or a cycle ends the work, and
// growth ends in the marker, all in bounded time.
TEST_F(DerivativeTest, HugeOrdersFinish) {
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizer the work bound is an eighth as large, so the growing cases reach it
    // sooner.
    d.WorkLimit = MaxDeriveWork / 8; // the bound is the same code, reached sooner
#endif
    // x^3 reaches 0 and stops, and e^x is a fixed point. x*sin(x) keeps growing until it hits the
    // bound and gives the marker.
    EXPECT_EQ(d.DeriveOrder("x^3", 2147483647), "0");
    EXPECT_EQ(d.DeriveOrder("e^x", 2147483647), "E^X");
    EXPECT_EQ(d.DeriveOrder("x*sin(x)", 2147483647), "Ошибка");
    d.UseSimplify = true;
    // Simplified sine repeats every four orders. 2147483647 mod 4 = 3, so it equals order 3, and
    // 2147483646 mod 4 = 2, so it equals order 2.
    EXPECT_EQ(d.DeriveOrder("sin(x)", 2147483647), d.DeriveOrder("sin(x)", 3));
    EXPECT_EQ(d.DeriveOrder("sin(x)", 2147483646), d.DeriveOrder("sin(x)", 2));
    EXPECT_EQ(d.DeriveOrder("sin(x)", 4), "Sin(X)");
    EXPECT_EQ(d.DeriveOrder("x^x", 2147483647), "Ошибка");
}

// The limit counts the work of all six orders together. Order 6 of x^x needs `needed` units, so
// half of that fails. The work done may then go past the limit by at most OrderOverhead plus
// 65,536. A first derivative still fits under the halved limit.
TEST_F(DerivativeTest, AWorkLimitBoundsEveryOrderTogether) {
    EXPECT_EQ(d.DeriveOrder("x^x", 6).substr(0, 5), "(((((");
    const size_t needed = d.WorkDone();
    d.WorkLimit = needed / 2;
    EXPECT_EQ(d.DeriveOrder("x^x", 6), "Ошибка");
    EXPECT_LE(d.WorkDone(), needed / 2 + OrderOverhead + (64u << 10));
    EXPECT_EQ(d.Derive("x^x"), "X*X^(X-1)+X^X*Ln(X)");
}

// A sum of a million characters differentiates term by term into (X+X) pieces. A long product or
// 2^19 nested brackets ends in the marker instead of overflowing, and so do brackets in the wrong
// order. A run of x's is one identifier, so its derivative is 0.
TEST_F(DerivativeTest, HugeInputsFinish) {
#if defined(__SANITIZE_ADDRESS__)
    const size_t size = 1u << 18; // the sanitizer build is ten times slower
#else
    const size_t size = 1u << 20;
#endif
    std::string sum;
    while (sum.size() < size)
        sum += "+x*x";
    EXPECT_EQ(d.Derive(sum).substr(0, 16), "+(X+X)+(X+X)+(X+");
    std::string product = "x";
    while (product.size() < size)
        product += "*x";
    EXPECT_EQ(d.Derive(product), "Ошибка");
    const std::string deep = std::string(1u << 19, '(') + "x" + std::string(1u << 19, ')');
    EXPECT_EQ(d.Derive(deep), "Ошибка");
    EXPECT_EQ(d.Derive(")x("), "Ошибка");
    EXPECT_EQ(d.Derive(std::string(size, 'x')), "0");
}

// Differentiate reports a failure by kind and by a reason that starts with the given prefix
// (checked with rfind at 0), with an empty Text. The text interfaces show the marker instead and
// keep the same kind and reason for LastFailure and LastFailureText. The deep case is one bracket
// beyond MaxNestingDepth; the product is ten factors beyond MaxRecursionDepth.
TEST_F(DerivativeTest, AFailureIsTypedWithItsReasonAndShownAsTheMarker) {
    const std::string deep(MaxNestingDepth + 1, '(');
    const std::string product = "x" + [] {
        std::string factors;
        for (int i = 0; i < MaxRecursionDepth + 10; ++i)
            factors += "*x";
        return factors;
    }();
    struct FailureCase {
        std::string text;
        int order;
        TDeriveFailure failure;
        const char* reasonStart;
    } const cases[] = {
        {"abs(x)", 1, dfAbsoluteValue, AbsoluteValueMessage},
        {"x^2+x*abs(x)", 3, dfAbsoluteValue, AbsoluteValueMessage},
        {deep + "x" + std::string(MaxNestingDepth + 1, ')'), 1, dfTooDeep, "Формула вложена"},
        {product, 2, dfTooDeep, "Формула вложена"},
        {"x*f(x)", 1, dfOther, "Производная функции F не известна программе"},
        {"(x", 2, dfOther, "Неправильная скобочная структура"},
    };
    for (const FailureCase& c : cases) {
        const TDeriveResult result = d.Differentiate(c.text, c.order);
        EXPECT_EQ(result.Failure, c.failure) << c.text.substr(0, 20);
        EXPECT_EQ(result.Reason.rfind(c.reasonStart, 0), 0u) << result.Reason;
        EXPECT_EQ(result.Text, "");
        EXPECT_EQ(ShownText(result), "Ошибка");
        // The interface of texts: the marker, and the same failure kept for the caller.
        EXPECT_EQ(c.order == 1 ? d.Derive(c.text) : d.DeriveOrder(c.text, c.order), "Ошибка");
        EXPECT_EQ(d.LastFailure(), c.failure);
        EXPECT_EQ(d.LastFailureText(), result.Reason);
        const TDeriveResult internal = d.DifferentiateInternal(c.text);
        EXPECT_TRUE(internal.Failed());
        EXPECT_EQ(d.DeriveInternal(c.text), "Ошибка");
    }
    // A limit of 1000 units makes order 6 of x^x fail as too large. The default is restored for
    // the checks after it.
    d.WorkLimit = 1000;
    EXPECT_EQ(d.Differentiate("x^x", 6).Failure, dfTooLarge);
    d.WorkLimit = MaxDeriveWork;

    // A success clears the last failure to dfNone and has an empty reason. Blank input is an empty
    // result, not a failure.
    const TDeriveResult fine = d.Differentiate("x^3", 2);
    EXPECT_FALSE(fine.Failed());
    EXPECT_EQ(fine.Text, "3*2*X");
    EXPECT_EQ(fine.Reason, "");
    EXPECT_EQ(d.LastFailure(), dfNone);
    EXPECT_EQ(d.DifferentiateInternal("sin(x)").Text, "Cos(X)");
    EXPECT_EQ(d.Differentiate("  ").Text, "");
    EXPECT_FALSE(d.Differentiate("  ").Failed());
}

// TangentLine fails with the derivative's own failure. TangentText, by contrast, writes the marker
// into the line.
TEST_F(DerivativeTest, ATangentLineIsNotBuiltAroundAFailedDerivative) {
    const TDeriveResult failed = d.TangentLine("x*abs(x)");
    EXPECT_EQ(failed.Failure, dfAbsoluteValue);
    EXPECT_EQ(failed.Text, "");
    EXPECT_EQ(d.TangentLine("x^2").Text, "X0^2+2*X0*(X-X0)");
    EXPECT_FALSE(d.TangentLine("x^2").Failed());
    EXPECT_EQ(d.TangentLine("").Text, "");
}

// The tangent is f(X0) + f′(X0)·(X − X0), with X replaced by X0 in both parts. Tangent and
// FirstDerivative work on SourceFormula.
TEST_F(DerivativeTest, Tangent) {
    EXPECT_EQ(d.TangentText("x^2"), "X0^2+2*X0*(X-X0)");
    EXPECT_EQ(d.TangentText("sin(x)"), "Sin(X0)+Cos(X0)*(X-X0)");
    EXPECT_EQ(d.TangentText("x^3-x"), "X0^3-X0+(3*X0^2-1)*(X-X0)");
    EXPECT_EQ(d.TangentText("abs(x)"), "Abs(X0)+Ошибка*(X-X0)");
    EXPECT_EQ(d.TangentText(""), "");
    d.SourceFormula = "x^2";
    EXPECT_EQ(d.Tangent(), "X0^2+2*X0*(X-X0)");
    EXPECT_EQ(d.FirstDerivative(), "2*X");
}

// Only whole identifiers are replaced, so AX, EXP and an existing X0 are kept. Surrounding spaces
// are dropped.
TEST_F(DerivativeTest, ReplaceIdentifierTakesWholeIdentifiersOnly) {
    EXPECT_EQ(TDerivative::ReplaceIdentifier("AX*X", "X", "X0"), "AX*X0");
    EXPECT_EQ(TDerivative::ReplaceIdentifier("SIN(X)+EXP-X0", "X", "X0"), "SIN(X0)+EXP-X0");
    EXPECT_EQ(TDerivative::ReplaceIdentifier("X^X;X", "X", "X0"), "X0^X0;X0");
    EXPECT_EQ(TDerivative::ReplaceIdentifier(" X ", "X", "Y"), "Y");
}

// Zero terms and trailing factors of 1 or 0 go. "X*0*1" first loses the 1 and then collapses to 0,
// while a zero in the middle, as in "X*0*Y", stays. 10 and 0.5 are whole numbers, not a 1 or 0. An
// empty text becomes "0".
TEST_F(DerivativeTest, CleanUpRemovesZeroTermsAndTrailingOnesAndZeros) {
    const std::pair<const char*, const char*> cases[] = {
        {"X*1", "X"},   {"0+X", "X"},       {"X+0", "X"},       {"2*X*0", "0"}, {"X*0*Y", "X*0*Y"},
        {"0-X", "-X"},  {"", "0"},          {"A+0+B-0", "A+B"}, {"X*0*1", "0"}, {"A+X*0", "A"},
        {"X/1^1", "X"}, {"0.5*X", "0.5*X"}, {"X*10", "X*10"},   {"X^0", "X^0"},
    };
    for (const auto& [text, cleaned] : cases) {
        std::string t = text;
        TDerivative::CleanUp(t);
        EXPECT_EQ(t, cleaned) << text;
    }
}

// Internal upper-case names become display names and the outer brackets go. With a comma
// separator, decimal points are written as commas.
TEST_F(DerivativeTest, DisplayFormUsesDisplayNamesAndTheUsersSeparator) {
    EXPECT_EQ(TDerivative::ToDisplayForm("(ARCSIN(X)+SQRT(X)+LOG2(X)+ARCCTG(0.5))"),
              "ArcSin(X)+Sqrt(X)+Log2(X)+ArcCtg(0.5)");
    EXPECT_EQ(TDerivative::ToDisplayForm("COSH(X)*SQR(X)"), "Cosh(X)*Sqr(X)");
    EXPECT_EQ(TDerivative::ToDisplayForm("SINH(X)+INTPOWER(X;2)+POWER(X;LOG2(X))+ARCSIN(X)"),
              "Sinh(X)+IntPower(X;2)+Power(X;Log2(X))+ArcSin(X)");
    SetDecimalSeparator(',');
    EXPECT_EQ(d.Derive("sqrt(x)"), "(0,5)*(X)^(-0,5)");
    SetDecimalSeparator('.');
}

// The display form made in one pass against its definition: the table's names replaced one
// after the other over the whole text (arc functions first, SQRT before SQR, LOG before LG),
// on random texts full of names, their pieces and names run together (ABSIN, SQRTG).
TEST_F(DerivativeTest, DisplayFormEqualsReplacementsNameByName) {
    // Outer brackets go only while the first "(" closes at the last character. For example, in
    // "(X)+(Y)" it closes at index 2, so those brackets stay.
    auto reference = [](std::string t) {
        // Every bracket pair that encloses the whole goes.
        while (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
            int depth = 0;
            size_t close = 0;
            for (size_t i = 0; i < t.size(); ++i) {
                depth += t[i] == '(' ? 1 : t[i] == ')' ? -1 : 0;
                if (depth == 0) {
                    close = i;
                    break;
                }
            }
            if (close != t.size() - 1) break;
            t = t.substr(1, t.size() - 2);
        }
        // Replaced names are mixed case and are not matched again by later upper-case names. That
        // is why the longer names must come before the names they contain, as CTG before TG.
        const char* const names[][2] = {
            {"ARCSIN", "ArcSin"}, {"ARCCOS", "ArcCos"}, {"ARCTG", "ArcTg"}, {"ARCCTG", "ArcCtg"},
            {"COS", "Cos"},       {"SIN", "Sin"},       {"CTG", "Ctg"},     {"TG", "Tg"},
            {"SQRT", "Sqrt"},     {"SQR", "Sqr"},       {"LOG", "Log"},     {"LG", "Lg"},
            {"LN", "Ln"},         {"ABS", "Abs"}};
        for (const auto& [name, display] : names) {
            std::string result;
            size_t from = 0;
            // Occurrences are replaced from left to right without overlap, and each search resumes
            // after the last replaced name.
            for (size_t found = t.find(name); found != std::string::npos;
                 found = t.find(name, from)) {
                result.append(t, from, found - from);
                result += display;
                from = found + std::strlen(name);
            }
            t = result + t.substr(from);
        }
        for (char& c : t)
            if (c == '.') c = ',';
        return t;
    };
    const char* const pieces[] = {"SIN", "COS", "AB",  "S",   "SQRT", "G",      "ARC", "C",
                                  "TG",  "LN",  "LOG", "2",   "(",    ")",      "X",   "*",
                                  "+",   ".",   "A",   "ABS", "SQR",  "ARCCTG", "N",   "LG"};
    // A fixed seed repeats the same 20000 texts, each of 0 to 11 pieces, with every third text
    // wrapped in brackets.
    std::mt19937 random(11);
    SetDecimalSeparator(',');
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int k = static_cast<int>(random() % 12); k > 0; --k)
            text += pieces[random() % 24];
        if (round % 3 == 0) text = "(" + text + ")";
        ASSERT_EQ(TDerivative::ToDisplayForm(text), reference(text)) << text;
    }
    // Run-together names follow the same order. In ABSIN, SIN is replaced first, giving ABSin, and
    // then ABS, giving Absin. In SQRTG, TG is replaced first, giving SQRTg, and then SQRT, giving
    // Sqrtg.
    EXPECT_EQ(TDerivative::ToDisplayForm("ABSIN(X)+SQRTG"), "Absin(X)+Sqrtg");
    SetDecimalSeparator('.');
}
