/*
 * Shows the function selected in the list in a tool window, on one of two panels. An ordinary
 * function shows its formula and its derivative of a chosen order; a parametric curve shows its
 * caption, its two formulas, its range of t and its point count. Enter in an edit, or any change
 * in a range box, writes back into the selected function of the graph's series. A derivative
 * service computes the box's derivative and posts the result back, while the tangent and
 * derivative-curve buttons add new functions to the series at once. A table of anchors keeps the
 * controls laid out for a 468-pixel client width, moving or stretching them as the window widens.
 */
#include "app/FuncInfoForm.h"

#include "app/Dialogs.h"
#include "app/ToolLinks.h"
#include "app/model/DerivativeService.h"
#include "deriv/Derivative.h"
#include "expr/TreeParser.h"
#include "graph/FormulaFaults.h"
#include "graph/Graph.h"
#include "graph/QueuedPost.h"
#include "graph/model/Series.h"
#include "platform/qt/Font.h"
#include "platform/qt/SystemColors.h"
#include "widgets/ErrorBox.h"
#include "widgets/FloatSpinEdit.h"
#include "widgets/HintText.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <utility>

// Both are shown in information boxes; NoDerivativeCurveMessage is followed by a newline and the
// reason.
const char* const TFuncInfoForm::NoTangentMessage =
    "Невозможно построить касательную: производная не найдена.";
const char* const TFuncInfoForm::NoDerivativeCurveMessage =
    "Невозможно построить график производной:";

namespace {

// The client width the controls' positions are given for; wider windows move or stretch the
// anchored ones by the difference.
constexpr int DesignWidth = 468;
// The starting width is 8 more than the design client width. ClientHeight is both the minimum and
// the maximum height, so the window only resizes in width.
constexpr int OuterWidth = 476;
constexpr int ClientHeight = 68;
// The derivative box's hint while it shows a derivative.
const char* const DerivativeHint = "|Производная выделенной функции";

// The longest derivative the box shows whole: laying out a line edit's text takes about half a
// microsecond per character, and derivatives of high orders reach megabytes.
constexpr int MaxShownDerivative = 65536;

// Every edit and number box uses this font, so formulas look the same on both panels.
QFont EditFont() {
    return TFont{QStringLiteral("Verdana"), 11}.QtFont();
}

// A parabola with its tangent line, for the tangent button.
QIcon TangentIcon() {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath curve;
    curve.moveTo(1, 2);
    // The control point at (8,26) puts the curve's lowest point at y = 0.25·2 + 0.5·26 + 0.25·2 =
    // 14. The red line at y 14 therefore touches the curve at x 8, where the dot is drawn.
    curve.quadTo(8, 26, 15, 2);
    painter.setPen(QPen(QColor(0, 0, 160), 1.5));
    painter.drawPath(curve);
    painter.setPen(QPen(QColor(200, 0, 0), 1.5));
    painter.drawLine(QPointF(1, 14), QPointF(15, 14));
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(8, 14), 1.8, 1.8);
    return QIcon(picture);
}

QLabel* MakeLabel(QWidget* Parent, const QString& Text, QPoint At, bool Bold = false) {
    auto* label = new QLabel(Text, Parent);
    // Only bold labels get their own font; the others take the panel's.
    if (Bold) label->setFont(TFont{QStringLiteral("Verdana"), 13, 0, true}.QtFont());
    // The label is sized to its text before it is placed, so callers can read its real width, as
    // the order caption does.
    label->adjustSize();
    label->move(At);
    return label;
}

} // namespace

TFuncInfoForm::TFuncInfoForm(QWidget* Owner, TGraph& Graph, IFunctionSelection& Selection,
                             IParameterPicker& Picker, IErrorSink& Errors, IDialogs& Dialogs)
    : TToolWindow(Owner), Graph(Graph), Selection(Selection), Picker(Picker), Errors(Errors),
      Dialogs(Dialogs), pnlUsualFunc(new QWidget(this)), pnlParamFunc(new QWidget(this)),
      TangentDerivative(std::make_unique<TDerivative>()) {
    setObjectName(QStringLiteral("FuncInfoForm"));
    setWindowTitle(QStringLiteral("Информация о функции"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, CanvasRgb(clFormBg));
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(TFont{QStringLiteral("MS Sans Serif"), 11}.QtFont());
    pnlUsualFunc->setObjectName(QStringLiteral("pnlUsualFunc"));
    pnlParamFunc->setObjectName(QStringLiteral("pnlParamFunc"));
    CreateUsualPanel();
    CreateParamPanel();
    // The ordinary panel starts visible; ShowFunctionInfo and ShowNoFunction choose the panel from
    // then on.
    pnlParamFunc->hide();

    // Resizable in width only, never narrower than the controls' design. The width is the
    // design outer one; the window's placement takes the frame off and keeps it at least as
    // wide outside.
    setMinimumWidth(DesignWidth);
    setMinimumHeight(ClientHeight);
    setMaximumHeight(ClientHeight);
    resize(OuterWidth, ClientHeight);
    move(-1, 503);

    // The service gets a post bound to this window to deliver its results. ShowDerivative runs
    // inside Guarded with the error sink, and it rethrows a failed result's exception there.
    Derivatives = std::make_unique<TDerivativeService>(
        MakeQueuedPost(*this), [this](const TDerivativeResult& Result) {
            Guarded(this->Errors, [&] { ShowDerivative(Result); });
        });
    // A change of the graph's parameters causes a new derivative only when the set of names really
    // differs; see ParameterNamesChanged.
    connect(&Graph, &TGraph::ParametersChanged, this,
            [this] { Guarded(this->Errors, [&] { ParameterNamesChanged(); }); });
}

void TFuncInfoForm::ParameterNamesChanged() {
    // The names become one key, each followed by ';'; names a and b give "a;b;". An unchanged key
    // requests nothing.
    std::string names;
    for (const auto& entry : Graph.Parser().Builder.Variables)
        names += entry.first + ';';
    if (names == KnownNames) return;
    KnownNames = std::move(names);
    // Parametric curves have no derivative box, so nothing is requested for them.
    if (!HasSelection() || Selected().Parametric()) return;
    RequestDerivative(Selected().Prepared(), seDerOrder->value());
}

TFuncInfoForm::~TFuncInfoForm() {
    // The worker goes first: no result reaches the controls while they are destroyed.
    Derivatives.reset();
}

// Tag picks the field that Enter stores in EditXKeyDown. The event filter brings key presses and
// copying to eventFilter. Every edit stretches with the window.
QLineEdit* TFuncInfoForm::MakeEdit(QWidget* Panel, const char* Name, int Tag, QRect Geometry,
                                   const char* Hint, bool ShowTip) {
    auto* edit = new QLineEdit(Panel);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setProperty("Tag", Tag);
    edit->setFont(EditFont());
    // Qt's default limit is 32767 characters; raising it keeps long formulas and derivatives
    // whole.
    edit->setMaxLength(1 << 30);
    edit->setGeometry(Geometry);
    ApplyHint(*edit, QString::fromUtf8(Hint), ShowTip);
    edit->installEventFilter(this);
    Anchor(edit, true);
    return edit;
}

// Records the control's design left edge and width. It must be called after the control's geometry
// is set, because resizeEvent offsets from these values.
void TFuncInfoForm::Anchor(QWidget* Control, bool Stretch) {
    Anchors.push_back({Control, Control->x(), Control->width(), Stretch});
}

void TFuncInfoForm::CreateUsualPanel() {
    QWidget* panel = pnlUsualFunc;
    MakeLabel(panel, QStringLiteral("y="), {11, 3}, true);
    MakeLabel(panel, QStringLiteral("y'="), {8, 27}, true);
    EditFunc =
        MakeEdit(panel, "EditFunc", 3, {32, 2, 377, 19}, "|Введите функцию, нажмите Enter", false);
    // The derivative can be selected and copied; Enter does nothing here.
    EditDer = MakeEdit(panel, "EditDer", 0, {32, 26, 377, 19}, DerivativeHint, false);
    // The box stays selectable and copyable. eventFilter copies the whole derivative when the
    // shown text is cut.
    EditDer->setReadOnly(true);

    btnMakeTangent = new QToolButton(panel);
    btnMakeTangent->setObjectName(QStringLiteral("btnMakeTangent"));
    btnMakeTangent->setAutoRaise(true);
    btnMakeTangent->setIcon(TangentIcon());
    btnMakeTangent->setGeometry(430, 2, 20, 20);
    ApplyHint(*btnMakeTangent,
              QStringLiteral("Касательная|Построить касательную выделенной функции (в т. x0)"));
    Anchor(btnMakeTangent, false);
    connect(btnMakeTangent, &QToolButton::clicked, this,
            [this] { Guarded(Errors, [&] { btnMakeTangentClick(); }); });

    btnMakeDerivative = new QToolButton(panel);
    btnMakeDerivative->setObjectName(QStringLiteral("btnMakeDerivative"));
    btnMakeDerivative->setAutoRaise(true);
    btnMakeDerivative->setIcon(QIcon(QStringLiteral(":/icons/derivative.svg")));
    btnMakeDerivative->setGeometry(410, 2, 20, 20);
    ApplyHint(*btnMakeDerivative,
              QStringLiteral("Производная|Построить график производной выбранного порядка"));
    Anchor(btnMakeDerivative, false);
    connect(btnMakeDerivative, &QToolButton::clicked, this,
            [this] { Guarded(Errors, [&] { btnMakeDerivativeClick(); }); });

    // The caption ends no further right than the order box, however wide the font draws it.
    QLabel* order = MakeLabel(panel, QStringLiteral("Порядок"), {416, 44});
    order->setObjectName(QStringLiteral("Label3"));
    // The caption's right edge is held to the order box's right edge, 419 + 47 = 466. A caption
    // drawn 60 wide moves from 416 to 406.
    order->move(std::min(order->x(), 419 + 47 - order->width()), order->y());
    Anchor(order, false);

    seDerOrder = new QSpinBox(panel);
    seDerOrder->setObjectName(QStringLiteral("seDerOrder"));
    // Orders start at 1; each change requests the derivative again through seDerOrderChange.
    seDerOrder->setRange(1, INT_MAX);
    seDerOrder->setValue(1);
    seDerOrder->setGeometry(419, 26, 47, 20);
    ApplyHint(*seDerOrder, QStringLiteral("|Порядок производной"));
    Anchor(seDerOrder, false);
    connect(seDerOrder, &QSpinBox::valueChanged, this,
            [this] { Guarded(Errors, [&] { seDerOrderChange(); }); });

    cbUseSimplify = new QCheckBox(QStringLiteral("Дополнительное упрощение"), panel);
    cbUseSimplify->setObjectName(QStringLiteral("cbUseSimplify"));
    cbUseSimplify->setGeometry(32, 48, 201, 17);
    ApplyHint(
        *cbUseSimplify,
        QStringLiteral("|Включить/отключить дополнительное упрощение полученной производной"));
    // clicked: the state taken when the mouse button is released over the box (or by the key).
    connect(cbUseSimplify, &QCheckBox::clicked, this,
            [this](bool Checked) { Guarded(Errors, [&] { cbUseSimplifyMouseUp(Checked); }); });
}

void TFuncInfoForm::CreateParamPanel() {
    QWidget* panel = pnlParamFunc;
    EditCaption = MakeEdit(panel, "EditCaption", 0, {8, 2, 177, 19},
                           "|Название параметрической функции", true);
    MakeLabel(panel, QStringLiteral("x="), {8, 24});
    MakeLabel(panel, QStringLiteral("y="), {8, 48});
    EditX = MakeEdit(panel, "EditX", 1, {32, 24, 153, 19},
                     "|Уравнение абсциссы (от 't'). Введите уравнение, нажмите Enter", true);
    EditY = MakeEdit(panel, "EditY", 2, {32, 46, 153, 19},
                     "|Уравнение ординаты (от 't'). Введите уравнение, нажмите Enter", true);

    FlatGroupBox1 = new QGroupBox(QStringLiteral("Диапазон изменения"), panel);
    FlatGroupBox1->setGeometry(192, 0, 145, 65);
    Anchor(FlatGroupBox1, false);
    MakeLabel(FlatGroupBox1, QStringLiteral("от"), {8, 20});
    MakeLabel(FlatGroupBox1, QStringLiteral("до"), {8, 42});
    // Tag 0 is the start of t and Tag 1 its end; RangeFromChange stores the box the tag names. The
    // point count box uses tag 2.
    auto makeRange = [&](const char* Name, int Tag, int Top) {
        auto* range = new TFloatSpinEdit(FlatGroupBox1);
        range->setObjectName(QString::fromLatin1(Name));
        range->setProperty("Tag", Tag);
        range->setFont(EditFont());
        range->setGeometry(28, Top, 109, 20);
        connect(range, &TFloatSpinEdit::ValueChanged, this,
                [this, Tag] { Guarded(Errors, [&] { RangeFromChange(Tag); }); });
        return range;
    };
    RangeFrom = makeRange("RangeFrom", 0, 17);
    RangeTo = makeRange("RangeTo", 1, 40);

    FlatGroupBox2 = new QGroupBox(QStringLiteral("Дискретизация"), panel);
    FlatGroupBox2->setGeometry(344, 1, 121, 48);
    Anchor(FlatGroupBox2, false);
    seDigitiz = new QSpinBox(FlatGroupBox2);
    seDigitiz->setObjectName(QStringLiteral("seDigitiz"));
    seDigitiz->setProperty("Tag", 2);
    // The box never goes below 2 points, although a stored count may be lower; see
    // ShowFunctionInfo.
    seDigitiz->setRange(2, INT_MAX);
    seDigitiz->setValue(2);
    seDigitiz->setFont(EditFont());
    seDigitiz->setGeometry(8, 20, 105, 20);
    ApplyHint(*seDigitiz, QStringLiteral("|Число точек дискретизации"));
    connect(seDigitiz, &QSpinBox::valueChanged, this,
            [this] { Guarded(Errors, [&] { RangeFromChange(2); }); });

    // The derivative curve's button in its place on this panel, saying why it does nothing.
    btnDerivativeParam = new QToolButton(panel);
    btnDerivativeParam->setObjectName(QStringLiteral("btnMakeDerivativeParam"));
    btnDerivativeParam->setAutoRaise(true);
    btnDerivativeParam->setIcon(QIcon(QStringLiteral(":/icons/derivative.svg")));
    btnDerivativeParam->setGeometry(446, 49, 19, 19);
    // Kept disabled; its hint tells why parametric curves get no derivative curve.
    btnDerivativeParam->setEnabled(false);
    ApplyHint(*btnDerivativeParam,
              QStringLiteral("Производная: только для функций y = f(x)|График производной "
                             "строится для обычных функций y = f(x), не для параметрических "
                             "кривых"));
    Anchor(btnDerivativeParam, false);
}

void TFuncInfoForm::resizeEvent(QResizeEvent* Event) {
    TToolWindow::resizeEvent(Event);
    pnlUsualFunc->setGeometry(rect());
    pnlParamFunc->setGeometry(rect());
    // dx is the widening beyond the design. At width 568, dx is 100: the 377-wide edits become 477
    // wide and the tangent button moves from 430 to 530. Stretched widths never go below 0.
    const int dx = width() - DesignWidth;
    for (const TAnchor& a : Anchors) {
        if (a.Stretch)
            a.Control->resize(std::max(0, a.Width + dx), a.Control->height());
        else
            a.Control->move(a.Left + dx, a.Control->y());
    }
}

bool TFuncInfoForm::eventFilter(QObject* Watched, QEvent* Event) {
    const bool keyPress = Event->type() == QEvent::KeyPress;
    // The derivative box's events never take the Enter branch below, although that box also has
    // tag 0.
    if (Watched == EditDer) {
        // A derivative shown cut is copied whole; the box takes no other command.
        auto* key = static_cast<QKeyEvent*>(Event);
        // ShortcutOverride must be accepted as well, so the copy key reaches the box as a key
        // press and not as a shortcut. A box that is not cut copies its own selection as usual.
        const bool copy = (keyPress || Event->type() == QEvent::ShortcutOverride) &&
                          key->matches(QKeySequence::Copy);
        if (copy && DerivativeCut) {
            if (keyPress) QGuiApplication::clipboard()->setText(ShownDerivative);
            Event->accept();
            return true;
        }
    } else if (keyPress) {
        auto* edit = qobject_cast<QLineEdit*>(Watched);
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (edit) Guarded(Errors, [&] { EditXKeyDown(*edit, key); });
    }
    // The event is never consumed here except for the copy, so edits still get their keys after
    // Enter is handled.
    return TToolWindow::eventFilter(Watched, Event);
}

bool TFuncInfoForm::DerivativePending() const {
    return Derivatives->Busy();
}

bool TFuncInfoForm::HasSelection() const {
    return Selection.SelectedIndex() >= 0;
}

// Requires a selected index of 0 or more; see HasSelection.
TFunction& TFuncInfoForm::Selected() const {
    return Graph.Series().GetItem(Selection.SelectedIndex());
}

void TFuncInfoForm::ShowFunctionInfo(bool Parametric) {
    Guarded(Errors, [&] {
        // Each showing first invalidates the service's pending work, since a new function replaces
        // the one the box was for.
        Derivatives->Invalidate();
        pnlParamFunc->setVisible(Parametric);
        pnlUsualFunc->setVisible(!Parametric);
        TFunction& object = Selected();
        if (Parametric) {
            EditCaption->setText(QString::fromStdString(object.Caption()));
            EditX->setText(QString::fromStdString(object.Formula()));
            EditY->setText(QString::fromStdString(object.FormulaY()));
            // Shown, not stored back: a point count below 2 stays in the object as it is. A box
            // that holds the value already keeps its text, so a number being typed stays as
            // typed when storing it shows this window again.
            const QSignalBlocker from(RangeFrom), to(RangeTo), steps(seDigitiz);
            const TParamFunc& range = object.ParamFunc();
            if (RangeFrom->Value() != range.MinT) RangeFrom->SetValue(range.MinT);
            if (RangeTo->Value() != range.MaxT) RangeTo->SetValue(range.MaxT);
            if (seDigitiz->value() != range.PointCount) seDigitiz->setValue(range.PointCount);
            return;
        }
        EditFunc->setText(QString::fromStdString(object.Formula()));
        const std::string prepared = object.Prepared();
        // The tangent button differentiates this prepared formula, not the displayed one.
        TangentDerivative->SourceFormula = prepared;
        {
            // Blocked so that resetting the order to 1 does not start a second request through
            // seDerOrderChange alongside the one below.
            const QSignalBlocker blocker(seDerOrder);
            seDerOrder->setValue(1);
        }
        RequestDerivative(prepared, 1);
    });
}

void TFuncInfoForm::EditXKeyDown(QLineEdit& Sender, int Key) {
    // Only Enter stores. Tags 1 and 3 both set formula 0 (a curve's x, or an ordinary function's
    // y), tag 2 sets a curve's y, and tag 0 sets the caption.
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
    // The text is read first: storing it rebuilds the list, which shows this window again.
    const std::string text = Sender.text().toStdString();
    const int tag = Sender.property("Tag").toInt();
    TFunction& object = Selected();
    switch (tag) {
    case 0:
        object.SetCaption(text);
        break;
    case 1:
        object.SetFormula(0, text);
        break;
    case 2:
        object.SetFormula(1, text);
        break;
    case 3:
        object.SetFormula(0, text);
        break;
    default:
        return;
    }
}

// Range boxes store at every change, with no Enter needed.
void TFuncInfoForm::RangeFromChange(int Tag) {
    TFunction& object = Selected();
    switch (Tag) {
    case 0:
        object.SetMinT(RangeFrom->Value());
        break;
    case 1:
        object.SetMaxT(RangeTo->Value());
        break;
    case 2:
        object.SetPointCount(seDigitiz->value());
        break;
    default:
        break;
    }
}

void TFuncInfoForm::seDerOrderChange() {
    if (!HasSelection()) return;
    RequestDerivative(Selected().Prepared(), seDerOrder->value());
}

void TFuncInfoForm::cbUseSimplifyMouseUp(bool Checked) {
    UseSimplify = Checked;
    seDerOrderChange();
}

// An empty text means the function was built.
std::string TFuncInfoForm::WhyNotBuilt(const TFunction& F) const {
    // The graph's evaluator knows the parameters; it sets its text again before it draws.
    return ::WhyNotBuilt(Graph.Parser(), F.Prepared(), F.Formula());
}

void TFuncInfoForm::RequestDerivative(const std::string& Formula, int Order) {
    TDerivativeRequest request{Formula, Order, UseSimplify};
    // The build error goes along only when a function is selected.
    if (HasSelection()) request.BuildError = WhyNotBuilt(Selected());
    // Request returns true for a request it answers at once; otherwise the box is cleared and
    // shows a placeholder until ShowDerivative fills it.
    if (Derivatives->Request(std::move(request))) return;
    // Not ready at once: the box says so until the result arrives.
    EditDer->clear();
    DerivativeCut = false;
    EditDer->setPlaceholderText(QStringLiteral("вычисляется…"));
}

void TFuncInfoForm::ShowDerivative(const TDerivativeResult& Result) {
    if (!Result.Error) ShownDerivative = QString::fromStdString(Result.Text);
    // The error keeps the derivative shown before.
    const bool cut = ShownDerivative.size() > MaxShownDerivative;
    DerivativeCut = cut;
    EditDer->setText(cut ? ShownDerivative.left(MaxShownDerivative) + QStringLiteral("…")
                         : ShownDerivative);
    EditDer->setToolTip(cut ? QStringLiteral("Показаны первые %1 из %2 символов производной; "
                                             "Ctrl+C копирует её целиком")
                                  .arg(MaxShownDerivative)
                                  .arg(ShownDerivative.size())
                            : QString());
    ExplainDerivative(Result);
    // The cursor goes to the start, so the formula's beginning is what shows.
    EditDer->setCursorPosition(0);
    // The exception is rethrown only after the box is updated, so DerivativeShown is emitted for
    // successful results only.
    if (Result.Error) std::rethrow_exception(Result.Error);
    emit DerivativeShown();
}

void TFuncInfoForm::ExplainDerivative(const TDerivativeResult& Result) {
    if (Result.Error) return; // the derivative shown before stays, and so do its hints
    // An empty reason means the derivative was found. FailureHinted remembers that a failure's
    // status line was shown, so the next success sends one empty status tip to clear it and sends
    // nothing after that.
    const std::string why = FailureText(Result.Failure, Result.Reason);
    QString line;
    if (why.empty()) {
        EditDer->setStatusTip(LongHint(QString::fromUtf8(DerivativeHint)));
        if (!std::exchange(FailureHinted, false)) return;
    } else {
        // A failure's reason replaces the tool tip ShowDerivative set just before.
        EditDer->setToolTip(QString::fromStdString(why));
        line = QString::fromStdString(OneLine("Производная не найдена. " + why));
        EditDer->setStatusTip(line);
        FailureHinted = true;
    }
    if (!isVisible()) return;
    // The line is sent from the box as a status tip event, like a hover's, so the status line
    // changes without the mouse moving. An empty line clears it.
    QStatusTipEvent tip(line);
    QCoreApplication::sendEvent(EditDer, &tip);
}

void TFuncInfoForm::btnMakeTangentClick() {
    if (!HasSelection()) return;
    // The index is kept, so the source function is selected again after the tangent is added.
    const int index = Selection.SelectedIndex();
    if (const std::string why = WhyNotBuilt(Selected()); !why.empty()) {
        Dialogs.Inform(*this, QStringLiteral("Касательная"),
                       QStringLiteral("Невозможно построить касательную.\n") +
                           QString::fromStdString(FailureText(dfNotBuilt, why)));
        return;
    }
    Picker.AddParameterByName("x0");
    // The tangent takes its source function's colour.
    const TColor color = Graph.Series().GetItem(index).Color();
    TangentDerivative->UseSimplify = UseSimplify;
    const std::string tangent = TangentDerivative->Tangent();
    // A marker in the text means the derivative was not found, so no tangent is added.
    if (tangent.find(DerivativeErrorMarker) != std::string::npos) {
        Dialogs.Inform(*this, QStringLiteral("Касательная"), QString::fromUtf8(NoTangentMessage));
        return;
    }
    AddFunction(Graph.Series(), tangent, color);
    Selection.SelectIndex(index);
}

void TFuncInfoForm::ShowNoFunction() {
    // Returns every box to its empty state; the order is reset to 1 with signals blocked, so no
    // derivative is requested.
    Derivatives->Invalidate();
    pnlParamFunc->setVisible(false);
    pnlUsualFunc->setVisible(true);
    for (QLineEdit* edit : {EditFunc, EditDer, EditCaption, EditX, EditY})
        edit->clear();
    EditDer->setPlaceholderText(QString());
    EditDer->setToolTip(QString());
    ShownDerivative.clear();
    DerivativeCut = false;
    TangentDerivative->SourceFormula.clear();
    const QSignalBlocker blocker(seDerOrder);
    seDerOrder->setValue(1);
}

void TFuncInfoForm::btnMakeDerivativeClick() {
    if (!HasSelection()) return;
    const int index = Selection.SelectedIndex();
    const TFunction& source = Selected();
    // Parametric curves are ignored; their button on the other panel is disabled.
    if (source.Parametric()) return;
    TDerivativeRequest request{source.Prepared(), seDerOrder->value(), UseSimplify};
    request.BuildError = WhyNotBuilt(source);
    // The same work as the derivative box's, on this thread: bounded by MaxDeriveWork.
    TDerivative derivative;
    const TDeriveResult result = ComputeDerivative(derivative, request);
    // An empty text with no failure means there is no formula, which is reported as "Функция не
    // задана".
    if (result.Failed() || result.Text.empty()) {
        const std::string why = result.Failed() ? FailureText(result.Failure, result.Reason)
                                                : std::string("Функция не задана");
        Dialogs.Inform(*this, QStringLiteral("Производная"),
                       QString::fromUtf8(NoDerivativeCurveMessage) + QStringLiteral("\n") +
                           QString::fromStdString(why));
        return;
    }
    // The display form is a formula the program reads back as it is (names in any case, the
    // user's decimal separator), so the list holds the text the box shows.
    AddFunction(Graph.Series(), result.Text, Selection.NextColor());
    Selection.SelectIndex(index);
}
