// curvana-cli integrate: the value it prints, what it says instead of a number, and its exit
// statuses.
#include "tests/cli/CliRunner.h"

#include <cmath>
#include <gtest/gtest.h>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Puts the integrate command in front, so the cases list only its arguments.
CliResult Integrate(const std::vector<std::string>& Args) {
    std::vector<std::string> args = {"integrate"};
    args.insert(args.end(), Args.begin(), Args.end());
    return RunCli(args);
}

// The number of a line of standard output, read under the C locale.
long double ReadNumber(const std::string& Out) {
    // The classic locale makes the stream read a point as the decimal separator, as the program
    // prints it. A failed read is flagged, but 0 is still returned.
    std::istringstream in(Out);
    in.imbue(std::locale::classic());
    long double value = 0;
    in >> value;
    EXPECT_FALSE(in.fail()) << Out;
    return value;
}

TEST(IntegrateCli, ValueWith21Digits) {
    struct Case {
        std::vector<std::string> Args;
        long double Value;
    };
    // Integrable singularities at an end or inside, such as 1/sqrt(x) at 0, ln(x) at 0 and
    // 1/sqrt(abs(x)) at 0, must still give their finite values. The arctangent case is pi/4.
    const Case cases[] = {
        {{"4*x^3", "--from", "0", "--to", "2"}, 16},
        {{"1/sqrt(x)", "--from", "0", "--to", "1"}, 2},
        {{"ln(x)", "--from", "0", "--to", "1"}, -1},
        {{"1/sqrt(abs(x))", "--from", "-1", "--to", "1"}, 4},
        {{"1/(1+x^2)", "--from", "0", "--to", "1"}, 0.785398163397448309615660845819875721L},
        // Reversed ends: the negative of the integral the other way; equal ends: 0.
        {{"4*x^3", "--to", "0", "--from", "2"}, -16},
        {{"1/x", "--from", "0", "--to", "0"}, 0},
        {{"a*x+b", "--set", "a=2", "--set", "B=1", "--from", "0", "--to", "3"}, 12},
        // A formula may start with a minus, or follow "--".
        {{"-x", "--from", "0", "--to", "2"}, -2},
        {{"--from", "0", "--to", "2", "--", "-x"}, -2},
    };
    for (const Case& c : cases) {
        const CliResult result = Integrate(c.Args);
        EXPECT_EQ(result.Status, 0) << c.Args[0];
        EXPECT_EQ(result.Err, "") << c.Args[0];
        const long double value = ReadNumber(result.Out);
        // The tolerance is relative, 1e-18 of the expected value. For an expected 0 it is 0, so
        // that result must be exactly 0.
        EXPECT_LE(std::fabs(value - c.Value), 1e-18L * std::fabs(c.Value)) << result.Out;
    }
    // 21 significant digits and a point, as analyze prints them.
    const CliResult e = Integrate({"e^x", "--from", "0", "--to", "1"});
    // e-1 printed with 21 significant digits: "1", a point, 20 more digits and a newline make 23
    // characters.
    EXPECT_EQ(e.Out.size(), 23u) << e.Out;
    EXPECT_EQ(e.Out.rfind("1.718281828459045235", 0), 0u) << e.Out;
}

TEST(IntegrateCli, NoNumberWhereTheIntegralDoesNotExist) {
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    // For each case no value exists. For the pole inside the interval, the message names its
    // place.
    const Case cases[] = {
        {{"1/x", "--from", "-1", "--to", "1"}, "интеграл расходится"},
        {{"1/x^2", "--from", "0", "--to", "1"}, "интеграл расходится"},
        {{"1/(x-0.5)", "--from", "0", "--to", "1"}, "около x = 0.5"},
        {{"sqrt(x)", "--from", "-1", "--to", "1"}, "функция не определена на части отрезка"},
    };
    // No number may be printed: status 3, empty standard output, and the reason on standard error.
    for (const Case& c : cases) {
        const CliResult result = Integrate(c.Args);
        EXPECT_EQ(result.Status, 3) << c.Args[0];
        EXPECT_EQ(result.Out, "") << c.Args[0];
        EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
    }
}

TEST(IntegrateCli, UnreachedAccuracyGivesTheValueAndItsErrorEstimate) {
    // sin(1000*x) over [0, 100] swings too often for the requested accuracy. The value is still
    // printed with status 0, and the error estimate goes to standard error.
    const CliResult result = Integrate({"sin(1000*x)", "--from", "0", "--to", "100"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out.rfind("0.0019993608074", 0), 0u) << result.Out;
    EXPECT_NE(result.Err.find("оценка погрешности"), std::string::npos) << result.Err;
}

TEST(IntegrateCli, AValueThatCannotBeWrittenIsAFailure) {
    CliSetup full;
    full.OutputPath = "/dev/full";
    // Writing the value to /dev/full must fail with status 2 and the no-space message.
    const CliResult result = RunCli({"integrate", "x", "--from", "0", "--to", "1"}, full);
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("на устройстве не осталось места"), std::string::npos) << result.Err;
}

TEST(IntegrateCli, BadFormulasAndUsage) {
    struct StatusCase {
        std::vector<std::string> Args;
        int Status;
    };
    // Status 2 for formulas that do not build; 64 for usage errors. These include inf, nan and
    // ±1e4932 as ends, and --with, which analyze accepts.
    const StatusCase cases[] = {
        {{"x+", "--from", "0", "--to", "1"}, 2},
        {{"", "--from", "0", "--to", "1"}, 2},
        {{"x", "--set", "1a=2", "--from", "0", "--to", "1"}, 2},
        {{"|x|", "--from", "-1", "--to", "1"}, 2}, // would be the integral of x
        {{"x", "--from", "0"}, 64},
        {{"x", "--to", "1"}, 64},
        {{"x", "--from", "zero", "--to", "1"}, 64},
        {{"x", "--from", "inf", "--to", "1"}, 64},
        {{"x", "--from", "nan", "--to", "1"}, 64},
        {{"x", "--from", "-1e4932", "--to", "1e4932"}, 64},
        {{"x", "--from", "0", "--to", "1", "y"}, 64},
        {{"x", "--from", "0", "--to", "1", "--set", "a"}, 64},
        {{"x", "--from", "0", "--to", "1", "--with", "x"}, 64},
        {{"--from", "0", "--to", "1"}, 64},
    };
    for (const StatusCase& c : cases) {
        const CliResult result = Integrate(c.Args);
        EXPECT_EQ(result.Status, c.Status) << testing::PrintToString(c.Args);
        EXPECT_EQ(result.Out, "") << testing::PrintToString(c.Args);
        EXPECT_NE(result.Err, "") << testing::PrintToString(c.Args);
    }
    // Both help spellings, even after a formula, print integrate's usage, including its section on
    // exit codes.
    for (const char* help : {"--help", "-h"}) {
        const CliResult result = Integrate({"x", help});
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Out.rfind("использование: curvana-cli integrate FORMULA", 0), 0u);
        EXPECT_NE(result.Out.find("код возврата"), std::string::npos);
    }
    // The top-level help must list integrate together with its required --from and --to.
    const CliResult overview = RunCli({"--help"});
    EXPECT_NE(overview.Out.find("integrate FORMULA --from A --to B"), std::string::npos);
}

} // namespace
