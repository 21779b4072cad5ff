// A derivative as the user reads it (display form: names in mixed case, the user's decimal
// separator) is also a formula the program takes: typed back, it builds and gives the values
// of the derivative, so a derivative can be added to the list as a function of its own.
#include "deriv/Derivative.h"
#include "expr/TreeParser.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class SeparatorGuard {
public:
    explicit SeparatorGuard(char Separator) : Saved(DecimalSeparator()) {
        SetDecimalSeparator(Separator);
    }
    ~SeparatorGuard() { SetDecimalSeparator(Saved); }
    SeparatorGuard(const SeparatorGuard&) = delete;
    SeparatorGuard& operator=(const SeparatorGuard&) = delete;

private:
    char Saved;
};

// A parser with the parameters of the formulas below.
struct TValues {
    TTreeParser Parser;
    TValues() {
        Parser.A = 0.7L;
        Parser.SetVariable("k", 1.9L);
    }
    // The value at x; NaN where the text is undefined.
    long double At(const std::string& Prepared, long double X) {
        Parser.SetText(Prepared);
        Parser.X = X;
        const long double value = Parser.Evaluate();
        return Parser.Error ? NAN : value;
    }
};

bool Close(long double A, long double B) {
    if (std::isnan(A) || std::isnan(B)) return std::isnan(A) == std::isnan(B);
    return std::fabs(A - B) <= 1e-9L * std::fmax(1.0L, std::fmax(std::fabs(A), std::fabs(B)));
}

TEST(DisplayFormReadBack, DerivativesTypedBackBuildAndKeepTheirValues) {
    // Decimals, powers with real and negative exponents, functions of two arguments, names
    // shown in mixed case (ArcTg, Sqr, Lg(e)), parameters, and the hyperbolic functions.
    const char* const formulas[] = {"x^3-2.5*x^2+0.125",
                                    "sin(x)^2*cos(0.5*x)",
                                    "sqrt(x^2+1)",
                                    "0.5*x^2.5",
                                    "1/x^3",
                                    "x^(-1.5)+x^0.25",
                                    "log(2;x)+log(x;3)",
                                    "power(x;a)+power(a;x)",
                                    "intpower(x;3)",
                                    "arctg(x)+arcctg(2*x)",
                                    "arcsin(x/3)+arccos(x/4)",
                                    "lg(x)+ln(x)",
                                    "tg(x)+ctg(x)",
                                    "e^(k*x)",
                                    "x^x",
                                    "sinh(x)*cosh(x)",
                                    "log2(x^2+1)",
                                    "exp(x)",
                                    "a*x^2+k*x",
                                    "sqr(x-1.75)/x"};
    const long double points[] = {0.3L, 0.85L, 1.6L, 2.45L};
    int compared = 0;
    for (const char* formula : formulas) {
        // The internal derivatives, order by order, as the reference.
        TDerivative internal;
        std::string reference[4];
        reference[0] = CleanText(formula);
        for (int order = 1; order <= 3; ++order)
            reference[order] = internal.DeriveInternal(reference[order - 1]);
        for (const char separator : {'.', ','}) {
            for (const bool simplify : {false, true}) {
                for (int order = 1; order <= 3; ++order) {
                    SCOPED_TRACE(std::string(formula) + " order " + std::to_string(order) +
                                 (simplify ? " simplified, '" : ", '") + separator + "'");
                    if (reference[order] == DerivativeErrorMarker) continue;
                    SeparatorGuard guard(separator);
                    TDerivative derivative;
                    derivative.UseSimplify = simplify;
                    std::string shown;
                    try {
                        const TDeriveResult result =
                            derivative.Differentiate(CleanText(formula), order);
                        if (result.Failed()) continue;
                        shown = result.Text;
                    } catch (const Exception&) {
                        continue; // the extra simplification gave up: nothing is shown
                    }
                    // Typed back as the user's formula: cleaned with the same separator.
                    const std::string typed = CleanText(shown);
                    TValues values;
                    try {
                        ASSERT_TRUE(values.Parser.SetText(typed)) << shown;
                    } catch (const Exception& error) {
                        FAIL() << shown << ": " << error.Message;
                    }
                    TValues expected;
                    for (const long double x : points) {
                        const long double a = values.At(typed, x);
                        const long double b = expected.At(reference[order], x);
                        compared += !std::isnan(b);
                        EXPECT_TRUE(Close(a, b))
                            << shown << " at " << static_cast<double>(x) << ": "
                            << static_cast<double>(a) << " vs " << static_cast<double>(b);
                    }
                }
            }
        }
    }
    // Nearly every case was compared: 20 formulas, 3 orders, 2 forms, 2 separators, 4 points.
    EXPECT_GT(compared, 20 * 3 * 2 * 2 * 4 * 9 / 10);
}

} // namespace
