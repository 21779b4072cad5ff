// The quick walk of the evaluator (operands handed over in registers) against the careful walk
// through the cells, on generated formulas: same values to the bit, same domain errors, same
// faults.
#include "expr/ChainEvaluator.h"
#include "expr/TreeParser.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

class FormulaGenerator {
public:
    explicit FormulaGenerator(unsigned seed) : Random(seed) {}

    std::string Next(int depth = 0) {
        static const char* const leaves[] = {"X", "A",  "T", "2",     "0.5",
                                             "3", "PI", "E", "1E300", "0"};
        static const char* const functions[] = {
            "SIN",   "COS",    "TG", "CTG", "SINH", "COSH", "ARCSIN", "ARCCOS",
            "ARCTG", "ARCCTG", "LN", "LG",  "LOG2", "SQR",  "SQRT",   "ABS"};
        static const char* const functions2[] = {"POWER", "INTPOWER", "LOG"};
        static const char* const operators[] = {"+", "-", "*", "/", "^"};
        const int choice = depth > 5 ? 0 : static_cast<int>(Random() % 8);
        switch (choice) {
        case 0:
        case 1:
            return leaves[Random() % 10];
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

} // namespace
