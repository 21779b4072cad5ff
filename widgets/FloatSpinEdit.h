// A spin box for extended reals: the value is kept exactly as set or typed, the text shows it in
// general format with nine significant digits and the user's decimal separator, always whole.
#pragma once

#include <QAbstractSpinBox>
#include <QSize>

class TFloatSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit TFloatSpinEdit(QWidget* Parent = nullptr);

    long double Value() const { return FValue; }
    // Stores Value as it is (the text shows it rounded to nine digits) and emits ValueChanged
    // when it differs from the stored one.
    void SetValue(long double Value);
    long double Increment() const { return FIncrement; }
    void SetIncrement(long double Value) { FIncrement = Value; }

    // The text of a value: FormatGeneral(Value, 9, DecimalSeparator()).
    static QString TextOfValue(long double Value);

    void stepBy(int Steps) override;
    // Wide enough for the longest text of a value in the box's font.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The stored value changed, by SetValue, a step or a typed number.
    void ValueChanged();

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& Input, int& Pos) const override;
    // A text that is no number goes back to the stored value's text.
    void fixup(QString& Input) const override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void TextEdited(const QString& Text);
    void ShowValue();
    // A text wider than the box is drawn in a font made just small enough for it to fit whole;
    // a text that fits is drawn in the box's own font.
    void FitText();

    long double FValue = 0;
    long double FIncrement = 1;
};
