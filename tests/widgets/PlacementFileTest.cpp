/*
 * Tests where the placement file lives and how it is read and written. ResolvePath takes
 * "<executable>.ini" when the program's folder can be written to, and otherwise falls back to
 * "curvana/curvana.ini" under the configuration folder. Each test gets a fresh temporary directory
 * that serves as both the program area and the configuration home. The remaining tests round-trip
 * values through TPlacementFile: SetValue, then Save, then a new instance or the raw bytes on
 * disk. This shows what is kept, what is replaced, and when saving fails.
 */
#include "widgets/PlacementFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file compares equal to "".
QByteArray ReadAll(const QString& Name) {
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ASSERT inside a void helper ends only the helper, and the calling test goes on.
void WriteAll(const QString& Name, const QByteArray& Bytes) {
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

// A program folder and a configuration folder of its own for each test.
class PlacementFile : public testing::Test {
protected:
    // Makes the folder under the temporary directory, or keeps it if it already exists, and
    // returns its path.
    QString Folder(const QString& Name) {
        QDir(Temp.path()).mkpath(Name);
        return Temp.path() + "/" + Name;
    }
    QTemporaryDir Temp;
    // Declared after Temp so that Temp.path() is already set when this initializer runs. The
    // folder itself is not created here.
    QString Config = Temp.path() + "/config";
    QString Fallback = Config + "/curvana/curvana.ini";
};

// An absent .ini file beside the executable is still chosen, as long as the folder can be written
// to.
TEST_F(PlacementFile, BesideTheExecutableWhenThatFolderIsWritable) {
    const QString exe = Folder("bin") + "/curvana";
    EXPECT_EQ(TPlacementFile::ResolvePath(exe, Config), exe + ".ini");
    // An existing writable file beside it is taken too.
    WriteAll(exe + ".ini", "[GraphForm]\n");
    EXPECT_EQ(TPlacementFile::ResolvePath(exe, Config), exe + ".ini");
}

TEST_F(PlacementFile, ConfigFolderWhenTheProgramFolderIsUnusable) {
    // A file standing where the folder should be, a folder that does not exist, a folder
    // standing where the file should be, no executable path at all.
    WriteAll(Temp.path() + "/blocker", "not a folder");
    EXPECT_EQ(TPlacementFile::ResolvePath(Temp.path() + "/blocker/curvana", Config), Fallback);
    EXPECT_EQ(TPlacementFile::ResolvePath(Temp.path() + "/missing/curvana", Config), Fallback);
    const QString exe = Folder("bin") + "/curvana";
    // A directory named curvana.ini takes the file's place, so the fallback must be used.
    QDir().mkpath(exe + ".ini");
    EXPECT_EQ(TPlacementFile::ResolvePath(exe, Config), Fallback);
    EXPECT_EQ(TPlacementFile::ResolvePath(QString(), Config), Fallback);
}

TEST_F(PlacementFile, ConfigFolderWhenTheProgramFolderIsReadOnly) {
    const QString bin = Folder("bin");
    ASSERT_TRUE(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
    // Root ignores permission bits, so access() shows whether the read-only folder really refuses
    // writing. Permissions are restored before any skip so that the temporary directory can be
    // removed.
    const bool bitsBind = ::access(bin.toLocal8Bit().constData(), W_OK) != 0;
    const QString resolved = TPlacementFile::ResolvePath(bin + "/curvana", Config);
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!bitsBind) GTEST_SKIP() << "permission bits do not stop this user (root)";
    EXPECT_EQ(resolved, Fallback);
}

// The inner scope ends the first instance before the bytes are read. Save creates the missing
// fallback folders, and lookups ignore case, so "graphform" finds "GraphForm".
TEST_F(PlacementFile, FallbackFolderIsMadeOnSaveAndReadBack) {
    {
        TPlacementFile file(Temp.path() + "/missing/curvana", Config);
        EXPECT_FALSE(file.Value("GraphForm", "WindowState"));
        file.SetValue("GraphForm", "WindowState", "2");
        EXPECT_TRUE(file.Save());
    }
    EXPECT_EQ(ReadAll(Fallback), "[GraphForm]\nWindowState=2\n");
    TPlacementFile again(Temp.path() + "/missing/curvana", Config);
    EXPECT_EQ(again.Value("graphform", "windowstate"), QStringLiteral("2"));
}

// Saving changes only the one value. Comments, CRLF endings, unknown lines, blank lines and other
// sections come back byte for byte.
TEST_F(PlacementFile, OtherSectionsAndLinesStayAsTheyAre) {
    const QString exe = Folder("bin") + "/curvana";
    const QByteArray before = "; placement\r\n[GListForm]\r\nBoundsRectNorm=[1,2,3,4]\r\n"
                              "Foreign line\r\n\r\n[GraphForm]\r\nWindowState=0\r\n";
    WriteAll(exe + ".ini", before);
    TPlacementFile file(exe, Config);
    EXPECT_EQ(file.Value("GListForm", "BoundsRectNorm"), QStringLiteral("[1,2,3,4]"));
    file.SetValue("GraphForm", "WindowState", "1");
    ASSERT_TRUE(file.Save());
    QByteArray expected = before;
    expected.replace("WindowState=0", "WindowState=1");
    EXPECT_EQ(ReadAll(exe + ".ini"), expected);
}

// Content with NUL bytes, invalid UTF-8 or more than 1 MiB reads as empty and is left untouched on
// disk by loading. Save then replaces it with only the values set.
TEST_F(PlacementFile, FileThatIsNoTextCountsAsEmptyAndIsKeptUntilSaved) {
    const QString exe = Folder("bin") + "/curvana";
    const QByteArray cases[] = {
        QByteArray("[GraphForm]\nWindowState=2\n\0\x01\x02", 28),        // NUL bytes
        QByteArray("[GraphForm]\nWindowState=2\n\xff\xfe\n"),            // not UTF-8
        "[GraphForm]\nWindowState=2\n" + QByteArray((1 << 20) + 1, ';'), // too large
    };
    for (const QByteArray& bytes : cases) {
        WriteAll(exe + ".ini", bytes);
        TPlacementFile file(exe, Config);
        EXPECT_FALSE(file.Value("GraphForm", "WindowState"));
        EXPECT_EQ(ReadAll(exe + ".ini"), bytes);
        file.SetValue("GraphForm", "WindowState", "0");
        ASSERT_TRUE(file.Save());
        EXPECT_EQ(ReadAll(exe + ".ini"), "[GraphForm]\nWindowState=0\n");
    }
}

// Because Config is a file, Save returns false and the file in the way keeps its bytes.
TEST_F(PlacementFile, SaveThatCannotWriteReturnsFalse) {
    // The configuration folder is a file: neither the folder nor the file can be made.
    WriteAll(Config, "in the way");
    TPlacementFile file(QString(), Config);
    file.SetValue("GraphForm", "WindowState", "2");
    EXPECT_FALSE(file.Save());
    EXPECT_EQ(ReadAll(Config), "in the way");
}

// Each instance works on what it loaded, so the second Save overwrites the first one's change
// entirely and nothing is merged.
TEST_F(PlacementFile, OfTwoProgramsTheLastSaveWinsWhole) {
    const QString exe = Folder("bin") + "/curvana";
    TPlacementFile first(exe, Config), second(exe, Config);
    first.SetValue("GraphForm", "WindowState", "1");
    second.SetValue("GListForm", "BoundsRectNorm", "[1,2,3,4]");
    ASSERT_TRUE(first.Save());
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(ReadAll(exe + ".ini"), "[GListForm]\nBoundsRectNorm=[1,2,3,4]\n");
}

// A relative or unset XDG_CONFIG_HOME falls back to ~/.config. The old value is put back only if
// it was non-empty.
TEST(DefaultConfigHome, AbsoluteXdgConfigHomeElseDotConfig) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(DefaultConfigHome(), QStringLiteral("/somewhere/config"));
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(DefaultConfigHome(), QDir::homePath() + "/.config");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DefaultConfigHome(), QDir::homePath() + "/.config");
    if (!saved.isEmpty()) qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
