// curvana-cli analyze: the points it prints, and its exit statuses.
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct AnalyzeCase {
    std::vector<std::string> Args;
    std::string Out;
};

TEST(AnalyzeCli, PointsOneALineOrderedByX) {
    const AnalyzeCase cases[] = {
        {{"x^2-4", "--from", "-3", "--to", "3"}, "root -2\nmin 0 -4\nroot 2\n"},
        {{"x^2-4", "--to", "3", "--from", "0"}, "root 2\n"},
        // No special points inside: nothing printed, and still a success.
        {{"x^2+1", "--from", "0", "--to", "2"}, ""},
        {{"a*x-b", "--set", "a=4", "--set", "B=1", "--from", "-1", "--to", "1"}, "root 0.25\n"},
        {{"x", "--with", "2-x", "--from", "-5", "--to", "5"}, "root 0\nintersection 1 1\n"},
        // At one x the formula's own points come before the meeting.
        {{"x^2", "--with", "x", "--from", "-0.5", "--to", "0.75"},
         "root 0\nmin 0 0\nintersection 0 0\n"},
        // A formula may start with a minus, or follow "--".
        {{"-x+1", "--from", "0", "--to", "2"}, "root 1\n"},
        {{"--from", "0", "--to", "2", "--", "-x+1"}, "root 1\n"},
        {{"1/(x^2-1)", "--from", "-2", "--to", "2.5"}, "pole -1\nmax 0 -1\npole 1\n"},
    };
    for (const AnalyzeCase& c : cases) {
        std::vector<std::string> args = {"analyze"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 0) << c.Args[0];
        EXPECT_EQ(result.Out, c.Out) << c.Args[0];
        EXPECT_EQ(result.Err, "") << c.Args[0];
    }
}

TEST(AnalyzeCli, PolesAreNoRootsAndNumbersHave21Digits) {
    const CliResult tan = RunCli({"analyze", "tg(x)", "--from", "1", "--to", "2"});
    EXPECT_EQ(tan.Status, 0);
    EXPECT_EQ(tan.Out.rfind("pole 1.570796326794896619", 0), 0u) << tan.Out;
    EXPECT_EQ(tan.Out.find("root"), std::string::npos);
    const CliResult sqrt2 = RunCli({"analyze", "x^2-2", "--from", "0", "--to", "2"});
    EXPECT_EQ(sqrt2.Out, "root 1.41421356237309504876\n");
}

TEST(AnalyzeCli, StretchesTooFastForTheSearchAreNamedOnStandardError) {
    const CliResult result = RunCli({"analyze", "sin(1/x)", "--from", "0.00001", "--to", "1"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_NE(result.Out.find("root 0.318309886183790671"), std::string::npos);
    EXPECT_NE(result.Err.find("точки там могут быть пропущены"), std::string::npos) << result.Err;
}

TEST(AnalyzeCli, BadFormulasAndUsage) {
    struct StatusCase {
        std::vector<std::string> Args;
        int Status;
    };
    const StatusCase cases[] = {
        {{"x+", "--from", "0", "--to", "1"}, 2},
        {{"", "--from", "0", "--to", "1"}, 2},
        {{"sin(x", "--from", "0", "--to", "1"}, 2},
        {{"x", "--with", "2*", "--from", "0", "--to", "1"}, 2},
        {{"x", "--set", "1a=2", "--from", "0", "--to", "1"}, 2},
        {{"x", "--from", "0"}, 64},
        {{"x", "--to", "1"}, 64},
        {{"x", "--from", "1", "--to", "1"}, 64},
        {{"x", "--from", "2", "--to", "1"}, 64},
        {{"x", "--from", "zero", "--to", "1"}, 64},
        {{"x", "--from", "-1e4932", "--to", "1e4932"}, 64},
        {{"x", "--from", "0", "--to", "1", "y"}, 64},
        {{"x", "--from", "0", "--to", "1", "--set", "a"}, 64},
        {{"x", "--from", "0", "--to", "1", "--with"}, 64},
        {{"--from", "0", "--to", "1"}, 64},
    };
    for (const StatusCase& c : cases) {
        std::vector<std::string> args = {"analyze"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, c.Status) << testing::PrintToString(c.Args);
        EXPECT_EQ(result.Out, "") << testing::PrintToString(c.Args);
        EXPECT_NE(result.Err, "") << testing::PrintToString(c.Args);
    }
    const CliResult help = RunCli({"analyze", "--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out.rfind("usage: curvana-cli analyze FORMULA", 0), 0u);
}

} // namespace
