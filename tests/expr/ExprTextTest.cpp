/*
 * Tests for the expression text helpers: bracket counting and matching, the top-level scans that
 * find where a sum, product or power splits, outer-bracket reduction, bracketing, decimal
 * separator conversion, range and token helpers, and number formatting. Positions are 1-based
 * throughout, and 0 means not found. Two randomized tests check the bracket finders against a
 * plain reference scan. Another checks the Scan* functions, driven by a bracket jump, against the
 * Find* functions on every view of a text. Tests whose expected texts depend on the separator use
 * SeparatorTest, which fixes '.' before each test and resets the separator afterwards.
 */
#include "expr/ExprText.h"
#include "expr/TopLevelScan.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs each test with a known separator and gives the environment's back afterwards.
class SeparatorTest : public ::testing::Test {
protected:
    // The expected texts are written with the point, so the separator is fixed before any case
    // runs.
    void SetUp() override { SetDecimalSeparator('.'); }
    void TearDown() override { SetDecimalSeparator('\0'); }
};

// Only totals and the peak depth count, not order: in ")x(" the ')' drops the depth to -1 and the
// '(' brings it back to 0, so the text is reported balanced with maximum depth 0.
TEST(CheckBrackets, CountsOnlyTotals) {
    struct Case {
        const char* text;
        bool balanced;
        int maxDepth;
        bool moreOpening;
    } const cases[] = {
        {"(x+1", false, 1, true}, {"x+1)", false, 0, false},  {"((x)", false, 2, true},
        {")x(", true, 0, false},  {"(a)(b)", true, 1, false}, {"", true, 0, false},
    };
    for (const Case& c : cases) {
        // Both outputs start at values no case expects, -1 and the opposite of the answer, so a
        // pass proves the function wrote them.
        int depth = -1;
        bool more = !c.moreOpening;
        EXPECT_EQ(CheckBrackets(c.text, depth, more), c.balanced) << c.text;
        EXPECT_EQ(depth, c.maxDepth) << c.text;
        EXPECT_EQ(more, c.moreOpening) << c.text;
    }
}

// Given the 1-based position of a bracket, each finder returns the position of its partner: in
// "(a(b)c)" the ')' at 5 pairs with the '(' at 3. A bracket without a partner gives 0.
TEST(Brackets, MatchingPairs) {
    EXPECT_EQ(FindOpeningBracket("(a(b)c)", 7), 1);
    EXPECT_EQ(FindOpeningBracket("(a(b)c)", 5), 3);
    EXPECT_EQ(FindOpeningBracket("a)", 2), 0);
    EXPECT_EQ(FindClosingBracket("(a(b)c)", 1), 7);
    EXPECT_EQ(FindClosingBracket("(a(b)c)", 3), 5);
    EXPECT_EQ(FindClosingBracket("(a", 1), 0);
}

// The block-wise scan against the plain definition: the first position left of p where the
// `(` outnumber the `)` met so far, on random texts dense and sparse in brackets.
TEST(Brackets, OpeningBracketAgreesWithPlainScan) {
    // Walks left from the character before p, counting ')' up and '(' down, and stops at the first
    // '(' that leaves the count negative. For "(a(b)c)" and p = 5, 'b' at 4 leaves 0 and '(' at 3
    // makes it -1, so the answer is 3. A p past the end is clamped to just after the last
    // character.
    auto plain = [](const std::string& text, int p) {
        int depth = 0;
        for (int i = std::min(p, static_cast<int>(text.size()) + 1) - 1; i >= 1; --i) {
            depth += text[static_cast<size_t>(i - 1)] == ')' ? 1 : 0;
            depth -= text[static_cast<size_t>(i - 1)] == '(' ? 1 : 0;
            if (depth < 0) return i;
        }
        return 0;
    };
    // A fixed seed makes a failing text and position reproducible.
    std::mt19937 random(5);
    // Each alphabet has four letters drawn evenly, from texts dense in both brackets to ones
    // holding only '(' or only ')'.
    const char alphabets[][5] = {"()()", "()xy", "(xyz", ")xyz", "(x+)"};
    for (int round = 0; round < 20000; ++round) {
        const char* alphabet = alphabets[round % 5];
        std::string text(random() % 90, ' ');
        for (char& c : text)
            c = alphabet[random() % 4];
        // p runs from -1 to size+1, so positions outside the text on both sides are also covered.
        const int p = static_cast<int>(random() % (text.size() + 3)) - 1;
        ASSERT_EQ(FindOpeningBracket(text, p), plain(text, p)) << text << " at " << p;
    }
}

// The same for the closing bracket: the first position right of p where the `)` outnumber the
// `(` met so far.
TEST(Brackets, ClosingBracketAgreesWithPlainScan) {
    auto plain = [](const std::string& text, int p) {
        int depth = 0;
        // Scans right from just after p, counting '(' up and ')' down. A p at or below 0 starts at
        // the first character.
        for (int i = std::max(p, 0) + 1; i <= static_cast<int>(text.size()); ++i) {
            depth += text[static_cast<size_t>(i - 1)] == '(' ? 1 : 0;
            depth -= text[static_cast<size_t>(i - 1)] == ')' ? 1 : 0;
            if (depth < 0) return i;
        }
        return 0;
    };
    std::mt19937 random(6);
    const char alphabets[][5] = {"()()", "()xy", "(xyz", ")xyz", "(x+)"};
    for (int round = 0; round < 20000; ++round) {
        const char* alphabet = alphabets[round % 5];
        std::string text(random() % 90, ' ');
        for (char& c : text)
            c = alphabet[random() % 4];
        // Here p runs from -2 to size.
        const int p = static_cast<int>(random() % (text.size() + 3)) - 2;
        ASSERT_EQ(FindClosingBracket(text, p), plain(text, p)) << text << " at " << p;
    }
}

// The scan runs left from Last and returns the last top-level '+' or '-'. A sign directly after
// the E of a number's exponent is skipped: in "X-2E-3" the '-' at 4 follows "2E" and the answer is
// 2. In "E+1" the E follows no digit, so the '+' at 2 counts.
TEST(Scans, FindSumSplitSkipsExponentSigns) {
    struct Case {
        const char* text;
        int result;
    } const cases[] = {
        {"X-2E-3", 2}, {"2E-3", 0},     {"-X", 1},       {"E+1", 2},  {"X+(Y-1)", 2},
        {"(A+B)", 0},  {"SIN(X+1)", 0}, {"1.5E+2+X", 7}, {"A)+B", 3}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindSumSplit(c.text, static_cast<int>(std::string(c.text).size())), c.result)
            << c.text;
    EXPECT_EQ(FindSumSplit("A+B+C", 3), 2); // starts at Last
    EXPECT_EQ(FindSumSplit("X+Y)", 4), 0);  // a `)` without `(` ends the scan
}

// FindProductSplit takes the last top-level '*' or '/' and otherwise the last top-level '^': in
// "A^B/C^D" it gives the '/' at 4. FindLastMulOp takes the last of all three and gives the '^' at
// 6.
TEST(Scans, ProductAndPowerSplits) {
    struct Case {
        const char* text;
        int product;
        int lastMul;
        char op;
    } const cases[] = {
        {"2^3^2", 4, 4, '^'},   {"2*3^2", 2, 4, '^'},   {"SIN(X*Y)", 0, 0, '\0'},
        {"2^3*4", 4, 4, '*'},   {"A/B*C", 4, 4, '*'},   {"X", 0, 0, '\0'},
        {"(A*B)^2", 6, 6, '^'}, {"A*(B^C)", 2, 2, '*'}, {"A^B/C^D", 4, 6, '^'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindProductSplit(c.text), c.product) << c.text;
        // op starts at 'x' to prove it is written, even with '\0' when nothing is found.
        char op = 'x';
        EXPECT_EQ(FindLastMulOp(c.text, op), c.lastMul) << c.text;
        EXPECT_EQ(op, c.op) << c.text;
    }
}

// A bracket jump read from the pairs of one whole text, as the differentiator keeps them, asked
// about views into that text.
struct TPairTable {
    // The text that every view passed to the call must point into, since the offset comes from
    // pointer difference.
    std::string_view Whole;
    std::vector<int> OpeningOf; // 0-based position of the `(` of each `)`, -1 elsewhere
    // When set, each p the scans ask about is appended here.
    std::vector<int>* Calls = nullptr;

    // Pairs brackets with a stack. A ')' with no open '(' keeps -1, and a '(' left open is never
    // recorded.
    explicit TPairTable(std::string_view whole) : Whole(whole), OpeningOf(whole.size(), -1) {
        std::vector<int> open;
        for (size_t i = 0; i < whole.size(); ++i) {
            if (whole[i] == '(') {
                open.push_back(static_cast<int>(i));
            } else if (whole[i] == ')' && !open.empty()) {
                OpeningOf[i] = open.back();
                open.pop_back();
            }
        }
    }
    // p is the 1-based position of a ')' inside view.
    int operator()(std::string_view view, int p) const {
        if (Calls != nullptr) Calls->push_back(p);
        const int offset = static_cast<int>(view.data() - Whole.data());
        const int m = OpeningOf[static_cast<size_t>(offset + p - 1)];
        // A '(' before the start of the view, or none at all (-1), gives 0. For "(A*B)^2" viewed
        // from its second character, the ')' at view position 4 pairs with whole index 0, which is
        // below offset 1, so the answer is 0.
        return m < offset ? 0 : m - offset + 1;
    }
};

// Runs every view from empty to whole, (n+1)(n+2)/2 per text.
TEST(Scans, ABracketJumpFromPairsAgreesOnEveryView) {
    // Every prefix and suffix view: in a suffix the `(` of a `)` may lie before the view.
    for (const std::string text : {"X-2E-3*(A+B)^2", "(A*B)^2+SIN(X*Y)/(1-X)", "A^B/C^D-(E+1)",
                                   "LOG(2;X)*(X^(X-1))", "((X+1)*(Y-2))+3E+2*Z"}) {
        const TPairTable pairs(text);
        for (size_t from = 0; from <= text.size(); ++from) {
            for (size_t to = from; to <= text.size(); ++to) {
                const std::string_view view = std::string_view(text).substr(from, to - from);
                // The Find* functions get only the view's characters, so their answers cannot draw
                // on brackets outside it.
                const std::string copy(view);
                const int n = static_cast<int>(view.size());
                char op = 'x';
                // Different starting values prove both calls write op.
                char opWith = 'y';
                ASSERT_EQ(ScanLastMulOp(view, opWith, pairs), FindLastMulOp(copy, op)) << copy;
                ASSERT_EQ(opWith, op) << copy;
                ASSERT_EQ(ScanProductSplit(view, pairs), FindProductSplit(copy)) << copy;
                ASSERT_EQ(ScanSumSplit(view, n, pairs), FindSumSplit(copy, n)) << copy;
            }
        }
    }
}

TEST(Scans, JumpOverEachTopLevelGroupOnce) {
    // The scan asks the jump only for the closing brackets it meets at top level, so a text of
    // nested groups is not read again inside them.
    const std::string text = "A*(B+(C*D))+SIN((X))";
    std::vector<int> calls;
    TPairTable pairs(text);
    pairs.Calls = &calls;
    EXPECT_EQ(ScanSumSplit(text, static_cast<int>(text.size()), pairs), 12);
    EXPECT_EQ(calls, std::vector<int>({20}));
    calls.clear();
    char op = '\0';
    EXPECT_EQ(ScanLastMulOp(text, op, pairs), 2);
    // The ')' at 20 jumps to 16, the '+' at 12 is passed over, and the ')' at 11 jumps to 3. The
    // '*' at 2 is then found.
    EXPECT_EQ(calls, std::vector<int>({20, 11}));
}

// Only a ';' at top level counts: in "LOG(1;2);3" the inner one at 6 is passed over for the one at
// 9.
TEST(Scans, FindParamSeparator) {
    struct Case {
        const char* text;
        int result;
    } const cases[] = {
        {"1;2;3", 4}, {"LOG(1;2);3", 9}, {"5", 1}, {";5", 1}, {"", 0}, {"AB", 1}, {"(A;B)", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindParamSeparator(c.text), c.result) << c.text;
}

// The text is cut down to a single enclosing pair and true is returned when one pair encloses the
// whole text. "(X)+(Y)" and "((A)(B))" keep their brackets because their outer brackets do not
// close around one group.
TEST(ReduceOuterBrackets, LeavesExactlyOneEnclosingPair) {
    struct Case {
        const char* text;
        bool result;
        const char* after;
    } const cases[] = {
        {"", false, ""},
        {"X", false, "X"},
        {"(X)", true, "(X)"},
        {"((X+1))", true, "(X+1)"},
        {"(X)+(Y)", false, "(X)+(Y)"},
        {"(((A)*(B)))", true, "((A)*(B))"},
        {"((A)+(B))", true, "((A)+(B))"},
        {"(((X)))", true, "(X)"},
        {"((X)*(Y)", false, "((X)*(Y)"},
        {"(X))", false, "(X))"},
        {"()", true, "()"},
        {"(())", true, "()"},
        {"((()))", true, "()"},
        {"(()())", true, "(()())"},
        {"((A)(B))", true, "((A)(B))"},
        {"(((A))(B))", true, "(((A))(B))"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ReduceOuterBrackets(text), c.result) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

// Two hundred thousand levels would exhaust the stack of a recursive reduction.
TEST(ReduceOuterBrackets, DeepNestingWithoutRecursion) {
    const int depth = 200000;
    std::string text = std::string(depth, '(') + "X" + std::string(depth, ')');
    EXPECT_TRUE(ReduceOuterBrackets(text));
    EXPECT_EQ(text, "(X)");
}

// BracketIfSum wraps on a top-level sign, even a leading one, but not on an exponent sign.
// BracketIfCompound also wraps top-level '*' and '^'. A function call has its operators inside
// brackets and stays bare.
TEST(Bracketing, OnlyWhenNeeded) {
    EXPECT_EQ(BracketIfSum("X+1"), "(X+1)");
    EXPECT_EQ(BracketIfSum("-X"), "(-X)");
    EXPECT_EQ(BracketIfSum("2E-3"), "2E-3");
    EXPECT_EQ(BracketIfSum("X*Y"), "X*Y");
    EXPECT_EQ(BracketIfCompound("X*Y"), "(X*Y)");
    EXPECT_EQ(BracketIfCompound("X^2"), "(X^2)");
    EXPECT_EQ(BracketIfCompound("SIN(X*Y)"), "SIN(X*Y)");
    EXPECT_EQ(BracketIfCompound("X"), "X");
}

// true turns points into the current separator and false turns them back. With the point as
// separator, both calls return their text unchanged.
TEST_F(SeparatorTest, ConvertDecimalPointBothWays) {
    SetDecimalSeparator(',');
    EXPECT_EQ(ConvertDecimalPoint("1.5+2.25", true), "1,5+2,25");
    EXPECT_EQ(ConvertDecimalPoint("1,5+2,25", false), "1.5+2.25");
    SetDecimalSeparator('.');
    EXPECT_EQ(ConvertDecimalPoint("1.5", true), "1.5");
    EXPECT_EQ(ConvertDecimalPoint("1,5", false), "1,5");
}

// Only ' ' is removed. Case is kept and the tab survives.
TEST(General, RemoveSpacesKeepsOtherWhiteSpace) {
    EXPECT_EQ(RemoveSpaces(" s i n ( x )\t"), "sin(x)\t");
}

// Ranges are 1-based and inclusive. A to past the end is clipped, to < from gives nothing, and
// from 0 acts like 1.
TEST(General, RangesAndSearch) {
    EXPECT_EQ(CopyRange("ABCDEF", 2, 4), "BCD");
    EXPECT_EQ(CopyRange("ABCDEF", 5, 10), "EF");
    EXPECT_EQ(CopyRange("ABCDEF", 4, 3), "");
    EXPECT_EQ(CopyRange("ABCDEF", 0, 2), "AB");

    std::string text = "ABCDEF";
    DeleteRange(text, 2, 3);
    EXPECT_EQ(text, "ADEF");
    DeleteRange(text, 5, 6); // from outside the text
    EXPECT_EQ(text, "ADEF");
    DeleteRange(text, 3, 2); // to < from
    EXPECT_EQ(text, "ADEF");
    DeleteRange(text, 3, 99);
    EXPECT_EQ(text, "AD");

    // MatchAt is case-sensitive, needs the whole pattern to fit from the position, and is false at
    // 0 and for an empty pattern.
    EXPECT_TRUE(MatchAt("CD", "ABCD", 3));
    EXPECT_FALSE(MatchAt("cd", "ABCD", 3));
    EXPECT_FALSE(MatchAt("CDE", "ABCD", 3));
    EXPECT_FALSE(MatchAt("A", "ABCD", 0));
    EXPECT_FALSE(MatchAt("", "ABCD", 1));

    // The search takes the first match after start: from 1 it skips the X at 1 and finds the one
    // at 3.
    EXPECT_EQ(PosFrom("X", "X+X*X", 0), 1);
    EXPECT_EQ(PosFrom("X", "X+X*X", 1), 3);
    EXPECT_EQ(PosFrom("X", "X+X*X", 5), 0);
    EXPECT_EQ(PosFrom("", "X", 0), 0);
}

// Returns the characters from pos up to the next character in the delimiter set and moves pos past
// that delimiter. In "a|1||b" the calls give "a" (pos 3), "1" (pos 5), "" (pos 6) and "b" (pos 7,
// one past the end). Further calls give "" and leave pos at 7.
TEST(General, ExtractTokenWalksFields) {
    const std::string text = "a|1||b";
    int pos = 1;
    EXPECT_EQ(ExtractToken(text, pos, "|"), "a");
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(ExtractToken(text, pos, "|"), "1");
    EXPECT_EQ(ExtractToken(text, pos, "|"), "");
    EXPECT_EQ(ExtractToken(text, pos, "|"), "b");
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(ExtractToken(text, pos, "|"), "");
    EXPECT_EQ(pos, 7);
    int other = 1;
    EXPECT_EQ(ExtractToken("k=v;w", other, "=;"), "k");
    EXPECT_EQ(ExtractToken("k=v;w", other, "=;"), "v");
}

TEST(General, BoolToText) {
    EXPECT_EQ(BoolToText(true), "1");
    EXPECT_EQ(BoolToText(false), "0");
}

// 12345.678 has eight significant digits and passes. The sign and the decimal exponent do not
// count.
TEST(Numbers, HasShortMantissa) {
    EXPECT_TRUE(HasShortMantissa(0.125L));
    EXPECT_FALSE(HasShortMantissa(1.0L / 3));
    EXPECT_TRUE(HasShortMantissa(5));
    EXPECT_TRUE(HasShortMantissa(12345.678L));
    EXPECT_FALSE(HasShortMantissa(1.23456789L)); // nine significant digits
    EXPECT_TRUE(HasShortMantissa(-2.5L));
    EXPECT_TRUE(HasShortMantissa(1e30L));
}

// Fractions are reduced, and a quotient that ends in few digits is written as a decimal, so 2/6
// gives "1/3" and 1/8 gives "0.125". With wholePart, the integer part is split off and both parts
// carry the sign. The expected texts use the point under both separators.
TEST_F(SeparatorTest, RatioToTextWritesPointsAndFractions) {
    struct Case {
        bool wholePart;
        long double num;
        long double den;
        const char* text;
    } const cases[] = {
        {false, 10, 4, "2.5"},  {false, 1, 3, "1/3"},   {false, 2, 6, "1/3"},
        {true, 10, 3, "3+1/3"}, {false, 10, 3, "10/3"}, {true, -10, 3, "-3+-1/3"},
        {false, 5, 2, "2.5"},   {false, 6, 1, "6"},     {false, 0.5L, 0.7L, "0.5/0.7"},
        {false, 1, 8, "0.125"}, {true, 1, 3, "1/3"},    {false, -4, 2, "-2"},
    };
    for (const char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        for (const Case& c : cases) {
            // s starts with text to prove that it is replaced, not appended to.
            std::string s = "junk";
            RatioToText(c.wholePart, s, c.num, c.den);
            EXPECT_EQ(s, c.text) << static_cast<double>(c.num) << "/" << static_cast<double>(c.den)
                                 << " separator " << separator;
        }
    }
}

TEST(Numbers, RatioToTextFaults) {
    std::string s;
    EXPECT_THROW(RatioToText(false, s, 1, 0), EZeroDivide);
    EXPECT_THROW(RatioToText(false, s, 0, 0), EInvalidOp);
    EXPECT_THROW(RatioToText(false, s, 1e4000L, 1e-4000L), EOverflow);
    // Whole numbers beyond 64 bits are written without reduction instead of overflowing.
    RatioToText(true, s, std::ldexp(1.0L, 70), std::ldexp(3.0L, 70));
    // 2^70 and 3·2^70 do not fit in 64 bits, so both are written in exponent form and the ratio
    // stays unreduced.
    EXPECT_EQ(s, "1.18059162071741E21/3.54177486215223E21");
}

TEST(Numbers, Gcd64AndLcm64) {
    EXPECT_EQ(Gcd64(12, 18), 6);
    EXPECT_EQ(Gcd64(18, 12), 6);
    EXPECT_EQ(Gcd64(7, 5), 1);
    // A negative argument can give a negative result: Gcd64(-2, 6) is -2.
    EXPECT_EQ(Gcd64(-2, 6), -2);
    EXPECT_EQ(Gcd64(-10, 3), -1);
    EXPECT_EQ(Gcd64(1, 1000), 1);
    EXPECT_EQ(Lcm64(4, 6), 12);
    EXPECT_EQ(Lcm64(3, 5), 15);
    // No undefined behaviour at the edges of the range.
    (void)Gcd64(INT64_MIN, INT64_MAX);
    (void)Gcd64(INT64_MAX, INT64_MIN + 1);
    (void)Lcm64(INT64_MIN, -1);
}

} // namespace
