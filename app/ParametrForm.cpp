/*
 * Runs the parameters tool window: a combo picks the parameter, two spin boxes set its range, a
 * slider sets its position and a line sets its expression. Each control's signal runs its handler
 * under Guarded with the error sink. The parameter list calls ParametersChanged through its
 * OnChange hook, which the destructor clears. Slider moves are recorded at once but applied to the
 * parameter's value at most once per screen frame by a single-shot timer. Handlers that change the
 * list first flush that pending position, so moves stay in order.
 */
#include "app/ParametrForm.h"

#include "app/Dialogs.h"
#include "graph/Graph.h"
#include "graph/model/Color.h"
#include "graph/model/Parameters.h"
#include "platform/qt/Font.h"
#include "platform/qt/SystemColors.h"
#include "widgets/ErrorBox.h"
#include "widgets/HintText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Blanks and control characters (everything up to the space) cut from both ends.
QString TrimBlanks(const QString& Text) {
    // For example, " a\t" gives "a"; an all-blank text gives an empty string, which
    // AddNewPrmBtnClick takes as no name.
    qsizetype first = 0, last = Text.size();
    while (first < last && Text[first].unicode() <= ' ')
        ++first;
    while (last > first && Text[last - 1].unicode() <= ' ')
        --last;
    return Text.mid(first, last - first);
}

// The frame rate assumed when the screen does not tell its own.
constexpr qreal DefaultRefreshRate = 60;

} // namespace

TParametrForm::TParametrForm(QWidget* Owner, TParameterList& Parameters, TGraph& Graph,
                             IErrorSink& Errors, IDialogs& Dialogs)
    : TToolWindow(Owner), Parameters(Parameters), Graph(Graph), Errors(Errors), Dialogs(Dialogs),
      PrmList(new QComboBox(this)), AddNewPrmBtn(new QToolButton(this)),
      DelPrmCurr(new QToolButton(this)), FlatGroupBox1(new QGroupBox(this)),
      lblFrom(new QLabel(FlatGroupBox1)), lblTo(new QLabel(FlatGroupBox1)),
      PrmFrom(new QSpinBox(FlatGroupBox1)), PrmTo(new QSpinBox(FlatGroupBox1)),
      PrmTrack(new QSlider(Qt::Horizontal, this)), Label1(new QLabel(this)),
      lblTrackPos(new QLabel(this)), PrmExpr(new QLineEdit(this)), FrameTimer(new QTimer(this)) {
    setWindowTitle(QStringLiteral("Параметры"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(CanvasRgb(clFormBg)));
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(TFont{QStringLiteral("Verdana"), 11}.QtFont());

    PrmList->setObjectName(QStringLiteral("PrmList"));
    PrmList->setPlaceholderText(QStringLiteral("Параметр"));
    ApplyHint(*PrmList, QStringLiteral("|Выберите нужный параметр"));

    AddNewPrmBtn->setObjectName(QStringLiteral("AddNewPrmBtn"));
    AddNewPrmBtn->setText(QStringLiteral("Доб."));
    ApplyHint(*AddNewPrmBtn, QStringLiteral("Добавить|Добавить новый параметр"));

    DelPrmCurr->setObjectName(QStringLiteral("DelPrmCurr"));
    DelPrmCurr->setText(QStringLiteral("Уд."));
    ApplyHint(*DelPrmCurr, QStringLiteral("Удалить|Удалить активный параметр"));

    FlatGroupBox1->setObjectName(QStringLiteral("FlatGroupBox1"));
    FlatGroupBox1->setTitle(QStringLiteral("Диапазон изменения"));
    lblFrom->setObjectName(QStringLiteral("lblFrom"));
    lblFrom->setText(QStringLiteral("от"));
    lblTo->setObjectName(QStringLiteral("lblTo"));
    lblTo->setText(QStringLiteral("до"));
    // Tag 0 is the lower bound and 1 the upper; PrmRangeChange and ApplyBound use the same
    // numbering.
    int tag = 0;
    for (QSpinBox* spin : {PrmFrom, PrmTo}) {
        spin->setObjectName(tag == 0 ? QStringLiteral("PrmFrom") : QStringLiteral("PrmTo"));
        spin->setProperty("Tag", tag);
        // The full int range, so any range stored in a parameter can be shown.
        spin->setRange(INT_MIN, INT_MAX);
        spin->setValue(0);
        // The tag is captured by value, so each box reports its own bound even though the loop
        // variable goes on changing.
        connect(spin, &QSpinBox::valueChanged, this, [this, tag](int Value) {
            Guarded(this->Errors, [&] { PrmRangeChange(tag, Value); });
        });
        ++tag;
    }

    // No tick marks: a range of billions would make the style draw billions of them.
    PrmTrack->setObjectName(QStringLiteral("PrmTrack"));
    // Starts empty; LoadControls sets the parameter's range.
    PrmTrack->setRange(0, 0);
    PrmTrack->setSingleStep(1);
    PrmTrack->setPageStep(2);
    PrmTrack->setTickPosition(QSlider::NoTicks);
    ApplyHint(*PrmTrack, QStringLiteral("|Передвигайте бегунок для изменения активного параметра"),
              false);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Выражение:"));

    lblTrackPos->setObjectName(QStringLiteral("lblTrackPos"));
    lblTrackPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ApplyHint(*lblTrackPos, QStringLiteral("Позиция бегунка|Текущая позиция бегунка"));

    PrmExpr->setObjectName(QStringLiteral("PrmExpr"));
    PrmExpr->setMaxLength(1 << 30); // the default would cut long expressions silently
    ApplyHint(*PrmExpr, QStringLiteral("|Введите выражение, нажмите Enter"), false);

    // A single-shot precise timer holds back the parameter update until the next frame is due.
    FrameTimer->setSingleShot(true);
    FrameTimer->setTimerType(Qt::PreciseTimer);
    connect(FrameTimer, &QTimer::timeout, this, [this] { ApplyPendingPosition(); });

    connect(PrmList, &QComboBox::activated, this,
            [this](int Index) { Guarded(this->Errors, [&] { PrmListClick(Index); }); });
    connect(AddNewPrmBtn, &QToolButton::clicked, this,
            [this] { Guarded(this->Errors, [&] { AddNewPrmBtnClick(); }); });
    connect(DelPrmCurr, &QToolButton::clicked, this,
            [this] { Guarded(this->Errors, [&] { DelPrmCurrClick(); }); });
    connect(PrmTrack, &QSlider::valueChanged, this,
            [this](int Position) { Guarded(this->Errors, [&] { PrmTrackChange(Position); }); });
    connect(PrmExpr, &QLineEdit::returnPressed, this,
            [this] { Guarded(this->Errors, [&] { PrmExprEnter(); }); });

    // Set only after the controls exist, because ParametersChanged fills PrmList; the destructor
    // clears it again.
    Parameters.OnChange = [this] { ParametersChanged(); };
    ParametersChanged();

    // Wide enough for both range boxes to show every number of their range whole.
    setMinimumWidth(std::max(MinClientWidth, 56 + 2 * PrmFrom->minimumSizeHint().width()));
    setFixedHeight(ClientHeight);
    resize(minimumWidth(), ClientHeight);
    LayOut();
}

TParametrForm::~TParametrForm() {
    Parameters.OnChange = nullptr;
}

void TParametrForm::resizeEvent(QResizeEvent* Event) {
    TToolWindow::resizeEvent(Event);
    LayOut();
}

// The controls follow the width of the window; their rows stay where they are.
void TParametrForm::LayOut() {
    // The geometry is never computed for less than the minimum width.
    const int W = std::max(width(), minimumWidth());
    PrmList->setGeometry(4, 4, W - 72, 22);
    AddNewPrmBtn->setGeometry(W - 66, 4, 30, 22);
    DelPrmCurr->setGeometry(W - 34, 4, 30, 22);

    const int groupWidth = W - 8;
    FlatGroupBox1->setGeometry(4, 30, groupWidth, 46);
    // For example, W = 300 gives a group of 292, spin boxes of 122, PrmFrom at 22, lblTo at 148,
    // and PrmTo at 164 ending at 286.
    const int spinWidth = (groupWidth - 48) / 2;
    lblFrom->setGeometry(6, 21, 16, 20);
    PrmFrom->setGeometry(22, 19, spinWidth, 22);
    lblTo->setGeometry(26 + spinWidth, 21, 16, 20);
    PrmTo->setGeometry(42 + spinWidth, 19, spinWidth, 22);

    PrmTrack->setGeometry(4, 80, W - 8, 24);
    // The position shown is always seen whole; the caption keeps the rest of the row, which is
    // all of it unless the number is among the longest.
    const int numberWidth = lblTrackPos->fontMetrics().horizontalAdvance(lblTrackPos->text()) + 2;
    // For example, with W = 300, a caption of 80 and a number of 30, the position gets 210 from x
    // 86 and the caption keeps 80; a number 250 wide leaves the caption 40.
    const int positionWidth =
        std::min(std::max(W - 10 - Label1->sizeHint().width(), numberWidth), W - 8);
    lblTrackPos->setGeometry(W - 4 - positionWidth, 106, positionWidth, 16);
    Label1->setGeometry(4, 106, std::max(W - 10 - positionWidth, 0), 16);
    PrmExpr->setGeometry(4, 124, W - 8, 22);
}

void TParametrForm::ParametersChanged() {
    // The combo's signals are blocked so that rebuilding or reselecting it does not reach any
    // handler.
    QSignalBlocker blocker(PrmList);
    const int count = Parameters.Count();
    // The items are rebuilt only when the count differs; with an equal count only the texts that
    // changed are replaced.
    if (PrmList->count() != count) {
        PrmList->clear();
        for (int i = 0; i < count; ++i)
            PrmList->addItem(QString::fromStdString(Parameters.EntryText(i)));
    } else {
        for (int i = 0; i < count; ++i) {
            const QString text = QString::fromStdString(Parameters.EntryText(i));
            if (PrmList->itemText(i) != text) PrmList->setItemText(i, text);
        }
    }
    // A CurrentIndex() of -1 selects no item, so the placeholder is shown.
    PrmList->setCurrentIndex(Parameters.CurrentIndex());
}

void TParametrForm::LoadControls(int Index) {
    const TParametr& param = Parameters.Item(Index);
    // With these signals blocked, filling the controls does not run PrmRangeChange or
    // PrmTrackChange, which would write back to the parameter.
    const QSignalBlocker listBlocker(PrmList), fromBlocker(PrmFrom), toBlocker(PrmTo),
        trackBlocker(PrmTrack);
    PrmList->setCurrentIndex(Index);
    PrmFrom->setValue(param.From);
    PrmTo->setValue(param.To);
    // A valid range is shown as it is, whatever the slider showed before; of an inverted one
    // the bounds are tried one after the other as if typed.
    if (param.From <= param.To) {
        PrmTrack->setRange(param.From, param.To);
    } else {
        // For example, From 10 and To 5 with a slider of 0..8: ApplyBound(0, 10) is refused
        // because 10 > 8, then ApplyBound(1, 5) gives 0..5.
        ApplyBound(0, param.From);
        ApplyBound(1, param.To);
    }
    // setValue clamps to the range, so the label reads the value back from the slider rather than
    // taking param.Position.
    PrmTrack->setValue(param.Position);
    PrmExpr->setText(QString::fromStdString(param.Expression));
    lblTrackPos->setText(QString::number(PrmTrack->value()));
    LayOut();
}

void TParametrForm::PrmListClick(int Index) {
    // The pending move of the old parameter is flushed before the new parameter is shown and
    // selected in the list.
    ApplyPendingPosition();
    LoadControls(Index);
    Parameters.Select(Index);
}

void TParametrForm::AddNewPrmBtnClick() {
    ApplyPendingPosition();
    const QString defaultName = QStringLiteral("a");
    // A cancelled box answers with its default text, so cancelling selects a.
    const QString name =
        TrimBlanks(Dialogs
                       .InputBox(QStringLiteral("Новый параметр"),
                                 QStringLiteral("Имя нового параметра"), defaultName)
                       .value_or(defaultName));
    // An empty or all-blank name adds nothing.
    if (name.isEmpty()) return;
    AddParameterByName(name.toStdString());
}

void TParametrForm::AddParameterByName(const std::string& Name) {
    Guarded(Errors, [&] {
        ApplyPendingPosition();
        const int index = Parameters.AddParameterByName(Name);
        // A negative index from the list leaves the form as it is.
        if (index >= 0) PrmListClick(index);
    });
}

void TParametrForm::DelPrmCurrClick() {
    ApplyPendingPosition();
    // The count is taken before deleting, so the controls are reloaded only when a parameter was
    // actually removed and another is still selected.
    const int count = Parameters.Count();
    // Deleting selects the neighbour; a stored expression of it that does not build is
    // reported, and the neighbour is shown all the same.
    Guarded(Errors, [&] { Parameters.DeleteCurrent(); });
    if (Parameters.Count() != count && Parameters.CurrentIndex() >= 0)
        LoadControls(Parameters.CurrentIndex());
}

void TParametrForm::PrmRangeChange(int Tag, int Value) {
    const int index = Parameters.CurrentIndex();
    if (index < 0) return;
    ApplyPendingPosition();
    const TParametr& param = Parameters.Item(index);
    // Only the bound this box holds changes, and the other comes from the stored parameter; for
    // example, Tag 1 with 20 and a stored From of 0 gives SetRange(index, 0, 20).
    Parameters.SetRange(index, Tag == 0 ? Value : param.From, Tag == 0 ? param.To : Value);
    ApplyBound(Tag, Value);
}

void TParametrForm::ApplyBound(int Tag, int Value) {
    // The slider keeps its position within its bounds; when it has to move, PrmTrackChange
    // computes the new value (unless the caller blocks it).
    if (Tag == 0) {
        // A bound that would cross the other is not applied to the slider: with 0..10, a new
        // minimum of 15 leaves the slider at 0..10.
        if (Value <= PrmTrack->maximum()) PrmTrack->setMinimum(Value);
    } else {
        if (Value >= PrmTrack->minimum()) PrmTrack->setMaximum(Value);
    }
}

void TParametrForm::PrmTrackChange(int Position) {
    const int index = Parameters.CurrentIndex();
    if (index < 0) return;
    lblTrackPos->setText(QString::number(Position));
    // The number's width changes with the position, and LayOut sizes the label to it.
    LayOut();
    // The record follows at once (a list saved now keeps it); the value waits for its frame.
    Parameters.StorePosition(index, Position);
    PendingPosition = Position;
    // While the timer runs, later moves only replace PendingPosition, so each frame applies only
    // the latest one.
    if (FrameTimer->isActive()) return;
    qint64 delay = 0;
    // For example, at 60 Hz the interval is 17 ms, so a move 5 ms after the last applied frame
    // waits 12 ms; before any frame the delay is 0 and the timer fires on the next pass of the
    // event loop.
    if (LastFrame.isValid()) delay = std::max<qint64>(0, FrameInterval() - LastFrame.elapsed());
    FrameTimer->start(static_cast<int>(delay));
}

void TParametrForm::ApplyPendingPosition() {
    // Stopping the timer first means a flush from another handler cancels the scheduled one, so no
    // position is applied twice.
    FrameTimer->stop();
    if (!PendingPosition) return;
    const int position = *PendingPosition;
    PendingPosition.reset();
    // LastFrame restarts at each applied position, which paces the next move.
    LastFrame.start();
    Guarded(Errors, [&] { Parameters.SetPosition(position); });
}

void TParametrForm::ShowSelectedParameter() {
    FrameTimer->stop();
    // An unapplied move is dropped here, not applied.
    PendingPosition.reset();
    ParametersChanged();
    if (Parameters.CurrentIndex() >= 0)
        Guarded(Errors, [&] { LoadControls(Parameters.CurrentIndex()); });
}

int TParametrForm::FrameInterval() const {
    const QScreen* screen = Graph.screen();
    qreal rate = screen ? screen->refreshRate() : DefaultRefreshRate;
    // A missing screen or a rate below 1, including 0 and NaN, falls back to 60; 1000 / 60 rounds
    // up to 17 ms.
    if (!(rate >= 1)) rate = DefaultRefreshRate;
    return static_cast<int>(std::ceil(1000 / rate));
}

void TParametrForm::PrmExprEnter() {
    // Without a current parameter, Enter does nothing; otherwise the whole text of PrmExpr becomes
    // the expression.
    if (!Parameters.Current()) return;
    ApplyPendingPosition();
    Parameters.SetExpression(PrmExpr->text().toStdString());
}
