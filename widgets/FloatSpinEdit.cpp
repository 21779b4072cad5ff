/*
 * A QAbstractSpinBox that stores a long double. Typed text is parsed by ParseRealEitherSeparator
 * and stored only when it is finite and differs from the stored value. Steps add the increment
 * times the step count. Text that is not a number is replaced by the stored value's text on fixup
 * or focus loss. FitText shrinks the edit's font for a text too wide to show; it reruns on every
 * text change, resize, font change and style change.
 */
#include "widgets/FloatSpinEdit.h"

#include "platform/core/DecimalSeparator.h"
#include "platform/core/NumberText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <cmath>

namespace {

bool ParseValue(const QString& Text, long double& Value) {
    // The text is trimmed first, so surrounding spaces still parse. Infinities and NaN count as no
    // number.
    return ParseRealEitherSeparator(Text.trimmed().toStdString(), Value) && std::isfinite(Value);
}

// The longest text a value can have: sign, nine digits, separator, exponent of four digits.
QString WidestText() {
    return QStringLiteral("-8") + QChar(DecimalSeparator()) + QStringLiteral("88888888E-4888");
}

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int LineEditMargin = 2;

} // namespace

TFloatSpinEdit::TFloatSpinEdit(QWidget* Parent) : QAbstractSpinBox(Parent) {
    ShowValue();
    // textEdited fires only on user edits, so text put in by ShowValue never re-enters TextEdited.
    // textChanged fires for both, so every new text is refitted.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TFloatSpinEdit::TextEdited);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TFloatSpinEdit::FitText);
}

QString TFloatSpinEdit::TextOfValue(long double Value) {
    return QString::fromStdString(FormatGeneral(Value, 9, DecimalSeparator()));
}

void TFloatSpinEdit::SetValue(long double Value) {
    const bool changed = Value != FValue;
    FValue = Value;
    ShowValue();
    if (changed) emit ValueChanged();
}

void TFloatSpinEdit::stepBy(int Steps) {
    // Example: value 2.5, increment 0.1, Steps -3 gives about 2.2. With an increment of 0,
    // SetValue sees no change and emits nothing.
    SetValue(FValue + FIncrement * Steps);
    selectAll();
}

QAbstractSpinBox::StepEnabled TFloatSpinEdit::stepEnabled() const {
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

QValidator::State TFloatSpinEdit::validate(QString& Input, int&) const {
    long double value = 0;
    // Never Invalid: unparsable text stays editable as Intermediate until fixup or focus loss
    // restores the stored value's text.
    return ParseValue(Input, value) ? QValidator::Acceptable : QValidator::Intermediate;
}

void TFloatSpinEdit::fixup(QString& Input) const {
    long double value = 0;
    if (!ParseValue(Input, value)) Input = TextOfValue(FValue);
}

void TFloatSpinEdit::focusOutEvent(QFocusEvent* Event) {
    long double value = 0;
    if (!ParseValue(text(), value)) ShowValue();
    QAbstractSpinBox::focusOutEvent(Event);
}

void TFloatSpinEdit::TextEdited(const QString& Text) {
    long double value = 0;
    // Retyping the stored value in another form emits nothing and leaves the text as typed.
    if (!ParseValue(Text, value) || value == FValue) return;
    FValue = value;
    emit ValueChanged();
}

void TFloatSpinEdit::ShowValue() {
    lineEdit()->setText(TextOfValue(FValue));
    // Shown from its start.
    lineEdit()->setCursorPosition(0);
}

QSize TFloatSpinEdit::sizeHint() const {
    ensurePolished();
    // The width is the widest value text plus LineEditMargin on both sides and 2 more.
    // sizeFromContents then adds the style's frame and arrow buttons.
    const int width = fontMetrics().horizontalAdvance(WidestText()) + 2 * LineEditMargin + 2;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option,
                                     QSize(width, lineEdit()->sizeHint().height()), this);
}

QSize TFloatSpinEdit::minimumSizeHint() const {
    return sizeHint();
}

void TFloatSpinEdit::resizeEvent(QResizeEvent* Event) {
    QAbstractSpinBox::resizeEvent(Event);
    FitText();
}

void TFloatSpinEdit::changeEvent(QEvent* Event) {
    QAbstractSpinBox::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) FitText();
}

void TFloatSpinEdit::FitText() {
    QLineEdit& edit = *lineEdit();
    const QFont own = font();
    const QString text = edit.text();
    const QMargins margins = edit.textMargins();
    const qreal room =
        edit.contentsRect().width() - margins.left() - margins.right() - 2 * LineEditMargin - 1;
    QFont fitted = own;
    const qreal width = QFontMetricsF(own).horizontalAdvance(text);
    if (width > room && room > 0) {
        // Smaller sizes until the text fits; a font's width does not shrink exactly with its size.
        qreal size = own.pointSizeF() > 0 ? own.pointSizeF() : own.pixelSize();
        // Example: 10 pt text 150 wide in room 75 starts at 5 pt. If it is still too wide it tries
        // 4.75 and so on, for at most 20 tries and never below 1.
        size *= room / width;
        for (int tries = 0; tries < 20 && size > 1; ++tries) {
            if (own.pointSizeF() > 0)
                fitted.setPointSizeF(size);
            else
                fitted.setPixelSize(static_cast<int>(size));
            if (QFontMetricsF(fitted).horizontalAdvance(text) <= room) break;
            size *= 0.95;
        }
    }
    // When the text fits, fitted is the box's own font, which undoes any earlier shrinking.
    if (edit.font() != fitted) edit.setFont(fitted);
}
