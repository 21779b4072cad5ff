// The quick walk of the evaluator (operands handed over in registers) against the careful walk
// through the cells, on generated formulas: same values to the bit, same domain errors, same
// faults.
#include "expr/ChainEvaluator.h"
#include "expr/TreeParser.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

class FormulaGenerator {
public:
    explicit FormulaGenerator(unsigned seed) : Random(seed) {}

    std::string Next(int depth = 0) {
        // Numbers a float holds (2, 0.5, 1048576.5) and numbers it does not (0.1, 16777217).
        static const char* const leaves[] = {"X", "A",   "T",        "2",        "0.5",
                                             "X", "3",   "PI",       "E",        "1E300",
                                             "0", "0.1", "16777217", "1048576.5"};
        static const char* const functions[] = {
            "SIN",   "COS",    "TG", "CTG", "SINH", "COSH", "ARCSIN", "ARCCOS",
            "ARCTG", "ARCCTG", "LN", "LG",  "LOG2", "SQR",  "SQRT",   "ABS"};
        static const char* const functions2[] = {"POWER", "INTPOWER", "LOG"};
        static const char* const operators[] = {"+", "-", "*", "/", "^"};
        const int choice = depth > 5 ? 0 : static_cast<int>(Random() % 8);
        switch (choice) {
        case 0:
        case 1:
            return leaves[Random() % 14];
        case 2:
            return std::string(functions[Random() % 16]) + "(" + Next(depth + 1) + ")";
        case 3:
            return std::string(functions2[Random() % 3]) + "(" + Next(depth + 1) + ";" +
                   Next(depth + 1) + ")";
        case 4:
            return "(-" + Next(depth + 1) + ")";
        case 5:
            return "(" + Next(depth + 1) + ")";
        case 6:
            return Next(depth + 1) + "^" + std::to_string(Random() % 7);
        default:
            return Next(depth + 1) + operators[Random() % 5] + Next(depth + 1);
        }
    }

private:
    std::mt19937 Random;
};

// What one walk gave: a value, a domain error or a fault.
struct Outcome {
    long double Value = 0;
    bool DomainError = false;
    std::string Fault;
};

template <typename Walk> Outcome RunWalk(TExprNode* first, Walk walk) {
    Outcome outcome;
    TExprNode* errorNode = nullptr;
    try {
        outcome.Value = walk(first, errorNode);
        outcome.DomainError = errorNode != nullptr;
        if (errorNode != nullptr) errorNode->Error = 0;
    } catch (const EMathError& fault) {
        outcome.Fault = fault.Message;
    }
    return outcome;
}

TEST(Evaluator, QuickWalkEqualsCarefulWalk) {
    TTreeParser parser;
    FormulaGenerator generator(2024);
    const long double xs[] = {-2.5L, -1, -0.5L, 0, 0.25L, 1, 3, 1e10L};
    int faults = 0, domainErrors = 0, values = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = generator.Next();
        ASSERT_TRUE(parser.SetText(text)) << text;
        parser.A = 1.5L;
        parser.T = -0.75L;
        for (long double x : xs) {
            parser.X = x;
            Outcome quick = RunWalk(parser.Builder.First, EvaluateChain);
            Outcome careful = RunWalk(parser.Builder.First, EvaluateChainCarefully);
            ASSERT_EQ(quick.Fault, careful.Fault) << text << " at " << static_cast<double>(x);
            ASSERT_EQ(quick.DomainError, careful.DomainError) << text;
            ASSERT_EQ(std::memcmp(&quick.Value, &careful.Value, 10), 0)
                << text << " at " << static_cast<double>(x) << ": "
                << static_cast<double>(quick.Value) << " vs " << static_cast<double>(careful.Value);
            faults += !quick.Fault.empty();
            domainErrors += quick.DomainError;
            values += quick.Fault.empty() && !quick.DomainError;
        }
    }
    // The corpus exercises all three outcomes.
    EXPECT_GT(faults, 50);
    EXPECT_GT(domainErrors, 500);
    EXPECT_GT(values, 5000);
}

// sin and cos of one variable share one library call in the quick walk: each pair takes its own
// partner's value, whatever lies between them, and the values are those of separate calls.
TEST(Evaluator, SinAndCosOfOneVariableGiveSeparateCallsValues) {
    const char* const texts[] = {
        "SIN(X)^2+COS(X)^2",
        "COS(X)*SIN(X)",
        "SIN(X)-COS(A)",                             // different variables
        "SIN(X)*COS(X)+SIN(A)*COS(A)",               // two pairs one after the other
        "SIN(X)+SIN(A)*2+COS(X)/3+COS(A)",           // overlapping: the second is not paired
        "SIN(X)-SIN(X)*COS(X)+COS(X)*SIN(T)-COS(T)", // a sin left over, then pairs again
        "COS(2*X)+SIN(2*X)",                         // results, not cells
        "SIN(1E300)-COS(X)+COS(1E300)+SIN(X)",
        "LN(COS(X))+SIN(X)", // a domain error inside a pair
    };
    TTreeParser parser;
    parser.A = 1.5L;
    parser.T = -0.75L;
    const long double xs[] = {-3, 0.5L, 2, 1e19L, -1e300L, 1e4000L};
    for (const char* text : texts) {
        ASSERT_TRUE(parser.SetText(text)) << text;
        for (long double x : xs) {
            parser.X = x;
            Outcome quick = RunWalk(parser.Builder.First, EvaluateChain);
            Outcome careful = RunWalk(parser.Builder.First, EvaluateChainCarefully);
            ASSERT_EQ(quick.DomainError, careful.DomainError) << text;
            EXPECT_EQ(std::memcmp(&quick.Value, &careful.Value, 10), 0)
                << text << " at " << static_cast<double>(x) << ": "
                << static_cast<double>(quick.Value) << " vs " << static_cast<double>(careful.Value);
            long double swept = 0;
            if (parser.EvaluateSweep(&x, &swept, 1) == 1)
                EXPECT_EQ(std::memcmp(&swept, &careful.Value, 10), 0) << text;
            else
                EXPECT_TRUE(careful.DomainError) << text;
        }
    }
}

TEST(Evaluator, EveryResultIsFiniteOrRaises) {
    TTreeParser parser;
    FormulaGenerator generator(7);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(parser.SetText(generator.Next()));
        for (long double x : {-1e4L, -3.0L, 0.0L, 2.0L, 1e4L}) {
            parser.X = x;
            try {
                long double value = parser.Evaluate();
                ASSERT_TRUE(std::isfinite(value)) << parser.Text;
                if (parser.Error) {
                    ASSERT_EQ(value, 0);
                }
            } catch (const EMathError&) {
            }
        }
    }
}

// A sweep gives what Evaluate gives at each x, bit for bit, and stops where Evaluate would report a
// domain error or raise; going on after the stop covers the whole sweep.
TEST(Evaluator, SweepEqualsEvaluateAtEachX) {
    TTreeParser parser, reference;
    FormulaGenerator generator(99);
    std::vector<long double> xs;
    for (int k = 0; k < 40; ++k)
        xs.push_back(-3.1L + 0.16L * k);
    xs.push_back(1e10L);
    xs.push_back(0);
    int stops = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string text = i == 0 ? std::string("X") : generator.Next();
        ASSERT_TRUE(parser.SetText(text)) << text;
        ASSERT_TRUE(reference.SetText(text)) << text;
        parser.A = reference.A = 1.5L;
        parser.T = reference.T = -0.75L;
        std::vector<long double> ys(xs.size(), -7);
        size_t from = 0;
        while (from < xs.size()) {
            const size_t done = parser.EvaluateSweep(&xs[from], &ys[from], xs.size() - from);
            ASSERT_FALSE(parser.Error);
            for (size_t k = from; k < from + done; ++k) {
                reference.X = xs[k];
                const long double expected = reference.Evaluate();
                ASSERT_FALSE(reference.Error) << text << " at " << static_cast<double>(xs[k]);
                ASSERT_EQ(std::memcmp(&ys[k], &expected, 10), 0)
                    << text << " at " << static_cast<double>(xs[k]);
            }
            from += done;
            if (from == xs.size()) break;
            ++stops;
            ASSERT_EQ(std::memcmp(&parser.X, &xs[from], 10), 0);
            reference.X = xs[from];
            std::string fault, expectedFault;
            long double value = 0, expected = 0;
            try {
                value = parser.Evaluate();
            } catch (const EMathError& error) {
                fault = error.Message;
            }
            try {
                expected = reference.Evaluate();
            } catch (const EMathError& error) {
                expectedFault = error.Message;
            }
            ASSERT_EQ(fault, expectedFault) << text;
            ASSERT_EQ(parser.Error, reference.Error) << text;
            ASSERT_EQ(std::memcmp(&value, &expected, 10), 0) << text;
            ++from;
        }
    }
    EXPECT_GT(stops, 1000);
}

// A long sweep tests the floating-point flags once per block of values: a fault anywhere in a
// block, before or after a domain error, at a block's first or last value, still stops the sweep
// at the first value where Evaluate would raise or report a domain error.
TEST(Evaluator, LongSweepStopsWhereEvaluateFails) {
    TTreeParser parser, reference;
    ASSERT_TRUE(parser.SetText("X*X*X+LN(X+2)"));
    ASSERT_TRUE(reference.SetText(parser.Text));
    std::vector<long double> xs(1000);
    for (size_t k = 0; k < xs.size(); ++k)
        xs[k] = 0.01L * static_cast<long double>(k);
    // x*x overflows (the x87 unit's flags); ln(x+2) of -3 is a domain error.
    for (size_t k : {0, 5, 127, 128, 200, 255, 256, 257, 300, 640, 767, 999})
        xs[k] = 1e3000L;
    for (size_t k : {6, 129, 199, 254, 301, 302, 641, 998})
        xs[k] = -3;
    std::vector<long double> ys(xs.size(), -7);
    std::vector<size_t> stops, expectedStops;
    size_t from = 0;
    while (from < xs.size()) {
        const size_t done = parser.EvaluateSweep(&xs[from], &ys[from], xs.size() - from);
        for (size_t k = from; k < from + done; ++k) {
            reference.X = xs[k];
            const long double expected = reference.Evaluate();
            ASSERT_EQ(std::memcmp(&ys[k], &expected, 10), 0) << k;
        }
        from += done;
        if (from == xs.size()) break;
        stops.push_back(from);
        bool raised = false;
        try {
            parser.Evaluate();
        } catch (const EMathError&) {
            raised = true;
        }
        EXPECT_TRUE(raised || parser.Error) << from;
        ++from;
    }
    for (size_t k = 0; k < xs.size(); ++k)
        if (xs[k] == 1e3000L || xs[k] == -3) expectedStops.push_back(k);
    EXPECT_EQ(stops, expectedStops);
}

} // namespace
