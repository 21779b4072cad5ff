// The font installation: which library is asked for, the messages of each failure, the fonts
// folder and its fallback, the registration, and the clean-up at exit.
#include "platform/qt/FontInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "test_platform_desktop";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit the font cache is gone before a static application object's
    // destructor would clear the application fonts.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

// The file name the installer builds each library path from.
const QString LibraryName = QString::fromLatin1(ResourceLibraryFileName);

// Keeps every message in order, each with a prefix for its kind, so tests can compare the exact
// sequence of errors and advice.
class TRecordingReporter final : public IFontInstallReporter {
public:
    void Error(const QString& Text) override { Messages.append(QStringLiteral("Ошибка: ") + Text); }
    void Advice(const QString& Text) override { Messages.append(QStringLiteral("Совет: ") + Text); }
    QStringList Messages;
};

// Missing: no library found. NoExport: the file opens but is reported damaged. FailAlways: every
// load fails. FailInFontsFolder: loads fail unless the folder is empty. Write: fonts are written.
enum class TMode { Missing, NoExport, FailAlways, FailInFontsFolder, Write };

// Stands in for the companion library; it lies in one folder only.
class TFakeLoader final : public IResourceLibraryLoader {
public:
    // Records every path asked for. Only the path equal to Present can open. In NoExport mode the
    // status is set without a library; otherwise the default result stands for a missing library.
    TOpenedLibrary Open(const QString& Path) override {
        Opened.append(Path);
        TOpenedLibrary Result;
        if (Mode == TMode::Missing || Path != Present) return Result;
        Result.Status = Mode == TMode::NoExport ? TLibraryOpen::NoExport : TLibraryOpen::Opened;
        if (Result.Status == TLibraryOpen::Opened)
            Result.Library = std::make_unique<TFakeLibrary>(*this);
        return Result;
    }

    TMode Mode = TMode::Write;
    QString Present;
    QStringList Opened;
    std::vector<std::pair<int32_t, QByteArray>> Calls;

private:
    class TFakeLibrary final : public IResourceLibrary {
    public:
        explicit TFakeLibrary(TFakeLoader& Owner) : Owner(Owner) {}
        // Records the call. An empty folder makes the target a bare file name, resolved against
        // the current folder, which SetUp sets to Work. Kind 1 writes the .ttf and any other kind
        // the .fon. The old file is removed first because QFile::copy does not overwrite.
        bool LoadResources(int32_t Kind, const QByteArray& Folder) override {
            Owner.Calls.emplace_back(Kind, Folder);
            if (Owner.Mode == TMode::FailAlways ||
                (Owner.Mode == TMode::FailInFontsFolder && !Folder.isEmpty()))
                return false;
            const QString Target =
                QFile::decodeName(Folder) + (Kind == 1 ? "Verdancv.ttf" : "Seriffcv.fon");
            QFile::remove(Target);
            return QFile::copy(Kind == 1 ? CURVANA_SANS_FONT : CURVANA_SERIF_FONT, Target);
        }

    private:
        // A reference, so a library must not outlive the loader that made it.
        TFakeLoader& Owner;
    };
};

class FontInstallerTest : public ::testing::Test {
protected:
    // Builds a private tree under a temporary folder. The fonts folder is left uncreated and ends
    // in a slash, so file names append directly. The current folder is switched to Work and
    // restored in TearDown. By default the library lies in the program folder.
    void SetUp() override {
        App();
        ASSERT_TRUE(Root.isValid());
        for (const char* Folder : {"program", "lib", "work"})
            ASSERT_TRUE(QDir(Root.path()).mkpath(Folder));
        Program = Root.filePath("program");
        Library = Root.filePath("lib");
        Work = Root.filePath("work");
        Fonts = Root.filePath("data/curvana/fonts/");
        Previous = QDir::currentPath();
        QDir::setCurrent(Work);
        Loader.Present = Program + "/" + LibraryName;
    }
    void TearDown() override { QDir::setCurrent(Previous); }

    // Library folders in the order they are searched, then the fonts folder.
    TFontInstallPlaces Places() const { return {{Program, Library}, Fonts}; }

    QTemporaryDir Root;
    QString Program, Library, Work, Fonts, Previous;
    TFakeLoader Loader;
    TRecordingReporter Reporter;
};

TEST_F(FontInstallerTest, FamiliesPresentExactlyLoadNothing) {
    struct TCase {
        QStringList Families;
        bool LoadsLibrary;
    };
    // The exact set present loads nothing; a missing family, a change of case, an extra word or a
    // trailing space each causes the library to be opened.
    const TCase Cases[] = {
        {{"DejaVu Sans", "Verdana", "MS Serif"}, false},
        {{"Verdana"}, true},
        {{"verdana", "MS Serif"}, true},
        {{"Verdana", "MS Serif Bold"}, true},
        {{"Verdana ", "MS Serif"}, true},
    };
    // Each installer is destroyed before the next case, so nothing it registered carries over.
    for (const TCase& Case : Cases) {
        Loader.Opened.clear();
        {
            TFontInstaller Installer(Loader, Reporter, Places());
            Installer.Install(Case.Families);
        }
        EXPECT_EQ(!Loader.Opened.isEmpty(), Case.LoadsLibrary)
            << Case.Families.join(',').toStdString();
    }
    EXPECT_TRUE(Reporter.Messages.isEmpty()) << Reporter.Messages.join('\n').toStdString();
}

TEST_F(FontInstallerTest, EachFailureShowsItsMessagesAndInstallsNothing) {
    const QString Missing = QStringLiteral("Невозможно загрузить один из компонентов программы!\n"
                                           "Не найдена библиотека \"Resources.dll\"!");
    const QString Advice = QStringLiteral(
        "Данная библиотека необходима для загрузки шрифтов \"Verdana\" и \"MS Serif\"\n"
        "Если данных шрифтов нет, то необходимо установить либо эти шрифта, либо библиотеку "
        "\"Resources.dll\", которая поставляется вместе с программой.");
    const QString Damaged = QStringLiteral("Невозможно загрузить один из компонентов программы!\n"
                                           "Библиотека \"Resources.dll\" поврежедна!");
    const QString Failed =
        QStringLiteral("Ошибка при загрузке ресурсов: невозможно загрузить ресурс.");
    struct TCase {
        TMode Mode;
        QStringList Messages;
        std::vector<std::pair<int32_t, QByteArray>> Calls;
    };
    // A missing library gives an error followed by advice, and a damaged one gives the error
    // alone. A failing load is tried in the fonts folder and then in the current folder (empty
    // name) before giving up.
    const TCase Cases[] = {
        {TMode::Missing, {"Ошибка: " + Missing, "Совет: " + Advice}, {}},
        {TMode::NoExport, {"Ошибка: " + Damaged}, {}},
        // "MS Serif" is not tried after "Verdana" failed in both folders.
        {TMode::FailAlways,
         {"Ошибка: " + Failed},
         {{1, QFile::encodeName(Fonts)}, {1, QByteArray()}}},
    };
    for (const TCase& Case : Cases) {
        Loader.Mode = Case.Mode;
        Loader.Calls.clear();
        Reporter.Messages.clear();
        TFontInstaller Installer(Loader, Reporter, Places());
        // The list lacks both needed families, so the installer must try to supply both.
        Installer.Install(QStringList{"DejaVu Sans"});
        EXPECT_EQ(Reporter.Messages, Case.Messages) << int(Case.Mode);
        EXPECT_EQ(Loader.Calls, Case.Calls) << int(Case.Mode);
        // After any failure, no files are recorded and no substitute is registered.
        EXPECT_TRUE(Installer.InstalledFiles().isEmpty());
        EXPECT_TRUE(QFont::substitutes("Verdana").isEmpty());
    }
}

// Relative entries (empty, ".", "lib") are skipped, and the absolute ones are tried in the order
// given.
TEST_F(FontInstallerTest, AsksOnlyAbsolutePathsInTheProgramAndLibraryFolders) {
    Loader.Mode = TMode::Missing;
    TFontInstallPlaces Given = Places();
    Given.LibraryFolders = QStringList{"", ".", "lib", Program, Library};
    TFontInstaller Installer(Loader, Reporter, Given);
    Installer.Install(QStringList{});
    EXPECT_EQ(Loader.Opened,
              (QStringList{Program + "/" + LibraryName, Library + "/" + LibraryName}));
    for (const QString& Path : Loader.Opened)
        EXPECT_TRUE(QFileInfo(Path).isAbsolute()) << Path.toStdString();
}

// The program folder is tried first and misses, then the library folder opens. Since the serif
// family is present, only the .ttf is written.
TEST_F(FontInstallerTest, LibraryInThePrivateFolderIsFoundAfterTheProgramFolder) {
    Loader.Present = Library + "/" + LibraryName;
    TFontInstaller Installer(Loader, Reporter, Places());
    Installer.Install(QStringList{"MS Serif"});
    EXPECT_EQ(Loader.Opened.size(), 2);
    EXPECT_TRUE(Reporter.Messages.isEmpty());
    EXPECT_EQ(Installer.InstalledFiles(), QStringList{Fonts + "Verdancv.ttf"});
}

TEST_F(FontInstallerTest, WrittenFontsAreRegisteredUnderTheMissingNamesUntilExit) {
    // The installer must create the fonts folder itself.
    ASSERT_FALSE(QFileInfo::exists(Fonts));
    {
        TFontInstaller Installer(Loader, Reporter, Places());
        Installer.Install(QStringList{"DejaVu Sans"});
        EXPECT_TRUE(Reporter.Messages.isEmpty()) << Reporter.Messages.join('\n').toStdString();
        const auto Calls = std::vector<std::pair<int32_t, QByteArray>>{
            {1, QFile::encodeName(Fonts)}, {2, QFile::encodeName(Fonts)}};
        EXPECT_EQ(Loader.Calls, Calls);
        EXPECT_EQ(Installer.InstalledFiles(),
                  (QStringList{Fonts + "Verdancv.ttf", Fonts + "Seriffcv.fon"}));
        // Qt keeps substitutes in lower case.
        EXPECT_EQ(QFont::substitutes("Verdana"), QStringList{"dejavu sans"});
        EXPECT_EQ(QFont::substitutes("MS Serif"), QStringList{"dejavu serif"});
        EXPECT_EQ(QFontInfo(QFont("MS Serif")).family(), "DejaVu Serif");
        EXPECT_EQ(QFontInfo(QFont("Verdana")).family(), "DejaVu Sans");
        // A second call finds both installed already.
        Installer.Install(QStringList{"DejaVu Sans"});
        EXPECT_EQ(Loader.Calls.size(), 2u);
        EXPECT_EQ(Installer.InstalledFiles().size(), 2);
        // Another copy of the program ending first deletes the files; the fonts stay.
        QFile::remove(Fonts + "Verdancv.ttf");
        QFile::remove(Fonts + "Seriffcv.fon");
        EXPECT_EQ(QFontInfo(QFont("MS Serif")).family(), "DejaVu Serif");
    }
    // Destroying the installer removes the files and both substitutes.
    EXPECT_FALSE(QFileInfo::exists(Fonts + "Verdancv.ttf"));
    EXPECT_FALSE(QFileInfo::exists(Fonts + "Seriffcv.fon"));
    EXPECT_TRUE(QFont::substitutes("Verdana").isEmpty());
    EXPECT_TRUE(QFont::substitutes("MS Serif").isEmpty());
}

// Once the fonts folder refuses kind 1, that kind is retried in the current folder and kind 2 goes
// straight there. Uninstall then leaves Work empty.
TEST_F(FontInstallerTest, FontsFolderRefusedFallsBackToTheCurrentFolderForTheRest) {
    Loader.Mode = TMode::FailInFontsFolder;
    TFontInstaller Installer(Loader, Reporter, Places());
    Installer.Install(QStringList{});
    const auto Calls = std::vector<std::pair<int32_t, QByteArray>>{
        {1, QFile::encodeName(Fonts)}, {1, {}}, {2, {}}};
    EXPECT_EQ(Loader.Calls, Calls);
    EXPECT_TRUE(Reporter.Messages.isEmpty());
    EXPECT_EQ(Installer.InstalledFiles(),
              (QStringList{Work + "/Verdancv.ttf", Work + "/Seriffcv.fon"}));
    Installer.Uninstall();
    EXPECT_TRUE(QDir(Work).isEmpty());
}

// Empty files stand in for the leftovers of an earlier run.
TEST_F(FontInstallerTest, FilesOfAnEarlierRunAreDeletedAtExit) {
    QDir().mkpath(Fonts);
    for (const QString& Path :
         {Fonts + "Verdancv.ttf", Work + "/Verdancv.ttf", Work + "/Seriffcv.fon"}) {
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    }
    TFontInstaller Installer(Loader, Reporter, Places());
    Installer.Install(QStringList{"Verdana", "MS Serif"});
    Installer.Uninstall();
    EXPECT_FALSE(QFileInfo::exists(Fonts + "Verdancv.ttf"));
    // The fonts folder's file was the one to go; the current folder's file of that name stays.
    EXPECT_TRUE(QFileInfo::exists(Work + "/Verdancv.ttf"));
    EXPECT_FALSE(QFileInfo::exists(Work + "/Seriffcv.fon"));
}

// The real loader with the real library and with libraries planted where they must not count.
class DlLoaderTest : public FontInstallerTest {};

// The real loader refuses bare and "./" names even though a copy lies in the current folder. A
// missing file and a file that is not a library both count as missing; a library without the
// export counts as damaged.
TEST_F(DlLoaderTest, OpensAbsolutePathsOnly) {
    ASSERT_TRUE(QFile::copy(CURVANA_RESOURCES_LIBRARY, Work + "/" + LibraryName));
    QFile Text(Work + "/text.so");
    ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
    Text.write("not a library");
    Text.close();
    struct TCase {
        QString Path;
        TLibraryOpen Status;
    };
    const TCase Cases[] = {
        {LibraryName, TLibraryOpen::Missing},
        {"./" + LibraryName, TLibraryOpen::Missing},
        {Program + "/" + LibraryName, TLibraryOpen::Missing},
        {Work + "/text.so", TLibraryOpen::Missing},
        {CURVANA_NO_EXPORT_LIBRARY, TLibraryOpen::NoExport},
        {CURVANA_RESOURCES_LIBRARY, TLibraryOpen::Opened},
    };
    TDlResourceLibraryLoader Real;
    for (const TCase& Case : Cases) {
        TOpenedLibrary Opened = Real.Open(Case.Path);
        EXPECT_EQ(Opened.Status, Case.Status) << Case.Path.toStdString();
        // A library object comes back exactly when the status is Opened.
        EXPECT_EQ(Opened.Library != nullptr, Case.Status == TLibraryOpen::Opened);
        if (Opened.Library) {
            // Kind 2 written into the program folder, given with a trailing slash, must create the
            // .fon there.
            EXPECT_TRUE(Opened.Library->LoadResources(2, QFile::encodeName(Program + "/")));
            EXPECT_TRUE(QFileInfo::exists(Program + "/Seriffcv.fon"));
        }
    }
}

// A copy in the current folder gives the same two messages as no library at all. Once a copy is in
// the program folder, installation succeeds and the substitute resolves.
TEST_F(DlLoaderTest, LibraryPlantedInTheCurrentFolderIsNotLoaded) {
    ASSERT_TRUE(QFile::copy(CURVANA_RESOURCES_LIBRARY, Work + "/" + LibraryName));
    TDlResourceLibraryLoader Real;
    {
        TFontInstaller Installer(Real, Reporter, Places());
        Installer.Install(QStringList{});
        EXPECT_EQ(Reporter.Messages.size(), 2);
        EXPECT_TRUE(Installer.InstalledFiles().isEmpty());
    }
    Reporter.Messages.clear();
    ASSERT_TRUE(QFile::copy(CURVANA_RESOURCES_LIBRARY, Program + "/" + LibraryName));
    TFontInstaller Installer(Real, Reporter, Places());
    Installer.Install(QStringList{});
    EXPECT_TRUE(Reporter.Messages.isEmpty()) << Reporter.Messages.join('\n').toStdString();
    EXPECT_EQ(Installer.InstalledFiles().size(), 2);
    EXPECT_EQ(QFontInfo(QFont("Verdana")).family(), "DejaVu Sans");
}

} // namespace
