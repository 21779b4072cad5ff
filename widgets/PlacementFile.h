// The file that keeps the places of the program's windows between runs: one section per
// window, read once at start, written whole on every save.
#pragma once

#include "platform/core/IniDocument.h"

#include <QString>
#include <functional>
#include <optional>

// $XDG_CONFIG_HOME when it is set to an absolute path, else ~/.config.
QString DefaultConfigHome();

class TPlacementFile {
public:
    // The file lies beside the executable as ExecutablePath + ".ini" when that file, or the
    // folder when the file does not exist yet, is writable; else it is
    // ConfigHome/curvana/curvana.ini. The file is read at once; one that cannot be read, is
    // larger than 1 MiB or is no text (NUL bytes, not UTF-8) counts as empty and is replaced
    // whole by the first save.
    TPlacementFile(const QString& ExecutablePath, const QString& ConfigHome);

    // The path the constructor chooses.
    static QString ResolvePath(const QString& ExecutablePath, const QString& ConfigHome);

    const QString& FileName() const { return FFileName; }

    std::optional<QString> Value(const QString& Section, const QString& Key) const;
    // Changes the text kept in memory; Save writes it.
    void SetValue(const QString& Section, const QString& Key, const QString& Value);

    // Writes the whole text through a temporary file renamed over the old one (SaveFileBytes),
    // making the folder when it is missing, so that a reader never sees half a file and of two
    // programs saving, the last one wins whole. Returns whether the file was written; on
    // failure LastError tells why, naming the file.
    bool Save();
    const QString& LastError() const { return FLastError; }

    // Called with a message naming the file and the reason when a save at the program's quit
    // fails; once per file, however many windows fail to save into it. Unset: nobody is told.
    std::function<void(const QString& Message)> OnQuitFailure;
    // A save at the quit failed (TFormPlace calls it): tells OnQuitFailure about LastError.
    void QuitSaveFailed();

private:
    QString FFileName;
    TIniDocument FDocument;
    QString FLastError;
    bool FQuitFailureReported = false;
};
