// The shared vocabulary of the simplifier and the differentiator, and the order of keys.
#include "deriv/ExprRewrite.h"
#include "deriv/TermList.h"
#include "expr/ExprText.h"
#include "platform/core/Exception.h"
#include "platform/core/KeyCollation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// FindFunctionCall returns true only when the whole text is a single call of a table function
// whose brackets close at the very end. The index is that function's place in the table, for
// example SIN 2, LOG2 17 and INTPOWER 19. Trailing operators, unbalanced or outer brackets, a
// product of two calls, a bare name, and names absent from the table such as F or SINHX all give
// false.
TEST(FindFunctionCall, RecognisesWholeCallsOfTheTableOnly) {
    struct Case {
        const char* text;
        bool call;
        int index;
    };
    const Case cases[] = {
        {"SIN(X)", true, 2},         {"CTG(X)", true, 3},      {"TG(X)", true, 4},
        {"SQRT(X+1)", true, 5},      {"SQR(X)", true, 6},      {"LOG(2;X)", true, 7},
        {"ARCTG(X)", true, 12},      {"ARCCTG(X)", true, 13},  {"ABS(X)", true, 14},
        {"SIN(X)*COS(X)", false, 0}, {"SINH(X)", true, 15},    {"SIN(X)+1", false, 0},
        {"SIN", false, 0},           {"SIN(X", false, 0},      {"SIN()X)", false, 0},
        {"(SIN(X))", false, 0},      {"LOG2(X)", true, 17},    {"", false, 0},
        {"COSH(X)", true, 16},       {"POWER(X;2)", true, 18}, {"INTPOWER(X;2)", true, 19},
        {"F(X)", false, 0},          {"SINHX(X)", false, 0},
    };
    for (const Case& c : cases) {
        int index = 0;
        EXPECT_EQ(FindFunctionCall(c.text, index), c.call) << c.text;
        // The index is compared only for real calls; for rejected texts its value is left
        // unchecked.
        if (c.call) {
            EXPECT_EQ(index, c.index) << c.text;
        }
    }
}

// A number is an optional sign, digits with at most one point, and an optional exponent whose E
// must follow mantissa digits and be followed by digits. A lone point reads as 0, and a comma is
// rejected.
TEST(ReadNumber, AcceptsTheNumberSyntaxOnly) {
    struct Case {
        const char* text;
        bool number;
        long double value;
    };
    const Case cases[] = {
        {"2.5E-3", true, 0.0025L},
        {"-3", true, -3},
        {"5.", true, 5},
        {".", true, 0},
        {"+.5", true, 0.5L},
        {"1e2", true, 100},
        {"2E+1", true, 20},
        {"E2", false, 0},
        {"E+1", false, 0},
        {"2,5", false, 0},
        {"E", false, 0},
        {"+", false, 0},
        {"", false, 0},
        {"2E", false, 0},
        {"2X", false, 0},
        {"1.2.3", false, 0},
        {"-E", false, 0},
        {"0.1E-1", true, 0.01L},
    };
    for (const Case& c : cases) {
        // The value starts at -99 so that a successful read which stored nothing would fail the
        // comparison.
        long double value = -99;
        EXPECT_EQ(ReadNumber(c.text, value), c.number) << c.text;
        if (c.number) {
            EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.value), 1e-15) << c.text;
        }
    }
}

// Leading zeros put no limit on length. An exponent far past the range still counts as a number,
// giving infinity when too large and zero when too small.
TEST(ReadNumber, ReadsNumbersOfAnyLengthAndRange) {
    long double value = 0;
    ASSERT_TRUE(ReadNumber(std::string(5000, '0') + "12.5", value));
    EXPECT_EQ(value, 12.5L);
    ASSERT_TRUE(ReadNumber("1" + std::string(100, '0'), value));
    EXPECT_NEAR(static_cast<double>(value / 1e100L), 1.0, 1e-15);
    ASSERT_TRUE(ReadNumber("1E99999999999", value));
    EXPECT_TRUE(std::isinf(value));
    ASSERT_TRUE(ReadNumber("1E-99999", value));
    EXPECT_EQ(value, 0);
}

// Redundant outer brackets are stripped down to one pair, so ((X+1)) becomes (X+1) and is a
// bracket. The other kinds leave the text as it was. Names may begin with an underscore and
// contain digits.
TEST(ClassifyFactor, TellsTheFourKindsApart) {
    struct Case {
        const char* text;
        TFactorKind kind;
        const char* after;
    };
    const Case cases[] = {
        {"((X+1))", fkBracket, "(X+1)"},
        {"COS(X)", fkCall, "COS(X)"},
        {"3", fkNumber, "3"},
        {"X0", fkName, "X0"},
        {"_A1", fkName, "_A1"},
        {"2.5E-3", fkNumber, "2.5E-3"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ClassifyFactor(text), c.kind) << c.text;
        EXPECT_EQ(text, c.after);
    }
}

TEST(ClassifyFactor, RaisesTheSyntaxMessageWithTheFactor) {
    // A digit followed by a letter, an unknown function, an empty text and a trailing operator
    // each throw. The Message is the fixed syntax text, CR LF, then the factor exactly as given.
    for (const char* text : {"2X", "F(X)", "", "X+"}) {
        std::string t = text;
        try {
            ClassifyFactor(t);
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message,
                      std::string("Синтаксическая ошибка. Невозможно распознать выражение!: \r\n") +
                          text);
        }
    }
}

// Only signs at bracket depth zero flip, and an unsigned start gains a minus. The sign in the
// exponent of 2E-3 and the sign inside SIN(-X) stay as they are.
TEST(NegateSum, SwapsTopLevelSignsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"X-2E-3+Y", "-X+2E-3-Y"},
        {"-X", "+X"},
        {"(A-B)", "-(A-B)"},
        {"+X-SIN(-X)", "-X+SIN(-X)"},
    };
    for (const auto& [text, negated] : cases) {
        std::string t = text;
        NegateSum(t);
        EXPECT_EQ(t, negated) << text;
    }
    // An empty text gets a plus sign, so it always begins with a sign.
    std::string empty;
    EnsureLeadingSign(empty);
    EXPECT_EQ(empty, "+");
}

// Only a * or / at the top level brings brackets. A power, or a call whose argument holds a
// quotient, stays bare.
TEST(BracketIfProduct, BracketsProductsAndQuotientsOnly) {
    EXPECT_EQ(BracketIfProduct("X^2"), "X^2");
    EXPECT_EQ(BracketIfProduct("X*Y"), "(X*Y)");
    EXPECT_EQ(BracketIfProduct("X/Y^2"), "(X/Y^2)");
    EXPECT_EQ(BracketIfProduct("SIN(X/2)"), "SIN(X/2)");
}

// CompareKeys ranks classes: empty first, then punctuation such as (, * and /, then digits
// compared one character at a time (10 before 2), then letters without case. The underscore ranks
// below digits and letters, so X_ sorts before X0.
TEST(KeyCollation, PunctuationThenDigitsThenLettersWithoutCase) {
    // Each key sorts strictly before the next one.
    const char* const ordered[] = {
        "",     "(X+1)", "*",   "/X",  "1",   "10", "2",  "A",  "a1", "B",
        "SIN(", "X",     "X*Y", "X/Y", "X^2", "X_", "X0", "XA", "Xb", "Y",
    };
    const size_t n = sizeof ordered / sizeof ordered[0];
    for (size_t i = 0; i + 1 < n; ++i) {
        EXPECT_LT(CompareKeys(ordered[i], ordered[i + 1]), 0)
            << ordered[i] << " " << ordered[i + 1];
        EXPECT_GT(CompareKeys(ordered[i + 1], ordered[i]), 0)
            << ordered[i] << " " << ordered[i + 1];
    }
    EXPECT_EQ(CompareKeys("sin(x)", "SIN(X)"), 0);
    EXPECT_GT(CompareKeys("\xC0", "Z"), 0); // bytes above 127 after letters
}

// Keys that are equal without case take the newest first: x (5) precedes X (4), which precedes X
// (1).
TEST(TermList, KeepsKeysSortedAndPutsEqualKeysInFront) {
    TermList<int> list;
    list.Add("X", 1);
    list.Add("", 2);
    list.Add("X^2", 3);
    list.Add("X", 4);
    list.Add("x", 5);
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& e : list)
        seen.emplace_back(e.first, e.second);
    const std::vector<std::pair<std::string, int>> expected = {
        {"", 2}, {"x", 5}, {"X", 4}, {"X", 1}, {"X^2", 3}};
    EXPECT_EQ(seen, expected);
}

// IsNumber checks the grammar alone; ReadNumber reads the value too: they accept the same texts.
TEST(Numbers, IsNumberAcceptsWhatReadNumberReads) {
    // Random texts of 0 to 6 characters drawn from signs, the point, E, a few digits and X.
    const char alphabet[] = "+-.Ee0179X";
    std::mt19937 random(3);
    int numbers = 0;
    for (int round = 0; round < 50000; ++round) {
        std::string text(random() % 7, ' ');
        for (char& c : text)
            c = alphabet[random() % 10];
        long double value = 0;
        const bool read = ReadNumber(text, value);
        ASSERT_EQ(IsNumber(text), read) << text;
        numbers += read;
        // Only exponent-free texts are checked against strtold as the correctly rounded reference.
        if (read && text.find_first_of("Ee") == std::string::npos) {
            // The value is the correctly rounded one, -0 included.
            std::string plain = text; // a lone point, signed or not, is 0
            // A point after a sign or standing alone becomes 0, since ReadNumber reads such a text
            // as zero.
            if (plain.back() == '.' && (plain.size() == 1 || plain[plain.size() - 2] == '+' ||
                                        plain[plain.size() - 2] == '-'))
                plain.back() = '0';
            const long double expected = std::strtold(plain.c_str(), nullptr);
            // The first ten bytes of the long double are compared, so +0 and -0 count as
            // different.
            ASSERT_EQ(std::memcmp(&value, &expected, 10), 0) << text;
        }
    }
    // More than 1000 accepted texts ensure the two functions agree on acceptances, not only on
    // rejections.
    EXPECT_GT(numbers, 1000);
}
