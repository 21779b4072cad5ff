// Derivatives checked without hand-worked answers: over generated formulas, the derivative
// texts (first and second order, plain and simplified) evaluated by our own parser must match
// central differences of the formula, and simplified texts must keep their values.
#include "deriv/Derivative.h"
#include "deriv/DisplayForm.h"
#include "deriv/SumSimplifier.h"
#include "expr/ExprText.h"
#include "expr/TreeParser.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int FormulaCount = 80; // the sanitizer build is ten times slower
#else
constexpr int FormulaCount = 500;
#endif

// Formulas from the fourteen functions, the four operators, powers, parameters and constants,
// written with no more brackets than the grammar needs.
class FormulaGenerator {
public:
    explicit FormulaGenerator(unsigned seed) : Random(seed) {}

    struct Formula {
        std::string Text;
        int Level; // 1 sum, 2 product, 3 power, 4 atom
    };

    Formula Make(int depth) {
        const int choice = Pick(depth <= 0 ? 3 : 10);
        switch (choice) {
        case 0:
        case 1:
            return {"X", 4};
        case 2:
            return Leaf();
        case 3:
        case 4:
            return Call(depth);
        case 5:
            return Binary(depth, Pick(2) ? '+' : '-', 1);
        case 6:
        case 7:
            return Binary(depth, Pick(2) ? '*' : '/', 2);
        case 8:
            return Power(depth);
        default: {
            Formula operand = Make(depth - 1);
            return {"-" + Wrap(operand, 1), 1};
        }
        }
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Random); }

    Formula Leaf() {
        static const char* const leaves[] = {"2", "3", "0.5", "1.5", "A", "B", "K", "PI", "E", "X"};
        return {leaves[Pick(10)], 4};
    }

    // Brackets an operand whose level is below the one it needs.
    static std::string Wrap(const Formula& f, int level) {
        return f.Level < level ? "(" + f.Text + ")" : f.Text;
    }

    Formula Binary(int depth, char op, int level) {
        Formula left = Make(depth - 1);
        Formula right = Make(depth - 1);
        return {Wrap(left, level) + op + Wrap(right, level + 1), level};
    }

    Formula Power(int depth) {
        Formula base = Make(depth - 1);
        static const char* const exponents[] = {"2", "3", "0.5", "(-1)", "A", "X", "1.5"};
        const int e = Pick(8);
        std::string exponent = e < 7 ? exponents[e] : "(" + Make(depth - 2).Text + ")";
        return {Wrap(base, 3) + "^" + exponent, 3};
    }

    Formula Call(int depth) {
        static const char* const names[] = {"COS",   "SIN",    "CTG", "TG",     "SQRT",
                                            "SQR",   "LG",     "LN",  "ARCSIN", "ARCCOS",
                                            "ARCTG", "ARCCTG", "ABS", "LOG"};
        const int i = Pick(14);
        if (std::string(names[i]) == "LOG")
            return {"LOG(" + Make(depth - 1).Text + ";" + Make(depth - 1).Text + ")", 4};
        return {std::string(names[i]) + "(" + Make(depth - 1).Text + ")", 4};
    }

    std::mt19937 Random;
};

// Evaluates display or internal texts with the program's own parser.
class Evaluator {
public:
    Evaluator() {
        Parser.A = 0.7L;
        Parser.B = 1.3L;
        Parser.SetVariable("K", 1.9L);
    }

    // The value at x, or nothing where the text is undefined or fails to build.
    std::optional<long double> At(const std::string& text, long double x) {
        try {
            if (!Parser.SetText(text)) return std::nullopt;
            Parser.X = x;
            const long double value = Parser.Evaluate();
            if (Parser.Error || !std::isfinite(value) || std::fabs(value) > 1e12L)
                return std::nullopt;
            return value;
        } catch (const Exception&) {
            return std::nullopt;
        }
    }

private:
    TTreeParser Parser;
};

bool Close(long double a, long double b, long double tolerance) {
    const long double scale = std::fmax(1.0L, std::fmax(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= tolerance * scale;
}

const long double Points[] = {-2.3L, -0.7L, 0.35L, 0.8L, 1.7L, 2.9L};

// The first or second derivative by central differences, when two step widths agree (the
// formula is smooth there); nothing otherwise.
std::optional<long double> CentralDifference(Evaluator& eval, const std::string& f, long double x,
                                             int order) {
    auto estimate = [&](long double h) -> std::optional<long double> {
        auto left = eval.At(f, x - h);
        auto right = eval.At(f, x + h);
        if (!left || !right) return std::nullopt;
        if (order == 1) return (*right - *left) / (2 * h);
        auto middle = eval.At(f, x);
        if (!middle) return std::nullopt;
        return (*right - 2 * *middle + *left) / (h * h);
    };
    const long double h = (order == 1 ? 1e-6L : 1e-4L) * std::fmax(1.0L, std::fabs(x));
    auto fine = estimate(h);
    auto coarse = estimate(2 * h);
    if (!fine || !coarse || !Close(*fine, *coarse, order == 1 ? 1e-7L : 1e-4L)) return std::nullopt;
    return fine;
}

struct Tally {
    int Compared = 0;
    std::vector<std::string> Failures;
};

// Compares a derivative text with central differences of f at every point where both exist.
void CheckAgainstDifferences(Evaluator& eval, const std::string& f, const std::string& derivative,
                             int order, const char* what, Tally& tally) {
    if (derivative == DerivativeErrorMarker) return;
    for (long double x : Points) {
        auto expected = CentralDifference(eval, f, x, order);
        auto actual = eval.At(derivative, x);
        if (!expected || !actual) continue;
        ++tally.Compared;
        if (!Close(*actual, *expected, order == 1 ? 1e-6L : 1e-3L))
            tally.Failures.push_back(
                std::string(what) + " of " + f + " at " + std::to_string(static_cast<double>(x)) +
                ": " + derivative + " gives " + std::to_string(static_cast<double>(*actual)) +
                ", differences " + std::to_string(static_cast<double>(*expected)));
    }
}

// Compares two texts that must have equal values wherever both are defined.
void CheckEqualValues(Evaluator& eval, const std::string& a, const std::string& b, const char* what,
                      Tally& tally) {
    if (a == DerivativeErrorMarker || b == DerivativeErrorMarker) return;
    for (long double x : Points) {
        auto va = eval.At(a, x);
        auto vb = eval.At(b, x);
        if (!va || !vb) continue;
        ++tally.Compared;
        if (!Close(*va, *vb, 1e-9L))
            tally.Failures.push_back(std::string(what) + ": " + a + " = " +
                                     std::to_string(static_cast<double>(*va)) + " but " + b +
                                     " = " + std::to_string(static_cast<double>(*vb)) + " at " +
                                     std::to_string(static_cast<double>(x)));
    }
}

// The simplified text, or nothing when the simplifier raises (a factor it cannot read, a
// numeric power without a value).
template <class Action> std::optional<std::string> Simplified(Action action) {
    try {
        return action();
    } catch (const Exception&) {
        return std::nullopt;
    }
}

} // namespace

TEST(DerivativeProperty, DerivativesMatchCentralDifferencesAndSimplifyingKeepsValues) {
    FormulaGenerator generator(20261213);
    Evaluator eval;
    Tally tally;
    int formulas = 0;
    while (formulas < FormulaCount) {
        const std::string f = generator.Make(3).Text;
        if (!eval.At(f, 0.8L) && !eval.At(f, -0.7L) && !eval.At(f, 2.9L))
            continue; // undefined nearly everywhere: nothing to compare
        ++formulas;
        TDerivative plain;
        TDerivative simplified;
        simplified.UseSimplify = true;

        const std::string d1 = plain.Derive(f);
        CheckAgainstDifferences(eval, f, d1, 1, "first derivative", tally);
        const std::string d2 = plain.DeriveOrder(f, 2);
        CheckAgainstDifferences(eval, f, d2, 2, "second derivative", tally);
        if (auto s1 = Simplified([&] { return simplified.Derive(f); })) {
            CheckAgainstDifferences(eval, f, *s1, 1, "simplified first derivative", tally);
            CheckEqualValues(eval, d1, *s1, "simplified first derivative", tally);
        }
        if (auto s2 = Simplified([&] { return simplified.DeriveOrder(f, 2); })) {
            CheckAgainstDifferences(eval, f, *s2, 2, "simplified second derivative", tally);
            CheckEqualValues(eval, d2, *s2, "simplified second derivative", tally);
        }
        if (auto sf = Simplified([&] { return SimplifySum(f, false); }))
            CheckEqualValues(eval, f, *sf, "simplified formula", tally);
    }
    for (const std::string& failure : tally.Failures)
        ADD_FAILURE() << failure;
    EXPECT_GT(tally.Compared, FormulaCount * 5);
}

namespace {

// The weights of the central difference for the k-th derivative on the points -m..m (in steps),
// by Fornberg's recursion: exact for polynomials of degree 2m, so the error falls as a high
// power of the step.
std::vector<long double> CentralWeights(int k, int m) {
    std::vector<long double> nodes;
    for (int i = -m; i <= m; ++i)
        nodes.push_back(i);
    const int n = static_cast<int>(nodes.size());
    // c[j][d]: weight of node j for the d-th derivative, over the nodes taken so far.
    std::vector<std::vector<long double>> c(n, std::vector<long double>(k + 1, 0.0L));
    c[0][0] = 1;
    long double c1 = 1;
    for (int i = 1; i < n; ++i) {
        long double c2 = 1;
        for (int j = 0; j < i; ++j) {
            const long double c3 = nodes[i] - nodes[j];
            c2 *= c3;
            for (int d = std::min(i, k); d >= 0; --d) {
                if (j == i - 1)
                    c[i][d] = c1 / c2 *
                              ((d > 0 ? d * c[i - 1][d - 1] : 0.0L) - nodes[i - 1] * c[i - 1][d]);
                c[j][d] = (nodes[i] * c[j][d] - (d > 0 ? d * c[j][d - 1] : 0.0L)) / c3;
            }
        }
        c1 = c2;
    }
    std::vector<long double> weights;
    for (int j = 0; j < n; ++j)
        weights.push_back(c[j][k]);
    return weights;
}

// The k-th derivative of f at x from thirteen points, or nothing where f is undefined on them.
std::optional<long double> HighOrderDifference(Evaluator& eval, const std::string& f, long double x,
                                               int k) {
    constexpr int m = 6;
    const long double h = 0.02L * std::fmax(1.0L, std::fabs(x));
    const std::vector<long double> weights = CentralWeights(k, m);
    long double sum = 0;
    for (int i = -m; i <= m; ++i) {
        const auto value = eval.At(f, x + i * h);
        if (!value) return std::nullopt;
        sum += weights[static_cast<size_t>(i + m)] * *value;
    }
    return sum / std::pow(h, static_cast<long double>(k));
}

} // namespace

TEST(DerivativeProperty, HyperbolicBinaryLogarithmAndPowerCallsAtOrdersOneToFour) {
    const char* const formulas[] = {
        "sinh(x^2)",
        "cosh(2*x)*x",
        "log2(x^2+1)",
        "x*log2(x)",
        "power(x^2+1;0.5)",
        "power(x;x)",
        "power(2;sinh(x))",
        "intpower(sin(x);3)",
        "intpower(x;-2.7)",
        "sinh(x)/cosh(x)",
        "log2(cosh(x))+intpower(x+1;4)",
        "sqrt(cosh(x))*power(x;2)",
        "sinh(cosh(x))",
        "intpower(x;a)",
        "intpower(x^2+1;b+2)",
        "intpower(2+sin(x);-b)",
    };
    const long double points[] = {-1.3L, -0.6L, 0.45L, 0.9L, 1.7L};
    Evaluator eval;
    Tally tally;
    for (const char* formula : formulas) {
        const std::string f = formula;
        for (bool simplify : {false, true}) {
            TDerivative derivative;
            derivative.UseSimplify = simplify;
            for (int order = 1; order <= 4; ++order) {
                std::string text;
                ASSERT_NO_THROW(text = derivative.DeriveOrder(f, order)) << f << " " << order;
                ASSERT_NE(text, DerivativeErrorMarker)
                    << f << " " << order << ": " << derivative.LastFailureText();
                for (long double x : points) {
                    const auto expected = HighOrderDifference(eval, f, x, order);
                    const auto actual = eval.At(text, x);
                    if (!expected) continue;
                    ++tally.Compared;
                    if (!actual || !Close(*actual, *expected, 1e-6L))
                        tally.Failures.push_back(
                            "order " + std::to_string(order) + (simplify ? " simplified" : "") +
                            " of " + f + " at " + std::to_string(static_cast<double>(x)) + ": " +
                            text + " gives " +
                            (actual ? std::to_string(static_cast<double>(*actual)) : "nothing") +
                            ", differences " + std::to_string(static_cast<double>(*expected)));
                }
            }
        }
    }
    for (const std::string& failure : tally.Failures)
        ADD_FAILURE() << failure;
    EXPECT_GT(tally.Compared, 400);
}
