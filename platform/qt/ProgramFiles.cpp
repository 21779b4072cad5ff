/*
 * Holds the program folder plus absolute, duplicate-free data and library folders, resolving
 * relative ones against the program folder. FindDataFile tries the program folder, then the data
 * folders, and returns the first existing file's absolute path or an empty string.
 */
#include "platform/qt/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QStringList AbsoluteFolders(const QString& Program, const QStringList& Folders) {
    const QDir Base(Program);
    QStringList Result;
    for (const QString& Folder : Folders) {
        if (Folder.isEmpty()) continue;
        // "../share/curvana" from "/usr/bin" becomes "/usr/share/curvana"; an absolute folder is
        // only cleaned.
        const QString Absolute = QDir::cleanPath(Base.absoluteFilePath(Folder));
        if (!Result.contains(Absolute)) Result.append(Absolute);
    }
    return Result;
}

} // namespace

TProgramFiles::TProgramFiles(const QString& ProgramFolder, const QStringList& DataFolders,
                             const QStringList& LibraryFolders)
    : Program(QDir::cleanPath(QDir(ProgramFolder).absolutePath())) {
    Data = AbsoluteFolders(Program, DataFolders);
    // FindDataFile tries the program folder first anyway.
    Data.removeAll(Program);
    // The program folder comes first among the library folders.
    Libraries = AbsoluteFolders(Program, QStringList{Program} + LibraryFolders);
}

TProgramFiles TProgramFiles::ForThisProgram() {
    return TProgramFiles(
        QCoreApplication::applicationDirPath(),
        {QStringLiteral(CURVANA_DATA_DIR_FROM_BIN), QStringLiteral(CURVANA_DATA_DIR)},
        {QStringLiteral(CURVANA_LIB_DIR_FROM_BIN), QStringLiteral(CURVANA_LIB_DIR)});
}

QString TProgramFiles::FindDataFile(const QString& Name) const {
    for (const QString& Folder : QStringList{Program} + Data) {
        const QFileInfo File(QDir(Folder), Name);
        if (File.isFile()) return File.absoluteFilePath();
    }
    return {};
}
