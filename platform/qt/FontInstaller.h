// The fonts "Verdana" and "MS Serif" for this program alone, from the companion library.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TProgramFiles;

// The program's messages about the fonts.
namespace FontInstallText {
inline constexpr char LibraryMissing[] =
    "Невозможно загрузить один из компонентов программы!\nНе найдена библиотека \"Resources.dll\"!";
inline constexpr char LibraryAdvice[] = "Данная библиотека необходима для загрузки шрифтов "
                                        "\"Verdana\" и \"MS Serif\"\nЕсли данных шрифтов нет, "
                                        "то необходимо установить либо эти шрифта, либо библиотеку "
                                        "\"Resources.dll\", которая поставляется "
                                        "вместе с программой.";
inline constexpr char LibraryDamaged[] =
    "Невозможно загрузить один из компонентов программы!\nБиблиотека \"Resources.dll\" поврежедна!";
inline constexpr char ResourceFailed[] =
    "Ошибка при загрузке ресурсов: невозможно загрузить ресурс.";
} // namespace FontInstallText

// Where the font installation's messages go. The program shows Error in a box with the caption
// "Ошибка" and the error icon, Advice with the caption "Совет" and the information icon.
class IFontInstallReporter {
public:
    virtual ~IFontInstallReporter() = default;
    virtual void Error(const QString& Text) = 0;
    virtual void Advice(const QString& Text) = 0;
};

// The opened companion library.
class IResourceLibrary {
public:
    virtual ~IResourceLibrary() = default;
    // Writes the font file of Kind (1: "Verdancv.ttf", 2: "Seriffcv.fon") into Folder, given
    // in the file system's encoding and ending with '/'; empty means the current folder.
    virtual bool LoadResources(int32_t Kind, const QByteArray& Folder) = 0;
};

enum class TLibraryOpen { Opened, Missing, NoExport };

struct TOpenedLibrary {
    TLibraryOpen Status = TLibraryOpen::Missing;
    std::unique_ptr<IResourceLibrary> Library; // set when Opened
};

class IResourceLibraryLoader {
public:
    virtual ~IResourceLibraryLoader() = default;
    // Opens the library file at Path. Missing when it is absent or not a loadable library.
    virtual TOpenedLibrary Open(const QString& Path) = 0;
};

// Loads the library with dlopen. Only an absolute path is ever tried: a relative one is
// Missing, so neither the current folder nor LD_LIBRARY_PATH nor the system's library folders
// can put a stranger's library in its place.
class TDlResourceLibraryLoader final : public IResourceLibraryLoader {
public:
    TOpenedLibrary Open(const QString& Path) override;
};

// The companion library's file name.
inline constexpr char ResourceLibraryFileName[] = "libcurvana-resources.so";

struct TFontInstallPlaces {
    // Absolute folders to look for the companion library in, in order (the program folder,
    // then the private library folder).
    QStringList LibraryFolders;
    // The private fonts folder, made when missing.
    QString FontsFolder;
};

// The library folders of Files and $XDG_DATA_HOME/curvana/fonts/.
TFontInstallPlaces DefaultFontInstallPlaces(const TProgramFiles& Files);

// When the system lacks a font, the installer has the library write it, registers it for this
// program and lets the missing name stand for it; at exit it takes the fonts away again.
class TFontInstaller {
public:
    TFontInstaller(IResourceLibraryLoader& Loader, IFontInstallReporter& Reporter,
                   TFontInstallPlaces Places);
    // Uninstall.
    ~TFontInstaller();
    TFontInstaller(const TFontInstaller&) = delete;
    TFontInstaller& operator=(const TFontInstaller&) = delete;

    // For each of "Verdana" and "MS Serif" that is not exactly one of Families: has the
    // library write its file (into the fonts folder, else into the current folder), registers
    // the file for this program alone and lets the missing family name stand for the
    // registered face. Failures are reported and leave the program without that font (and,
    // after a failing "Verdana", without "MS Serif" too); fonts already registered stay.
    void Install(const QStringList& Families);
    // The same with the families the system offers now. Needs the QGuiApplication.
    void Install();

    // Removes the registrations and the family names, then deletes "Verdancv.ttf" and
    // "Seriffcv.fon" from the fonts folder, or when absent there from the current folder, also
    // when an earlier run that ended abnormally left them. Safe to call more than once.
    void Uninstall();

    // The font files written and registered by Install.
    QStringList InstalledFiles() const;

private:
    struct TInstalled {
        QString Family; // "Verdana" or "MS Serif"
        QString File;   // absolute path
        int Id;         // QFontDatabase application font id
    };

    bool Register(const QString& Family, const QString& File);

    IResourceLibraryLoader& Loader;
    IFontInstallReporter& Reporter;
    TFontInstallPlaces Places;
    std::vector<TInstalled> Installed;
};
