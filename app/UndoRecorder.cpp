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

bool Matches(const QKeyEvent& Key, const QList<QKeySequence>& Keys) {
    const QKeySequence pressed(Key.keyCombination());
    return std::any_of(Keys.begin(), Keys.end(),
                       [&](const QKeySequence& k) { return k == pressed; });
}

TPictureSettings PictureOf(const TGraph& Graph) {
    TPictureSettings p;
    p.GridStyle = Graph.GridStyle();
    p.NumbVert = Graph.NumbVert();
    p.NumbHoriz = Graph.NumbHoriz();
    p.ColorBg = Graph.ColorBg();
    p.FracPartLen = Graph.FracPartLen();
    p.AutoFracPart = Graph.AutoFracPart();
    p.ShowSpecialPoints = Graph.ShowSpecialPoints();
    p.ShowBreaks = Graph.ShowBreaks();
    p.Antialiasing = Graph.Antialiasing();
    return p;
}

} // namespace

// One step: the work before and after it. Value changes of one parameter within one gesture
// merge; a merge that returns to the start leaves no step.
class TWorkCommand : public QUndoCommand {
public:
    using TSnapshot = TUndoRecorder::TSnapshot;
    static constexpr int ParameterValueId = 1;

    // Gesture: the gesture that made the change, or none (a named change never merges).
    TWorkCommand(TUndoRecorder& Owner, TSnapshot Before, TSnapshot After, TWorkChange Change,
                 std::optional<quint64> Gesture)
        : Owner(Owner), Before(std::move(Before)), After(std::move(After)),
          Change(std::move(Change)), Gesture(Gesture) {}

    int id() const override {
        return Gesture && Change.Kind == wcEditParameter && Change.ValueOnly ? ParameterValueId
                                                                             : -1;
    }

    bool mergeWith(const QUndoCommand* Other) override {
        // Only this class uses the id.
        const auto& next = static_cast<const TWorkCommand&>(*Other);
        if (next.Gesture != Gesture || next.Change.Parameter != Change.Parameter) return false;
        After = next.After;
        setObsolete(*Before == *After);
        return true;
    }

    void undo() override { Owner.Put(*Before, Change, false); }

    // The first call comes from the push, when the work is already in its new state.
    void redo() override {
        if (!Pushed) {
            Pushed = true;
            return;
        }
        Owner.Put(*After, Change, true);
    }

private:
    TUndoRecorder& Owner;
    // Neighbouring steps share their snapshot.
    TSnapshot Before;
    TSnapshot After;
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
    Last = Capture();

    // A list of a thousand functions makes snapshots of some hundred kilobytes.
    FStack.setUndoLimit(UndoLimit);
    CheckTimer->setSingleShot(true);
    CheckTimer->setInterval(0);
    connect(CheckTimer, &QTimer::timeout, this, [this] { Check(); });
    connect(&Graph, &TGraph::Changed, this, &TUndoRecorder::MaybeChanged);

    const auto setUp = [&](QAction* Action, const QList<QKeySequence>& Keys, const QString& Prefix,
                           bool Undo) {
        Action->setShortcuts(Keys);
        Action->setShortcutContext(Qt::ApplicationShortcut);
        Action->setEnabled(false);
        connect(Action, &QAction::triggered, this, [this, Undo] { Undo ? this->Undo() : Redo(); });
        connect(&FStack, Undo ? &QUndoStack::canUndoChanged : &QUndoStack::canRedoChanged, Action,
                &QAction::setEnabled);
        connect(
            &FStack, Undo ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged, Action,
            [Action, Prefix](const QString& Name) { Action->setText(ActionText(Prefix, Name)); });
        ShortcutHost.addAction(Action);
    };
    setUp(FUndoAction, UndoKeys(), UndoPrefix, true);
    setUp(FRedoAction, RedoKeys(), RedoPrefix, false);

    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

TUndoRecorder::~TUndoRecorder() = default;

TUndoRecorder::TSnapshot TUndoRecorder::Capture() const {
    TWorkSnapshot snapshot = TWorkSnapshot::Capture(Graph.Series(), Parameters, PictureOf(Graph));
    snapshot.Area = Graph.Area();
    return std::make_shared<const TWorkSnapshot>(std::move(snapshot));
}

void TUndoRecorder::Reset() {
    CheckTimer->stop();
    PendingName.clear();
    FStack.clear();
    Last = Capture();
}

void TUndoRecorder::MaybeChanged() {
    if (Restoring || CheckTimer->isActive()) return;
    CheckTimer->start();
}

void TUndoRecorder::ListLoaded() {
    PendingName = QString::fromUtf8(LoadListActionName);
    MaybeChanged();
}

void TUndoRecorder::Flush() {
    if (!CheckTimer->isActive()) return;
    CheckTimer->stop();
    Check();
}

void TUndoRecorder::Check() {
    const QString name = std::exchange(PendingName, QString());
    if (Restoring) return;
    Guarded(Errors, [&] {
        TSnapshot now = Capture();
        if (*now == *Last) return;
        TWorkChange change = FindChange(*Last, *now);
        auto* command = new TWorkCommand(*this, Last, now, change,
                                         name.isEmpty() ? std::optional(Gesture) : std::nullopt);
        command->setText(name.isEmpty() ? QString::fromStdString(ChangeName(change)) : name);
        Last = std::move(now);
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

void TUndoRecorder::Put(const TWorkSnapshot& Target, const TWorkChange& Change, bool Forward) {
    Guarded(Errors, [&] {
        Restoring = true;
        try {
            const int line = Selection.SelectedIndex();
            const int parameter = Parameters.CurrentIndex();
            Target.Restore(Graph.Series(), Parameters);
            const TPictureSettings& p = Target.Picture;
            Graph.SetGridStyle(p.GridStyle);
            Graph.SetNumbVert(p.NumbVert);
            Graph.SetNumbHoriz(p.NumbHoriz);
            Graph.SetColorBg(p.ColorBg);
            Graph.SetFracPartLen(p.FracPartLen);
            Graph.SetAutoFracPart(p.AutoFracPart);
            Graph.SetShowSpecialPoints(p.ShowSpecialPoints);
            Graph.SetShowBreaks(p.ShowBreaks);
            Graph.SetAntialiasing(p.Antialiasing);
            Graph.SetArea(Target.Area);
            // Parameter values and the decimals notify nobody.
            Graph.Redraw();
            Selection.SelectIndex(
                LineAfterRestore(Change, Forward, line, static_cast<int>(Target.Functions.size())));
            SelectParameterAfterRestore(Change.Parameter, parameter);
        } catch (...) {
            Restoring = false;
            Last = Capture();
            throw;
        }
        Restoring = false;
        Last = Capture();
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
    if (!edit || edit->isReadOnly()) return false;
    return undo ? !edit->isUndoAvailable() : !edit->isRedoAvailable();
}

bool TUndoRecorder::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        ++Gesture;
        break;
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent*>(Event)->isAutoRepeat()) ++Gesture;
        break;
    case QEvent::Wheel:
        if (!LastWheel.isValid() || LastWheel.elapsed() > WheelBurstMs) ++Gesture;
        LastWheel.start();
        break;
    case QEvent::Paint:
        // Edits that notify nobody (a t range, the decimals, parameter values) end in a redraw
        // of the graph, so one that no caller reported is still recorded.
        if (Watched == static_cast<QObject*>(&Graph)) MaybeChanged();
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
