// Where the program's own files lie: beside the executable first, then in the installed folders.
#pragma once

#include <QString>
#include <QStringList>

class TProgramFiles {
public:
    // ProgramFolder: the executable's folder (absolute). DataFolders and LibraryFolders: the
    // installed data folder and private library folder, each absolute or relative to
    // ProgramFolder; tried in the order given, after ProgramFolder.
    TProgramFiles(const QString& ProgramFolder, const QStringList& DataFolders,
                  const QStringList& LibraryFolders);

    // The running program: its executable's folder, then the installed folders relative to it
    // (so a tree installed under any prefix finds its files), then those of the build's prefix.
    // Needs the QCoreApplication.
    static TProgramFiles ForThisProgram();

    const QString& ProgramFolder() const { return Program; }

    // The absolute path of the first existing file Name in the program folder or a data folder
    // ("default.ini", "developer.ini", "help.html", "help.chm"); empty when there is none.
    QString FindDataFile(const QString& Name) const;

    // Absolute folders where the companion library may lie, in the order to try: the program
    // folder, then the private library folders. Never the current folder or a search path.
    const QStringList& LibraryFolders() const { return Libraries; }

private:
    QString Program;
    QStringList Data;      // absolute, without the program folder
    QStringList Libraries; // absolute, the program folder first
};
