/*
 * Runs curvana-cli eval through RunCli and checks exit status and both output streams. A single
 * value exits 0, and an undefined value or fault exits 3. In these cases a sweep with some
 * computed values exits 0, while one whose points are all undefined exits 3. Build errors exit 2
 * with only a message on standard error, and usage errors exit 64 with the usage text. Numbers
 * print with a point under both locales tested, while formulas are read with the locale's
 * separator.
 */
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The overflow text that follows "fault: " on standard output, never on standard error.
const std::string Overflow = "Переполнение при операции с плавающей точкой";

struct EvalCase {
    std::vector<std::string> args;
    int status;
    std::string out;
};

// --t sets the variable t just as --x sets x. --set names ignore case, so B sets b and X sets x.
// 2E20 prints in full, while 2E21 switches to exponent form.
TEST(EvalCli, ValuesUndefinedPointsAndFaults) {
    const EvalCase cases[] = {
        {{"eval", "x^2+1", "--x", "3"}, 0, "10\n"},
        {{"eval", "1/3"}, 0, "0.333333333333333333342\n"},
        {{"eval", "sin(x)*a", "--set", "a=2", "--x", "0"}, 0, "0\n"},
        {{"eval", "a*b+k", "--set", "a=2", "--set", "B=-1.5", "--set", "k=0.25"}, 0, "-2.75\n"},
        {{"eval", "t*2", "--t", "1.5"}, 0, "3\n"},
        {{"eval", "x+t", "--set", "X=2", "--set", "t=0.5"}, 0, "2.5\n"},
        {{"eval", "2E20*x", "--x", "-1"}, 0, "-200000000000000000000\n"},
        {{"eval", "2E21*x", "--x", "-1"}, 0, "-2E21\n"},
        {{"eval", "ln(x)", "--x", "-1"}, 3, "undefined\n"},
        {{"eval", "sinh(x)", "--x", "100000"}, 3, "fault: " + Overflow + "\n"},
        {{"eval", "x^2", "--sweep", "0", "1", "3"}, 0, "0 0\n0.5 0.25\n1 1\n"},
        {{"eval", "ln(x)", "--sweep", "-1", "1", "3"}, 0, "-1 undefined\n0 undefined\n1 0\n"},
        {{"eval", "1/x", "--sweep", "0", "0", "2"}, 3, "0 undefined\n0 undefined\n"},
        {{"eval", "x", "--sweep", "2", "5", "1"}, 0, "2 2\n"},
        {{"eval", "sinh(x)", "--sweep", "0", "100000", "2"},
         0,
         "0 0\n100000 fault: " + Overflow + "\n"},
        // e is the decimal constant 2.7182818284590452356 as an extended real.
        {{"eval", "e"}, 0, "2.71828182845904523565\n"},
    };
    for (const EvalCase& c : cases) {
        CliResult result = RunCli(c.args);
        EXPECT_EQ(result.Status, c.status) << c.args[1];
        EXPECT_EQ(result.Out, c.out) << c.args[1];
        EXPECT_EQ(result.Err, "") << c.args[1];
    }
}

TEST(EvalCli, BuildErrorsGoToStandardErrorWithStatus2) {
    CliResult brackets = RunCli({"eval", "(x+1"});
    EXPECT_EQ(brackets.Status, 2);
    EXPECT_EQ(brackets.Out, "");
    EXPECT_EQ(brackets.Err, "Неправильная скобочная структура: не хватает закрывающей скобки\n");

    CliResult syntax = RunCli({"eval", "x+2y"});
    EXPECT_EQ(syntax.Status, 2);
    EXPECT_EQ(syntax.Err, "Синтаксическая ошибка. Невозможно распознать выражение:\n2Y\n");

    // A name with a space is refused, and the message shows it upper-cased.
    CliResult name = RunCli({"eval", "x", "--set", "my var=1"});
    EXPECT_EQ(name.Status, 2);
    EXPECT_EQ(name.Err, "Недопустимое имя параметра: MY VAR\n");

    EXPECT_EQ(RunCli({"eval", "  "}).Status, 2); // nothing left to build

    // Without the dropped character the rest would build: |x| as x, у+1 as +1.
    for (const char* typed : {"|x|", "у+1", "х"}) {
        CliResult lost = RunCli({"eval", typed, "--x", "-2"});
        EXPECT_EQ(lost.Status, 2) << typed;
        EXPECT_EQ(lost.Out, "") << typed;
        EXPECT_EQ(lost.Err.rfind("Знак «", 0), 0u) << typed << "\n" << lost.Err;
    }
}

TEST(EvalCli, UsageErrorsExit64) {
    const std::vector<std::vector<std::string>> wrong = {
        {"eval"},
        {"eval", "x", "--x"},
        {"eval", "x", "--x", "abc"},
        {"eval", "x", "--set", "noequals"},
        {"eval", "x", "--set", "=1"},
        {"eval", "x", "--sweep", "0", "1"},
        {"eval", "x", "--sweep", "0", "1", "0"},
        {"eval", "x", "--sweep", "0", "1", "2.5"},
        {"eval", "x", "y"},
        {"eval", "x", "--bogus"},
    };
    // args.size() labels the failing case. Every run must show eval's usage on standard error and
    // print nothing on standard output.
    for (const auto& args : wrong) {
        CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 64) << args.size();
        EXPECT_NE(result.Err.find("использование: curvana-cli eval FORMULA"), std::string::npos);
        EXPECT_EQ(result.Out, "");
    }
}

TEST(EvalCli, OutputUsesThePointInEveryLocale) {
    for (const char* locale : {"C", "ru_RU.UTF-8"}) {
        // LC_ALL is set only in the child, through the environment entry.
        CliResult result = RunCli({"eval", "x/4", "--x", "1"}, {std::string("LC_ALL=") + locale});
        EXPECT_EQ(result.Out, "0.25\n") << locale;
    }
    // The formula itself is typed with the user's separator.
    EXPECT_EQ(RunCli({"eval", "2,5*x", "--x", "2"}, {"LC_ALL=ru_RU.UTF-8"}).Out, "5\n");
    // Under the C locale the point is the separator typed in the formula.
    EXPECT_EQ(RunCli({"eval", "2.5*x", "--x", "2"}, {"LC_ALL=C"}).Out, "5\n");
}

TEST(EvalCli, HelpListsTheCommands) {
    CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("eval FORMULA"), std::string::npos);
}

} // namespace
