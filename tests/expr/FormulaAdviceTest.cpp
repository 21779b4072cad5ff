#include "expr/FormulaAdvice.h"
#include "expr/TreeParser.h"

#include <gtest/gtest.h>

namespace {

// The engine's message for a typed formula, as the program meets it: cleaned, then built.
std::string BuildMessage(const std::string& Typed) {
    TTreeParser parser;
    try {
        parser.SetText(CleanText(Typed));
    } catch (const Exception& error) {
        return error.Message;
    }
    return {};
}

struct AdviceCase {
    const char* Typed;
    const char* Expected; // a part of the advice; empty: no advice
};

class FormulaAdviceTable : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(FormulaAdviceTable, NamesTheCureOfAFormulaThatDoesNotBuild) {
    const AdviceCase& c = GetParam();
    const std::string message = BuildMessage(c.Typed);
    ASSERT_FALSE(message.empty()) << c.Typed << " builds";
    const std::string advice = FormulaAdvice(c.Typed, message);
    if (std::string(c.Expected).empty())
        EXPECT_EQ(advice, "") << c.Typed;
    else
        EXPECT_NE(advice.find(c.Expected), std::string::npos) << c.Typed << " → " << advice;
}

INSTANTIATE_TEST_SUITE_P(
    Slips, FormulaAdviceTable,
    ::testing::Values(
        // A Cyrillic letter vanishes from the cleaned text, so the formula loses a part.
        AdviceCase{"sin(х)", "«х»: наберите латинскую «x»"},
        AdviceCase{"а*x+", "«а»: наберите латинскую «a»"},
        AdviceCase{"x+ж", "«ж»: формулы пишутся латинскими буквами"},
        AdviceCase{"x**2", "x^2, а не x**2"}, AdviceCase{"tan(x)", "tan здесь называется tg"},
        AdviceCase{"cot(x)", "ctg"}, AdviceCase{"atan(x)", "atan здесь называется arctg"},
        AdviceCase{"ARCTAN(x)", "arctan здесь называется arctg"}, AdviceCase{"exp(x)", "e^(x)"},
        AdviceCase{"log(x)", "ln(x), десятичный lg(x)"},
        AdviceCase{"3cos(x)", "«3*cos(x)», а не «3cos(x)»"}, AdviceCase{"2x+1", "«2*x», а не «2x»"},
        AdviceCase{"(x+1)(x-1)", "«(x+1)*(x-1)», а не «(x+1)(x-1)»"},
        AdviceCase{"sin(x)cos(x)", "«sin(x)*cos(x)»"}, AdviceCase{"2*", "обрывается"},
        AdviceCase{"x^2^", "обрывается"}, AdviceCase{"sin(x)+", "обрывается"},
        // A name the engine does not know: an argument without brackets, or a parameter.
        AdviceCase{"sinx+1", "«sin(x)», а не «sinx»"}, AdviceCase{"Sqrtx", "«Sqrt(x)»"},
        AdviceCase{"sqrx", "«sqr(x)»"}, AdviceCase{"x*K^2", "«K» программе не известно"},
        AdviceCase{"sin(x)*amp", "«amp» программе не известно"},
        // Nothing recognised: the engine's message stands alone.
        AdviceCase{"sin(x", ""},
        // A character the engine never saw: the message is about what was left.
        AdviceCase{"x$y", "Знак «$» не входит в формулы"},
        AdviceCase{"2·x·", "Знак «·» не входит в формулы и пропущен. Умножение"}));

TEST(FormulaAdvice, NoMultiplicationAdviceForExponentsAndNamesWithDigits) {
    // Both build; the advice must not invent a missing "*" inside them either.
    for (const char* typed : {"2e5*x+", "log2(x)+", "1.5E-3+"})
        EXPECT_EQ(FormulaAdvice(typed, BuildMessage(typed)).find("Умножение"), std::string::npos)
            << typed;
}

// Where the system's decimal separator is the point, the engine quotes a number with a comma as
// the rest it could not read.
TEST(FormulaAdvice, ADecimalCommaTheEngineRefusedIsWrittenWithThePoint) {
    const std::string refused = "Синтаксическая ошибка. Невозможно распознать выражение:\r\n";
    EXPECT_EQ(FormulaAdvice("x+12,75*x", refused + "12,75*X"),
              "Дробная часть числа отделяется точкой: «12.75», а не «12,75».");
    EXPECT_EQ(FormulaAdvice("x+y,", refused + "Y,"), "");
}

TEST(FormulaAdvice, ExplainedErrorKeepsTheEngineMessageWordForWord) {
    const std::string message = BuildMessage("x**2");
    const std::string explained = ExplainedBuildError("x**2", message);
    EXPECT_EQ(explained.substr(0, message.size()), message);
    EXPECT_EQ(explained[message.size()], '\n');
    EXPECT_EQ(ExplainedBuildError("sin(x", BuildMessage("sin(x")), BuildMessage("sin(x"));
}

// Characters the formula's filter would drop: the rest may build and mean something else.
TEST(FormulaAdvice, ACharacterTheFilterDropsIsNamedWithItsCure) {
    struct TCase {
        const char* Typed;
        const char* Character; // empty: nothing but blanks is dropped
        const char* Cure;      // a part of the second line; empty: no second line
    };
    const TCase cases[] = {
        {"x²+1", "²", "знаком ^"},
        {"|x|", "|", "abs(x)"},
        {"х+1", "х", "латинскую «x»"},
        {"х", "х", "латинскую «x»"},
        {"x−1", "−", "знаком -"},
        {"2·x", "·", "знаком *"},
        {"y=x^2", "=", "только правую часть"},
        {"[x]", "[", "круглые скобки"},
        {"2π*x", "π", "pi"},
        {"x!", "!", ""},
        {"x\xFF", "\uFFFD", ""}, // a broken byte is shown, not copied
        {"x\xD1", "\uFFFD", ""}, // a sequence cut short
        {" sin ( x )\t+\u00A0x\r\n", "", ""},
        {"LOG(2;x)+1,5e-3_a", "", ""},
        {"", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        const std::optional<std::string> dropped = FirstDroppedCharacter(c.Typed);
        const std::string message = DroppedCharacterMessage(c.Typed);
        if (std::string(c.Character).empty()) {
            EXPECT_FALSE(dropped);
            EXPECT_EQ(message, "");
            continue;
        }
        ASSERT_TRUE(dropped);
        EXPECT_EQ(*dropped, c.Character);
        const size_t lineBreak = message.find('\n');
        EXPECT_NE(message.substr(0, lineBreak).find(std::string("«") + c.Character + "»"),
                  std::string::npos)
            << message;
        if (std::string(c.Cure).empty())
            EXPECT_EQ(lineBreak, std::string::npos) << message;
        else
            EXPECT_NE(message.find(c.Cure, lineBreak), std::string::npos) << message;
    }
}

} // namespace
