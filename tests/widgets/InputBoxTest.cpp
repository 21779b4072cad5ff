/*
 * Tests the input dialog form: its geometry as derived from the font's average letter, its initial
 * selection, and its 255-character limit. It then drives the modal InputQuery and InputBox through
 * one table of user actions. Each action is fired by a zero-delay timer, which runs only once the
 * modal loop is spinning. The timer's callback finds the form as the application's active modal
 * widget and acts on it, and then the blocking call returns its result for comparison with the
 * case.
 */
#include "widgets/InputBox.h"

#include "platform/qt/Font.h"
#include "widgets/InputBoxLayout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Turns a layout rectangle into the geometry the control should have. A width or height of zero or
// less stands for the control's own current size, so only the sides that the layout sets are
// compared.
QRect RectOf(const TBoxRect& r, const QWidget& control) {
    return QRect(r.Left, r.Top, r.Width > 0 ? r.Width : control.width(),
                 r.Height > 0 ? r.Height : control.height());
}

// The expected geometry is recomputed from the same Verdana 11 letter that the form uses, so the
// test does not depend on how the font renders. The positive-size asserts stop the test before a
// zero letter size can reach InputBoxLayout.
TEST(InputBoxForm, SizedFromTheAverageLetterOfVerdana) {
    TInputBoxForm form;
    const QSize letter = AverageLetterSize(TFont{QStringLiteral("Verdana"), 11}.QtFont());
    ASSERT_GT(letter.width(), 0);
    ASSERT_GT(letter.height(), 0);
    const TInputBoxLayout layout = InputBoxLayout(letter.width(), letter.height());
    EXPECT_EQ(form.size(), QSize(layout.ClientWidth, layout.ClientHeight));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()); // the border is fixed
    EXPECT_EQ(form.lblPrompt->pos(), QPoint(layout.Prompt.Left, layout.Prompt.Top));
    EXPECT_EQ(form.Edit->geometry(), RectOf(layout.Edit, *form.Edit));
    EXPECT_EQ(form.btnOk->geometry(), RectOf(layout.OkButton, *form.btnOk));
    EXPECT_EQ(form.btnCancel->geometry(), RectOf(layout.CancelButton, *form.btnCancel));
    EXPECT_EQ(form.btnOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Отмена"));
}

// SetValue leaves the whole text selected, so the first typed key replaces "abc" instead of being
// added to it.
TEST(InputBoxForm, ValueStartsSelectedAndTypingReplacesIt) {
    TInputBoxForm form;
    form.SetValue(QStringLiteral("abc"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Edit->selectedText(), QStringLiteral("abc"));
    QTest::keyClicks(form.Edit, QStringLiteral("xy"));
    EXPECT_EQ(form.Edit->text(), QStringLiteral("xy"));
}

// The limit holds both for typing and for SetValue, which cuts 400 characters down to 255.
TEST(InputBoxForm, EditTakesAtMost255Characters) {
    TInputBoxForm form;
    form.show();
    QTest::keyClicks(form.Edit, QString(300, QLatin1Char('z')));
    EXPECT_EQ(form.Edit->text().size(), 255);
    form.SetValue(QString(400, QLatin1Char('q')));
    EXPECT_EQ(form.Edit->text().size(), 255);
}

// What the person does in the open dialog.
struct TAnswerCase {
    const char* Name;
    std::function<void(TInputBoxForm&)> Act;
    bool Accepted;
    QString Value; // after InputQuery on "start"
};

void TypeNew(TInputBoxForm& f) {
    QTest::keyClicks(f.Edit, QStringLiteral("new"));
}

// Every case starts with "start" selected in the edit, so typing "new" replaces it and Delete
// empties it. Accepting cases expect the edited text, and cancelling cases expect Value to keep
// "start".
const TAnswerCase AnswerCases[] = {
    {"Enter",
     [](TInputBoxForm& f) {
         TypeNew(f);
         QTest::keyClick(f.Edit, Qt::Key_Return);
     },
     true, QStringLiteral("new")},
    {"keypad Enter",
     [](TInputBoxForm& f) {
         TypeNew(f);
         QTest::keyClick(f.Edit, Qt::Key_Enter, Qt::KeypadModifier);
     },
     true, QStringLiteral("new")},
    {"OK button",
     [](TInputBoxForm& f) {
         TypeNew(f);
         QTest::mouseClick(f.btnOk, Qt::LeftButton);
     },
     true, QStringLiteral("new")},
    {"OK on an emptied edit",
     [](TInputBoxForm& f) {
         QTest::keyClick(f.Edit, Qt::Key_Delete);
         QTest::keyClick(f.Edit, Qt::Key_Return);
     },
     true, QString()},
    {"Escape",
     [](TInputBoxForm& f) {
         TypeNew(f);
         QTest::keyClick(f.Edit, Qt::Key_Escape);
     },
     false, QStringLiteral("start")},
    {"Cancel button",
     [](TInputBoxForm& f) {
         TypeNew(f);
         QTest::mouseClick(f.btnCancel, Qt::LeftButton);
     },
     false, QStringLiteral("start")},
    {"title bar close",
     [](TInputBoxForm& f) {
         TypeNew(f);
         f.close();
     },
     false, QStringLiteral("start")},
};

// Runs InputQuery with the modal loop driven by a timer that performs the case's action.
bool RunQuery(const TAnswerCase& c, QString& Value, QString* Caption, QString* Prompt) {
    bool acted = false;
    // The timer fires inside InputQuery's modal loop. If no form is the active modal widget, acted
    // stays false and the check after the call reports it.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TInputBoxForm*>(QApplication::activeModalWidget());
        if (!form) return;
        // The caption and prompt are read before the action runs, because the action closes the
        // form.
        if (Caption) *Caption = form->windowTitle();
        if (Prompt) *Prompt = form->lblPrompt->text();
        acted = true;
        c.Act(*form);
        // A dialog an action failed to close must not hang the test.
        if (form->isVisible()) QTimer::singleShot(0, form, [form] { form->done(99); });
    });
    const bool result = InputQuery(QStringLiteral("Заголовок"), QStringLiteral("Вопрос"), Value);
    EXPECT_TRUE(acted);
    return result;
}

// Besides the accept flag and the resulting value, every case checks that the dialog showed the
// caption and prompt passed to InputQuery.
TEST(InputQuery, AnswersOfTheDialog) {
    for (const TAnswerCase& c : AnswerCases) {
        SCOPED_TRACE(c.Name);
        QString value = QStringLiteral("start"), caption, prompt;
        EXPECT_EQ(RunQuery(c, value, &caption, &prompt), c.Accepted);
        EXPECT_EQ(value, c.Value);
        EXPECT_EQ(caption, QStringLiteral("Заголовок"));
        EXPECT_EQ(prompt, QStringLiteral("Вопрос"));
    }
}

// InputBox returns the edited text only when the dialog is accepted, so the emptied edit gives an
// empty string. Escape, Cancel and closing the window all give the default "start".
TEST(InputBox, DefaultUnlessOk) {
    for (const TAnswerCase& c : AnswerCases) {
        SCOPED_TRACE(c.Name);
        QTimer::singleShot(0, [&] {
            if (auto* form = qobject_cast<TInputBoxForm*>(QApplication::activeModalWidget()))
                c.Act(*form);
        });
        const QString result =
            InputBox(QStringLiteral("Новый параметр"), QStringLiteral("Имя нового параметра"),
                     QStringLiteral("start"));
        EXPECT_EQ(result, c.Value);
    }
}

} // namespace
