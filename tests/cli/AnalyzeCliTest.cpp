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

// Each case succeeds, prints its points and nothing on standard error.
template <size_t N> void ExpectPrinted(const AnalyzeCase (&Cases)[N]) {
    for (const AnalyzeCase& c : Cases) {
        std::vector<std::string> args = {"analyze"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 0) << c.Args[0];
        EXPECT_EQ(result.Out, c.Out) << c.Args[0];
        EXPECT_EQ(result.Err, "") << c.Args[0];
    }
}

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
    ExpectPrinted(cases);
}

TEST(AnalyzeCli, PolesAreNoRootsAndNumbersHave21Digits) {
    const CliResult tan = RunCli({"analyze", "tg(x)", "--from", "1", "--to", "2"});
    EXPECT_EQ(tan.Status, 0);
    EXPECT_EQ(tan.Out.rfind("pole 1.570796326794896619", 0), 0u) << tan.Out;
    EXPECT_EQ(tan.Out.find("root"), std::string::npos);
    const CliResult sqrt2 = RunCli({"analyze", "x^2-2", "--from", "0", "--to", "2"});
    EXPECT_EQ(sqrt2.Out, "root 1.41421356237309504876\n");
}

// sin(1/x) turns without end beside 0: the stretch there is named, away from it the roots are
// printed. On [0.00001, 1] the search follows every turn and says nothing.
TEST(AnalyzeCli, StretchesTooFastForTheSearchAreNamedOnStandardError) {
    const CliResult result = RunCli({"analyze", "sin(1/x)", "--from", "-0.1", "--to", "0.1"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_NE(result.Out.find("root 0.03183098861837906715"), std::string::npos);
    EXPECT_NE(result.Err.find("точки там могут быть пропущены"), std::string::npos) << result.Err;
    const CliResult followed = RunCli({"analyze", "sin(1/x)", "--from", "0.00001", "--to", "1"});
    EXPECT_EQ(followed.Status, 0);
    EXPECT_NE(followed.Out.find("root 0.318309886183790671"), std::string::npos);
    EXPECT_EQ(followed.Err, "");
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
        // Without the dropped character the rest would be another function: x-1, |x| as x.
        {{"x²-1", "--from", "-2", "--to", "2"}, 2},
        {{"x", "--with", "|x|", "--from", "-2", "--to", "2"}, 2},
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
    EXPECT_EQ(help.Out.rfind("использование: curvana-cli analyze FORMULA", 0), 0u);
    EXPECT_NE(help.Out.find("hole X Y"), std::string::npos) << help.Out;
    EXPECT_EQ(help.Err, "");
}

// A failed write is one message with its reason, as for the other commands.
TEST(AnalyzeCli, OutputThatCannotBeWrittenIsOneMessage) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"analyze", "sin(x)", "--from", "0", "--to", "100"},
          std::vector<std::string>{"analyze", "--help"}}) {
        CliSetup full;
        full.OutputPath = "/dev/full";
        CliResult result = RunCli(args, full);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Err,
                  "curvana-cli: не удалось вывести результат: на устройстве не осталось места\n");
        CliSetup pipe;
        pipe.ClosedPipe = true;
        result = RunCli(args, pipe);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Signal, 0);
        EXPECT_EQ(result.Err,
                  "curvana-cli: не удалось вывести результат: читающая сторона канала закрыта\n");
    }
}

// What a careful person finds: poles and jumps without a sign change or right on a sample,
// zeros on neighbouring samples, roots at the ends of the domain and only where the function
// is zero or changes sign, kinks, a removable hole; and nothing on standard error for them.
TEST(AnalyzeCli, HardPointsAreFoundExactly) {
    const AnalyzeCase cases[] = {
        {{"1/x^2", "--from", "-1.3", "--to", "2.1"}, "pole 0\n"},
        {{"ln(abs(x-0.3))", "--from", "0", "--to", "1.1"}, "pole 0.300000000000000000011\n"},
        {{"abs(x-0.3)/(x-0.3)+5", "--from", "0", "--to", "1.1"}, "jump 0.300000000000000000011\n"},
        {{"1/x", "--from", "-1", "--to", "1"}, "pole 0\n"},
        {{"x*(x-1)*(x-2)", "--from", "-5000", "--to", "5000"},
         "root 0\nmax 0.422649730810374235493 0.384900179459750509662\nroot 1\n"
         "min 1.57735026918962576445 -0.384900179459750509662\nroot 2\n"},
        {{"sqrt(x)", "--from", "-2", "--to", "2.3"}, "root 0\n"},
        {{"sqrt(1-x^2)", "--from", "-1.3", "--to", "1.7"}, "root -1\nmax 0 1\nroot 1\n"},
        {{"x^2-1e-30", "--from", "-1", "--to", "1.3"},
         "root -9.99999999999999999994E-16\nmin 0 -1.00000000000000000003E-30\n"
         "root 9.99999999999999999994E-16\n"},
        {{"abs(x-0.3)", "--from", "0", "--to", "1.1"},
         "root 0.300000000000000000011\nmin 0.300000000000000000011 0\n"},
        {{"sin(x)/x", "--from", "-1.3", "--to", "1.7"}, "hole 0 1\n"},
        {{"sqrt(x)", "--with", "x", "--from", "-2", "--to", "2.3"},
         "root 0\nintersection 0 0\nintersection 1 1\n"},
    };
    ExpectPrinted(cases);
}

} // namespace
