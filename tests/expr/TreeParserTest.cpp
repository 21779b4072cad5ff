/*
 * Tests the tree parser end to end. SetText builds a list of nodes reachable from Builder.First
 * and keeps it for the same text until the name list changes, which sets Dirty. A failed build
 * throws once, sets Invalid and leaves no nodes; the same text then fails quietly. Evaluate turns
 * domain errors into the Error flag with a zero result and raises EOverflow, EZeroDivide or
 * EInvalidOp for arithmetic faults. Names are managed through SetVariable, RemoveVariable and
 * ClearVariables, and CleanText and SetExpression reduce typed text to formula characters, mapping
 * the user's decimal separator.
 */
#include "expr/TreeParser.h"
#include "platform/core/DecimalSeparator.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// The start of every syntax-error message; the unrecognised rest of the text follows it, so a text
// that fails at an unknown name "C" gives this prefix plus "C".
const std::string Syntax = "Синтаксическая ошибка. Невозможно распознать выражение:\r\n";
// Long double constants for the cases below: Pi is checked against "PI" and ARCCOS(-1), E against
// "E" and LN(X) at E.
constexpr long double Pi = 3.14159265358979323851L;
constexpr long double E = 2.7182818284590452356L;

class ParserTest : public ::testing::Test {
protected:
    // The separator is pinned to a point so that literals such as "0.5" and "5.6" parse the same
    // on every machine; TearDown sets it back to '\0' after each test.
    void SetUp() override { SetDecimalSeparator('.'); }
    void TearDown() override { SetDecimalSeparator('\0'); }

    // Builds the text and evaluates it at x.
    long double At(const std::string& text, long double x) {
        // EXPECT rather than ASSERT because the helper returns a value; a text whose build throws
        // still escapes from here and fails the test.
        EXPECT_TRUE(Parser.SetText(text)) << text;
        Parser.X = x;
        return Parser.Evaluate();
    }

    TTreeParser Parser;
};

// Evaluating with the same text does not rebuild: the mark on the first node survives. A new name
// sets Dirty, and the next SetText rebuilds even for an unchanged text, which resets the node's
// Error to 0.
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

// After the first failure throws, the same text only returns false. A new name clears that state,
// and the text then builds and gives 1 + 2 = 3 at X = 1.
TEST_F(ParserTest, FailedTextFailsQuietlyUntilNamesChange) {
    EXPECT_THROW(Parser.SetText("X+C"), ESyntaxError);
    EXPECT_TRUE(Parser.Invalid);
    EXPECT_EQ(Parser.Builder.First, nullptr);
    EXPECT_FALSE(Parser.SetText("X+C")); // no exception the second time
    // Lower-case "c" answers to "C" in the text: names are compared upper-cased, as the
    // upper-cased name in the EBadName message below also shows.
    Parser.SetVariable("c", 2);
    EXPECT_TRUE(Parser.SetText("X+C"));
    EXPECT_FALSE(Parser.Invalid);
    Parser.X = 1;
    EXPECT_EQ(Parser.Evaluate(), 3);
}

// With OnError set, a build error goes to the handler instead of being thrown: SetText returns
// false, and the handler gets the parser itself and the message, while Invalid is still set.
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

// Without a tree, Evaluate returns 0 and leaves Error as it was, so the true set by hand is still
// there afterwards.
TEST_F(ParserTest, EmptyTextHasNoTree) {
    EXPECT_FALSE(Parser.SetText(""));
    EXPECT_FALSE(Parser.SetText("")); // asked again: still no usable tree
    Parser.Error = true;
    EXPECT_EQ(Parser.Evaluate(), 0);
    EXPECT_TRUE(Parser.Error); // untouched without a tree
}

// Each text is evaluated at x; a flagged case must return exactly 0. Note that 1/X at 0 only sets
// the flag here, while X^(-3) at 0 raises EZeroDivide in the faults test.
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
        {"X-1/(X-2)+LN(X)", 2, true, 0}, // later nodes are not run
    };
    // Consecutive cases with the same text reuse the built tree, so the flag from LN(X) at -1 must
    // be cleared by the good value at E.
    for (const Case& c : cases) {
        long double value = At(c.text, c.x);
        EXPECT_EQ(Parser.Error, c.error) << c.text << " at " << static_cast<double>(c.x);
        // The 1e-18 bound in double makes the check exact for 0 and the small integers expected
        // here.
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.value), 1e-18)
            << c.text << " at " << static_cast<double>(c.x);
    }
}

// Arguments of 2^63 and more, where the x87 unit's own reduction gives up: the values of an
// exact reduction (computed with 40 digits from the arguments' exact values), by the single
// evaluation and by the sweep.
TEST_F(ParserTest, TrigonometryOfHugeArguments) {
    struct Case {
        long double x;
        long double sin, cos, tg, ctg;
    } const cases[] = {
        {1e19L, -0.9270631660486503852341222896649359754647L,
         -0.3749051695507178301532205460096107309743L, 2.472793765846527360338186795636566022497L,
         0.404400890123428300526065555419647330232L},
        {-1e19L, 0.9270631660486503852341222896649359754647L,
         -0.3749051695507178301532205460096107309743L, -2.472793765846527360338186795636566022497L,
         -0.404400890123428300526065555419647330232L},
        {0x1p63L, 0.9999303766734422296178565053935299895487L,
         0.01180007651280023668442038506089820789501L, 84.73931296875566587577717347635139297241L,
         0.01180089813058445734812479919317268586884L},
        {-0x1p63L, -0.9999303766734422296178565053935299895487L,
         0.01180007651280023668442038506089820789501L, -84.73931296875566587577717347635139297241L,
         -0.01180089813058445734812479919317268586884L},
        {0x1p64L, 0.0235985099044395586343659228761347751888L,
         -0.9997215163885841204112952402741334132077L,
         -0.02360508353334969937000343682773891661221L,
         -42.36375603531254070921452433857911014327L},
        {1e20L, -0.6452512852657808442058117113125230074069L,
         0.7639704044417283004001468027378811228345L, -0.8446024630198842541840932340005535811654L,
         -1.183988969703557758125140341178543002518L},
        {-1e20L, 0.6452512852657808442058117113125230074069L,
         0.7639704044417283004001468027378811228345L, 0.8446024630198842541840932340005535811654L,
         1.183988969703557758125140341178543002518L},
        // The largest argument below 2^63, then 1e300, -1e4000 and the largest long double, as
        // long doubles.
        {0x1.fffffffffffffffep62L, 0.8718642036353647589680540138039481984495L,
         0.4897477007799742720629547903635584408886L, 1.780231335944671345288497441499485166471L,
         0.5617247488059492705556947213969389098126L},
        {0xb.f21e44003acdd2dp+993L, 0.7080258443291959208367614368559031761112L,
         -0.7061865219344880873439608281645150730676L, -1.002604584394600587970673511487494124562L,
         -0.9974021818420336612004767153574452425097L},
        {-0xd.1ba8323fe558c61p+13284L, -0.5658879409668509599522188161463036070094L,
         0.8244821637053756198354998539759897621592L, -0.6863555888506377075366041004183837667774L,
         -1.456970725152230803151212485453605957839L},
        {0xf.fffffffffffffffp+16380L, 0.9921510991235264959426152209755116090883L,
         -0.1250447780116319034707568466866432042668L, -7.934366511740575928540119612891820771204L,
         -0.126034006435206664308907599181695679622L},
    };
    // Each entry pairs a formula with a pointer to one column of Case, so the single nested loop
    // checks all four functions at every argument.
    struct Function {
        const char* text;
        long double Case::*expected;
    } const functions[] = {{"SIN(X)", &Case::sin},
                           {"COS(X)", &Case::cos},
                           {"TG(X)", &Case::tg},
                           {"CTG(X)", &Case::ctg}};
    for (const Function& function : functions) {
        for (const Case& c : cases) {
            const long double expected = c.*function.expected;
            // A few units in the last place of the 64-bit significand.
            const long double tolerance = 8 * LDBL_EPSILON * std::fabs(expected);
            const long double value = At(function.text, c.x);
            EXPECT_FALSE(Parser.Error);
            EXPECT_LE(std::fabs(value - expected), tolerance)
                << function.text << " at " << static_cast<double>(c.x) << ": "
                << static_cast<double>(value) << " instead of " << static_cast<double>(expected);
            // A one-argument sweep must report one value and give exactly the same bits as the
            // single evaluation, not just agree within the tolerance.
            long double swept = 0;
            ASSERT_EQ(Parser.EvaluateSweep(&c.x, &swept, 1), 1u) << function.text;
            EXPECT_EQ(swept, value) << function.text << " at " << static_cast<double>(c.x);
        }
    }
}

// LN(-1) flags the first evaluation. At 1 the value is 0 + 1 = 1, and both the parser's flag and
// every node's own Error must be cleared.
TEST_F(ParserTest, ErrorFlagClearsOnTheNextGoodValue) {
    At("LN(X)+1/X", -1);
    EXPECT_TRUE(Parser.Error);
    EXPECT_NEAR(static_cast<double>(At("LN(X)+1/X", 1)), 1.0, 1e-18);
    EXPECT_FALSE(Parser.Error);
    // The nodes form a list linked through Next, starting at Builder.First.
    for (const TExprNode* node = Parser.Builder.First; node != nullptr; node = node->Next)
        EXPECT_EQ(node->Error, 0);
}

TEST_F(ParserTest, FunctionsAndOperators) {
    // A, B and T are written directly into their built-in cells; Y is added by name and sets
    // Dirty, so the first build rebuilds.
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
        // A relative bound in double: about 1e-17 for values near zero, growing with the magnitude
        // of the expected value.
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.value),
                    1e-17 * (1 + std::fabs(static_cast<double>(c.value))))
            << c.text << " at " << static_cast<double>(c.x);
    }
}

// These faults are raised as exceptions, not as the Error flag. Note that 1/SINH(100000) overflows
// inside SINH instead of giving 0, and that LOG with base 1 raises a zero divide at 8 but an
// invalid operation at 1.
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
            // A value returned normally is a failure. An exception outside the three caught types
            // leaves the loop and fails the test.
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
    // A built-in name returns its existing cell and adds no name, so Dirty stays false.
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
    // A name starting with a digit and an empty name are rejected like one with a space.
    EXPECT_THROW(Parser.SetVariable("2x", 1), EBadName);
    EXPECT_THROW(Parser.SetVariable("", 1), EBadName);
    EXPECT_FALSE(Parser.Dirty); // the lists are unchanged
    EXPECT_EQ(Parser.Builder.Variables.Find("MY VAR"), nullptr);

    long double* k = Parser.SetVariable("_k1", 4);
    EXPECT_TRUE(Parser.Dirty);
    EXPECT_EQ(At("_K1*X", 2), 8);
    *k = 10; // written through the cell: no rebuild needed
    EXPECT_EQ(Parser.Evaluate(), 20);
    // The same name in another case returns the same cell and overwrites it with 1, giving 1 * 2 =
    // 2.
    EXPECT_EQ(Parser.SetVariable("_K1", 1), k);
    EXPECT_EQ(Parser.Evaluate(), 2);

    // A variable named E takes precedence over the constant E, so "E" now evaluates to 2.
    Parser.SetVariable("e", 2);
    EXPECT_EQ(At("E", 0), 2);
}

TEST_F(ParserTest, RemovedVariableIsUnknown) {
    Parser.SetVariable("C", 3);
    EXPECT_EQ(At("C*X", 2), 6);
    // Removing a name also drops the text and the tree, so a text that used it has to be set again
    // and then fails.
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

// ClearVariables empties the list and drops the tree. Even X is unknown afterwards, while the
// built-in functions still parse.
TEST_F(ParserTest, ClearVariablesRemovesEveryName) {
    Parser.SetVariable("C", 3);
    ASSERT_TRUE(Parser.SetText("X+C"));
    Parser.ClearVariables();
    EXPECT_EQ(Parser.Builder.Variables.Count(), 0);
    EXPECT_EQ(Parser.Builder.First, nullptr);
    EXPECT_THROW(Parser.SetText("X"), ESyntaxError);
    EXPECT_TRUE(Parser.SetText("SIN(1)")); // the functions stay
}

// The middle dot, tab, space and the listed punctuation are dropped, and letters keep their case.
// With ',' as the user's separator, "2,5" becomes "2.5"; with '.', the comma is kept as typed.
// Formula characters such as ';', '_' and '^' pass unchanged.
TEST_F(ParserTest, CleanTextKeepsTheFormulaCharacters) {
    const std::string typed = "2,5\xC2\xB7x + sin(x)\t! \"#$%&'<=>?@[]{}|~"; // with a middle dot
    SetDecimalSeparator(',');
    EXPECT_EQ(CleanText(typed), "2.5x+sin(x)");
    SetDecimalSeparator('.');
    EXPECT_EQ(CleanText(typed), "2,5x+sin(x)");
    EXPECT_EQ(CleanText("a_1;B^2/(3-4)*5.6"), "a_1;B^2/(3-4)*5.6");
}

// SetExpression cleans the text, maps the comma to a point, stores the result in Text and builds
// it, so at X = 2 the value is 2.5 * 2 = 5 even though Text keeps the lower-case x.
TEST_F(ParserTest, SetExpressionCleansAndUsesTheUsersSeparator) {
    SetDecimalSeparator(',');
    Parser.SetExpression("2,5 * x");
    Parser.X = 2;
    EXPECT_EQ(Parser.Evaluate(), 5);
    EXPECT_EQ(Parser.Text, "2.5*x");
}

} // namespace
