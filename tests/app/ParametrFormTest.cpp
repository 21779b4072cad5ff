// The parameters window driven through its controls, offscreen, over a real graph.
#include "app/ParametrForm.h"
#include "app/Dialogs.h"
#include "graph/Graph.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "tests/app/AppTestDoubles.h"
#include "tests/graph/ProgramFonts.h"
#include "widgets/ErrorBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>
#include <climits>
#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts the paint events of a widget: how often the picture reached the screen.
class TPaintCounter : public QObject {
public:
    // Returns false so the paint still reaches the widget; only the count is taken.
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++Paints;
        return false;
    }
    int Paints = 0;
};

// The value text of an entry under the locale's separator: "0.5" → "0,5" in Russian.
std::string Local(std::string Text) {
    for (char& c : Text)
        if (c == '.') c = DecimalSeparator();
    return Text;
}

class ParametrFormTest : public ::testing::Test {
protected:
    // The graph is shown before the form so it can receive paint events. The controls are then
    // looked up by object name.
    ParametrFormTest() {
        Graph.resize(300, 200);
        Graph.show();
        Form = std::make_unique<TParametrForm>(nullptr, Params, Graph, Errors, Dialogs);
        Form->show();
        List = Control<QComboBox>("PrmList");
        AddBtn = Control<QToolButton>("AddNewPrmBtn");
        DelBtn = Control<QToolButton>("DelPrmCurr");
        From = Control<QSpinBox>("PrmFrom");
        To = Control<QSpinBox>("PrmTo");
        Track = Control<QSlider>("PrmTrack");
        Pos = Control<QLabel>("lblTrackPos");
        Expr = Control<QLineEdit>("PrmExpr");
    }

    // Looks a control up among all the form's descendants by object name; a miss is reported with
    // that name.
    template <class T> T* Control(const char* Name) {
        T* control = Form->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(control, nullptr) << Name;
        return control;
    }

    QStringList Entries() const {
        QStringList texts;
        for (int i = 0; i < List->count(); ++i)
            texts << List->itemText(i);
        return texts;
    }

    // Adds a parameter through the button and the input box.
    void Add(const std::optional<QString>& Answer) {
        Dialogs.InputAnswers.push_back(Answer);
        QTest::mouseClick(AddBtn, Qt::LeftButton);
    }

    // Chooses an entry of the combo box with the keyboard, as a user does.
    void Choose(int Index) {
        if (List->currentIndex() == Index) return;
        if (List->currentIndex() > Index || List->currentIndex() < 0)
            QTest::keyClick(List, Qt::Key_Home);
        while (List->currentIndex() < Index)
            QTest::keyClick(List, Qt::Key_Down);
        ASSERT_EQ(List->currentIndex(), Index);
    }

    // Selecting all first makes the typed text replace the old expression; Return commits it.
    void EnterExpression(const QString& Text) {
        Expr->selectAll();
        QTest::keyClicks(Expr, Text);
        QTest::keyClick(Expr, Qt::Key_Return);
    }

    // Moves the slider and lets the frame that draws the last position come.
    void Slide(int Position) {
        Track->setValue(Position);
        QTest::qWait(40);
    }

    long double Value(const char* Name) const {
        return Params.Value(Params.Item(Params.IndexOfName(Name)));
    }
    // Reads the value through the item's Cell2 pointer; the tests expect it to match Value.
    long double ValueY(const char* Name) const {
        return *Params.Item(Params.IndexOfName(Name)).Cell2;
    }

    // Graph comes before Params, which is built over it. The form is created in the constructor
    // body after all of these.
    TGraph Graph;
    TParameterList Params{Graph};
    TRecordingErrors Errors;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TParametrForm> Form;
    QComboBox* List;
    QToolButton* AddBtn;
    QToolButton* DelBtn;
    QSpinBox* From;
    QSpinBox* To;
    QSlider* Track;
    QLabel* Pos;
    QLineEdit* Expr;
};

// At the start only a and b exist, both at 1, with nothing selected. So the slider has the empty
// range 0..0 while the range boxes accept any int.
TEST_F(ParametrFormTest, StartsWithAAndBAndNothingSelected) {
    EXPECT_EQ(Form->windowTitle(), "Параметры");
    EXPECT_EQ(Entries(), QStringList({"a=1", "b=1"}));
    EXPECT_EQ(List->currentIndex(), -1);
    EXPECT_EQ(List->placeholderText(), "Параметр");
    EXPECT_EQ(Track->minimum(), 0);
    EXPECT_EQ(Track->maximum(), 0);
    EXPECT_EQ(From->minimum(), INT_MIN);
    EXPECT_EQ(From->maximum(), INT_MAX);
    EXPECT_EQ(To->minimum(), INT_MIN);
    EXPECT_EQ(To->maximum(), INT_MAX);

    // Without a selection the expression edit and the range do nothing.
    Expr->setText("a*5");
    QTest::keyClick(Expr, Qt::Key_Return);
    From->setValue(3);
    QTest::mouseClick(DelBtn, Qt::LeftButton);
    EXPECT_EQ(Entries(), QStringList({"a=1", "b=1"}));
    EXPECT_EQ(Value("a"), 1);
    EXPECT_TRUE(Errors.Messages.isEmpty());

    // Width only: the height stays.
    EXPECT_EQ(Form->minimumHeight(), TParametrForm::ClientHeight);
    EXPECT_EQ(Form->maximumHeight(), TParametrForm::ClientHeight);
    // At least the specified width, more when the range boxes need it for their numbers.
    EXPECT_GE(Form->minimumWidth(), TParametrForm::MinClientWidth);
    // Each direct child is named in a failure, so a control placed below ClientHeight is found.
    for (QWidget* child : Form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_LE(child->geometry().bottom(), TParametrForm::ClientHeight)
            << child->objectName().toStdString();
}

TEST_F(ParametrFormTest, AddingCSelectsItAtItsDefaults) {
    // Leading and trailing blanks are trimmed, so "  c " adds c. It is selected at the defaults:
    // range -10..10, position 1, value 1, and its own name as the expression.
    Add(QString("  c "));
    EXPECT_EQ(Dialogs.InputPrompts, QStringList({"Новый параметр|Имя нового параметра|a"}));
    EXPECT_EQ(Entries(), QStringList({"a=1", "b=1", "c=1"}));
    EXPECT_EQ(List->currentIndex(), 2);
    EXPECT_EQ(List->currentText(), "c=1");
    EXPECT_EQ(From->value(), -10);
    EXPECT_EQ(To->value(), 10);
    EXPECT_EQ(Track->minimum(), -10);
    EXPECT_EQ(Track->maximum(), 10);
    EXPECT_EQ(Track->value(), 1);
    EXPECT_EQ(Expr->text(), "c");
    EXPECT_EQ(Pos->text(), "1");
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

// The curve x*c makes the graph depend on c. With the expression c/10, position 1 gives 0.1 and
// position 5 gives 0.5, shown with the locale's separator. Value and ValueY agree, and the wait in
// Slide leaves nothing to render.
TEST_F(ParametrFormTest, TheSliderComputesTheExpressionAndRedrawsEveryCurve) {
    Graph.Series().Add().SetFormula(0, "x*c");
    Add(QString("c"));
    EnterExpression("c/10");
    EXPECT_EQ(List->currentText().toStdString(), Local("c=0.1"));
    Slide(5);
    EXPECT_EQ(List->currentText().toStdString(), Local("c=0.5"));
    EXPECT_EQ(List->currentIndex(), 2);
    EXPECT_EQ(Pos->text(), "5");
    EXPECT_EQ(Value("c"), 0.5L);
    EXPECT_EQ(ValueY("c"), 0.5L);
    EXPECT_FALSE(Graph.NeedsRender()); // drawn with the new value
    EXPECT_FALSE(Graph.FormulaError());

    // A domain error gives 0.
    EnterExpression("ln(c)");
    // At position -1 the logarithm has no value; no message is recorded for it.
    Slide(-1);
    EXPECT_EQ(List->currentText(), "c=0");
    EXPECT_EQ(Value("c"), 0);
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(ParametrFormTest, FaultsAreReportedAndLeaveTheValue) {
    Add(QString("c"));
    Slide(4);
    ASSERT_EQ(Value("c"), 4);

    struct TCase {
        const char* Expression;
        int Position;
        const char* Message; // the start of the message; the parser's own for syntax errors
    } cases[] = {
        {"c+", 5, ""},
        {"e^c", 20000, "Переполнение при операции с плавающей точкой"},
    };
    // Raises the upper bound so position 20000 lies inside the range. Each case then resets to
    // position 3 with the plain expression c, so the value kept through the fault is 3.
    To->setValue(100000);
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Expression);
        Slide(3);
        EnterExpression("c");
        Errors.Messages.clear();
        EnterExpression(test.Expression);
        const long double before = Value("c");
        Slide(test.Position);
        // An empty expected start matches any message, so for the syntax error only the count is
        // checked. The faulty expression and position are still stored; the value is not.
        ASSERT_EQ(Errors.Messages.size(), 1);
        EXPECT_TRUE(Errors.Messages[0].startsWith(test.Message))
            << Errors.Messages[0].toStdString();
        EXPECT_TRUE(std::isfinite(Value("c")));
        EXPECT_EQ(Value("c"), before);
        EXPECT_EQ(ValueY("c"), before);
        EXPECT_EQ(Params.Item(2).Expression, test.Expression); // kept as typed
        EXPECT_EQ(Params.Item(2).Position, test.Position);
        EXPECT_FALSE(List->currentText().contains("INF") || List->currentText().contains("NAN"));
    }
}

// Names match regardless of case, so "A" selects a instead of adding it. x, Y, e, t, Pi and a
// blank name add nothing and report nothing. Other invalid names are refused with a message; the
// last one, for "1x", shows the name upper-cased.
TEST_F(ParametrFormTest, NamesThatExistAreSelectedReservedOnesAddNothing) {
    Add(QString("c"));
    // A existing: selects a; cancelling answers the default a.
    for (const std::optional<QString>& answer :
         {std::optional<QString>("A"), std::optional<QString>()}) {
        Choose(2);
        Add(answer);
        EXPECT_EQ(List->currentIndex(), 0);
        EXPECT_EQ(Expr->text(), "a");
    }
    Choose(2);
    for (const char* reserved : {"x", "Y", "e", "t", "Pi", "   "}) {
        Add(QString(reserved));
        EXPECT_EQ(Entries().size(), 3) << reserved;
        EXPECT_EQ(List->currentIndex(), 2) << reserved;
    }
    EXPECT_TRUE(Errors.Messages.isEmpty());

    for (const char* invalid : {"two words", "ц", "1x"}) {
        Errors.Messages.clear();
        Add(QString(invalid));
        EXPECT_EQ(Entries().size(), 3) << invalid;
        ASSERT_EQ(Errors.Messages.size(), 1) << invalid;
        EXPECT_TRUE(Errors.Messages[0].startsWith("Недопустимое имя параметра: "))
            << Errors.Messages[0].toStdString();
    }
    EXPECT_EQ(Errors.Messages[0], "Недопустимое имя параметра: 1X");
}

TEST_F(ParametrFormTest, AAndBStayAndDeletingTheLastSelectsTheOneBefore) {
    // a and b cannot be deleted: the count stays 2 and the selection stays on them.
    for (int i : {0, 1}) {
        Choose(i);
        QTest::mouseClick(DelBtn, Qt::LeftButton);
        EXPECT_EQ(Entries().size(), 2);
        EXPECT_EQ(List->currentIndex(), i);
    }
    Add(QString("c"));
    Add(QString("d"));
    // To is raised before From so the range never inverts. From 30 against the default To of 10
    // would be stored but not applied, as the next test shows.
    To->setValue(40);
    From->setValue(30); // d: 30..40, position 30
    Choose(2);          // c: the slider shows c's own range again
    EXPECT_EQ(Track->minimum(), -10);
    EXPECT_EQ(Track->maximum(), 10);
    Choose(3);
    EXPECT_EQ(Track->minimum(), 30);
    EXPECT_EQ(Track->maximum(), 40);
    // Deleting d, the last entry, selects c before it, and the slider takes c's range -10..10
    // again.
    QTest::mouseClick(DelBtn, Qt::LeftButton);
    EXPECT_EQ(Entries(), QStringList({"a=1", "b=1", "c=1"}));
    EXPECT_EQ(List->currentIndex(), 2);
    EXPECT_EQ(Params.Current()->Name, "c");
    EXPECT_EQ(Expr->text(), "c");
    EXPECT_EQ(Track->minimum(), -10);
    EXPECT_EQ(Track->maximum(), 10);
    EXPECT_EQ(Params.IndexOfName("d"), -1);
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

// From 20 above To, and then To -20 below From, are both stored, yet the slider keeps -10..10 and
// position 1.
TEST_F(ParametrFormTest, AnInvertedRangeIsStoredButNotApplied) {
    Add(QString("c"));
    From->setValue(20);
    EXPECT_EQ(Params.Item(2).From, 20);
    EXPECT_EQ(Track->minimum(), -10);
    EXPECT_EQ(Track->maximum(), 10);
    To->setValue(-20);
    EXPECT_EQ(Params.Item(2).To, -20);
    EXPECT_EQ(Track->maximum(), 10);
    EXPECT_EQ(Track->value(), 1);

    // A bound that moves the slider computes the value at the new position.
    From->setValue(3);
    // The new minimum 3 is above position 1, so the slider clamps its value to 3. After the frame
    // wait, c is computed as 3 and 3 is stored as its position.
    EXPECT_EQ(Track->minimum(), 3);
    QTest::qWait(40);
    EXPECT_EQ(Track->value(), 3);
    EXPECT_EQ(Value("c"), 3);
    EXPECT_EQ(Params.Item(2).Position, 3);
}

// End and Home move the slider to its ends, and the label shows the full numbers. The width check
// measures -2147483648, the longest int text.
TEST_F(ParametrFormTest, TheWholeIntegerRangeWorks) {
    Add(QString("c"));
    From->setValue(-2147483647);
    To->setValue(2147483647);
    QTest::keyClick(Track, Qt::Key_End);
    QTest::qWait(40);
    EXPECT_EQ(Pos->text(), "2147483647");
    EXPECT_EQ(List->currentText(), "c=2147483647");
    QTest::keyClick(Track, Qt::Key_Home);
    QTest::qWait(40);
    EXPECT_EQ(Pos->text(), "-2147483647");
    EXPECT_EQ(Value("c"), -2147483647);
    // The whole number is seen at the narrowest width.
    Form->resize(TParametrForm::MinClientWidth, TParametrForm::ClientHeight);
    EXPECT_GE(Pos->contentsRect().width(), Pos->fontMetrics().horizontalAdvance("-2147483648"));
    EXPECT_LE(Pos->geometry().right(), Form->width());
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

// The range boxes show every number of their range whole, at the narrowest width the window
// allows: no "0000" for 1000000, no "3647" for 2147483647.
TEST_F(ParametrFormTest, TheRangeBoxesShowEveryNumberWhole) {
    Add(QString("c"));
    Form->resize(TParametrForm::MinClientWidth, TParametrForm::ClientHeight);
    for (QSpinBox* box : {From, To}) {
        // -2147483647 - 1 spells INT_MIN because the literal 2147483648 does not fit an int. Four
        // pixels of the line edit's width are held back as margin.
        for (const int value : {1000000, 2147483647, -2147483647 - 1, -10}) {
            box->setValue(value);
            QLineEdit* line = box->findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            const int room = line->contentsRect().width() - 4;
            EXPECT_LE(line->fontMetrics().horizontalAdvance(box->text()), room)
                << box->objectName().toStdString() << " " << value;
            EXPECT_LE(box->geometry().right(), box->parentWidget()->width());
        }
    }
    EXPECT_LE(Form->width(), 2 * TParametrForm::MinClientWidth); // grown, not doubled
}

// The 21 setValue calls run without returning to the event loop, so no paint can happen and only
// the label follows each step. QTRY_COMPARE spins events until c reaches 10, and then exactly one
// paint shows the last position.
TEST_F(ParametrFormTest, SliderStepsAreCoalescedAndTheLastOneIsDrawn) {
    Graph.Series().Add().SetFormula(0, "sin(x)*c");
    Add(QString("c"));
    QTest::qWait(40);
    TPaintCounter counter;
    Graph.installEventFilter(&counter);
    for (int position = -10; position <= 10; ++position)
        Track->setValue(position);
    EXPECT_EQ(counter.Paints, 0); // nothing drawn while the steps arrive
    EXPECT_EQ(Pos->text(), "10");
    QTRY_COMPARE(Value("c"), 10.0L);
    QTest::qWait(40);
    EXPECT_EQ(counter.Paints, 1);
    EXPECT_FALSE(Graph.NeedsRender());
    EXPECT_EQ(List->currentText(), "c=10");

    // A step that waits for its frame is applied before anything else happens.
    Track->setValue(7);
    EnterExpression("c*2");
    EXPECT_EQ(Params.Item(2).Position, 7);
    EXPECT_EQ(Value("c"), 14);
    Graph.removeEventFilter(&counter);
}

// Steps every 2 ms for about 100 ms give about 50 steps. With at most one frame per 16 ms, a run
// of 140 ms may paint at most 140/16 + 1 = 9 times. position keeps the last step, which c equals
// under its expression c.
TEST_F(ParametrFormTest, FramesFollowTheScreenRate) {
    Add(QString("c"));
    QTest::qWait(40);
    TPaintCounter counter;
    Graph.installEventFilter(&counter);
    // Steps come every 2 ms for 100 ms: never more frames than the screen shows.
    QElapsedTimer clock;
    clock.start();
    int position = -10;
    while (clock.elapsed() < 100) {
        Track->setValue(position = position < 10 ? position + 1 : -10);
        QTest::qWait(2);
    }
    QTest::qWait(40);
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(counter.Paints, 1);
    EXPECT_LE(counter.Paints, elapsed / 16 + 1);
    EXPECT_EQ(Value("c"), position);
    Graph.removeEventFilter(&counter);
}

// A close marked spontaneous, as from the title bar, is ignored by the window and turned into one
// CloseRequested signal.
TEST_F(ParametrFormTest, TheTitleBarCloseAsksForHiding) {
    QSignalSpy requests(Form.get(), &TToolWindow::CloseRequested);
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(Form.get(), &close); // sendEvent would drop the mark
    EXPECT_EQ(requests.count(), 1);
    EXPECT_FALSE(close.isAccepted());
}

TEST_F(ParametrFormTest, TheWindowLeavesTheListsNotificationWhenItGoes) {
    // The form is destroyed first; the list must still accept a new parameter and count three.
    Form.reset();
    Params.AddParameterByName("c"); // would reach the destroyed window
    EXPECT_EQ(Params.Count(), 3);
}

} // namespace

// The application object lives in main, so that it goes after every widget and input device.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const TProgramFonts fonts; // the same faces on every machine
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
