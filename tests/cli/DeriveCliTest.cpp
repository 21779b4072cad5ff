// curvana-cli derive, tangent and simplify: output, errors and exit statuses.
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The expected exit status and exact standard output of one run; every case in the table must also
// leave standard error empty.
struct CliCase {
    std::vector<std::string> args;
    int status;
    std::string out;
};

// The start of standard error when the simplifier cannot read a character. Note the exclamation
// mark and trailing space, unlike the build message that ends in a colon.
const std::string Unreadable = "Синтаксическая ошибка. Невозможно распознать выражение!: \n";

// Without --simplify the derivative is printed unreduced: x^3 differentiated twice gives 3*2*X,
// and with --simplify 6*X. Order 2147483647, the largest int, must still finish, at 0 for a cubic.
// Names come out upper-cased, and the chosen separator is used both for reading the formula and
// for printing numbers.
TEST(DeriveCli, DerivativesTangentsAndSimplifiedTexts) {
    const CliCase cases[] = {
        {{"derive", "x^3", "--decimal-separator", "."}, 0, "3*X^2\n"},
        {{"derive", "x^3", "--order", "2", "--decimal-separator", "."}, 0, "3*2*X\n"},
        {{"derive", "x^3", "--order", "2", "--simplify", "--decimal-separator", "."}, 0, "6*X\n"},
        {{"derive", "x^3", "--order", "2147483647", "--decimal-separator", "."}, 0, "0\n"},
        {{"derive", "sqrt(x)", "--decimal-separator", "."}, 0, "(0.5)*(X)^(-0.5)\n"},
        {{"derive", "sqrt(x)", "--decimal-separator", ","}, 0, "(0,5)*(X)^(-0,5)\n"},
        {{"derive", "2,5*x^2", "--decimal-separator", ","}, 0, "2,5*2*X\n"},
        {{"tangent", "x^2", "--decimal-separator", "."}, 0, "X0^2+2*X0*(X-X0)\n"},
        {{"tangent", "ln(x)", "--simplify", "--decimal-separator", "."}, 0, "Ln(X0)+1/X0*(X-X0)\n"},
        {{"simplify", "x*2+3*x"}, 0, "5*X\n"},
        {{"simplify", "1 / 2^x", "--decimal-separator", "."}, 0, "0.5*2^(-X+1)\n"},
        {{"simplify", "((x-1)^2)^0.5"}, 0, "((X-1)^2)^0.5\n"},
        // The hyperbolic functions, the binary logarithm and the power calls.
        {{"derive", "sinh(x^2)", "--order", "2"}, 0, "Sinh(X^2)*2*X*2*X+Cosh(X^2)*2\n"},
        {{"derive", "sinh(x^2)", "--order", "2", "--simplify"}, 0, "4*X^2*Sinh(X^2)+2*Cosh(X^2)\n"},
        {{"derive", "log2(x)", "--simplify"}, 0, "1/(X*Ln(2))\n"},
        {{"derive", "power(x;x)", "--simplify"}, 0, "X^X*Ln(X)+X^X\n"},
        {{"derive", "intpower(x;3.5)", "--order", "3"}, 0, "3*2\n"},
        {{"tangent", "cosh(x)"}, 0, "Cosh(X0)+Sinh(X0)*(X-X0)\n"},
        {{"simplify", "sinh(x)*sinh(x)/cosh(x)"}, 0, "SINH(X)^2/COSH(X)\n"},
    };
    // c.args[1] is the formula, and it labels the failing case.
    for (const CliCase& c : cases) {
        CliResult result = RunCli(c.args);
        EXPECT_EQ(result.Status, c.status) << c.args[1];
        EXPECT_EQ(result.Out, c.out) << c.args[1];
        EXPECT_EQ(result.Err, "") << c.args[1];
    }
}

TEST(DeriveCli, ErrorsOfTheSimplifierGoToStandardErrorWithStatus2) {
    // The character that the formula's filter drops reaches the simplifier.
    CliResult unreadable = RunCli({"simplify", "x#"});
    EXPECT_EQ(unreadable.Status, 2);
    EXPECT_EQ(unreadable.Out, "");
    EXPECT_EQ(unreadable.Err.rfind(Unreadable, 0), 0u) << unreadable.Err;
    // A derivative that cannot be formed: the marker, the reason and a failure status.
    for (const char* command : {"derive", "tangent"}) {
        CliResult result = RunCli({command, "abs(x)*x", "--simplify"});
        EXPECT_EQ(result.Status, 2) << command;
        EXPECT_EQ(result.Out, "Ошибка\n") << command;
        EXPECT_NE(result.Err.find("абсолютную величину"), std::string::npos) << result.Err;
    }
    // A negative base raised to a fractional power makes the simplifier fail with status 2 and
    // some message.
    CliResult power = RunCli({"simplify", "(-2)^0.5"});
    EXPECT_EQ(power.Status, 2);
    EXPECT_NE(power.Err, "");
}

TEST(DeriveCli, UsageErrors) {
    // Each of these is a usage error with status 64: a missing formula; a missing, non-numeric,
    // out-of-range, zero or negative order; an option the command does not take; a two-character
    // separator; an extra argument.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"derive"},
             {"derive", "x", "--order"},
             {"derive", "x", "--order", "two"},
             {"derive", "x", "--order", "99999999999"},
             {"derive", "x", "--order", "0"},
             {"derive", "x", "--order", "-3"},
             {"tangent", "x", "--order", "2"},
             {"simplify", "x", "--simplify"},
             {"derive", "x", "--decimal-separator", "ab"},
             {"derive", "x", "y"},
         }) {
        CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 64) << args.back();
        EXPECT_EQ(result.Out, "") << args.back();
        EXPECT_NE(result.Err, "") << args.back();
    }
}

} // namespace

namespace {

// The whole first line of the reason, compared at the start of standard error.
const char* const AbsMessage = "Не могу дифференцировать функцию содержащую абсолютную величину\n";

TEST(DeriveCli, FormulasThatDoNotBuildAreErrorsOfEveryCommand) {
    const std::string syntax = "Синтаксическая ошибка. Невозможно распознать выражение:\n";
    // Each formula fails to build under each of derive, tangent and simplify. It must exit 2 with
    // nothing on standard output and the given message at the start of standard error.
    const std::pair<std::string, std::string> cases[] = {
        {"x**2", syntax},
        {"log(x)", "Ощибка в записи функции содержащей два параметра: не найден разделитель "
                   "параметров (;)\n"},
        {"x+", syntax},
        {"++x", syntax},
        {"2^-x", syntax},
        {"", "Формула пуста\n"},
        {"(x+1", "Неправильная скобочная структура: не хватает закрывающей скобки\n"},
    };
    for (const char* command : {"derive", "tangent", "simplify"}) {
        for (const auto& [formula, message] : cases) {
            CliResult result = RunCli({command, formula, "--decimal-separator", "."});
            EXPECT_EQ(result.Status, 2) << command << " " << formula;
            EXPECT_EQ(result.Out, "") << command << " " << formula;
            EXPECT_EQ(result.Err.rfind(message, 0), 0u) << command << " " << formula << "\n"
                                                        << result.Err;
        }
    }
    // What is left without the dropped character would build and mean something else.
    for (const char* command : {"derive", "tangent"}) {
        // The first formula holds a superscript digit and the second starts with a non-Latin
        // letter. Dropping either character would leave a formula that builds, so the build must
        // fail with a message naming the character.
        for (const char* formula : {"x²+1", "у*x"}) {
            CliResult result = RunCli({command, formula});
            EXPECT_EQ(result.Status, 2) << command << " " << formula;
            EXPECT_EQ(result.Out, "") << command << " " << formula;
            EXPECT_EQ(result.Err.rfind("Знак «", 0), 0u) << command << " " << formula << "\n"
                                                         << result.Err;
        }
    }
    // Names that are not called are parameters, constants to the differentiator.
    EXPECT_EQ(RunCli({"derive", "c*x^2+k", "--decimal-separator", "."}).Out, "C*2*X\n");
}

TEST(DeriveCli, TheMarkerComesWithItsReasonAndNoPartialTangent) {
    // x wrapped in 401 pairs of brackets, deep enough for derive to refuse it with the nesting
    // message.
    std::string nested = "x";
    for (int i = 0; i < 401; ++i)
        nested = "(" + nested + ")";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"derive", "abs(x)"}, AbsMessage},
        {{"tangent", "abs(x)"}, AbsMessage},
        {{"tangent", "x^2+abs(x)", "--simplify"}, AbsMessage},
        {{"derive", nested}, "Формула вложена слишком глубоко"},
        {{"derive", "x*sin(x)", "--order", "2147483647", "--simplify"},
         "Производная слишком велика"},
    };
    // Every failure prints the marker line alone on standard output, with no partial tangent, and
    // the reason at the start of standard error.
    for (const Case& c : cases) {
        CliResult result = RunCli(c.args);
        EXPECT_EQ(result.Status, 2) << c.args[1];
        EXPECT_EQ(result.Out, "Ошибка\n") << c.args[1];
        EXPECT_EQ(result.Err.rfind(c.err, 0), 0u) << c.args[1] << "\n" << result.Err;
    }
}

TEST(DeriveCli, DecimalSeparatorIsAPointOrAComma) {
    // Only a point or a comma is accepted. A digit, letter, operator, bar, argument separator,
    // bracket, space, empty string or two characters must each give 64 and no output for every
    // command.
    for (const char* separator : {"1", "a", "+", "|", ";", "-", "(", " ", "", ".,"}) {
        for (const char* command : {"derive", "tangent", "simplify"}) {
            CliResult result = RunCli({command, "x^2", "--decimal-separator", separator});
            EXPECT_EQ(result.Status, 64) << command << " [" << separator << "]";
            EXPECT_EQ(result.Out, "");
        }
    }
}

} // namespace
