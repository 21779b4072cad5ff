/*
 * Joins the tool bar's load and save commands to the undo recorder and the file tracker, and keeps
 * the main window's title in step with them. Each command runs inside Guarded, so a thrown error
 * reaches the error sink. Only after that are the recorder and tracker told, and the title is
 * rebuilt from the one read at construction.
 */
#include "app/WorkFile.h"

#include "app/ListFileCommands.h"
#include "app/UndoRecorder.h"
#include "widgets/ErrorBox.h"

#include <QFileInfo>
#include <QUndoStack>
#include <QWidget>
#include <string>
#include <vector>

TWorkFile::TWorkFile(QWidget& Main, TGraph& Graph, TParameterList& Params, TUndoRecorder& Undo,
                     IDialogs& Dialogs, IErrorSink& Errors, QString DefaultList)
    : Main(Main), Graph(Graph), Params(Params), Undo(Undo), Dialogs(Dialogs), Errors(Errors),
      DefaultList(std::move(DefaultList)), Caption(Main.windowTitle()) {
    // The "*" follows the stack's clean state, so the title is redrawn each time that state flips.
    connect(&Undo.Stack(), &QUndoStack::cleanChanged, this, [this] { ShowCaption(); });
    connect(&Undo.Stack(), &QUndoStack::indexChanged, this, &TWorkFile::WorkChanged);
}

void TWorkFile::Load() {
    QStringList chosen;
    bool whole = false;
    Guarded(Errors,
            [&] { whole = LoadListsCommand(Main, Graph, Params, Dialogs, Errors, &chosen); });
    if (chosen.isEmpty()) return;
    bool recorded = false;
    // Notes whether ListLoaded moved the undo stack. The connection lasts only across that one
    // call, so the lambda's reference to the local flag never outlives it.
    const auto connection =
        connect(&Undo.Stack(), &QUndoStack::indexChanged, this, [&recorded] { recorded = true; });
    Undo.ListLoaded(whole);
    disconnect(connection);
    // A load refused before it read anything leaves the work, its file and the windows alone.
    if (!whole && !recorded) return;
    std::vector<std::string> files;
    for (const QString& file : chosen)
        files.push_back(file.toStdString());
    FFiles.Loaded(files, whole);
    ShowCaption();
    emit Loaded();
}

bool TWorkFile::SaveAs() {
    QString file;
    bool saved = false;
    Guarded(Errors, [&] { saved = SaveListCommand(Main, Graph, Params, Dialogs, Errors, &file); });
    if (saved) Stored(file);
    return saved;
}

bool TWorkFile::Save() {
    const auto& known = FFiles.File();
    const QString file = known ? QString::fromStdString(*known) : QString();
    const bool isDefault =
        !file.isEmpty() && !DefaultList.isEmpty() &&
        QFileInfo(file).canonicalFilePath() == QFileInfo(DefaultList).canonicalFilePath();
    // When there is no known file, or the file resolves to the default list's canonical path, the
    // save dialog is used instead of writing in place.
    if (file.isEmpty() || isDefault) return SaveAs();
    bool saved = false;
    Guarded(Errors, [&] { saved = SaveListToFile(file, Graph, Params, Errors); });
    if (saved) Stored(file);
    return saved;
}

bool TWorkFile::WorkSaved() {
    return Undo.WorkSaved();
}

void TWorkFile::Stored(const QString& File) {
    Undo.ListSaved();
    FFiles.Saved(File.toStdString());
    ShowCaption();
}

void TWorkFile::ShowCaption() {
    const std::string text =
        ListCaption(Caption.toStdString(), FFiles.File(), !Undo.Stack().isClean());
    Main.setWindowTitle(QString::fromStdString(text));
}
