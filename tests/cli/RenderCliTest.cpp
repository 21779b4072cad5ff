// curvana-cli render: what it refuses to write over, what it reports about its list, the size
// of the picture, and views of any width.
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which PngSize
// reads as 0 × 0, so a missing picture fails the size checks instead of crashing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Width and height from a PNG's header; 0 × 0 when it is no PNG.
std::pair<int, int> PngSize(const std::string& data) {
    // Twenty-four bytes are needed: the 8-byte signature, the first chunk's length and type, then
    // the IHDR width at offset 16 and height at offset 20. Only the first four signature bytes are
    // compared.
    if (data.size() < 24 || data.compare(0, 4, "\x89PNG") != 0) return {0, 0};
    // Reads four bytes as a big-endian number, as PNG stores them: for example 00 00 02 B2 gives
    // 0·256³ + 0·256² + 2·256 + 178 = 690.
    const auto big = [&](size_t at) {
        int v = 0;
        for (size_t k = 0; k < 4; ++k)
            v = v * 256 + static_cast<unsigned char>(data[at + k]);
        return v;
    };
    return {big(16), big(20)};
}

// A temporary folder with a function list in it, removed with the object.
class RenderCli : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX of the writable array in place. A failed ASSERT here ends the
    // test before any render runs. The list uses CRLF line ends and holds two functions.
    void SetUp() override {
        char name[] = "/tmp/curvana-render-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        Dir = name;
        List = Write("list.ini", "[Functions]\r\nf0=0|sin(x)|$0000FF|1\r\nf1=0|x/2|$00FF00|1\r\n");
    }
    void TearDown() override {
        // Some tests change into Dir, so the process leaves it before removing it. If that chdir
        // fails, the folder is left in place. The folder name is quoted for the shell.
        if (chdir("/") != 0) return;
        std::system(("rm -rf '" + Dir + "'").c_str());
    }
    std::string Path(const std::string& name) const { return Dir + "/" + name; }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    // Every run gets the "render" command in front, and the three display variable names are
    // appended to whatever names the caller's setup already lists.
    CliResult Render(std::vector<std::string> args, const CliSetup& setup = {}) {
        args.insert(args.begin(), "render");
        CliSetup display = setup;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            display.Environment.push_back(name);
        return RunCli(args, display);
    }
    std::string Dir;
    std::string List;
};

// Each refused run must end with status 64 and a message, and the list must keep its exact bytes.
// The list can be reached by its own path, by a path through ".", by a symbolic link, by a hard
// link, or as the input behind a link. args[2] is the output name, so a failure names its case.
TEST_F(RenderCli, NeverWritesOverItsListOrGuessesAFormat) {
    const std::string text = ReadFile(List);
    ASSERT_EQ(symlink(List.c_str(), Path("link.png").c_str()), 0);
    ASSERT_EQ(link(List.c_str(), Path("hard.png").c_str()), 0);
    const std::vector<std::vector<std::string>> refused = {
        {List, "-o", List, "--format", "png"},
        {List, "-o", Dir + "/./list.ini", "--format", "bmp"},
        {List, "-o", Path("link.png")},
        {List, "-o", Path("hard.png")},
        {Path("link.png"), "-o", List, "--format", "gif"},
        {List, "-o", Path("picture")},      // no extension
        {List, "-o", Path("picture.ini")},  // not a picture's extension
        {List, "-o", Path("picture.tiff")}, // not one we write
    };
    for (const auto& args : refused) {
        CliResult result = Render(args);
        EXPECT_EQ(result.Status, 64) << args[2];
        EXPECT_NE(result.Err, "") << args[2];
        EXPECT_EQ(ReadFile(List), text) << args[2];
    }
    // The run refused for having no extension must not leave an empty file behind.
    EXPECT_NE(access(Path("picture").c_str(), F_OK), 0);
    // The format option makes any name a picture.
    CliResult named = Render({List, "-o", Path("picture"), "--format", "png"});
    EXPECT_EQ(named.Status, 0) << named.Err;
    // Without --size the written picture is 690 × 443.
    EXPECT_EQ(PngSize(ReadFile(Path("picture"))), std::make_pair(690, 443));
}

// Anything other than a single point or comma is refused with status 64, including the empty text
// and the two-character ".,".
TEST_F(RenderCli, DecimalSeparatorIsAPointOrAComma) {
    for (const char* separator : {"1", "a", "+", "|", ";", "-", "", ".,"}) {
        CliResult result = Render({List, "-o", Path("d.png"), "--decimal-separator", separator});
        EXPECT_EQ(result.Status, 64) << "[" << separator << "]";
        EXPECT_NE(result.Err.find("нужна точка или запятая"), std::string::npos) << result.Err;
    }
    // None of the refused runs may create the picture.
    EXPECT_NE(access(Path("d.png").c_str(), F_OK), 0);
    EXPECT_EQ(Render({List, "-o", Path("d.png"), "--decimal-separator", ","}).Status, 0);
}

// With the process's file size capped at 4096 bytes, writing the picture fails with status 2 and
// the exact Russian reason. The old file must keep its content, so a failed write never truncates
// the target.
TEST_F(RenderCli, FileErrorsGiveTheirReasonInRussian) {
    const std::string old = Write("old.bmp", "the old picture");
    CliSetup small;
    small.FileSizeLimit = 4096;
    CliResult result = Render({List, "-o", old}, small);
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, "curvana-cli: не удалось записать рисунок в файл «" + old +
                              "»: файл превысил допустимый размер\n");
    EXPECT_EQ(ReadFile(old), "the old picture"); // kept whole

    // A folder that does not exist and a list that is really a directory both give status 2 with
    // their own reason.
    result = Render({List, "-o", Path("no/such/folder/p.png")});
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("нет такого файла или папки"), std::string::npos) << result.Err;

    result = Render({Dir, "-o", Path("p.png")});
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("это папка, а не файл"), std::string::npos) << result.Err;
}

// After rendering to /dev/null it must still be a character device, so a device is written into
// rather than replaced by a new file.
TEST_F(RenderCli, ADeviceIsWrittenInPlaceNeverReplaced) {
    CliResult result = Render({List, "-o", "/dev/null", "--format", "png"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    struct stat info {};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Root replacing another user's picture leaves it theirs, with its group and mode; a picture
// without any write bit is refused with the reason, also for root.
TEST_F(RenderCli, AReplacedPictureKeepsOwnerGroupAndModeAndAProtectedOneIsRefused) {
    // Giving the file to uid 12345 and gid 23456 needs root, so other users skip the test.
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const std::string theirs = Write("theirs.png", "old");
    ASSERT_EQ(chown(theirs.c_str(), 12345, 23456), 0);
    ASSERT_EQ(chmod(theirs.c_str(), 0640), 0);
    CliResult result = Render({List, "-o", theirs});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(PngSize(ReadFile(theirs)), std::make_pair(690, 443));
    struct stat info {};
    ASSERT_EQ(stat(theirs.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // Mode 0444 has no write bit for anyone. Root could still write it, yet the render must refuse
    // with status 2 and leave "old" untouched.
    const std::string kept = Write("kept.png", "old");
    ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
    result = Render({List, "-o", kept});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, "curvana-cli: не удалось записать рисунок в файл «" + kept +
                              "»: файл защищён от записи\n");
    EXPECT_EQ(ReadFile(kept), "old");
}

// Each faulty entry is reported on its own line, whether the fault is an unread field, a bad
// parameter name or an expression that does not parse. The lines are searched one by one, so their
// order in the output is not checked. The valid f0 and p0 must not be mentioned.
TEST_F(RenderCli, ReportsEveryEntryItCouldNotTakeWhole) {
    const std::string list = Write("faults.ini", "[Functions]\n"
                                                 "f0=0|sin(x)|$0000FF|1\n"
                                                 "f1=0|x+|$00FF00|1\n"
                                                 "f2=0|x^2|red|1\n"
                                                 "f3=1|c|cos(t)|sin(t)|$FF0000|1|0|six|400\n"
                                                 "f4=1|c|cos(t)|(t|$FF0000|1|0|6|400\n"
                                                 "[Parametrs]\n"
                                                 "p0=a|1\n"
                                                 "p1=1A|3\n"
                                                 "p2=b|2|-5|five|b|1\n");
    const std::vector<std::string> expected = {
        "curvana-cli: faults.ini, f2: поле 3 не прочитано, запись прочитана до него\n",
        "curvana-cli: faults.ini, f3: поле 8 не прочитано, запись прочитана до него\n",
        "curvana-cli: faults.ini, p1: Недопустимое имя параметра: 1A\n",
        "curvana-cli: faults.ini, p2: поле 4 не прочитано, запись прочитана до него\n",
        "curvana-cli: faults.ini, f1: Синтаксическая ошибка. Невозможно распознать выражение:\n",
        "curvana-cli: faults.ini, f4: Неправильная скобочная структура",
    };
    const std::string quiet = Write("quiet.ini", "[Parametrs]\np0=a|1\n");
    const std::string none = Write("none.ini", "; nothing here\n[Other]\nkey=1\n");
    // Changing into Dir lets the list be given by a bare name, and the messages must repeat it as
    // given.
    ASSERT_EQ(chdir(Dir.c_str()), 0); // names are reported as given
    // --strict turns the reports into status 2, yet the picture is still written in both modes.
    for (const bool strict : {false, true}) {
        std::vector<std::string> args = {"faults.ini", "-o", "f.png"};
        if (strict) args.push_back("--strict");
        CliResult result = Render(args);
        EXPECT_EQ(result.Status, strict ? 2 : 0);
        for (const std::string& line : expected)
            EXPECT_NE(result.Err.find(line), std::string::npos) << line << "\n" << result.Err;
        EXPECT_EQ(result.Err.find("f0"), std::string::npos);
        EXPECT_EQ(result.Err.find("p0"), std::string::npos);
        EXPECT_EQ(PngSize(ReadFile("f.png")), std::make_pair(690, 443)); // drawn all the same

        // A list with neither section gives the exact message. It is status 2 only under --strict.
        args[0] = "none.ini";
        result = Render(args);
        EXPECT_EQ(result.Status, strict ? 2 : 0);
        EXPECT_EQ(result.Err, "curvana-cli: none.ini: в файле нет ни раздела «Functions», ни "
                              "раздела «Parametrs» — рисовать нечего\n");

        // A list holding only valid parameters draws nothing and reports nothing, even under
        // --strict.
        args[0] = "quiet.ini";
        result = Render(args);
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Err, "");
    }
}

// The requested 300 × 200 must be the PNG's own size, whether or not the coordinate strip is
// drawn. A run with only XDG_RUNTIME_DIR listed must print nothing to stderr.
TEST_F(RenderCli, TheSizeIsThePictureWrittenAndARunIsQuiet) {
    for (const bool strip : {true, false}) {
        std::vector<std::string> args = {List, "-o", Path("s.png"), "--size", "300x200"};
        if (!strip) args.push_back("--no-coords");
        CliSetup setup;
        setup.Environment = {"XDG_RUNTIME_DIR"}; // as a script or a service runs it
        CliResult result = Render(args, setup);
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(PngSize(ReadFile(Path("s.png"))), std::make_pair(300, 200)) << strip;
    }
}

// Views ever wider, up to 1e4932, which is beyond the range of a double, must give a BMP byte for
// byte equal to the ±5e5 view. So each one is narrowed to the same limit about the same centre.
TEST_F(RenderCli, EveryFiniteViewIsBroughtToTheLimitAboutItsCentre) {
    // The widest view shows a million units about its centre, whatever its width.
    ASSERT_EQ(Render({List, "-o", Path("limit.bmp"), "--view", "-5e5,-5e5,5e5,5e5"}).Status, 0);
    const std::string limit = ReadFile(Path("limit.bmp"));
    for (const char* view :
         {"-1e20,-1e20,1e20,1e20", "-1e308,-1e308,1e308,1e308", "-1e4932,-1e4932,1e4932,1e4932"}) {
        ASSERT_EQ(Render({List, "-o", Path("wide.bmp"), "--view", view}).Status, 0);
        EXPECT_TRUE(ReadFile(Path("wide.bmp")) == limit) << view;
    }
}

// 16384 × 16384 is 268,435,456 pixels, against a 700 MiB (734,003,200 byte) memory limit. The run
// must not die by a signal, must end with status 2 and the reason, and must leave no file.
TEST_F(RenderCli, APictureThatCannotBeHeldIsRefused) {
    if (UnderAddressSanitizer) GTEST_SKIP() << "the sanitizer reserves more than the limit";
    CliSetup limited;
    limited.MemoryLimit = 700ll << 20;
    CliResult result = Render({List, "-o", Path("big.png"), "--size", "16384x16384"}, limited);
    EXPECT_EQ(result.Signal, 0);
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("Недостаточно памяти"), std::string::npos) << result.Err;
    EXPECT_NE(access(Path("big.png").c_str(), F_OK), 0);
}

} // namespace
