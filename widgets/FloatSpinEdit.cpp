#include "widgets/FloatSpinEdit.h"

#include "platform/core/DecimalSeparator.h"
#include "platform/core/NumberText.h"

#include <QLineEdit>
#include <cmath>

namespace {

bool ParseValue(const QString& Text, long double& Value) {
    return ParseReal(Text.trimmed().toStdString(), Value, DecimalSeparator()) &&
           std::isfinite(Value);
}

} // namespace

TFloatSpinEdit::TFloatSpinEdit(QWidget* Parent) : QAbstractSpinBox(Parent) {
    ShowValue();
    connect(lineEdit(), &QLineEdit::textEdited, this, &TFloatSpinEdit::TextEdited);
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
    SetValue(FValue + FIncrement * Steps);
    selectAll();
}

QAbstractSpinBox::StepEnabled TFloatSpinEdit::stepEnabled() const {
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

QValidator::State TFloatSpinEdit::validate(QString& Input, int&) const {
    long double value = 0;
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
    if (!ParseValue(Text, value) || value == FValue) return;
    FValue = value;
    emit ValueChanged();
}

void TFloatSpinEdit::ShowValue() {
    lineEdit()->setText(TextOfValue(FValue));
}
