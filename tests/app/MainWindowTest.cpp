// The main window through its tool bar and hot-key entry, the tool window switch and the splash.
#include "app/GraphForm.h"
#include "app/SplashForm.h"
#include "app/ToolWindowSwitch.h"
#include "app/model/HintTables.h"
#include "graph/Graph.h"
#include "tests/graph/ProgramFonts.h"
#include "widgets/HintText.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Compares the first ten bytes of each of the four long doubles from XMin on. The values must
// agree bit for bit, not only compare equal, and any padding after each value is ignored. It
// relies on the four bounds lying one after another from XMin.
bool BitEqual(const TViewRect& a, const TViewRect& b) {
    const long double* pa = &a.XMin;
    const long double* pb = &b.XMin;
    for (int i = 0; i < 4; ++i)
        if (std::memcmp(pa + i, pb + i, 10) != 0) return false;
    return true;
}

class MainWindowTest : public testing::Test {
protected:
    // The three widgets are paired with the form's tool actions in the same order, so Windows[0],
    // [1] and [2] belong to tbGList, tbParametr and tbFuncInfo. The form's toggle request is
    // routed to the switch's CtrlTab.
    void SetUp() override {
        Form = std::make_unique<TGraphForm>();
        Form->show();
        for (auto& w : Windows) {
            w = std::make_unique<QWidget>();
            w->show();
        }
        Switch = std::make_unique<TToolWindowSwitch>(
            std::array<QWidget*, 3>{Windows[0].get(), Windows[1].get(), Windows[2].get()},
            std::array<QAction*, 3>{&Form->ToolAction(TGraphForm::tbGList),
                                    &Form->ToolAction(TGraphForm::tbParametr),
                                    &Form->ToolAction(TGraphForm::tbFuncInfo)});
        QObject::connect(Form.get(), &TGraphForm::ToolsToggleRequested, Switch.get(),
                         [this] { Switch->CtrlTab(); });
    }
    // One character per window in that order, e.g. "011" when only the first is hidden.
    std::string Shown() const {
        std::string s;
        for (const auto& w : Windows)
            s += w->isVisible() ? '1' : '0';
        return s;
    }
    void Click(TGraphForm::TToolButton b) {
        QTest::mouseClick(&Form->ToolButton(b), Qt::LeftButton);
    }

    std::unique_ptr<TGraphForm> Form;
    std::array<std::unique_ptr<QWidget>, 3> Windows;
    std::unique_ptr<TToolWindowSwitch> Switch;
};

} // namespace

// Slot 5 was never stored, so recalling it gives the view -10..10 whatever was set. Thirds,
// sevenths and elevenths have no exact binary form, so only an exact copy passes BitEqual. The
// view is read back after SetView in case SetView changes it.
TEST_F(MainWindowTest, BookmarksStoreAndRecallTheViewBitExact) {
    TGraph& graph = Form->Graph();
    // A slot never stored gives the first view.
    graph.SetView(MakeViewRect(1, 2, 3, 4));
    Form->HotKey(hkRecall0 + 5);
    EXPECT_TRUE(BitEqual(graph.View(), MakeViewRect(-10, -10, 10, 10)));

    const TViewRect odd = MakeViewRect(-1.0L / 3, -2.0L / 7, 5.0L / 11, 13.0L / 17);
    graph.SetView(odd);
    const TViewRect stored = graph.View();
    Form->HotKey(hkStore0 + 3);
    graph.SetView(MakeViewRect(100, 100, 200, 200));
    Form->HotKey(hkRecall0 + 3);
    EXPECT_TRUE(BitEqual(graph.View(), stored));
    Form->HotKey(99); // unknown identifiers do nothing
    EXPECT_TRUE(BitEqual(graph.View(), stored));
}

TEST_F(MainWindowTest, ButtonsShowHideTheirWindowsAndRebuildTheirHints) {
    struct Step {
        TGraphForm::TToolButton Button;
        const char* Shown;
    };
    EXPECT_EQ(Form->ToolAction(TGraphForm::tbGList).toolTip(),
              QStringLiteral("Список функций (F2)"));
    EXPECT_EQ(Form->ToolAction(TGraphForm::tbSaveFuncs).toolTip(),
              QStringLiteral("Сохранить (Ctrl+S)"));
    EXPECT_EQ(Form->ToolAction(TGraphForm::tbGList).statusTip(),
              LongHint(InitialToolButtonHint(1)));
    // All three windows start shown. The first click hides the function list ("011"), the second
    // hides the info window ("010"), and each click flips only its own window.
    const Step steps[] = {{TGraphForm::tbGList, "011"},
                          {TGraphForm::tbFuncInfo, "010"},
                          {TGraphForm::tbGList, "110"},
                          {TGraphForm::tbParametr, "100"}};
    for (const Step& step : steps) {
        Click(step.Button);
        EXPECT_EQ(Shown(), step.Shown);
        // The hint tables count from 1, as InitialToolButtonHint(1) for tbGList above shows. The
        // button's value also picks its window's character in Shown.
        const int tag = step.Button + 1;
        const bool down = Form->ToolAction(step.Button).isChecked();
        EXPECT_EQ(down, step.Shown[step.Button] == '1');
        EXPECT_EQ(Form->ToolAction(step.Button).statusTip(), LongHint(ToolButtonHint(tag, down)));
    }
}

TEST_F(MainWindowTest, CtrlTabHidesAllThenRestoresOnlyTheMarkedOnes) {
    // The first toggle hides all three and marks them. Showing the parameters window by its button
    // keeps the marks, so the next toggle shows all three.
    Form->HotKey(hkToggleTools);
    EXPECT_EQ(Shown(), "000");
    EXPECT_FALSE(Form->ToolAction(TGraphForm::tbParametr).isChecked());
    Click(TGraphForm::tbParametr); // shown by its button in between
    EXPECT_EQ(Shown(), "010");
    Form->HotKey(hkToggleTools);
    EXPECT_EQ(Shown(), "111");
    Form->HotKey(hkToggleTools);
    Form->HotKey(hkToggleTools);
    EXPECT_EQ(Shown(), "111");
    // Nothing visible and nothing marked: Ctrl+Tab does nothing.
    Click(TGraphForm::tbGList);
    Click(TGraphForm::tbParametr);
    Click(TGraphForm::tbFuncInfo);
    Form->HotKey(hkToggleTools);
    EXPECT_EQ(Shown(), "000");
    EXPECT_FALSE(Form->ToolAction(TGraphForm::tbGList).isChecked());
}

// The 30th tick ends the splash. Later ticks neither count nor signal again, so Ticks stays 30 and
// Done fires once. A click or Return ends it, another key does not.
TEST(SplashScreen, EndsAfterThirtyTicksOrAtAClickOrEnter) {
    {
        TSplashScreen splash;
        QSignalSpy done(&splash, &TSplashScreen::Done);
        for (int i = 0; i < 29; ++i)
            splash.SplashTimerTimer();
        EXPECT_FALSE(splash.Finished());
        splash.SplashTimerTimer();
        EXPECT_TRUE(splash.Finished());
        splash.SplashTimerTimer();
        EXPECT_EQ(splash.Ticks(), 30);
        EXPECT_EQ(done.count(), 1);
    }
    {
        TSplashScreen splash;
        splash.show();
        QSignalSpy done(&splash, &TSplashScreen::Done);
        QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_TRUE(splash.Finished());
        EXPECT_EQ(done.count(), 1);
    }
    {
        TSplashScreen splash;
        splash.show();
        QTest::keyClick(&splash, Qt::Key_A);
        EXPECT_FALSE(splash.Finished());
        QTest::keyClick(&splash, Qt::Key_Return);
        EXPECT_TRUE(splash.Finished());
    }
    {
        // The real timer: about three seconds.
        TSplashScreen splash;
        QSignalSpy done(&splash, &TSplashScreen::Done);
        // Thirty ticks of the real timer have to end within the five-second wait.
        EXPECT_TRUE(done.wait(5000));
        EXPECT_EQ(splash.Ticks(), 30);
    }
}

int main(int argc, char** argv) {
    // The application object has to exist before any widget the tests create.
    QApplication app(argc, argv);
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
