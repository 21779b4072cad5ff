// The program's undo and redo: every change of the user's work becomes one step of a QUndoStack,
// and undo and redo put the work back.
#pragma once

#include "app/model/WorkSnapshot.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <memory>
#include <vector>

class IErrorSink;
class IFunctionSelection;
class QAction;
class QKeyEvent;
class QTimer;
class QWidget;
class TGraph;
class TParameterList;

// Listens to the work's notifications (the graph's Changed for the functions and the picture
// settings, its ParametersChanged for the parameters; not the view) and records, at the next turn
// of the event loop, one step of what they changed since the last step: the functions replaced
// (found by their identity and revision, so a step costs what it changed, not the size of the
// list), the parameters and the settings before and after. Consecutive value changes of one
// parameter made by one gesture (one press of a mouse button, one held key, one burst of the
// wheel) merge into one step, so a slider drag is undone at once.
//
// Undo and redo put the functions, parameters and settings back exactly, then select the line
// of the function the step touched (or keep the selection), select the touched parameter (or
// keep the selected one, or its neighbour when it went) and emit Restored, after which the
// windows show the selection again.
//
// The stack's clean state means "the work equals the last list loaded or saved": the start
// counts as loaded, ListLoaded and ListSaved mark the state they leave.
//
// The recorder must be destroyed before the graph, the parameter list and the function list
// window it was given.
class TUndoRecorder : public QObject {
    Q_OBJECT

public:
    // Steps kept; the oldest go first.
    static constexpr int UndoLimit = 200;

    // Takes the work as it is now as the starting point. The undo and redo actions are added to
    // ShortcutHost with application-wide shortcuts (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y), which work
    // in every window of the program while ShortcutHost is shown. A focused text box keeps these
    // keys for its own text while it has typing to undo or redo.
    TUndoRecorder(TGraph& Graph, TParameterList& Parameters, IFunctionSelection& Selection,
                  QWidget& ShortcutHost, IErrorSink& Errors);
    ~TUndoRecorder() override;

    // For reading; stepping goes through Undo and Redo, which record a pending change first.
    QUndoStack& Stack() { return FStack; }
    // Whether the work equals the last list loaded or saved (the stack's clean state, whose
    // changes the stack's cleanChanged announces); records a pending change first.
    bool WorkSaved();
    // "Отменить: удаление функции x^2" and "Повторить: …" ("Отменить", "Повторить" with nothing
    // to undo or redo, and disabled then), with their shortcuts; they may be added to menus too.
    QAction* UndoAction() const { return FUndoAction; }
    QAction* RedoAction() const { return FRedoAction; }

    // Takes the work as it is now as the new starting point and forgets every step.
    void Reset();
    // Runs a check that waits for the next turn of the event loop now.
    void Flush();

public slots:
    // A list was loaded: what changed since the last step is recorded now as one step named
    // "загрузка списка"; Whole (the list was read completely) makes it the saved state.
    void ListLoaded(bool Whole = true);
    // The work was saved as a list: the state now is the saved one.
    void ListSaved();
    // Record what is pending, then step back or forward.
    void Undo();
    void Redo();

signals:
    void Restored();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TWorkCommand;

    // The work changed: checked at the next turn of the event loop.
    void MaybeChanged();
    // Records what changed since the last step, as one step.
    void Check();
    // The identities and revisions of the functions as they are now.
    void SeeFunctions();
    // Puts Last (already the target state) into the work; Change is the step that led there,
    // Forward for a redo.
    void Put(const TWorkChange& Change, bool Forward);
    int LineAfterRestore(const TWorkChange& Change, bool Forward, int Line, int Count) const;
    void SelectParameterAfterRestore(const std::string& Touched, int Previous);
    // Whether a focused text box should leave Ctrl+Z and its kin to the program.
    bool LeaveKeyToProgram(QObject* Watched, const QKeyEvent& Key) const;

    TGraph& Graph;
    TParameterList& Parameters;
    IFunctionSelection& Selection;
    IErrorSink& Errors;

    QUndoStack FStack;
    QAction* FUndoAction;
    QAction* FRedoAction;
    QTimer* CheckTimer;
    // The work as last recorded, and each function's identity and revision in it.
    TWorkSnapshot Last;
    struct TSeen {
        const void* Function;
        quint64 Revision;
    };
    std::vector<TSeen> Seen;
    bool ParametersDirty = false;
    QString PendingName;
    bool Restoring = false;

    // Gestures: each press of a mouse button or key, and each burst of the wheel, starts one.
    quint64 Gesture = 0;
    QElapsedTimer LastWheel;
};
