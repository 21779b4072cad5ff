#include "expr/TreeParser.h"
#include "platform/core/DecimalSeparator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string Syntax = "Синтаксическая ошибка. Невозможно распознать выражение:\r\n";
constexpr long double Pi = 3.14159265358979323851L;
constexpr long double E = 2.7182818284590452356L;

class ParserTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator('.'); }
    void TearDown() override { SetDecimalSeparator('\0'); }

    // Builds the text and evaluates it at x.
    long double At(const std::string& text, long double x) {
        EXPECT_TRUE(Parser.SetText(text)) << text;
        Parser.X = x;
        return Parser.Evaluate();
    }

    TTreeParser Parser;
};

TEST_F(ParserTest, SameTextBuildsOnceUntilNamesChange) {
    ASSERT_TRUE(Parser.SetText("X+1"));
    TExprNode* first = Parser.Builder.First;
    first->Error = 7; // a mark that a rebuild would wipe
    EXPECT_TRUE(Parser.SetText("X+1"));
    EXPECT_EQ(Parser.Builder.First->Error, 7);
    Parser.SetVariable("NEWNAME", 1);
    EXPECT_TRUE(Parser.Dirty);
    EXPECT_TRUE(Parser.SetText("X+1"));
    EXPECT_FALSE(Parser.Dirty);
    EXPECT_EQ(Parser.Builder.First->Error, 0);
}

TEST_F(ParserTest, FailedTextFailsQuietlyUntilNamesChange) {
    EXPECT_THROW(Parser.SetText("X+C"), ESyntaxError);
    EXPECT_TRUE(Parser.Invalid);
    EXPECT_EQ(Parser.Builder.First, nullptr);
    EXPECT_FALSE(Parser.SetText("X+C")); // no exception the second time
    Parser.SetVariable("c", 2);
    EXPECT_TRUE(Parser.SetText("X+C"));
    EXPECT_FALSE(Parser.Invalid);
    Parser.X = 1;
    EXPECT_EQ(Parser.Evaluate(), 3);
}

TEST_F(ParserTest, OnErrorTakesBuildErrors) {
    std::string seen;
    TTreeCustomParser* sender = nullptr;
    Parser.OnError = [&](TTreeCustomParser& from, const Exception& error) {
        sender = &from;
        seen = error.Message;
    };
    EXPECT_FALSE(Parser.SetText("(X"));
    EXPECT_EQ(sender, &Parser);
    EXPECT_EQ(seen, "Неправильная скобочная структура: не хватает закрывающей скобки");
    EXPECT_TRUE(Parser.Invalid);
}

TEST_F(ParserTest, EmptyTextHasNoTree) {
    EXPECT_FALSE(Parser.SetText(""));
    EXPECT_FALSE(Parser.SetText("")); // asked again: still no usable tree
    Parser.Error = true;
    EXPECT_EQ(Parser.Evaluate(), 0);
    EXPECT_TRUE(Parser.Error); // untouched without a tree
}

TEST_F(ParserTest, DomainErrorsAreAFlagAndZero) {
    struct Case {
        const char* text;
        long double x;
        bool error;
        long double value;
    } const cases[] = {
        {"LN(X)", -1, true, 0},
        {"LN(X)", E, false, 1},
        {"1/X", 0, true, 0},
        {"X^0.5", -4, true, 0},
        {"X^2", -4, false, 16},
        {"0^X", 0, false, 1},
        {"0^X", 2, false, 0},
        {"0^X", 0.5L, true, 0},
        {"LOG(2;8)", 0, false, 3},
        {"LOG(-2;8)", 0, true, 0},
        {"LOG(2;X)", 0, true, 0},
        {"ARCSIN(X)", 1.0001L, true, 0},
        {"ARCCOS(X)", -1.5L, true, 0},
        {"CTG(X)", 0, true, 0},
        {"SQRT(X)", -1, true, 0},
        {"LG(X)", 0, true, 0},
        {"LOG2(X)", -3, true, 0},
        {"(-8)^X", 1.0L / 3, true, 0},
        {"X^3000000000", -2, true, 0},
        {"POWER(X;0.5)", -1, true, 0},
        {"SIN(X)", 1e20L, false, 0},
        {"COS(X)", -1e19L, false, 0},
        {"X-1/(X-2)+LN(X)", 2, true, 0}, // later nodes are not run
    };
    for (const Case& c : cases) {
        long double value = At(c.text, c.x);
        EXPECT_EQ(Parser.Error, c.error) << c.text << " at " << static_cast<double>(c.x);
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.value), 1e-18)
            << c.text << " at " << static_cast<double>(c.x);
    }
}

TEST_F(ParserTest, ErrorFlagClearsOnTheNextGoodValue) {
    At("LN(X)+1/X", -1);
    EXPECT_TRUE(Parser.Error);
    EXPECT_NEAR(static_cast<double>(At("LN(X)+1/X", 1)), 1.0, 1e-18);
    EXPECT_FALSE(Parser.Error);
    for (const TExprNode* node = Parser.Builder.First; node != nullptr; node = node->Next)
        EXPECT_EQ(node->Error, 0);
}

TEST_F(ParserTest, FunctionsAndOperators) {
    Parser.A = 2;
    Parser.B = -3;
    Parser.T = 0.25L;
    Parser.SetVariable("Y", 3);
    struct Case {
        const char* text;
        long double x;
        long double value;
    } const cases[] = {
        {"SIN(X)", 0.5L, sinl(0.5L)},
        {"COS(X)", 0.5L, cosl(0.5L)},
        {"TG(X)", 0.5L, tanl(0.5L)},
        {"CTG(X)", 0.5L, 1 / tanl(0.5L)},
        {"SINH(X)", 0.5L, (expl(0.5L) - expl(-0.5L)) * 0.5L},
        {"COSH(X)", 0.5L, (expl(0.5L) + expl(-0.5L)) * 0.5L},
        {"ARCSIN(X)", 1, Pi / 2},
        {"ARCSIN(X)", -0.5L, asinl(-0.5L)},
        {"ARCCOS(X)", 0.5L, acosl(0.5L)},
        {"ARCCOS(X)", -1, Pi},
        {"ARCTG(X)", 2, atanl(2)},
        {"ARCCTG(X)", 2, 1.57079632679489661926L - atanl(2)},
        {"LN(X)", 10, logl(10)},
        {"LG(X)", 1000, 3},
        {"LOG2(X)", 1024, 10},
        {"SQR(X)", -3, 9},
        {"SQRT(X)", 2, sqrtl(2)},
        {"ABS(X)", -2.5L, 2.5L},
        {"POWER(X;3)", -2, -8},
        {"POWER(X;0.5)", 4, 2},
        {"INTPOWER(X;2.9)", 3, 9},
        {"INTPOWER(X;-2)", 2, 0.25L},
        {"LOG(X;8)", 2, 3},
        {"E", 0, E},
        {"PI", 0, Pi},
        {"-X", 3, -3},
        {"X^Y", -8, -512},
        {"X^5", 2, 32},
        {"X^(-2)", 4, 0.0625L},
        {"X^0", 0, 1},
        {"2^3^2", 0, 64},
        {"-X^2", 3, -9},
        {"A*X+B", 5, 7},
        {"T*4", 0, 1},
        {"X-1-2", 0, -3},
        {"X/2/4", 16, 2},
        {"2E+1", 0, 20},
        {"E+1", 0, E + 1},
        {"X^4", 3, 81},
        {"X^3", -2, -8},
        {"X^1.5", 4, 8},
    };
    for (const Case& c : cases) {
        long double value = At(c.text, c.x);
        EXPECT_FALSE(Parser.Error) << c.text;
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.value),
                    1e-17 * (1 + std::fabs(static_cast<double>(c.value))))
            << c.text << " at " << static_cast<double>(c.x);
    }
}

TEST_F(ParserTest, FaultsRaiseTheirOwnExceptions) {
    struct Case {
        const char* text;
        long double x;
        int fault; // 0 overflow, 1 zero divide, 2 invalid operation
    } const cases[] = {
        {"SINH(X)", 100000, 0},     {"COSH(X)", -20000, 0},   {"SINH(X)", -100000, 0},
        {"1/SINH(X)", 100000, 0},   {"X*X", 1e3000L, 0},      {"X^2", 1e3000L, 0},
        {"X+X", 1e4932L, 0},        {"INTPOWER(0;X)", -1, 1}, {"0^X", -1, 1},
        {"X^(-3)", 0, 1},           {"LOG(1;X)", 8, 1},       {"LOG(1;X)", 1, 2},
        {"X^(-3000000000)", -2, 2}, {"1E4000*1E4000", 0, 0},  {"X/1E-4000", 1E4000L, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Parser.SetText(c.text)) << c.text;
        Parser.X = c.x;
        try {
            long double value = Parser.Evaluate();
            ADD_FAILURE() << c.text << " gave " << static_cast<double>(value);
        } catch (const EOverflow&) {
            EXPECT_EQ(c.fault, 0) << c.text;
        } catch (const EZeroDivide&) {
            EXPECT_EQ(c.fault, 1) << c.text;
        } catch (const EInvalidOp&) {
            EXPECT_EQ(c.fault, 2) << c.text;
        }
    }
    // The parser stays usable: the next value comes out as usual.
    ASSERT_TRUE(Parser.SetText("SINH(X)"));
    Parser.X = 100000;
    EXPECT_THROW(Parser.Evaluate(), EOverflow);
    Parser.X = 0;
    EXPECT_EQ(Parser.Evaluate(), 0);
    EXPECT_FALSE(Parser.Error);
}

TEST_F(ParserTest, VariablesByName) {
    Parser.SetText("X"); // the constructor's E left Dirty set; this build clears it
    long double* a = Parser.SetVariable("a", 5);
    EXPECT_EQ(a, &Parser.A); // the built-in cell, no new name
    EXPECT_EQ(Parser.A, 5);
    EXPECT_FALSE(Parser.Dirty);

    try {
        Parser.SetVariable("my var", 1);
        FAIL() << "no exception";
    } catch (const EBadName& error) {
        EXPECT_EQ(error.Message, "Недопустимое имя параметра: MY VAR");
    }
    EXPECT_THROW(Parser.SetVariable("2x", 1), EBadName);
    EXPECT_THROW(Parser.SetVariable("", 1), EBadName);
    EXPECT_FALSE(Parser.Dirty); // the lists are unchanged
    EXPECT_EQ(Parser.Builder.Variables.Find("MY VAR"), nullptr);

    long double* k = Parser.SetVariable("_k1", 4);
    EXPECT_TRUE(Parser.Dirty);
    EXPECT_EQ(At("_K1*X", 2), 8);
    *k = 10; // written through the cell: no rebuild needed
    EXPECT_EQ(Parser.Evaluate(), 20);
    EXPECT_EQ(Parser.SetVariable("_K1", 1), k);
    EXPECT_EQ(Parser.Evaluate(), 2);

    Parser.SetVariable("e", 2);
    EXPECT_EQ(At("E", 0), 2);
}

TEST_F(ParserTest, RemovedVariableIsUnknown) {
    Parser.SetVariable("C", 3);
    EXPECT_EQ(At("C*X", 2), 6);
    Parser.RemoveVariable("c");
    EXPECT_EQ(Parser.Text, "");
    EXPECT_EQ(Parser.Builder.First, nullptr);
    try {
        Parser.SetText("C*X");
        FAIL() << "no exception";
    } catch (const ESyntaxError& error) {
        EXPECT_EQ(error.Message, Syntax + "C");
    }
    Parser.RemoveVariable("nothing"); // harmless
    Parser.RemoveVariable("X");       // a built-in name goes from the list; its cell stays
    EXPECT_THROW(Parser.SetText("X"), ESyntaxError);
    Parser.X = 1;
}

TEST_F(ParserTest, ClearVariablesRemovesEveryName) {
    Parser.SetVariable("C", 3);
    ASSERT_TRUE(Parser.SetText("X+C"));
    Parser.ClearVariables();
    EXPECT_EQ(Parser.Builder.Variables.Count(), 0);
    EXPECT_EQ(Parser.Builder.First, nullptr);
    EXPECT_THROW(Parser.SetText("X"), ESyntaxError);
    EXPECT_TRUE(Parser.SetText("SIN(1)")); // the functions stay
}

TEST_F(ParserTest, CleanTextKeepsTheFormulaCharacters) {
    const std::string typed = "2,5\xC2\xB7x + sin(x)\t! \"#$%&'<=>?@[]{}|~"; // with a middle dot
    SetDecimalSeparator(',');
    EXPECT_EQ(CleanText(typed), "2.5x+sin(x)");
    SetDecimalSeparator('.');
    EXPECT_EQ(CleanText(typed), "2,5x+sin(x)");
    EXPECT_EQ(CleanText("a_1;B^2/(3-4)*5.6"), "a_1;B^2/(3-4)*5.6");
}

TEST_F(ParserTest, SetExpressionCleansAndUsesTheUsersSeparator) {
    SetDecimalSeparator(',');
    Parser.SetExpression("2,5 * x");
    Parser.X = 2;
    EXPECT_EQ(Parser.Evaluate(), 5);
    EXPECT_EQ(Parser.Text, "2.5*x");
}

} // namespace
