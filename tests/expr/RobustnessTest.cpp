// Texts of up to a mebibyte and more: each builds or fails with the engine's exception, without
// deep recursion; what builds also evaluates and clears.
#include "expr/TreeParser.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

constexpr size_t MiB = 1u << 20;

std::string Repeat(const std::string& piece, size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

class RobustnessTest : public ::testing::Test {
protected:
    // Builds the text anew; "" when it built, else the exception's message.
    std::string Build(const std::string& text) {
        Parser.SetText("");
        try {
            Parser.SetText(text);
            return "";
        } catch (const EMathParserError& error) {
            return error.Message.empty() ? "?" : error.Message;
        }
    }
    TTreeParser Parser;
};

TEST_F(RobustnessTest, LongSumsProductsAndPowerChainsBuild) {
    const std::string sum = "1" + Repeat("+1", 100000);
    ASSERT_EQ(Build(sum), "");
    EXPECT_EQ(Parser.Evaluate(), 100001);

    const std::string mixed = "X" + Repeat("-X*2+X/X", 50000); // X - 2X + 1 per piece
    ASSERT_EQ(Build(mixed), "");
    Parser.X = 3;
    EXPECT_EQ(Parser.Evaluate(), 3 + 50000 * (1 - 6.0L));

    ASSERT_EQ(Build("X" + Repeat("*X", 200000)), "");
    Parser.X = 1;
    EXPECT_EQ(Parser.Evaluate(), 1);

    ASSERT_EQ(Build("1" + Repeat("^1", 300000)), ""); // left-associative power chain
    EXPECT_EQ(Parser.Evaluate(), 1);

    // Every product waits for the whole sum before it, down to a library call at the bottom.
    ASSERT_EQ(Build("SIN(X)" + Repeat("+X*2", 100000)), "");
    Parser.X = 1;
    EXPECT_NEAR(static_cast<double>(Parser.Evaluate()), 200000 + std::sin(1.0), 1e-9);
}

TEST_F(RobustnessTest, DeepBracketsAndCallsBuild) {
    const size_t depth = 10000;
    ASSERT_EQ(Build(std::string(depth, '(') + "X" + std::string(depth, ')')), "");
    ASSERT_EQ(Build(Repeat("(X+", depth) + "1" + std::string(depth, ')')), "");
    Parser.X = 1;
    EXPECT_EQ(Parser.Evaluate(), depth + 1);
    ASSERT_EQ(Build(Repeat("SIN(", depth) + "X" + std::string(depth, ')')), "");
    ASSERT_EQ(Build(Repeat("ABS(-", 100000) + "X" + std::string(100000, ')')), "");
    Parser.X = 2;
    EXPECT_EQ(Parser.Evaluate(), 2);
    ASSERT_EQ(Build(Repeat("LOG(2;", depth) + "X" + std::string(depth, ')')), "");
    ASSERT_EQ(Build(Repeat("X^(", 100000) + "1" + std::string(100000, ')')), ""); // exponents nest
    Parser.X = 1;
    EXPECT_EQ(Parser.Evaluate(), 1);
    Parser.X = 2; // a tower of powers of 2
    EXPECT_THROW(Parser.Evaluate(), EOverflow);
    ASSERT_EQ(Build(std::string(MiB / 2 - 1, '(') + "X" + std::string(MiB / 2 - 1, ')')), "");
}

TEST_F(RobustnessTest, MebibyteTextsFailWithTheEnginesMessage) {
    const std::string brackets = std::string(MiB, '(');
    EXPECT_EQ(Build(brackets), "Неправильная скобочная структура: не хватает закрывающей скобки");
    EXPECT_NE(Build(std::string(MiB, '1') + "+"), "");
    EXPECT_NE(Build(Repeat("1+", MiB / 2)), "");
    EXPECT_NE(Build(Repeat(")(", MiB / 2)), "");
    EXPECT_NE(Build(Repeat("X", MiB) + "(1)"), "");
    EXPECT_NE(Build(Repeat("2E+", MiB / 3)), "");
    EXPECT_NE(Build(Repeat("LOG(", MiB / 8) + std::string(MiB / 8, ')')), "");
    EXPECT_NE(Build(Repeat("*", MiB)), "");
    // A number beyond the extended range is no number.
    const std::string number(MiB, '7');
    EXPECT_TRUE(Build(number) ==
                "Синтаксическая ошибка. Невозможно распознать выражение:\r\n" + number);
}

TEST_F(RobustnessTest, RandomBytesNeverEscapeTheFamily) {
    std::mt19937 random(12345);
    const std::string alphabet = "()+-*/^;.,E0123456789XABTSINCOLGPQRH_ \x80\xff";
    for (int round = 0; round < 2000; ++round) {
        size_t length = random() % 64;
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        Build(text);
        try {
            Parser.X = static_cast<long double>(random() % 7) - 3;
            Parser.Evaluate();
        } catch (const EMathError&) {
        }
    }
    std::string garbage(MiB, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    Build(garbage);
}

} // namespace
