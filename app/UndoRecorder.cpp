/*
 * Records the user's work as undo steps. Each graph notification starts a zero-interval
 * single-shot check. The check compares the function list with Seen (each function's address and
 * revision) to find the replaced middle run. It also compares the parameters, when they were
 * flagged, and the picture settings and area with Last, and pushes one TWorkCommand holding both
 * sides. Undo and redo move Last across a step, and Put writes it into the work while Restoring
 * keeps those writes from being recorded. An application-wide event filter counts gestures, so
 * value steps of one parameter within one gesture merge, and it leaves Ctrl+Z and its kin to a
 * text box that still has its own typing to undo.
 */
#include "app/UndoRecorder.h"

#include "app/ToolLinks.h"
#include "graph/Graph.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "widgets/ErrorBox.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTimer>
#include <QUndoCommand>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Wheel events closer together than this belong to one turn of the wheel.
constexpr qint64 WheelBurstMs = 400;

const QString UndoPrefix = QStringLiteral("Отменить");
const QString RedoPrefix = QStringLiteral("Повторить");

QString ActionText(const QString& Prefix, const QString& Name) {
    return Name.isEmpty() ? Prefix : Prefix + QStringLiteral(": ") + Name;
}

QList<QKeySequence> UndoKeys() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
}

QList<QKeySequence> RedoKeys() {
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
}

// The whole combination, modifiers included, must match, so Ctrl+Shift+Z matches only the redo
// keys, never Ctrl+Z.
bool Matches(const QKeyEvent& Key, const QList<QKeySequence>& Keys) {
    const QKeySequence pressed(Key.keyCombination());
    return std::any_of(Keys.begin(), Keys.end(),
                       [&](const QKeySequence& k) { return k == pressed; });
}

// What one step changed: the functions from First on that it replaced, the parameters (whole,
// when they changed) and the picture settings.
struct TWorkStep {
    size_t First = 0;
    std::vector<TFunctionState> Removed;
    std::vector<TFunctionState> Inserted;
    // This separate flag is needed because unchanged parameters leave both vectors empty, and
    // Apply must not copy an empty vector over the work's parameters.
    bool ParametersChanged = false;
    std::vector<TParameterState> ParametersBefore;
    std::vector<TParameterState> ParametersAfter;
    TPictureSettings PictureBefore;
    TPictureSettings PictureAfter;
    std::optional<TAreaRequest> AreaBefore;
    std::optional<TAreaRequest> AreaAfter;

    // Unchanged parameters compare equal here because both of their vectors stay empty.
    bool Empty() const {
        return Removed == Inserted && ParametersBefore == ParametersAfter &&
               PictureBefore == PictureAfter && AreaBefore == AreaAfter;
    }

    // Brings Work from one side of the step to the other.
    void Apply(TWorkSnapshot& Work, bool Forward) const {
        // Example: First 2, Removed one function, Inserted three. Forward erases one function at
        // index 2 and inserts the three there. Backward erases those three and puts the one back.
        // Work must hold at least First plus the size of the side being erased.
        const auto& from = Forward ? Removed : Inserted;
        const auto& to = Forward ? Inserted : Removed;
        const auto first = Work.Functions.begin() + static_cast<std::ptrdiff_t>(First);
        Work.Functions.erase(first, first + static_cast<std::ptrdiff_t>(from.size()));
        Work.Functions.insert(Work.Functions.begin() + static_cast<std::ptrdiff_t>(First),
                              to.begin(), to.end());
        if (ParametersChanged) Work.Parameters = Forward ? ParametersAfter : ParametersBefore;
        // Picture and area are always assigned; on a side that did not change, before and after
        // hold the same value.
        Work.Picture = Forward ? PictureAfter : PictureBefore;
        Work.Area = Forward ? AreaAfter : AreaBefore;
    }

    // What the step changed, named as the undo menu shows it.
    TWorkChange Change() const {
        // FindChange sees only the replaced slices, so its function index counts from First. A
        // slice index 0 with First 5 becomes function 5.
        TWorkSnapshot before{Removed, ParametersBefore, PictureBefore, AreaBefore};
        TWorkSnapshot after{Inserted, ParametersAfter, PictureAfter, AreaAfter};
        TWorkChange change = FindChange(before, after);
        if (change.Function >= 0) change.Function += static_cast<int>(First);
        return change;
    }
};

} // namespace

// One step of the user's work. Value changes of one parameter within one gesture merge; a merge
// that returns to the start leaves no step.
class TWorkCommand : public QUndoCommand {
public:
    static constexpr int ParameterValueId = 1;

    // Gesture: the gesture that made the change, or none (a named change never merges).
    TWorkCommand(TUndoRecorder& Owner, TWorkStep Step, TWorkChange Change,
                 std::optional<quint64> Gesture)
        : Owner(Owner), Step(std::move(Step)), Change(std::move(Change)), Gesture(Gesture) {}

    // Only value-only parameter edits made by a gesture get the shared id. QUndoStack merges only
    // commands with equal ids other than -1, so every other step stays separate.
    int id() const override {
        return Gesture && Change.Kind == wcEditParameter && Change.ValueOnly ? ParameterValueId
                                                                             : -1;
    }

    bool mergeWith(const QUndoCommand* Other) override {
        // Only this class uses the id, and such steps change the parameters only.
        const auto& next = static_cast<const TWorkCommand&>(*Other);
        // A different gesture or a different parameter starts a new step. A merged step keeps its
        // own before sides and takes the newer after sides.
        if (next.Gesture != Gesture || next.Change.Parameter != Change.Parameter) return false;
        Step.ParametersAfter = next.Step.ParametersAfter;
        Step.PictureAfter = next.Step.PictureAfter;
        Step.AreaAfter = next.Step.AreaAfter;
        // Example: a drag moves a value 1→3→1. The before and after sides become equal, so the
        // step turns obsolete and the stack drops it.
        setObsolete(Step.Empty());
        return true;
    }

    void undo() override {
        Step.Apply(Owner.Last, false);
        Owner.Put(Change, false);
    }

    // The first call comes from the push, when the work is already in its new state.
    void redo() override {
        // Check has already moved Last and the work forward before pushing, so the first redo must
        // change nothing.
        if (!Pushed) {
            Pushed = true;
            return;
        }
        Step.Apply(Owner.Last, true);
        Owner.Put(Change, true);
    }

private:
    TUndoRecorder& Owner;
    TWorkStep Step;
    TWorkChange Change;
    std::optional<quint64> Gesture;
    bool Pushed = false;
};

TUndoRecorder::TUndoRecorder(TGraph& Graph, TParameterList& Parameters,
                             IFunctionSelection& Selection, QWidget& ShortcutHost,
                             IErrorSink& Errors)
    : Graph(Graph), Parameters(Parameters), Selection(Selection), Errors(Errors),
      FUndoAction(new QAction(UndoPrefix, this)), FRedoAction(new QAction(RedoPrefix, this)),
      CheckTimer(new QTimer(this)) {
    // The starting point: Last and Seen describe the work as it is now, so the first check records
    // only later changes.
    Last = TWorkSnapshot::Capture(Graph.Series(), Parameters, Graph.Settings());
    Last.Area = Graph.Area();
    SeeFunctions();

    // A list of a thousand functions makes snapshots of some hundred kilobytes.
    FStack.setUndoLimit(UndoLimit);
    CheckTimer->setSingleShot(true);
    // A zero interval runs the check once control returns to the event loop, so several
    // notifications from one action make a single step.
    CheckTimer->setInterval(0);
    connect(CheckTimer, &QTimer::timeout, this, [this] { Check(); });
    connect(&Graph, &TGraph::Changed, this, &TUndoRecorder::MaybeChanged);
    connect(&Graph, &TGraph::ParametersChanged, this, [this] {
        // Check compares parameters only when this flag is set.
        ParametersDirty = true;
        MaybeChanged();
    });

    const auto setUp = [&](QAction* Action, const QList<QKeySequence>& Keys, const QString& Prefix,
                           bool Undo) {
        Action->setShortcuts(Keys);
        Action->setShortcutContext(Qt::ApplicationShortcut);
        Action->setEnabled(false);
        connect(Action, &QAction::triggered, this, [this, Undo] { Undo ? this->Undo() : Redo(); });
        // The stack's canUndo and canRedo drive each action's enabled state, and its undo and redo
        // texts drive the action's text.
        connect(&FStack, Undo ? &QUndoStack::canUndoChanged : &QUndoStack::canRedoChanged, Action,
                &QAction::setEnabled);
        connect(
            &FStack, Undo ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged, Action,
            [Action, Prefix](const QString& Name) { Action->setText(ActionText(Prefix, Name)); });
        ShortcutHost.addAction(Action);
    };
    setUp(FUndoAction, UndoKeys(), UndoPrefix, true);
    setUp(FRedoAction, RedoKeys(), RedoPrefix, false);

    // Filtering every object of the application lets gestures be counted and ShortcutOverride be
    // seen in every window.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

TUndoRecorder::~TUndoRecorder() = default;

void TUndoRecorder::SeeFunctions() {
    const TSeries& series = Graph.Series();
    // Seen[i] pairs the i-th function's address with its revision; Check relies on Seen lining up
    // with Last.Functions index by index.
    Seen.resize(static_cast<size_t>(series.Count()));
    for (int i = 0; i < series.Count(); ++i) {
        const TFunction& f = series.GetItem(i);
        Seen[static_cast<size_t>(i)] = {&f, f.Revision()};
    }
}

void TUndoRecorder::Reset() {
    CheckTimer->stop();
    PendingName.clear();
    FStack.clear();
    Last = TWorkSnapshot::Capture(Graph.Series(), Parameters, Graph.Settings());
    Last.Area = Graph.Area();
    SeeFunctions();
    ParametersDirty = false;
}

void TUndoRecorder::MaybeChanged() {
    // While restoring, changes are the undo's own. While the timer runs, one check is already due.
    if (Restoring || CheckTimer->isActive()) return;
    CheckTimer->start();
}

void TUndoRecorder::ListLoaded(bool Whole) {
    // The name is set before Check so the step is named after the loading. If nothing changed,
    // Check clears the name and pushes nothing.
    PendingName = QString::fromUtf8(LoadListActionName);
    CheckTimer->stop();
    Check();
    if (Whole) ListSaved();
}

void TUndoRecorder::ListSaved() {
    // A pending change is recorded first, so the clean mark includes it.
    Flush();
    FStack.setClean();
    // The next change is a step of its own, never merged into the saved one.
    ++Gesture;
}

bool TUndoRecorder::WorkSaved() {
    Flush();
    return FStack.isClean();
}

void TUndoRecorder::Flush() {
    if (!CheckTimer->isActive()) return;
    CheckTimer->stop();
    Check();
}

void TUndoRecorder::Check() {
    // The name is taken out even when no step is made, so it never passes to a later change.
    const QString name = std::exchange(PendingName, QString());
    if (Restoring) return;
    Guarded(Errors, [&] {
        const TSeries& series = Graph.Series();
        const size_t count = static_cast<size_t>(series.Count());
        const auto same = [&](size_t Index, size_t SeenIndex) {
            const TFunction& f = series.GetItem(static_cast<int>(Index));
            return Seen[SeenIndex].Function == &f && Seen[SeenIndex].Revision == f.Revision();
        };
        // The functions between an unchanged front and an unchanged back were replaced.
        size_t front = 0;
        // Example: Seen holds 5 functions and one new function sits at index 2 of 6. front stops
        // at 2, and back counts 3 matches from the end, bounded so it never crosses front. Removed
        // is empty and Inserted is the single function at index 2.
        while (front < count && front < Seen.size() && same(front, front))
            ++front;
        size_t back = 0;
        while (back < count - front && back < Seen.size() - front &&
               same(count - 1 - back, Seen.size() - 1 - back))
            ++back;

        TWorkStep step;
        step.First = front;
        step.Removed.assign(Last.Functions.begin() + static_cast<std::ptrdiff_t>(front),
                            Last.Functions.end() - static_cast<std::ptrdiff_t>(back));
        for (size_t i = front; i < count - back; ++i)
            step.Inserted.push_back(FunctionStateOf(series.GetItem(static_cast<int>(i))));
        if (std::exchange(ParametersDirty, false)) {
            std::vector<TParameterState> now = ParameterStatesOf(Parameters);
            // A notification that left the parameters as they were adds nothing to the step.
            if (!(now == Last.Parameters)) {
                step.ParametersChanged = true;
                step.ParametersBefore = Last.Parameters;
                step.ParametersAfter = std::move(now);
            }
        }
        step.PictureBefore = Last.Picture;
        step.PictureAfter = Graph.Settings();
        step.AreaBefore = Last.Area;
        step.AreaAfter = Graph.Area();
        // Seen is refreshed even when no step follows, so the next check compares with the list as
        // it is now.
        SeeFunctions();
        if (step.Empty()) return;

        step.Apply(Last, true);
        const TWorkChange change = step.Change();
        auto* command = new TWorkCommand(*this, std::move(step), change,
                                         name.isEmpty() ? std::optional(Gesture) : std::nullopt);
        command->setText(name.isEmpty() ? QString::fromStdString(ChangeName(change)) : name);
        FStack.push(command);
    });
}

void TUndoRecorder::Undo() {
    Flush();
    FStack.undo();
}

void TUndoRecorder::Redo() {
    Flush();
    FStack.redo();
}

// Restoring makes the graph's notifications during the restore schedule no check. finish discards
// any check they scheduled, clears the parameter flag, and re-reads Seen from the restored list.
void TUndoRecorder::Put(const TWorkChange& Change, bool Forward) {
    Guarded(Errors, [&] {
        Restoring = true;
        const auto finish = [this] {
            Restoring = false;
            CheckTimer->stop();
            ParametersDirty = false;
            SeeFunctions();
        };
        try {
            // The selections are read before the restore changes the lists under them.
            const int line = Selection.SelectedIndex();
            const int parameter = Parameters.CurrentIndex();
            Last.Restore(Graph.Series(), Parameters);
            Graph.SetSettings(Last.Picture);
            Graph.SetArea(Last.Area);
            Selection.SelectIndex(
                LineAfterRestore(Change, Forward, line, static_cast<int>(Last.Functions.size())));
            SelectParameterAfterRestore(Change.Parameter, parameter);
        } catch (...) {
            finish();
            // What could not be put back is the work now.
            Last = TWorkSnapshot::Capture(Graph.Series(), Parameters, Graph.Settings());
            Last.Area = Graph.Area();
            throw;
        }
        finish();
    });
    emit Restored();
}

int TUndoRecorder::LineAfterRestore(const TWorkChange& Change, bool Forward, int Line,
                                    int Count) const {
    if (Change.Function < 0) return std::min(Line, Count - 1);
    // The touched function is there unless an addition was undone or a deletion redone; then
    // its place is taken by the next line, or the one above at the end.
    const bool present = Change.Kind == wcEditFunction || (Change.Kind == wcAddFunction) == Forward;
    if (present || Change.Function < Count) return Change.Function;
    return Change.Function - 1;
}

void TUndoRecorder::SelectParameterAfterRestore(const std::string& Touched, int Previous) {
    // The touched parameter is preferred; then the current one; then the previous index, clamped
    // to the last parameter.
    int index = Touched.empty() ? -1 : Parameters.IndexOfName(Touched);
    if (index < 0) index = Parameters.CurrentIndex();
    if (index < 0 && Previous >= 0) index = std::min(Previous, Parameters.Count() - 1);
    if (index < 0) return;
    // Selecting builds the stored expression again; one that does not build was reported when
    // it was typed and leaves the slider without effect, as it did then.
    try {
        Parameters.Select(index);
    } catch (...) {
    }
}

bool TUndoRecorder::LeaveKeyToProgram(QObject* Watched, const QKeyEvent& Key) const {
    const bool undo = Matches(Key, UndoKeys());
    if (!undo && !Matches(Key, RedoKeys())) return false;
    auto* edit = qobject_cast<QLineEdit*>(Watched);
    if (!edit) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(Watched))
            edit = spin->findChild<QLineEdit*>();
    }
    // Returning false leaves a read-only box, or a widget with no text, to ordinary shortcut
    // handling.
    if (!edit || edit->isReadOnly()) return false;
    return undo ? !edit->isUndoAvailable() : !edit->isRedoAvailable();
}

bool TUndoRecorder::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        // A key's auto-repeats keep its gesture, so holding an arrow on a slider is one step.
        ++Gesture;
        break;
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent*>(Event)->isAutoRepeat()) ++Gesture;
        break;
    case QEvent::Wheel:
        // LastWheel restarts with every wheel event, so a wheel turned steadily, with gaps under
        // 400 ms, stays one gesture however long it turns.
        if (!LastWheel.isValid() || LastWheel.elapsed() > WheelBurstMs) ++Gesture;
        LastWheel.start();
        break;
    case QEvent::ShortcutOverride:
        // A text box takes these keys before any shortcut; left unaccepted they reach ours.
        if (LeaveKeyToProgram(Watched, *static_cast<QKeyEvent*>(Event))) {
            Event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
