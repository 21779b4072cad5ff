// The function list window driven through its controls, offscreen, with scripted dialogs and a
// recording error box.
#include "app/GListForm.h"

#include "app/Dialogs.h"
#include "graph/Graph.h"
#include "graph/model/Series.h"
#include "tests/app/AppTestDoubles.h"
#include "tests/graph/ProgramFonts.h"
#include "widgets/ErrorBox.h"
#include "widgets/GraphList.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class GListFormTest : public testing::Test {
protected:
    // Errors, Dialogs and Graph are declared before Form, so they are built before the form that
    // receives them and destroyed after it.
    GListFormTest() : Form(std::make_unique<TGListForm>(nullptr, Graph, Errors, Dialogs)) {}

    TSeries& Series() { return Graph.Series(); }
    void Click(QToolButton& Button) { QTest::mouseClick(&Button, Qt::LeftButton); }
    // Replaces, never appends: the edit is cleared first, and only the Return key makes the form
    // take the text.
    void Type(const QString& Text) {
        Form->FuncEdit().clear();
        // QTest types Latin keys only; other letters arrive as from an input method.
        Form->FuncEdit().insert(Text);
        QTest::keyClick(&Form->FuncEdit(), Qt::Key_Return);
    }
    // A press rather than a full click; the colour tests expect the dialog to open on it.
    void PressSwatch() { QTest::mousePress(&Form->FuncColor(), Qt::LeftButton); }
    // Selects a line with the mouse, right of its check box.
    void ClickLine(int Index) {
        const QPoint p = TCustomListBox2::ClientOrigin() + QPoint(80, Index * 17 + 8);
        QTest::mouseClick(&Form->GList(), Qt::LeftButton, {}, p);
    }

    TRecordingErrors Errors;
    TScriptedDialogs Dialogs;
    TGraph Graph;
    std::unique_ptr<TGListForm> Form;
};

// Checks the window's size, position, title and the placement and tips of every control; the
// list's 17-pixel line height is what ClickLine counts on.
TEST_F(GListFormTest, ControlsAsTheWindowLaysThemOut) {
    Form->show();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Список функций"));
    EXPECT_EQ(Form->size(), QSize(162, 270));
    EXPECT_EQ(Form->pos(), QPoint(637, 182));
    EXPECT_EQ(Form->GList().Graph(), &Graph);
    EXPECT_EQ(Form->GList().ItemHeight(), 17);
    // The list keeps what the edit row (25) and the two button panels (25 and 23) leave: 270 - 73
    // = 197, so the panels sit at y = 222 and y = 247, as checked below.
    EXPECT_EQ(Form->GList().geometry(), QRect(0, 0, 162, 270 - 25 - 25 - 23));

    struct Button {
        QToolButton& Control;
        const char* Caption;
        const char* Tip;
        const char* Status;
        QRect Place;
    };
    // Button places are relative to their panels, which is why the parametric button can be at y =
    // 2 while its panel starts at 247.
    const Button buttons[] = {
        {Form->AddFunc(), "Добавить", "Добавить", "Добавить новую функцию", QRect(8, 4, 65, 17)},
        {Form->DelFunc(), "Удалить", "Удалить", "Удалить выделенную функцию", QRect(80, 4, 65, 17)},
        {Form->AddParamFunc(), "Добавить п. функцию", "Добавить",
         "Добавить параметрическую функцию", QRect(8, 2, 137, 17)},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.Control.text(), QString::fromUtf8(b.Caption));
        EXPECT_EQ(b.Control.toolTip(), QString::fromUtf8(b.Tip));
        EXPECT_EQ(b.Control.statusTip(), QString::fromUtf8(b.Status));
        EXPECT_EQ(b.Control.geometry(), b.Place);
    }
    EXPECT_EQ(Form->AddFunc().parentWidget()->geometry(), QRect(0, 222, 162, 25));
    EXPECT_EQ(Form->AddParamFunc().parentWidget()->geometry(), QRect(0, 247, 162, 23));

    QLineEdit& edit = Form->FuncEdit();
    // A single bar is the edit's text before any function exists.
    EXPECT_EQ(edit.text(), QStringLiteral("|"));
    EXPECT_EQ(edit.toolTip(), QString());
    EXPECT_EQ(edit.statusTip(), QStringLiteral("Введите функцию, нажмите Enter"));
    // The length limit is 1 << 30, so the 5000-character formula of the last test fits.
    EXPECT_EQ(edit.maxLength(), 1 << 30);
    // The edit and the 24-pixel colour swatch share the top row of 25 pixels.
    EXPECT_EQ(edit.geometry(), QRect(0, 0, 162 - 25, 25));
    EXPECT_EQ(Form->FuncColor().geometry(), QRect(162 - 24, 0, 24, 25));
    EXPECT_EQ(Form->FuncColor().toolTip(), QStringLiteral("Цвет"));
    EXPECT_EQ(Form->FuncColor().statusTip(),
              QStringLiteral("Цвет, которым отображается график функции"));
}

TEST_F(GListFormTest, AddedFunctionsTakeTheColourSequenceStartingBlack) {
    QSignalSpy shown(Form.get(), &TGListForm::FunctionShown);
    // Expected colours of the first five added functions, in order.
    const TColor colors[] = {0, 526468, 14445996, 3398744, 4578859};
    for (int i = 0; i < 5; ++i) {
        Click(Form->AddFunc());
        ASSERT_EQ(Series().Count(), i + 1);
        EXPECT_EQ(Series().GetItem(i).Color(), colors[i]);
        EXPECT_FALSE(Series().GetItem(i).Parametric());
        EXPECT_EQ(Form->SelectedIndex(), i);
        EXPECT_EQ(Form->FuncColorValue(), colors[i]);
        EXPECT_EQ(Form->FuncEdit().text(), QString());
        // Every add emits FunctionShown once, and its argument is false for an ordinary function.
        ASSERT_EQ(shown.count(), i + 1);
        EXPECT_FALSE(shown.last().at(0).toBool());
    }
    // The swatch shows the colour inside a grey frame.
    Click(Form->AddFunc());
    // Grabbing renders the swatch offscreen: (0, 0) lies on the frame, (12, 12) near the middle of
    // the 24 by 25 area.
    const QImage swatch = Form->FuncColor().grab().toImage();
    EXPECT_EQ(swatch.pixel(0, 0), CanvasRgb(clGray));
    EXPECT_EQ(swatch.pixel(12, 12), CanvasRgb(Series().GetItem(5).Color()));
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(GListFormTest, BothAddButtonsLeaveTheCaretInTheEditBox) {
    Form->show();
    Form->activateWindow();
    // QApplication::focusWidget reports focus only inside the active window, so the window must be
    // active before the checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    struct Case {
        QToolButton& Button;
        const char* Typed;
        std::string Stored; // the formula, or the caption of a parametric curve
    };
    // For the parametric button the typed text becomes the caption; for the ordinary one it
    // becomes the formula.
    const Case cases[] = {{Form->AddFunc(), "x^2", "x^2"}, {Form->AddParamFunc(), "c", "c"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Moving focus away before each click proves it is the button that puts the caret back.
        Form->GList().setFocus(); // the focus elsewhere, as after a click into the list
        Click(c.Button);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_EQ(focused, &Form->FuncEdit());
        // Latin text only, because keyClicks types Latin keys.
        QTest::keyClicks(focused, QString::fromLatin1(c.Typed));
        QTest::keyClick(focused, Qt::Key_Return);
        const TFunction& f = Series().GetItem(Series().Count() - 1);
        EXPECT_EQ(f.Parametric() ? f.Caption() : f.Formula(), c.Stored);
    }
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(GListFormTest, AParametricFunctionIsShownAsDashesAndRenamedByEnter) {
    QSignalSpy shown(Form.get(), &TGListForm::FunctionShown);
    Click(Form->AddFunc());
    Click(Form->AddParamFunc());
    ASSERT_EQ(Series().Count(), 2);
    EXPECT_TRUE(Series().GetItem(1).Parametric());
    EXPECT_EQ(Series().GetItem(1).Color(), 526468u);    // the sequence goes on
    // A parametric function with no caption has empty text in the list.
    EXPECT_EQ(Form->GList().Items().Get(1), QString()); // drawn as "----"
    EXPECT_TRUE(shown.last().at(0).toBool());

    // Both formulas are set on the model directly, so Enter below can only rename the curve.
    Series().GetItem(1).SetFormula(0, "cos(t)");
    Series().GetItem(1).SetFormula(1, "sin(t)");
    Type(QStringLiteral("Круг"));
    EXPECT_EQ(Series().GetItem(1).Caption(), "Круг");
    EXPECT_EQ(Series().GetItem(1).Formula(), "cos(t)");
    EXPECT_EQ(Series().GetItem(1).FormulaY(), "sin(t)");
    EXPECT_EQ(Form->GList().Items().Get(1), QStringLiteral("Круг"));
    EXPECT_EQ(Form->SelectedIndex(), 1);

    // An ordinary function takes the text as its formula; selecting a line shows its text.
    ClickLine(0);
    EXPECT_EQ(Form->SelectedIndex(), 0);
    // Selecting the ordinary line reports false through FunctionShown again.
    EXPECT_FALSE(shown.last().at(0).toBool());
    Type(QStringLiteral("sin(x)*a"));
    EXPECT_EQ(Series().GetItem(0).Formula(), "sin(x)*a");
    EXPECT_EQ(Form->GList().Items().Get(0), QStringLiteral("sin(x)*a"));
    ClickLine(1);
    EXPECT_EQ(Form->FuncEdit().text(), QStringLiteral("Круг"));
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(GListFormTest, DeletingSelectsTheSamePlaceOrTheLineAbove) {
    for (int i = 0; i < 3; ++i)
        Click(Form->AddFunc());
    Type(QStringLiteral("x+2"));
    ClickLine(1);
    Type(QStringLiteral("x+1"));

    Click(Form->DelFunc()); // the middle one: the next takes its place
    ASSERT_EQ(Series().Count(), 2);
    EXPECT_EQ(Form->SelectedIndex(), 1);
    EXPECT_EQ(Form->FuncEdit().text(), QStringLiteral("x+2"));

    Click(Form->DelFunc()); // the last one: the one above
    ASSERT_EQ(Series().Count(), 1);
    EXPECT_EQ(Form->SelectedIndex(), 0);
    EXPECT_EQ(Form->FuncEdit().text(), QString());

    Type(QStringLiteral("x^2"));
    Click(Form->DelFunc()); // the only one: no selection, the text stays
    EXPECT_EQ(Series().Count(), 0);
    EXPECT_EQ(Form->SelectedIndex(), -1);
    EXPECT_EQ(Form->FuncEdit().text(), QStringLiteral("x^2"));

    // A fourth delete with no functions left must neither fail nor report anything.
    Click(Form->DelFunc()); // nothing selected: nothing happens
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(GListFormTest, EnterWithoutASelectionReportsTheIndexError) {
    Click(Form->AddFunc());
    // SelectIndex(-1) clears the selection while the function remains.
    Form->SelectIndex(-1);
    Type(QStringLiteral("x"));
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_EQ(Errors.Messages[0], QStringLiteral("Неправильный индекс!"));
    // The failed Enter leaves the formula untouched.
    EXPECT_EQ(Series().GetItem(0).Formula(), "");
}

TEST_F(GListFormTest, ColourDialogCancelledConfirmedAndWithoutSelection) {
    PressSwatch(); // no function: no dialog
    EXPECT_TRUE(Dialogs.ColorInitials.empty());

    Click(Form->AddFunc());
    Click(Form->AddFunc());
    const TColor before = Series().GetItem(1).Color();
    // Answers for the scripted colour dialog, taken in order; nullopt plays a cancelled dialog.
    Dialogs.Colors = {std::nullopt, TColor(0x00FF00), std::nullopt};
    PressSwatch(); // cancelled
    EXPECT_EQ(Series().GetItem(1).Color(), before);
    EXPECT_EQ(Form->FuncColorValue(), before);

    PressSwatch(); // confirmed
    EXPECT_EQ(Series().GetItem(1).Color(), 0x00FF00u);
    EXPECT_EQ(Form->FuncColorValue(), 0x00FF00u);
    // The list item keeps the colour in its low 24 bits, so the other bits are masked off.
    EXPECT_EQ(Form->GList().Items().Value(1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Series().GetItem(0).Color(), 0u);

    PressSwatch(); // opens on the object's colour
    Form->SelectIndex(0);
    PressSwatch(); // the other object's colour, not the last one confirmed
    // ColorInitials records the colour each dialog opened with; the first press, made without a
    // function, added nothing.
    ASSERT_EQ(Dialogs.ColorInitials.size(), 4u);
    EXPECT_EQ(Dialogs.ColorInitials[0], before);
    EXPECT_EQ(Dialogs.ColorInitials[2], 0x00FF00u);
    EXPECT_EQ(Dialogs.ColorInitials[3], Series().GetItem(0).Color());
    EXPECT_NE(Dialogs.ColorInitials[3], 0x00FF00u);
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(GListFormTest, ALongFormulaReachesTheEditBoxWhole) {
    Click(Form->AddFunc());
    const std::string formula = std::string(4999, '1') + "x";
    Series().GetItem(0).SetFormula(0, formula); // the rebuild keeps the selection and clicks
    // The list line is cut to 4000 characters while the edit receives all 5000.
    EXPECT_EQ(Form->GList().Items().Get(0).size(), 4000);
    EXPECT_EQ(Form->FuncEdit().text().toStdString(), formula);
    // Return writes the edit's text back, so equality shows that nothing was lost on the way in or
    // out.
    QTest::keyClick(&Form->FuncEdit(), Qt::Key_Return);
    EXPECT_EQ(Series().GetItem(0).Formula(), formula);
}

} // namespace

int main(int argc, char** argv) {
    // A QApplication must exist before any widget is built.
    QApplication app(argc, argv);
    // Fixed fonts keep the pixel sizes and geometry checked above the same on every machine.
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
