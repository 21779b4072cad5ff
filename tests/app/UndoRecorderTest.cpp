// Undo and redo over the real graph, parameter list, function list window and parameters
// window, all driven through their controls offscreen and wired as the program wires them.
#include "app/UndoRecorder.h"

#include "analysis/Integrate.h"
#include "app/Dialogs.h"
#include "app/GListForm.h"
#include "app/ParametrForm.h"
#include "graph/Graph.h"
#include "graph/model/FunctionListFile.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "tests/app/AppTestDoubles.h"
#include "tests/graph/ProgramFonts.h"
#include "widgets/ErrorBox.h"
#include "widgets/GraphList.h"
#include "widgets/GraphListGeometry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Builds the program's windows over one graph and parameter list, wires the undo recorder to them
// as the program does, and gives the tests helpers that work each window through its controls as a
// user would, plus checks that compare the stored work, the saved file and what the windows show.
class UndoRecorderTest : public testing::Test {
protected:
    // Order matters here: the graph is sized and the main window shown before the two tool windows
    // are made over it, and the recorder comes last because it takes the list window and the main
    // window by reference.
    UndoRecorderTest() {
        Main.resize(400, 300);
        Graph->setGeometry(0, 0, 400, 300);
        Main.show();
        List = std::make_unique<TGListForm>(nullptr, *Graph, Errors, Dialogs);
        List->show();
        ParamsForm = std::make_unique<TParametrForm>(nullptr, Params, *Graph, Errors, Dialogs);
        ParamsForm->show();
        Recorder = std::make_unique<TUndoRecorder>(*Graph, Params, *List, Main, Errors);
        // The wiring of the program.
        QObject::connect(Recorder.get(), &TUndoRecorder::Restored, List.get(),
                         &TGListForm::GListClick);
        // With both connections, each undo or redo makes the list window take its selected line
        // again and the parameters window show its selected parameter, which
        // ExpectWindowsShowTheWork then checks against the stored work.
        QObject::connect(Recorder.get(), &TUndoRecorder::Restored, ParamsForm.get(),
                         &TParametrForm::ShowSelectedParameter);

        // The parameters window's controls are found by object name; as its children they live as
        // long as ParamsForm.
        Track = ParamsForm->findChild<QSlider*>("PrmTrack");
        Combo = ParamsForm->findChild<QComboBox*>("PrmList");
        From = ParamsForm->findChild<QSpinBox*>("PrmFrom");
        To = ParamsForm->findChild<QSpinBox*>("PrmTo");
        Expr = ParamsForm->findChild<QLineEdit*>("PrmExpr");
    }

    // Lets the frame timer of the slider and the recorder's check run.
    static void Settle() { QTest::qWait(30); }

    TSeries& Series() { return Graph->Series(); }
    QUndoStack& Stack() { return Recorder->Stack(); }

    // The list file the program would save now, with the picture settings after it.
    QByteArray Saved() {
        // Removing the last file first means a save that writes nothing makes the open below fail,
        // instead of handing back the previous state's bytes.
        const QString file = Dir.filePath("list.ini");
        QFile::remove(file);
        SaveFunctionList(file.toStdString(), Series(), Params);
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        // The picture settings are not in the list file, so their numbers are appended to let one
        // byte comparison cover them too.
        return in.readAll() + QByteArray::number(Graph->GridStyle().Bits) +
               QByteArray::number(Graph->NumbVert()) + QByteArray::number(Graph->NumbHoriz()) +
               QByteArray::number(Graph->ColorBg()) + QByteArray::number(Graph->FracPartLen());
    }

    // Captures the series, the parameters and the graph settings for comparison with ==; the tests
    // check it next to the saved bytes.
    TWorkSnapshot Snapshot() const {
        return TWorkSnapshot::Capture(Graph->Series(), Params, Graph->Settings());
    }

    // ---- The function list window.

    QPoint LinePoint(int Index, bool CheckBox) {
        // A check box is clicked in the middle of its square, any other click 10 pixels inside the
        // line's right edge; e.g. a line rect with Left 0, Right 200, Top 20, Bottom 40 gives
        // (190, 30), plus the origin ClientOrigin returns.
        const TRect r =
            CheckBox ? HitSquare(List->GList().ItemRect(Index)) : List->GList().ItemRect(Index);
        return TCustomListBox2::ClientOrigin() +
               QPoint(CheckBox ? (r.Left + r.Right) / 2 : r.Right - 10, (r.Top + r.Bottom) / 2);
    }
    // Asserting the selection makes sure the edit that follows goes to the intended line.
    void ClickLine(int Index) {
        QTest::mouseClick(&List->GList(), Qt::LeftButton, {}, LinePoint(Index, false));
        ASSERT_EQ(List->SelectedIndex(), Index);
    }
    void ToggleVisible(int Index) {
        QTest::mouseClick(&List->GList(), Qt::LeftButton, {}, LinePoint(Index, true));
    }
    // Replacing all the text with one insert and committing with Return gives a single edit; the
    // shortcut test types key by key instead, to fill the box's own undo history.
    void TypeFormula(const QString& Text) {
        List->FuncEdit().selectAll();
        List->FuncEdit().insert(Text);
        QTest::keyClick(&List->FuncEdit(), Qt::Key_Return);
    }
    // The colour is queued for the scripted dialog before the press on the colour control, so the
    // dialog finds its answer waiting.
    void PickColor(TColor Color) {
        Dialogs.Colors.push_back(Color);
        QTest::mousePress(&List->FuncColor(), Qt::LeftButton);
    }

    // ---- The parameters window.

    void AddParameter(const QString& Name) {
        Dialogs.InputAnswers.push_back(Name);
        QTest::mouseClick(ParamsForm->findChild<QToolButton*>("AddNewPrmBtn"), Qt::LeftButton);
    }
    void DeleteParameter() {
        QTest::mouseClick(ParamsForm->findChild<QToolButton*>("DelPrmCurr"), Qt::LeftButton);
    }
    // Moves by Home and then Down keys so the change comes through the combo box's own key
    // handling; when Index is already current no key is pressed, so the selection does not pass
    // through other entries.
    void Choose(int Index) {
        if (Combo->currentIndex() == Index) return;
        QTest::keyClick(Combo, Qt::Key_Home);
        while (Combo->currentIndex() < Index)
            QTest::keyClick(Combo, Qt::Key_Down);
        ASSERT_EQ(Combo->currentIndex(), Index);
    }
    // After selectAll the first typed character replaces the old text; Return commits the
    // expression.
    void EnterExpression(const QString& Text) {
        Expr->selectAll();
        QTest::keyClicks(Expr, Text);
        QTest::keyClick(Expr, Qt::Key_Return);
    }
    // Ctrl+A selects the spin box's text and the typed digits replace it, with no Return: e.g.
    // Value -7 types "-" then "7", and the change of value alone is the edit.
    void TypeBound(QSpinBox* Spin, int Value) {
        QTest::keyClick(Spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Spin, QString::number(Value));
    }
    // Fills a style option with the slider's current range, position and steps, so the style
    // reports where the handle is drawn now; the press in Drag must land on it.
    QPoint HandleCentre() const {
        QStyleOptionSlider option;
        option.initFrom(Track);
        option.orientation = Qt::Horizontal;
        option.minimum = Track->minimum();
        option.maximum = Track->maximum();
        option.sliderPosition = Track->sliderPosition();
        option.sliderValue = Track->value();
        option.singleStep = Track->singleStep();
        option.pageStep = Track->pageStep();
        option.subControls = QStyle::SC_All;
        return Track->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, Track)
            .center();
    }
    // Drags the slider's handle by the mouse in Steps moves of Dx pixels, letting frames come
    // between the moves.
    void Drag(int Steps, int Dx) {
        QPoint p = HandleCentre();
        QTest::mousePress(Track, Qt::LeftButton, {}, p);
        // Without the slider down, the moves below would not drag the handle.
        ASSERT_TRUE(Track->isSliderDown());
        for (int i = 0; i < Steps; ++i) {
            p.rx() += Dx;
            QTest::mouseMove(Track, p);
            // The pause between moves lets frames pass, so the slider reports values in the middle
            // of the drag that must still end up as one undo step.
            QTest::qWait(20);
        }
        QTest::mouseRelease(Track, Qt::LeftButton, {}, p);
        Settle();
    }

    // The current value of the named parameter, looked up through its index.
    long double Value(const char* Name) const {
        return Params.Value(Params.Item(Params.IndexOfName(Name)));
    }

    // The windows show the selected function and parameter as they are stored.
    void ExpectWindowsShowTheWork() {
        const int line = List->SelectedIndex();
        EXPECT_EQ(List->GList().Items().Count(), Series().Count());
        if (line >= 0) {
            const TFunction& f = Series().GetItem(line);
            EXPECT_EQ(List->FuncEdit().text().toStdString(),
                      f.Parametric() ? f.Caption() : f.Formula());
            EXPECT_EQ(List->FuncColorValue(), f.Color());
        }
        EXPECT_EQ(Combo->count(), Params.Count());
        EXPECT_EQ(Combo->currentIndex(), Params.CurrentIndex());
        if (const TParametr* p = Params.Current()) {
            EXPECT_EQ(Combo->currentText().toStdString(), Params.EntryText(Params.CurrentIndex()));
            EXPECT_EQ(From->value(), p->From);
            EXPECT_EQ(To->value(), p->To);
            EXPECT_EQ(Expr->text().toStdString(), p->Expression);
            // The slider is checked only when the position lies within From..To, since a slider
            // keeps its value inside its range.
            if (p->From <= p->To && p->Position >= p->From && p->Position <= p->To) {
                EXPECT_EQ(Track->value(), p->Position);
            }
        }
    }

    // Holds the saved list files and is removed with the fixture.
    QTemporaryDir Dir;
    TRecordingErrors Errors;
    TScriptedDialogs Dialogs;
    QWidget Main;
    // Owned by Main as its parent, so it is deleted with Main, not by the fixture.
    TGraph* Graph = new TGraph(&Main);
    // Declared after Graph because it is built over it; members are destroyed in reverse order, so
    // the recorder and the windows below go before the list and the graph they refer to.
    TParameterList Params{*Graph};
    std::unique_ptr<TGListForm> List;
    std::unique_ptr<TParametrForm> ParamsForm;
    std::unique_ptr<TUndoRecorder> Recorder;
    QSlider* Track;
    QComboBox* Combo;
    QSpinBox* From;
    QSpinBox* To;
    QLineEdit* Expr;
};

// Makes 70 random edits through the windows and menus, recording each distinct state of the work
// and its saved file, then undoes back to the first state and redoes to the last, comparing at
// every step the work, the file bytes, the action names and what the windows show.
TEST_F(UndoRecorderTest, RandomEditsUndoneAndRedoneGiveTheSameFilesByteForByte) {
    // The file the load action reads: one ordinary function, one parametric curve and two
    // parameters.
    const QString loaded = Dir.filePath("loaded.ini");
    {
        QFile file(loaded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Functions]\nf0=0|cos(x)*k|$00FF00|1\nf1=1|Спираль|t*cos(t)|t*sin(t)|$FF0000|"
                   "0|0|20|999\n[Parametrs]\np0=k|2|-3|3|k|2\np1=a|5|0|9|a|5\n");
    }
    // The choices include an empty formula, incomplete expressions such as "c+", and names that
    // may already exist or differ from another only in case.
    const QString formulas[] = {"x^2", "sin(x)*c", "", "Кривая", "a*x+b", "tg(x)"};
    const QString names[] = {"c", "d", "k", "C", "x0", "x"};
    const QString expressions[] = {"c/10", "sin(c)", "c*c+1", "ln(c)", "c+", "a"};

    // A fixed seed makes every run make the same edits, so a failure can be repeated.
    std::mt19937 random(20261213);
    // A number from 0 to n-1, for n above 0.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    struct TState {
        TWorkSnapshot Work;
        QByteArray File;
    };
    // states[k] is the work after k recorded steps, so after each edit the stack count is checked
    // against states.size() - 1.
    std::vector<TState> states{{Snapshot(), Saved()}};
    QStringList actions;
    for (int step = 0; step < 70; ++step) {
        const int count = Series().Count();
        const int action = pick(14);
        switch (action) {
        case 0:
        case 1:
            // At most 8 functions, each added as an ordinary or a parametric one.
            if (count < 8)
                QTest::mouseClick(action == 0 ? &List->AddFunc() : &List->AddParamFunc(),
                                  Qt::LeftButton);
            break;
        case 2:
            if (count == 0) break;
            // Deletion works on the line clicked first.
            ClickLine(pick(count));
            QTest::mouseClick(&List->DelFunc(), Qt::LeftButton);
            break;
        case 3:
            if (count == 0) break;
            ClickLine(pick(count));
            TypeFormula(formulas[pick(6)]);
            break;
        case 4:
            if (count == 0) break;
            ClickLine(pick(count));
            PickColor(static_cast<TColor>(random() & 0xFFFFFF));
            break;
        case 5:
            if (count == 0) break;
            ToggleVisible(pick(count));
            break;
        case 6:
            AddParameter(names[pick(6)]);
            break;
        case 7:
            Choose(pick(Params.Count()));
            DeleteParameter();
            break;
        case 8:
            Choose(pick(Params.Count()));
            // Dragging needs a range of at least two values; the four moves of 7 pixels go right
            // or left.
            if (Track->minimum() < Track->maximum()) Drag(4, pick(2) == 0 ? 7 : -7);
            break;
        case 9:
            Choose(pick(Params.Count()));
            EnterExpression(expressions[pick(6)]);
            break;
        case 10:
            Choose(pick(Params.Count()));
            // A bound from -20 to 20: pick(41) gives 0..40.
            TypeBound(pick(2) == 0 ? From : To, pick(41) - 20);
            break;
        case 11: {
            // The load command: the series emptied, then the file read.
            Series().Clear();
            LoadFunctionList(loaded.toStdString(), Series(), Params);
            // The load is reported to the recorder; the count check below allows it at most one
            // undo step.
            Recorder->ListLoaded();
            break;
        }
        case 12: {
            // The picture menu.
            TGridStyles grid = Graph->GridStyle();
            // Flips bits 0 and 1 (3 << 0) or bits 2 and 3 (3 << 2) of the grid style.
            grid.Bits ^= static_cast<uint8_t>(3 << (2 * pick(2)));
            Graph->SetGridStyle(grid);
            if (pick(2)) Graph->SetNumbVert(!Graph->NumbVert());
            // The background always changes, swapping between white and clFormBg.
            Graph->SetColorBg(Graph->ColorBg() == clWhite ? clFormBg : clWhite);
            Graph->SetFracPartLen(static_cast<uint8_t>(pick(9)));
            break;
        }
        case 13: {
            // The function info window's t range of a parametric curve.
            for (int i = 0; i < count; ++i) {
                TFunction& f = Series().GetItem(i);
                if (!f.Parametric()) continue;
                f.SetMinT(-1.0L / (pick(7) + 3));
                f.SetPointCount(pick(500) + 2);
                break;
            }
            break;
        }
        }
        // Settle lets the recorder's check run, so the step it records is in the stack before the
        // counts are compared.
        Settle();
        TState now{Snapshot(), Saved()};
        // Only an edit that changed the work is a new state; clicks that only select, or add
        // nothing at the limit, must leave the stack as it was. The undo text is kept to check the
        // name shown when this step is undone.
        if (!(now.Work == states.back().Work)) {
            states.push_back(std::move(now));
            actions << Recorder->UndoAction()->text();
        }
        ASSERT_EQ(Stack().count(), static_cast<int>(states.size()) - 1)
            << "step " << step << ", action " << action;
        // A new edit leaves nothing to redo.
        ASSERT_EQ(Stack().index(), Stack().count());
    }
    // At least 40 distinct states, so the random run did not mostly repeat itself.
    ASSERT_GE(states.size(), 40u);
    const qsizetype errors = Errors.Messages.size();

    // Undoing the step that made state k+1 must give state k exactly: in memory, in the saved
    // bytes and in the windows.
    for (int k = static_cast<int>(states.size()) - 2; k >= 0; --k) {
        SCOPED_TRACE("undo to state " + std::to_string(k));
        ASSERT_TRUE(Recorder->UndoAction()->isEnabled());
        EXPECT_EQ(Recorder->UndoAction()->text(), actions[k]);
        Recorder->UndoAction()->trigger();
        // Lets events queued by the restore run before anything is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Snapshot() == states[static_cast<size_t>(k)].Work);
        EXPECT_EQ(Saved(), states[static_cast<size_t>(k)].File);
        ExpectWindowsShowTheWork();
    }
    EXPECT_FALSE(Recorder->UndoAction()->isEnabled());
    // With nothing to undo, the action carries its bare name with no step after it.
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить");
    // Redo walks forward from state 1 to the last, again comparing the work, the bytes and the
    // windows.
    for (size_t k = 1; k < states.size(); ++k) {
        SCOPED_TRACE("redo to state " + std::to_string(k));
        Recorder->RedoAction()->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Snapshot() == states[k].Work);
        EXPECT_EQ(Saved(), states[k].File);
        ExpectWindowsShowTheWork();
    }
    EXPECT_FALSE(Recorder->RedoAction()->isEnabled());
    EXPECT_EQ(Recorder->RedoAction()->text(), "Повторить");
    // Undoing and redoing neither drop nor add commands.
    EXPECT_EQ(Stack().count(), static_cast<int>(states.size()) - 1);
    // Putting the work back reports nothing, not even the expressions that did not build.
    EXPECT_EQ(Errors.Messages.size(), errors);
}

// One drag through many slider values must make a single undo step, a drag ending where it began
// none, and each arrow key press its own step; undoing them puts both the slider and the value
// back.
TEST_F(UndoRecorderTest, ASliderDragIsOneStepAndEachKeyPressAnother) {
    AddParameter("c");
    Settle();
    EnterExpression("c/3");
    Settle();
    const int steps = Stack().count();
    const long double start = Value("c");

    // A drag back to where it started leaves no step.
    QPoint p = HandleCentre();
    QTest::mousePress(Track, Qt::LeftButton, {}, p);
    QTest::mouseMove(Track, p + QPoint(30, 0));
    QTest::qWait(40);
    QTest::mouseMove(Track, p);
    QTest::qWait(40);
    QTest::mouseRelease(Track, Qt::LeftButton, {}, p);
    Settle();
    // The new parameter starts at position 1, and the drag back left it there.
    EXPECT_EQ(Track->value(), 1);
    EXPECT_EQ(Value("c"), start);
    EXPECT_EQ(Stack().count(), steps);

    // Counting value changes shows the drag passed through at least five values while the stack
    // grew by one.
    QSignalSpy moved(Track, &QSlider::valueChanged);
    Drag(10, 8);
    ASSERT_GE(moved.count(), 5);
    EXPECT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: изменение параметра c");
    const int end = Track->value();
    const long double dragged = Value("c");
    ASSERT_NE(dragged, start);

    // A second drag is a step of its own.
    Drag(3, -8);
    EXPECT_EQ(Stack().count(), steps + 2);

    // So is every press of a key on the slider.
    Track->setFocus();
    // Two arrow presses give two more steps: two drags and two keys make four past the baseline.
    QTest::keyClick(Track, Qt::Key_Right);
    Settle();
    QTest::keyClick(Track, Qt::Key_Right);
    Settle();
    EXPECT_EQ(Stack().count(), steps + 4);

    // Three undos remove the two key presses and the second drag, leaving the end of the first
    // drag; the fourth goes back to the start.
    Recorder->Undo();
    Recorder->Undo();
    Recorder->Undo();
    Settle();
    EXPECT_EQ(Track->value(), end);
    EXPECT_EQ(Value("c"), dragged);
    Recorder->Undo();
    Settle();
    EXPECT_EQ(Value("c"), start);
    EXPECT_EQ(Params.Current()->Position, 1);
    EXPECT_EQ(Track->value(), 1);
    EXPECT_EQ(Combo->currentText(), "c=" + QString::fromStdString(Params.EntryText(2)).mid(2));
}

// The undo and redo actions are named by the kind of edit and the function or parameter it
// touched, and an undo or redo selects the line or parameter it changed.
TEST_F(UndoRecorderTest, TheActionsAreNamedAndUndoSelectsWhatItTouched) {
    QTest::mouseClick(&List->AddFunc(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: добавление функции");
    TypeFormula("x^2");
    Settle();
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: изменение функции x^2");
    QTest::mouseClick(&List->AddFunc(), Qt::LeftButton);
    Settle();
    TypeFormula("sin(x)");
    Settle();
    QTest::mouseClick(&List->AddFunc(), Qt::LeftButton);
    Settle();
    TypeFormula("x");
    Settle();

    ClickLine(1);
    QTest::mouseClick(&List->DelFunc(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: удаление функции sin(x)");
    EXPECT_FALSE(Recorder->RedoAction()->isEnabled());
    EXPECT_EQ(Recorder->RedoAction()->text(), "Повторить");

    ClickLine(0);
    Recorder->Undo();
    EXPECT_EQ(Recorder->RedoAction()->text(), "Повторить: удаление функции sin(x)");
    EXPECT_TRUE(Recorder->RedoAction()->isEnabled());
    EXPECT_EQ(Series().Count(), 3);
    EXPECT_EQ(List->SelectedIndex(), 1);
    EXPECT_EQ(List->FuncEdit().text(), "sin(x)");

    Recorder->Redo();
    EXPECT_EQ(Series().Count(), 2);
    EXPECT_EQ(List->SelectedIndex(), 1);
    EXPECT_EQ(List->FuncEdit().text(), "x");

    PickColor(0x00FF00);
    Settle();
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: изменение функции x");
    ToggleVisible(0);
    Settle();
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: изменение функции x^2");

    AddParameter("c");
    Settle();
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: добавление параметра c");
    // The upper bound of 20 is what the undone deletion must bring back below, in the spin box and
    // as the slider's maximum.
    TypeBound(To, 20);
    Settle();
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: изменение параметра c");
    DeleteParameter();
    Settle();
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: удаление параметра c");
    Recorder->Undo();
    EXPECT_EQ(Params.Current()->Name, "c");
    EXPECT_EQ(Combo->currentText(), "c=1");
    EXPECT_EQ(To->value(), 20);
    EXPECT_EQ(Track->maximum(), 20);

    // A change of the graph's settings is one step under a common name; undoing it returns the
    // background to clFormBg.
    Graph->SetColorBg(clWhite);
    Settle();
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: настройки графика");
    Recorder->Undo();
    EXPECT_EQ(Graph->ColorBg(), clFormBg);

    // The view is no part of the work.
    const int steps = Stack().count();
    Graph->SetView(MakeViewRect(-1, -1, 1, 1));
    Settle();
    EXPECT_EQ(Stack().count(), steps);
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

// Setting or clearing the shaded area is its own undo step, while a formula change that removes
// the area takes it along in the same step.
TEST_F(UndoRecorderTest, TheShadedAreaIsOneStepAndGoesBackWithTheFormulaItWentWith) {
    QTest::mouseClick(&List->AddFunc(), Qt::LeftButton);
    TypeFormula("x^2");
    Settle();
    const int steps = Stack().count();
    const TAreaRequest area{0, 0, 3};

    Graph->SetArea(area);
    Settle();
    EXPECT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: площадь под кривой");
    Recorder->Undo();
    EXPECT_FALSE(Graph->Area().has_value());
    Recorder->Redo();
    EXPECT_EQ(Graph->Area(), area);
    ASSERT_NE(Graph->AreaIntegral(), nullptr);
    // 9 is the integral of x^2 from 0 to 3, that is 3^3 / 3.
    EXPECT_NEAR(double(Graph->AreaIntegral()->Value), 9, 1e-15);

    // A new formula takes the area with it, in the same step.
    ClickLine(0);
    TypeFormula("x");
    Settle();
    EXPECT_FALSE(Graph->Area().has_value());
    // One step for the formula, not two: removing the area went in the same command.
    EXPECT_EQ(Stack().count(), steps + 2);
    Recorder->Undo();
    EXPECT_EQ(Series().GetItem(0).Formula(), "x^2");
    EXPECT_EQ(Graph->Area(), area);
    Recorder->Redo();
    EXPECT_EQ(Series().GetItem(0).Formula(), "x");
    EXPECT_FALSE(Graph->Area().has_value());

    // Cleared by the command again: one step, undone to the area.
    Recorder->Undo();
    Graph->SetArea(std::nullopt);
    Settle();
    EXPECT_EQ(Recorder->UndoAction()->text(), "Отменить: площадь под кривой");
    Recorder->Undo();
    EXPECT_EQ(Graph->Area(), area);
    EXPECT_EQ(Series().GetItem(0).Formula(), "x^2");
}

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z reach the recorder from the parameters window and from the list
// window; a line edit with typing of its own undoes that first.
TEST_F(UndoRecorderTest, ShortcutsWorkInEveryWindowAndATextBoxUndoesItsTypingFirst) {
    QTest::mouseClick(&List->AddFunc(), Qt::LeftButton);
    Settle();
    TypeFormula("x^2");
    Settle();
    AddParameter("c");
    Settle();
    const int steps = Stack().count();
    // Three steps: the added function, its formula and the added parameter.
    ASSERT_EQ(steps, 3);

    // In the parameters window.
    ParamsForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ParamsForm.get()));
    Track->setFocus();
    QTest::keyClick(Track, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stack().index(), steps - 1);
    EXPECT_EQ(Params.IndexOfName("c"), -1);
    QTest::keyClick(Track, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Stack().index(), steps);
    QTest::keyClick(Track, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z redoes like Ctrl+Y, so after the undo before it the index is back where it was.
    QTest::keyClick(Track, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Stack().index(), steps);
    EXPECT_NE(Params.IndexOfName("c"), -1);
    // A spin box with nothing typed leaves the keys to the program too.
    From->setFocus();
    QTest::keyClick(From, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stack().index(), steps - 1);
    QTest::keyClick(From, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Stack().index(), steps);

    // In the function list's edit box: the typing is undone in the box first, then the program's
    // steps.
    List->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(List.get()));
    QLineEdit& edit = List->FuncEdit();
    edit.setFocus();
    edit.selectAll();
    // Typed key by key, the box holds its own history to undo before the program's step.
    QTest::keyClicks(&edit, "x^3");
    QTest::keyClick(&edit, Qt::Key_Return);
    Settle();
    ASSERT_EQ(Stack().count(), steps + 1);
    ASSERT_EQ(Series().GetItem(0).Formula(), "x^3");
    int presses = 0;
    // Presses go on until the program's step is undone, at most 10; more than one press shows the
    // box undid its own typing first.
    while (Stack().index() == steps + 1 && presses < 10) {
        QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
        ++presses;
    }
    EXPECT_GT(presses, 1);
    EXPECT_EQ(Stack().index(), steps);
    EXPECT_EQ(Series().GetItem(0).Formula(), "x^2");
    EXPECT_EQ(edit.text(), "x^2");
    // With nothing typed the box leaves redo to the program as well.
    QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Stack().index(), steps + 1);
    EXPECT_EQ(edit.text(), "x^3");
}

} // namespace

int main(int argc, char** argv) {
    // The application must exist before any widget the tests build; the fonts object below lives
    // until all tests have run.
    QApplication application(argc, argv);
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
