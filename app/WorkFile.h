// The user's list file: the tool bar's load and save, the file they leave the work in, and
// whether the work has changed since, shown in the main window's caption.
#pragma once

#include "app/model/ListFileTracker.h"

#include <QObject>
#include <QString>

class IDialogs;
class IErrorSink;
class QWidget;
class TGraph;
class TParameterList;
class TUndoRecorder;

// The work is saved while the undo stack is clean: at the start (the lists read then count as
// saved), after a load read whole and after a successful save. The main window's caption is
// its caption at construction, then " — " and the work's file name, then "*" while the work is
// not saved.
class TWorkFile : public QObject {
    Q_OBJECT

public:
    // DefaultList: the installed list read at start, which Save never writes (may be empty).
    TWorkFile(QWidget& Main, TGraph& Graph, TParameterList& Params, TUndoRecorder& Undo,
              IDialogs& Dialogs, IErrorSink& Errors, QString DefaultList = QString());

    // "Загрузить": the files chosen in the open dialog replace the functions; emits Loaded
    // when the work changed or a list was read whole. A load refused before it changed
    // anything keeps the work's file.
    void Load();
    // "Сохранить": writes the list into a file chosen in the save dialog. False when
    // cancelled or the file could not be written.
    bool SaveAs();
    // Writes the list into the work's file, or into one chosen in the save dialog when the work
    // has none (or it is the default list). False when cancelled or not written.
    bool Save();
    // Whether the work equals the list last loaded or saved.
    bool WorkSaved();
    const TListFileTracker& Files() const { return FFiles; }

signals:
    // A list was loaded.
    void Loaded();
    // The work changed, or undo or redo stepped.
    void WorkChanged();

private:
    void Stored(const QString& File);
    void ShowCaption();

    QWidget& Main;
    TGraph& Graph;
    TParameterList& Params;
    TUndoRecorder& Undo;
    IDialogs& Dialogs;
    IErrorSink& Errors;
    QString DefaultList;
    QString Caption;
    TListFileTracker FFiles;
};
