// curvana-cli derive, tangent and simplify: output, errors and exit statuses.
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CliCase {
    std::vector<std::string> args;
    int status;
    std::string out;
};

const std::string Unreadable = "Синтаксическая ошибка. Невозможно распознать выражение!: \r\n";

TEST(DeriveCli, DerivativesTangentsAndSimplifiedTexts) {
    const CliCase cases[] = {
        {{"derive", "x^3", "--decimal-separator", "."}, 0, "3*X^2\n"},
        {{"derive", "x^3", "--order", "2", "--decimal-separator", "."}, 0, "3*2*X\n"},
        {{"derive", "x^3", "--order", "2", "--simplify", "--decimal-separator", "."}, 0, "6*X\n"},
        {{"derive", "x^3", "--order", "2147483647", "--decimal-separator", "."}, 0, "0\n"},
        {{"derive", "sqrt(x)", "--decimal-separator", "."}, 0, "(0.5)*(X)^(-0.5)\n"},
        {{"derive", "sqrt(x)", "--decimal-separator", ","}, 0, "(0,5)*(X)^(-0,5)\n"},
        {{"derive", "2,5*x^2", "--decimal-separator", ","}, 0, "2,5*2*X\n"},
        {{"derive", "abs(x)", "--decimal-separator", "."}, 2, "Ошибка\n"},
        {{"tangent", "abs(x)", "--decimal-separator", "."}, 2, "Abs(X0)+Ошибка*(X-X0)\n"},
        {{"tangent", "x^2", "--decimal-separator", "."}, 0, "X0^2+2*X0*(X-X0)\n"},
        {{"tangent", "ln(x)", "--simplify", "--decimal-separator", "."}, 0, "Ln(X0)+1/X0*(X-X0)\n"},
        {{"simplify", "x*2+3*x"}, 0, "5*X\n"},
        {{"simplify", "1 / 2^x", "--decimal-separator", "."}, 0, "0.5*2^(-X+1)\n"},
        {{"simplify", "((x-1)^2)^0.5"}, 0, "((X-1)^2)^0.5\n"},
    };
    for (const CliCase& c : cases) {
        CliResult result = RunCli(c.args);
        EXPECT_EQ(result.Status, c.status) << c.args[1];
        EXPECT_EQ(result.Out, c.out) << c.args[1];
        EXPECT_EQ(result.Err, "") << c.args[1];
    }
}

TEST(DeriveCli, ErrorsOfTheSimplifierGoToStandardErrorWithStatus2) {
    const CliCase cases[] = {
        {{"derive", "sinh(x)*x", "--simplify"}, 2, ""},
        {{"tangent", "sinh(x)*x", "--simplify"}, 2, ""},
        {{"simplify", "sinh(x)"}, 2, ""},
    };
    for (const CliCase& c : cases) {
        CliResult result = RunCli(c.args);
        EXPECT_EQ(result.Status, c.status) << c.args[1];
        EXPECT_EQ(result.Out, c.out) << c.args[1];
        EXPECT_EQ(result.Err.rfind(Unreadable, 0), 0u) << result.Err;
    }
    CliResult power = RunCli({"simplify", "(-2)^0.5"});
    EXPECT_EQ(power.Status, 2);
    EXPECT_NE(power.Err, "");
}

TEST(DeriveCli, UsageErrors) {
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
