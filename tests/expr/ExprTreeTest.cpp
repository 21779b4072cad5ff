/*
 * Tests for the tree builder, which turns a formula into a chain of nodes linked by Next in
 * evaluation order. Each node reads its operands from the cells Left and Right and writes to
 * Result. The BuilderTest fixture fixes the point separator and rebuilds for each case: Kinds
 * lists the chain's node kinds, and Failure returns the message of an expected exception. A failed
 * build must leave Failed set and no chain. Further tests cover the number grammar, the choice of
 * power node, variable cells that outlive ClearTree, the name lists and the length limit.
 */
#include "expr/ExprTree.h"
#include "expr/TreeParser.h"
#include "platform/core/DecimalSeparator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Syntax messages end with the rejected operand in upper case. The empty-operand cases expect
// Syntax followed by a single quote.
const std::string Syntax = "Синтаксическая ошибка. Невозможно распознать выражение:\r\n";
const std::string EmptyOperand = Syntax + "'";
const std::string NoClosing = "Неправильная скобочная структура: не хватает закрывающей скобки";
const std::string NoOpening = "Неправильная скобочная структура: не хватает открывающей скобки";
const std::string NoSeparator = "Ощибка в записи функции содержащей два параметра: не найден "
                                "разделитель параметров (;)";

// A builder with the language's names, as the parser fills it.
class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator('.'); }
    void TearDown() override { SetDecimalSeparator('\0'); }

    // Clears first so an earlier build cannot leave nodes in the list.
    std::vector<int> Kinds(const std::string& text) {
        Builder().ClearTree();
        Builder().BuildTree(text);
        std::vector<int> kinds;
        for (const TExprNode* node = Builder().First; node != nullptr; node = node->Next)
            kinds.push_back(node->Kind);
        return kinds;
    }

    // The message of the exception that building raises, "" when it builds.
    template <typename Error> std::string Failure(const std::string& text) {
        // Clearing first makes Failed and First reflect this build alone.
        Builder().ClearTree();
        try {
            Builder().BuildTree(text);
        } catch (const Error& error) {
            EXPECT_TRUE(Builder().Failed);
            EXPECT_EQ(Builder().First, nullptr);
            return error.Message;
        }
        // A build that succeeds must leave Failed clear. An exception of another type escapes and
        // fails the test.
        EXPECT_FALSE(Builder().Failed);
        return "";
    }

    TTreeExprBuilder& Builder() { return Parser.Builder; }
    TTreeParser Parser;
};

TEST_F(BuilderTest, BracketErrors) {
    EXPECT_EQ(Failure<EBracketsError>("(x+1"), NoClosing);
    EXPECT_EQ(Failure<EBracketsError>("x+1)"), NoOpening);
    EXPECT_EQ(Failure<EBracketsError>("((x)"), NoClosing);
    EXPECT_EQ(Failure<EMathParserError>("sin(x"), NoClosing); // the family's base catches it
}

// The quoted operand is upper-cased and stripped of brackets: "((y))" quotes "Y". In
// "log(1;log(2))" the inner call's missing ';' is the one reported.
TEST_F(BuilderTest, SyntaxErrorsNameTheInnermostOperand) {
    struct Case {
        const char* text;
        std::string message;
    } const cases[] = {
        {")x(", Syntax + ")X("},
        {"()", Syntax},
        {"sin()", EmptyOperand},
        {"--x", EmptyOperand},
        {"2*-3", EmptyOperand},
        {"x^-1", EmptyOperand},
        {"x+2y", Syntax + "2Y"},
        {"2x", Syntax + "2X"},
        {"2sin(x)", Syntax + "2SIN(X)"},
        {"2pi", Syntax + "2PI"},
        {"e2", Syntax + "E2"},
        {"log()", EmptyOperand},
        {"", EmptyOperand},
        {"+", EmptyOperand},
        {"x+", EmptyOperand},
        {"foo(x)", Syntax + "FOO(X)"},
        {"((y))", Syntax + "Y"},
        {"1e5000", Syntax + "1E5000"},
        {"5e", Syntax + "5E"},
        {"x;y", Syntax + "X;Y"},
        {"log(8)", NoSeparator},
        {"log(1;log(2))", NoSeparator},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Failure<ESyntaxError>(c.text), c.message) << c.text;
}

// Case, spaces and redundant brackets all give the same chain.
TEST_F(BuilderTest, EqualTextsBuildEqualChains) {
    const std::vector<int> sin = Kinds("SIN(X)");
    EXPECT_EQ(Kinds("sin(x)"), sin);
    EXPECT_EQ(Kinds("SIN ( X )"), sin);
    EXPECT_EQ(Kinds("((sin(((x)))))"), sin);
    EXPECT_EQ(sin, std::vector<int>({nkFunction}));
}

// Operands come before their consumer, the right one first: "(a+b)*(x-1)" gives subtract, add,
// multiply. "2^3^2" splits at the last '^' and cubes before squaring, and "-x^2" squares before
// negating. A literal exponent of 2, 3 or 4 picks a dedicated kind, and "(2)" does not.
TEST_F(BuilderTest, NodeKindsAndChainOrder) {
    struct Case {
        const char* text;
        std::vector<int> kinds;
    } const cases[] = {
        {"x", {nkVariable}},
        {"2.5", {nkConstant}},
        {"-pi", {nkConstant}},
        {"pi", {nkConstant}},
        {"(((7)))", {nkConstant}},
        {"-x", {nkNegate}},
        {"+x", {nkVariable}},
        {"1-x*2", {nkMultiply, nkSubtract}},
        {"sin(x)+cos(x)", {nkFunction, nkFunction, nkAdd}},
        {"x^2", {nkSquare}},
        {"x^2.0", {nkSquare}},
        {"x^(2)", {nkPower}},
        {"x^3", {nkCube}},
        {"x^4", {nkFourthPower}},
        {"x^5", {nkIntPower}},
        {"x^0", {nkIntPower}},
        {"x^1", {nkIntPower}},
        {"x^0.5", {nkPower}},
        {"x^a", {nkPower}},
        {"x^1E10", {nkPower}},
        {"2^3^2", {nkCube, nkSquare}},
        {"-x^2", {nkSquare, nkNegate}},
        {"-2*x", {nkMultiply, nkNegate}},
        {"e+1", {nkAdd}},
        {"2e+1", {nkConstant}},
        {"log(2;8)", {nkFunction2}},
        {"(a+b)*(x-1)", {nkSubtract, nkAdd, nkMultiply}},
        {"a/b/x", {nkDivide, nkDivide}},
        {"x-1-2", {nkSubtract, nkSubtract}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kinds(c.text), c.kinds) << c.text;
}

TEST_F(BuilderTest, OperandsAndCells) {
    Kinds("log(2;x)");
    const TExprNode* node = Builder().First;
    ASSERT_NE(node, nullptr);
    // Left points to a cell holding the constant 2.
    EXPECT_EQ(*node->Left, 2);
    EXPECT_EQ(node->Right, &Parser.X); // a variable's own cell, no node
    EXPECT_EQ(node->Next, nullptr);

    Kinds("1-x*2");
    const TExprNode* multiply = Builder().First;
    const TExprNode* subtract = multiply->Next;
    EXPECT_EQ(subtract->Right, multiply->Result); // results feed their consumer's operand
    EXPECT_EQ(*subtract->Left, 1);
    EXPECT_EQ(multiply->Left, &Parser.X);
    EXPECT_EQ(*multiply->Right, 2);
}

// A lone point or a leading zero is accepted. 1E-5000 underflows to 0 and is accepted, while the
// builder rejects 1e5000.
TEST_F(BuilderTest, NumbersOfTheGrammar) {
    struct Case {
        const char* text;
        long double value;
    } const cases[] = {
        {".5", 0.5L}, {"5.", 5},      {".", 0},        {"-.", 0},   {"2.5E-3", 0.0025L},
        {"+7", 7},    {"1E-5000", 0}, {"-2E+2", -200}, {"0003", 3},
    };
    for (const Case& c : cases) {
        long double value = -1;
        EXPECT_TRUE(TryConstant(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    for (const char* text : {"", "-", "E5", "-E5", "1E", "1E+", "1.2.3", "1 2", "PIE", "X"}) {
        long double value = -1;
        EXPECT_FALSE(TryConstant(text, value)) << text;
    }
    long double pi = 0;
    EXPECT_TRUE(TryConstant("PI", pi));
    EXPECT_EQ(pi, 3.14159265358979323851L);
}

TEST_F(BuilderTest, PowerKind) {
    EXPECT_EQ(PowerKind("2"), nkSquare);
    EXPECT_EQ(PowerKind("2.0"), nkSquare);
    EXPECT_EQ(PowerKind("3"), nkCube);
    EXPECT_EQ(PowerKind("4"), nkFourthPower);
    EXPECT_EQ(PowerKind("5"), nkIntPower);
    // Integers up to 2147483647 get nkIntPower, and one more falls back to nkPower.
    EXPECT_EQ(PowerKind("2147483647"), nkIntPower);
    EXPECT_EQ(PowerKind("2147483648"), nkPower);
    EXPECT_EQ(PowerKind("0.5"), nkPower);
    EXPECT_EQ(PowerKind("(2)"), nkPower);
    EXPECT_EQ(PowerKind("X"), nkPower);
}

TEST_F(BuilderTest, DecimalSeparatorOfTheUser) {
    SetDecimalSeparator(',');
    EXPECT_EQ(Kinds("2,5"), std::vector<int>({nkConstant}));
    EXPECT_EQ(*Builder().First->Result, 2.5L);
    // With ',' as separator, the comma is read as the decimal mark. With '.', "2,5" is a syntax
    // error.
    EXPECT_EQ(Kinds("2.5"), std::vector<int>({nkConstant})); // the point always works
    SetDecimalSeparator('.');
    EXPECT_EQ(Failure<ESyntaxError>("2,5"), Syntax + "2,5");
}

TEST_F(BuilderTest, ClearTreeKeepsVariableCells) {
    // SetVariable returns the variable's cell, and names match regardless of case, so "c" finds
    // the same cell.
    long double* c = Parser.SetVariable("C", 4);
    Kinds("c*x+c");
    Builder().ClearTree();
    EXPECT_EQ(Builder().First, nullptr);
    EXPECT_EQ(*c, 4); // still ours to read: not freed
    EXPECT_EQ(Parser.SetVariable("c", 5), c);
    Builder().ClearTree(); // twice is harmless
}

TEST_F(BuilderTest, NameListsRejectDuplicateFunctions) {
    // A function name already present throws. A variable name already present is ignored and keeps
    // its first cell.
    EXPECT_THROW(Builder().Functions.Add("sin", nullptr), Exception);
    int before = Builder().Variables.Count();
    Builder().Variables.Add("x", nullptr); // ignored
    EXPECT_EQ(Builder().Variables.Count(), before);
    EXPECT_EQ(*Builder().Variables.Find("X"), &Parser.X);
}

TEST_F(BuilderTest, TooLongTextIsRefusedWithReason) {
    // One character over the limit is refused as a syntax error with its own message.
    std::string huge(MaxFormulaLength + 1, '1');
    EXPECT_EQ(Failure<ESyntaxError>(huge), TooLongFormulaMessage);
}

} // namespace
