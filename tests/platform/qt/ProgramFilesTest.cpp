// The program's files are found beside the executable first, then in the installed folders.
#include "platform/qt/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Touch(const QString& Path) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
}

TEST(ProgramFilesTest, DataFilesBesideTheProgramComeFirst) {
    QTemporaryDir Root;
    const QString Bin = Root.filePath("bin"), Share = Root.filePath("share/curvana");
    Touch(Bin + "/help.html");
    Touch(Share + "/help.html");
    Touch(Share + "/default.ini");
    const TProgramFiles Files(Bin, {"../share/curvana", "/nonexistent/curvana"}, {});
    struct TCase {
        const char* Name;
        QString Found;
    };
    for (const TCase& Case :
         {TCase{"help.html", Bin + "/help.html"}, TCase{"default.ini", Share + "/default.ini"},
          TCase{"developer.ini", {}}, TCase{"help.chm", {}}})
        EXPECT_EQ(Files.FindDataFile(Case.Name), Case.Found) << Case.Name;
}

TEST(ProgramFilesTest, LibraryFoldersAreAbsoluteWithTheProgramFolderFirst) {
    QTemporaryDir Root;
    const QString Bin = Root.filePath("bin");
    const TProgramFiles Files(
        Bin + "/", {}, {"../lib/curvana", "", Root.filePath("lib/curvana"), "/usr/lib/curvana"});
    EXPECT_EQ(Files.ProgramFolder(), Bin);
    EXPECT_EQ(Files.LibraryFolders(),
              (QStringList{Bin, Root.filePath("lib/curvana"), "/usr/lib/curvana"}));
}

} // namespace
