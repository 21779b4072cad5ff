/*
 * Provides the two fonts for this program when the system lacks them. Install skips families that
 * the system lists or that this object already registered. It then asks the loader for the
 * companion library in each library folder in turn and has it write each missing font file. Each
 * file is read into the Qt font database, and its family name is substituted by the face the file
 * declares. Uninstall, which the destructor also calls, undoes the substitutions and registrations
 * and deletes the files, including leftovers of earlier runs.
 */
#include "platform/qt/FontInstaller.h"
#include "platform/qt/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QStandardPaths>
#include <algorithm>
#include <dlfcn.h>

namespace {

using TLoadResources = bool (*)(int32_t, const char*);

// Owns the handle: the destructor closes it, so Function is unusable once the object is gone;
// copying is deleted so the handle closes once.
class TDlResourceLibrary final : public IResourceLibrary {
public:
    TDlResourceLibrary(void* Handle, TLoadResources Function)
        : Handle(Handle), Function(Function) {}
    ~TDlResourceLibrary() override { dlclose(Handle); }
    TDlResourceLibrary(const TDlResourceLibrary&) = delete;
    TDlResourceLibrary& operator=(const TDlResourceLibrary&) = delete;

    bool LoadResources(int32_t Kind, const QByteArray& Folder) override {
        return Function(Kind, Folder.constData());
    }

private:
    void* Handle;
    TLoadResources Function;
};

struct TFontKind {
    const char* Family;
    int32_t Kind;
    const char* FileName;
};

// Kind is the number the library's LoadResources takes, FileName the file it writes for it, Family
// the name checked against the system's families.
constexpr TFontKind FontKinds[] = {
    {"Verdana", 1, "Verdancv.ttf"},
    {"MS Serif", 2, "Seriffcv.fon"},
};

// Adds the trailing slash the library expects: "/a/b" becomes "/a/b/"; an empty folder stays
// empty.
QString WithDelimiter(QString Folder) {
    if (!Folder.isEmpty() && !Folder.endsWith(QLatin1Char('/'))) Folder += QLatin1Char('/');
    return Folder;
}

} // namespace

TOpenedLibrary TDlResourceLibraryLoader::Open(const QString& Path) {
    TOpenedLibrary Result;
    // A relative path, or one that is not a file, yields the default Missing status, so dlopen
    // never searches for the name.
    if (!QFileInfo(Path).isAbsolute() || !QFileInfo(Path).isFile()) return Result;
    // RTLD_NOW resolves all symbols at once, so an unloadable file fails here, counts as Missing
    // and lets the next folder be tried.
    void* Handle = dlopen(QFile::encodeName(Path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!Handle) return Result;
    auto Function = reinterpret_cast<TLoadResources>(dlsym(Handle, "LoadResources"));
    // A loaded library without the export is NoExport, which stops the folder search and is
    // reported as damaged.
    if (!Function) {
        dlclose(Handle);
        Result.Status = TLibraryOpen::NoExport;
        return Result;
    }
    Result.Status = TLibraryOpen::Opened;
    Result.Library = std::make_unique<TDlResourceLibrary>(Handle, Function);
    return Result;
}

TFontInstallPlaces DefaultFontInstallPlaces(const TProgramFiles& Files) {
    const QString DataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {Files.LibraryFolders(), DataHome + QStringLiteral("/curvana/fonts/")};
}

TFontInstaller::TFontInstaller(IResourceLibraryLoader& Loader, IFontInstallReporter& Reporter,
                               TFontInstallPlaces Places)
    : Loader(Loader), Reporter(Reporter), Places(std::move(Places)) {}

TFontInstaller::~TFontInstaller() {
    Uninstall();
}

void TFontInstaller::Install() {
    Install(QFontDatabase::families());
}

void TFontInstaller::Install(const QStringList& Families) {
    std::vector<const TFontKind*> Missing;
    for (const TFontKind& Font : FontKinds) {
        const QString Family = QString::fromLatin1(Font.Family);
        const bool Ours =
            std::any_of(Installed.begin(), Installed.end(),
                        [&](const TInstalled& Item) { return Item.Family == Family; });
        if (!Ours && !Families.contains(Family, Qt::CaseSensitive)) Missing.push_back(&Font);
    }
    if (Missing.empty()) return;

    TOpenedLibrary Library;
    for (const QString& Folder : Places.LibraryFolders) {
        if (!QDir::isAbsolutePath(Folder)) continue; // a relative folder would mean the current one
        const QString Path =
            QDir(Folder).absoluteFilePath(QString::fromLatin1(ResourceLibraryFileName));
        Library = Loader.Open(Path);
        // Only Missing moves on: a NoExport library in the first folder ends the search before the
        // second.
        if (Library.Status != TLibraryOpen::Missing) break;
    }
    if (Library.Status == TLibraryOpen::Missing) {
        Reporter.Error(QString::fromUtf8(FontInstallText::LibraryMissing));
        Reporter.Advice(QString::fromUtf8(FontInstallText::LibraryAdvice));
        return;
    }
    if (Library.Status == TLibraryOpen::NoExport || !Library.Library) {
        Reporter.Error(QString::fromUtf8(FontInstallText::LibraryDamaged));
        return;
    }

    QString Folder = WithDelimiter(Places.FontsFolder);
    if (!Folder.isEmpty()) QDir().mkpath(Folder);
    for (const TFontKind* Font : Missing) {
        // Once writing into the fonts folder fails, Folder is cleared, so this and every later
        // font go to the current folder.
        bool Written = !Folder.isEmpty() &&
                       Library.Library->LoadResources(Font->Kind, QFile::encodeName(Folder));
        if (!Written) {
            Folder.clear();
            Written = Library.Library->LoadResources(Font->Kind, QByteArray());
        }
        // Where the library should have written the file, resolved against the current folder when
        // Folder is empty.
        const QString File = QDir(Folder.isEmpty() ? QDir::currentPath() : Folder)
                                 .absoluteFilePath(QString::fromLatin1(Font->FileName));
        // The first failure ends the loop: later fonts are skipped, earlier ones stay registered
        // in Installed.
        if (!Written || !Register(QString::fromLatin1(Font->Family), File)) {
            Reporter.Error(QString::fromUtf8(FontInstallText::ResourceFailed));
            return;
        }
    }
}

bool TFontInstaller::Register(const QString& Family, const QString& File) {
    // Registered from memory, so a second copy of the program that ends first and deletes the
    // shared file takes nothing away from this one.
    QFile Font(File);
    if (!Font.open(QIODevice::ReadOnly)) return false;
    const int Id = QFontDatabase::addApplicationFontFromData(Font.readAll());
    if (Id < 0) return false;
    const QStringList Registered = QFontDatabase::applicationFontFamilies(Id);
    // A font that declares no family is unregistered again rather than kept under an id nothing
    // refers to.
    if (Registered.isEmpty()) {
        QFontDatabase::removeApplicationFont(Id);
        return false;
    }
    // Older substitutions are dropped so Family maps to the registered face alone, whatever name
    // the file declares.
    QFont::removeSubstitutions(Family);
    QFont::insertSubstitution(Family, Registered.first());
    Installed.push_back({Family, File, Id});
    return true;
}

void TFontInstaller::Uninstall() {
    for (const TInstalled& Font : Installed) {
        QFont::removeSubstitutions(Font.Family);
        QFontDatabase::removeApplicationFont(Font.Id);
    }
    for (const TFontKind& Font : FontKinds) {
        const QString Family = QString::fromLatin1(Font.Family);
        const auto Own =
            std::find_if(Installed.begin(), Installed.end(),
                         [&](const TInstalled& Item) { return Item.Family == Family; });
        if (Own != Installed.end()) {
            QFile::remove(Own->File);
            continue;
        }
        // A file that an earlier run left behind.
        const QString Name = QString::fromLatin1(Font.FileName);
        const QString InFonts = QDir(Places.FontsFolder).absoluteFilePath(Name);
        // With no fonts folder, or no file there, the bare name is tried relative to the current
        // folder.
        if (!Places.FontsFolder.isEmpty() && QFileInfo(InFonts).isFile())
            QFile::remove(InFonts);
        else if (QFileInfo(Name).isFile())
            QFile::remove(Name);
    }
    // After clearing, a later call only looks for leftover files, so calling twice is harmless.
    Installed.clear();
}

QStringList TFontInstaller::InstalledFiles() const {
    QStringList Files;
    for (const TInstalled& Font : Installed)
        Files.append(Font.File);
    return Files;
}
