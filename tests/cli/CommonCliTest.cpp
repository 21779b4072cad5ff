// What every command of curvana-cli shares: help, "--", failed output, printable Russian
// messages, and allocation failures.
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Each of these commands is run with three help forms by HelpAfterAnyCommandPrintsItsUsage.
const std::vector<std::string> Commands = {"eval", "derive", "tangent", "simplify", "render"};

// A small function list in a temporary file, removed with the object.
class TListFile {
public:
    // mkstemps keeps the last 4 characters (".ini") as a suffix and replaces the X's before them,
    // so the file keeps its extension. The file is created empty, then filled through a fresh
    // stream.
    explicit TListFile(const std::string& text) {
        char name[] = "/tmp/curvana-cli-list-XXXXXX.ini";
        const int fd = mkstemps(name, 4);
        if (fd >= 0) close(fd);
        Path = name;
        std::ofstream(Path, std::ios::binary) << text;
    }
    // Removing the file in the destructor ties its life to the scope of the test that made it.
    ~TListFile() { std::remove(Path.c_str()); }
    std::string Path;
};

TEST(CommonCli, HelpAfterAnyCommandPrintsItsUsage) {
    for (const std::string& command : Commands) {
        // Help takes effect wherever it appears: after the formula, and even when -h is followed
        // by an unknown option. Each form must exit 0 with that command's usage at the start of
        // standard output.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {command, "--help"}, {command, "x", "--help"}, {command, "-h", "--bogus"}}) {
            CliResult result = RunCli(args);
            EXPECT_EQ(result.Status, 0) << command;
            EXPECT_EQ(result.Out.rfind("использование: curvana-cli " + command, 0), 0u)
                << result.Out;
            EXPECT_EQ(result.Err, "") << command;
        }
    }
}

TEST(CommonCli, DoubleDashEndsTheOptions) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"eval", "--x", "2", "--", "-x^2"}, "-4\n"},
        {{"eval", "--", "--x"}, ""}, // a formula that does not build
        {{"derive", "--decimal-separator", ".", "--", "-x^2"}, "-2*X\n"},
        {{"tangent", "--", "-x"}, "-X0+(-1)*(X-X0)\n"},
        {{"simplify", "--", "-x-x"}, "-2*X\n"},
        {{"derive", "--", "--help"}, ""},
    };
    // An empty expected output marks a run whose formula does not build and must exit 2; every
    // other run must exit 0 with exactly that output. After "--", "--x" and "--help" are formulas,
    // not options.
    for (const auto& [args, out] : cases) {
        CliResult result = RunCli(args);
        EXPECT_EQ(result.Out, out) << args.back();
        EXPECT_EQ(result.Status, out.empty() ? 2 : 0) << args.back() << result.Err;
    }
}

TEST(CommonCli, EvalSweepsWithoutOverflow) {
    // The ends sit near the long double limit. The middle of the 5 points is exactly 0, and no
    // step may overflow, so no letter N (from NAN or INF) may appear.
    CliResult result = RunCli({"eval", "x/2", "--sweep", "-1e4932", "1e4932", "5"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out.find("N"), std::string::npos) << result.Out; // no NAN or INF
    EXPECT_NE(result.Out.find("\n0 0\n"), std::string::npos) << result.Out;
    EXPECT_EQ(result.Out.rfind("-1.00000000000000000001E4932 ", 0), 0u) << result.Out;
    // Three points from 1 to 2 give a step of 0.5, and both ends are included.
    EXPECT_EQ(RunCli({"eval", "x", "--sweep", "1", "2", "3"}).Out, "1 1\n1.5 1.5\n2 2\n");
}

TEST(CommonCli, OutputThatCannotBeWrittenIsAFailure) {
    // A one-entry function list, used by the render run at the end.
    TListFile list("[Functions]\nf0=0|x|$FF0000|1\n");
    const std::vector<std::vector<std::string>> runs = {
        {"eval", "x", "--sweep", "0", "1", "100000"},
        {"eval", "1"},
        {"derive", "x^2"},
        {"tangent", "x^2"},
        {"simplify", "x+x"},
        {"render", "--help"},
        {"--help"},
    };
    // Each run is tried twice. With standard output on /dev/full, writes fail for lack of space.
    // With standard output on a pipe with no reader, the program must report the failure with
    // status 2 instead of dying from SIGPIPE, so Signal must be 0.
    for (const auto& args : runs) {
        CliSetup full;
        full.OutputPath = "/dev/full";
        CliResult result = RunCli(args, full);
        EXPECT_EQ(result.Status, 2) << args[0] << " " << args.back();
        EXPECT_NE(result.Err.find("на устройстве не осталось места"), std::string::npos)
            << result.Err;

        CliSetup pipe;
        pipe.ClosedPipe = true;
        result = RunCli(args, pipe);
        EXPECT_EQ(result.Status, 2) << args[0] << " " << args.back();
        EXPECT_EQ(result.Signal, 0);
        EXPECT_NE(result.Err.find("читающая сторона канала закрыта"), std::string::npos)
            << result.Err;
    }
    // render writing its picture to a named file on /dev/full, rather than to standard output,
    // must fail the same way.
    CliResult picture = RunCli({"render", list.Path, "-o", "/dev/full", "--format", "bmp"});
    EXPECT_EQ(picture.Status, 2);
    EXPECT_NE(picture.Err.find("на устройстве не осталось места"), std::string::npos)
        << picture.Err;
}

TEST(CommonCli, MessagesAreRussianWithLineBreaksAndNoRawBytes) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"eval", " "}, "curvana-cli: формула пуста\n"},
        {{"eval", "x+2y"}, "Синтаксическая ошибка. Невозможно распознать выражение:\n2Y\n"},
        {{"eval", "x", "--set", "\xFF\xC0=1"}, "Недопустимое имя параметра: \\xFF\\xC0\n"},
        {{"eval", "x", "y\xE9"}, "curvana-cli: лишний аргумент: y\\xE9\n"},
        {{"derive", "x", "--order", "0"},
         "curvana-cli: после --order нужно целое число от 1 до 2147483647, а не: 0\n"},
        {{"render", "/nonexistent.ini", "-o", "/tmp/x.png"},
         "curvana-cli: не удалось прочитать список функций «/nonexistent.ini»: нет такого файла "
         "или папки\n"},
        {{"frobnicate"}, "curvana-cli: неизвестная команда «frobnicate»\n"},
    };
    // Only the start of standard error is compared, so more text may follow; no carriage return
    // may appear anywhere in it. Bytes that are not valid text come back as backslash-x escapes,
    // as the expected strings show.
    for (const auto& [args, start] : cases) {
        CliResult result = RunCli(args);
        EXPECT_NE(result.Status, 0);
        EXPECT_EQ(result.Err.substr(0, start.size()), start);
        EXPECT_EQ(result.Err.find('\r'), std::string::npos);
    }
}

TEST(CommonCli, AllocationFailuresAreReportedNotAborted) {
    // Skipped under AddressSanitizer, whose reserved address space would already exceed the limit.
    if (UnderAddressSanitizer) GTEST_SKIP() << "the sanitizer reserves more than the limit";
    // A list large enough that reading it cannot fit under the limit.
    std::string text = "[Functions]\n";
    const std::string entry = "=0|" + std::string(1000, 'x') + "|$FF0000|1\n";
    // Each entry is a little over 1000 bytes, so about 60 thousand entries bring the text to 60
    // MiB (60u << 20).
    for (int i = 0; text.size() < (60u << 20); ++i)
        text += "f" + std::to_string(i) + entry;
    TListFile list(text);
    CliSetup limited;
    // 200 MiB of address space. Reading the list must hit an allocation failure, which has to be
    // reported with status 2 and the memory message, not end the process with a signal.
    limited.MemoryLimit = 200ll << 20;
    CliResult result = RunCli({"render", list.Path, "-o", "/tmp/curvana-cli-never.png"}, limited);
    EXPECT_EQ(result.Signal, 0);
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("Недостаточно памяти"), std::string::npos) << result.Err;
}

} // namespace

namespace {

TEST(CommonCli, LongPowerChainsAreRefusedBeforeTheirWork) {
    // x followed by 65000 copies of "^x". simplify must refuse it with status 2 and the
    // size-or-depth message at the very start of standard error.
    std::string chain = "x";
    for (int i = 0; i < 65000; ++i)
        chain += "^x";
    CliSetup limited;
    // The same 200 MiB limit, unless the sanitizer would exceed it anyway; a run that did the work
    // instead of refusing would then fail in another way.
    if (!UnderAddressSanitizer) limited.MemoryLimit = 200ll << 20;
    CliResult result = RunCli({"simplify", chain}, limited);
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err.rfind("Выражение слишком велико или слишком глубоко вложено", 0), 0u)
        << result.Err.substr(0, 200);
}

} // namespace
