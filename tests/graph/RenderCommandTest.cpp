// curvana-cli render, run as a separate program without a display.
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The result of one run of the command: its exit code and what it wrote to standard error, or -1
// and a note when it did not end within the time limit.
struct TRun {
    int Status;
    QString Errors;
};

// Runs the command with neither a display nor a Qt platform in its environment.
TRun RunCli(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these three variables gone the command has no display to reach, so it must render
    // without any window system.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CURVANA_CLI), QStringList{QStringLiteral("render")} + arguments);
    // The 60-second limit keeps a hung command from blocking the test; a timeout shows up as
    // status -1 in the assertions.
    if (!process.waitForFinished(60000)) return {-1, QStringLiteral("did not finish")};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

const QString List = QStringLiteral(SAMPLE_LIST);

class RenderCommandTest : public ::testing::Test {
protected:
    // One static application object is made by the first test and kept for all later ones, since
    // Qt allows only one per process.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_render_command";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    // Each test has its own temporary folder, so outputs from different tests never mix.
    QString Out(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(RenderCommandTest, WritesEveryFormatFromTheExtensionOrTheOption) {
    struct Case {
        QString Name;
        QStringList Extra;
        QByteArray Start;
    };
    // The format follows the extension unless --format names one. For example, b.bmp with --format
    // png must start with the PNG signature, and a.picture has no known extension, so it needs the
    // option.
    for (const Case& c :
         {Case{"a.bmp", {}, "BM"}, Case{"a.jpg", {}, "\xFF\xD8\xFF"}, Case{"a.gif", {}, "GIF89a"},
          Case{"a.png", {}, "\x89PNG"}, Case{"a.picture", {"--format", "bmp"}, "BM"},
          Case{"b.bmp", {"--format", "png"}, "\x89PNG"}}) {
        const TRun run = RunCli(QStringList{List, "-o", Out(c.Name)} + c.Extra);
        ASSERT_EQ(run.Status, 0) << c.Name.toStdString() << run.Errors.toStdString();
        QFile file(Out(c.Name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.Start)) << c.Name.toStdString();
        // Every format gives the same picture size, so the format changes only the encoding.
        EXPECT_EQ(QImageReader(Out(c.Name)).size(), QSize(690, 443)) << c.Name.toStdString();
    }
}

TEST_F(RenderCommandTest, SizeViewAndStrip) {
    // --size is the size of the written file whether or not --no-coords keeps the strip.
    ASSERT_EQ(RunCli({List, "-o", Out("s.png"), "--size", "300x200", "--no-coords", "--view",
                      "-1.5,-1,1.5,1"})
                  .Status,
              0);
    EXPECT_EQ(QImageReader(Out("s.png")).size(), QSize(300, 200));
    ASSERT_EQ(
        RunCli({List, "-o", Out("c.png"), "--size", "300x200", "--decimal-separator", ","}).Status,
        0);
    EXPECT_EQ(QImageReader(Out("c.png")).size(), QSize(300, 200)); // the strip is cut off
}

TEST_F(RenderCommandTest, ErrorsAndUsage) {
    struct Case {
        QStringList Arguments;
        int Status;
    };
    // Status 2 is for input that cannot be read and output that cannot be written; 64 is for every
    // wrong or missing argument. Each failure must also print a message.
    for (const Case& c : {
             Case{{Out("missing.ini"), "-o", Out("x.bmp")}, 2},
             Case{{List, "-o", Out("no/folder/x.bmp")}, 2},
             Case{{List}, 64},
             Case{{"-o", Out("x.bmp")}, 64},
             Case{{List, "-o", Out("x.bmp"), "--size", "0x10"}, 64},
             Case{{List, "-o", Out("x.bmp"), "--size", "100"}, 64},
             Case{{List, "-o", Out("x.bmp"), "--view", "1,0,1,5"}, 64},
             Case{{List, "-o", Out("x.bmp"), "--view", "1,2,3"}, 64},
             Case{{List, "-o", Out("x.bmp"), "--format", "tiff"}, 64},
             Case{{List, "-o", Out("x.bmp"), "--decimal-separator", ",,"}, 64},
             Case{{List, "-o", Out("x.bmp"), "--bogus"}, 64},
             Case{{List, "-o", Out("x.picture")}, 64},
         }) {
        const TRun run = RunCli(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << c.Arguments.join(' ').toStdString();
        EXPECT_FALSE(run.Errors.isEmpty());
    }
    // None of the failing runs left an output file behind.
    EXPECT_FALSE(QFile::exists(Out("x.bmp")));
}

} // namespace
