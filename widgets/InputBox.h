// The one-line input box: a caption, a prompt above an edit box, and the buttons "OK" and
// "Отмена". Enter answers "OK"; Escape and the title bar's close answer "Отмена".
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class QFont;
class QLabel;
class QLineEdit;
class QPushButton;

// The average letter of a font: the advance of "A".."Z" followed by "a".."z" divided by 52
// (rounded down), and the font's height.
QSize AverageLetterSize(const QFont& Font);

class TInputBoxForm : public QDialog {
    Q_OBJECT

public:
    // Built in code, sized from the average letter of "Verdana" 11 px, centred on the screen
    // (the owner's screen when there is an owner).
    explicit TInputBoxForm(QWidget* Owner = nullptr);

    void SetPromt(const QString& Text);
    // The edit's text, selected whole.
    void SetValue(const QString& Text);

    QLabel* lblPrompt = nullptr;
    QLineEdit* Edit = nullptr; // at most 255 characters
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // The form sees Enter and Escape before its controls.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // Enter accepts, Escape rejects; returns whether the key was one of them.
    bool OnFormKeyDown(int Key);
};

// Shows the box modally with Value in the edit. "OK" stores the edited text into Value and
// returns true; otherwise Value stays as it was and the result is false.
bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value,
                QWidget* Owner = nullptr);

// The edited text after "OK"; Default otherwise.
QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default,
                 QWidget* Owner = nullptr);
