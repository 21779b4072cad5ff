/*
 * Builds a fixed-size, modal one-line input dialog in code, placing each control by InputBoxLayout
 * from the font's average letter size. An event filter on the edit catches Enter and Escape before
 * the edit does, so they accept or reject wherever the focus is. InputQuery runs the dialog and
 * copies the text back only on acceptance; InputBox wraps it with a default value.
 */
#include "widgets/InputBox.h"

#include "platform/qt/Font.h"
#include "widgets/InputBoxLayout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// The edit accepts no more characters than this.
constexpr int MaxValueLength = 255;

void Place(QWidget& Control, const TBoxRect& Rect) {
    const QSize natural = Control.sizeHint();
    // A zero width or height in the layout means the control's own size hint is used.
    Control.setGeometry(Rect.Left, Rect.Top, Rect.Width > 0 ? Rect.Width : natural.width(),
                        Rect.Height > 0 ? Rect.Height : natural.height());
}

} // namespace

QSize AverageLetterSize(const QFont& Font) {
    const QFontMetrics metrics(Font);
    const int extent = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // This is integer division: an advance of 500 pixels gives an average width of 9.
    return QSize(extent / 52, metrics.height());
}

TInputBoxForm::TInputBoxForm(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    const QFont font = TFont{QStringLiteral("Verdana"), 11}.QtFont();
    setFont(font);
    const QSize letter = AverageLetterSize(font);
    const TInputBoxLayout layout = InputBoxLayout(letter.width(), letter.height());
    // The client size is fixed, so the user cannot resize the dialog.
    setFixedSize(layout.ClientWidth, layout.ClientHeight);

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setMaxLength(MaxValueLength);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    // Speed buttons never take the focus: Enter and Escape always reach the edit and the form.
    for (QPushButton* button : {btnOk, btnCancel}) {
        button->setFocusPolicy(Qt::NoFocus);
        // The buttons are not auto-default either, so Enter is never taken by a button.
        button->setAutoDefault(false);
    }
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    Place(*lblPrompt, layout.Prompt);
    Place(*Edit, layout.Edit);
    Place(*btnOk, layout.OkButton);
    Place(*btnCancel, layout.CancelButton);
    // The filter lets OnFormKeyDown see Enter and Escape while the edit has the focus.
    Edit->installEventFilter(this);
    Edit->setFocus();

    // The box is centred on the owner's screen, or on the primary screen when there is no owner;
    // with no screen at all the position is left to Qt.
    const QScreen* screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(layout.ClientWidth / 2, layout.ClientHeight / 2));
    }
}

void TInputBoxForm::SetPromt(const QString& Text) {
    lblPrompt->setText(Text);
    // The layout gives the label no size, so it is sized to its text here.
    lblPrompt->resize(lblPrompt->sizeHint());
}

void TInputBoxForm::SetValue(const QString& Text) {
    Edit->setText(Text);
    // The text is selected whole so the first keystroke replaces it.
    Edit->selectAll();
}

bool TInputBoxForm::OnFormKeyDown(int Key) {
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

bool TInputBoxForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Edit && Event->type() == QEvent::KeyPress &&
        OnFormKeyDown(static_cast<QKeyEvent*>(Event)->key()))
        return true;
    return QDialog::eventFilter(Watched, Event);
}

void TInputBoxForm::keyPressEvent(QKeyEvent* Event) {
    if (!OnFormKeyDown(Event->key())) QDialog::keyPressEvent(Event);
}

bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value, QWidget* Owner) {
    TInputBoxForm form(Owner);
    form.setWindowTitle(Caption);
    form.SetPromt(Prompt);
    form.SetValue(Value);
    if (form.exec() != QDialog::Accepted) return false;
    // Value is written only on acceptance; a rejection leaves the caller's text untouched.
    Value = form.Edit->text();
    return true;
}

QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default,
                 QWidget* Owner) {
    QString value = Default;
    // The result is not needed here: after a rejection, value still holds Default.
    InputQuery(Caption, Prompt, value, Owner);
    return value;
}
