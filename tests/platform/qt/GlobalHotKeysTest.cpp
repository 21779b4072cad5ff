// The program's hot keys reach it with the right ids: as shortcuts where there is no X11, and
// (run under Xvfb) as keys grabbed for the whole desktop.
#include "platform/qt/GlobalHotKeys.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "test_global_hot_keys";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a static application object would outlive the data Qt needs to end.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct TKeyCase {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int Id;
};

const TKeyCase KeyCases[] = {
    {Qt::Key_0, Qt::ControlModifier, 0},
    {Qt::Key_3, Qt::ControlModifier, 3},
    {Qt::Key_9, Qt::ControlModifier, 9},
    {Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier, 10},
    {Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier, 13},
    {Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier, 19},
    {Qt::Key_Tab, Qt::ControlModifier, 20},
};

class ShortcutHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        Main = std::make_unique<QWidget>();
        Other = std::make_unique<QWidget>();
        // Kept inside the program: shortcuts, with or without an X server.
        Keys = std::make_unique<TGlobalHotKeys>(*Main, false);
        ASSERT_FALSE(Keys->SystemWide());
        AddProgramHotKeys(*Keys);
        Main->show();
        Other->show();
    }
    void TearDown() override {
        Keys.reset();
        Other.reset();
        Main.reset();
    }
    void Activate(QWidget& Window) {
        Window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }

    std::unique_ptr<QWidget> Main, Other;
    std::unique_ptr<TGlobalHotKeys> Keys;
};

TEST_F(ShortcutHotKeysTest, EachKeyActivatesItsIdAfterTheKeyEvent) {
    Activate(*Main);
    QSignalSpy Spy(Keys.get(), &TGlobalHotKeys::Activated);
    for (const TKeyCase& Case : KeyCases) {
        QTest::keyClick(Main.get(), Case.Key, Case.Modifiers);
        EXPECT_EQ(Spy.count(), 0) << Case.Id; // queued, not inside the key's handling
        QCoreApplication::processEvents();
        ASSERT_EQ(Spy.count(), 1) << Case.Id;
        EXPECT_EQ(Spy.takeFirst().at(0).toInt(), Case.Id);
    }
}

TEST_F(ShortcutHotKeysTest, KeysWorkFromAnyWindowOfTheProgram) {
    Activate(*Other);
    QSignalSpy Spy(Keys.get(), &TGlobalHotKeys::Activated);
    QTest::keyClick(Other.get(), Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(Other.get(), Qt::Key_Tab, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(Spy.count(), 2);
    EXPECT_EQ(Spy.at(0).at(0).toInt(), 15);
    EXPECT_EQ(Spy.at(1).at(0).toInt(), 20);
}

TEST_F(ShortcutHotKeysTest, OtherKeysAndAGoneObjectActivateNothing) {
    Activate(*Main);
    QSignalSpy Spy(Keys.get(), &TGlobalHotKeys::Activated);
    QTest::keyClick(Main.get(), Qt::Key_3);
    QTest::keyClick(Main.get(), Qt::Key_3, Qt::AltModifier);
    QTest::keyClick(Main.get(), Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Spy.count(), 0);
    Keys.reset();
    EXPECT_TRUE(Main->findChildren<QShortcut*>().isEmpty());
}

// Run under Xvfb: xdotool presses the keys while no window of ours has the focus.
TEST(X11HotKeysTest, GrabbedKeysArriveWhateverHasTheFocus) {
    App();
    QWidget Main;
    TGlobalHotKeys Keys(Main);
    if (!Keys.SystemWide()) GTEST_SKIP() << "no X server";
    const QString Xdotool = QStandardPaths::findExecutable("xdotool");
    if (Xdotool.isEmpty()) GTEST_SKIP() << "xdotool is missing";
    AddProgramHotKeys(Keys);
    QSignalSpy Spy(&Keys, &TGlobalHotKeys::Activated);
    struct TCase {
        const char* Keys;
        int Id;
    };
    for (const TCase& Case : {TCase{"ctrl+shift+3", 13}, TCase{"ctrl+3", 3}, TCase{"ctrl+Tab", 20},
                              TCase{"ctrl+0", 0}}) {
        ASSERT_EQ(QProcess::execute(Xdotool, {"key", Case.Keys}), 0);
        ASSERT_TRUE(Spy.count() > 0 || Spy.wait(2000)) << Case.Keys;
        EXPECT_EQ(Spy.takeFirst().at(0).toInt(), Case.Id) << Case.Keys;
        QTest::qWait(50);
        EXPECT_EQ(Spy.count(), 0) << Case.Keys;
    }
    // Caps Lock on: the same key still arrives.
    ASSERT_EQ(QProcess::execute(Xdotool, {"key", "Caps_Lock"}), 0);
    ASSERT_EQ(QProcess::execute(Xdotool, {"key", "ctrl+7"}), 0);
    const bool Arrived = Spy.count() > 0 || Spy.wait(2000);
    QProcess::execute(Xdotool, {"key", "Caps_Lock"});
    ASSERT_TRUE(Arrived);
    EXPECT_EQ(Spy.takeFirst().at(0).toInt(), 7);
}

// Kept inside the program, the keys are grabbed from nobody: pressed while no window of ours is
// active they reach whatever has the focus, and the program does nothing.
TEST(X11HotKeysTest, KeysKeptInsideTheProgramAreNotGrabbed) {
    App();
    QWidget Main;
    if (!TGlobalHotKeys(Main).SystemWide()) GTEST_SKIP() << "no X server";
    const QString Xdotool = QStandardPaths::findExecutable("xdotool");
    if (Xdotool.isEmpty()) GTEST_SKIP() << "xdotool is missing";
    TGlobalHotKeys Keys(Main, false);
    EXPECT_FALSE(Keys.SystemWide());
    AddProgramHotKeys(Keys);
    QSignalSpy Spy(&Keys, &TGlobalHotKeys::Activated);
    for (const char* Key : {"ctrl+Tab", "ctrl+3", "ctrl+shift+3"})
        ASSERT_EQ(QProcess::execute(Xdotool, {"key", Key}), 0);
    QTest::qWait(300);
    EXPECT_EQ(Spy.count(), 0);
    // Made system-wide again, the same keys are grabbed at once.
    TGlobalHotKeys Grabbing(Main);
    AddProgramHotKeys(Grabbing);
    QSignalSpy GrabSpy(&Grabbing, &TGlobalHotKeys::Activated);
    ASSERT_EQ(QProcess::execute(Xdotool, {"key", "ctrl+Tab"}), 0);
    ASSERT_TRUE(GrabSpy.count() > 0 || GrabSpy.wait(2000));
    EXPECT_EQ(GrabSpy.takeFirst().at(0).toInt(), 20);
}

// A held key repeats on the server; the program acts once per press.
TEST(X11HotKeysTest, HoldingAKeyActivatesItOnce) {
    App();
    QWidget Main;
    TGlobalHotKeys Keys(Main);
    if (!Keys.SystemWide()) GTEST_SKIP() << "no X server";
    const QString Xdotool = QStandardPaths::findExecutable("xdotool");
    if (Xdotool.isEmpty()) GTEST_SKIP() << "xdotool is missing";
    AddProgramHotKeys(Keys);
    QSignalSpy Spy(&Keys, &TGlobalHotKeys::Activated);
    ASSERT_EQ(QProcess::execute(Xdotool, {"keydown", "ctrl+Tab"}), 0);
    QTest::qWait(1200); // past the server's repeat delay
    ASSERT_EQ(QProcess::execute(Xdotool, {"keyup", "ctrl+Tab"}), 0);
    QTest::qWait(100);
    ASSERT_EQ(QProcess::execute(Xdotool, {"key", "ctrl+Tab"}), 0);
    QTest::qWait(200);
    ASSERT_EQ(Spy.count(), 2);
    EXPECT_EQ(Spy.at(0).at(0).toInt(), 20);
    EXPECT_EQ(Spy.at(1).at(0).toInt(), 20);
}

// Key events as the server sends them while a key is held, fed to the filter directly.
TEST(X11HotKeysTest, RepeatsActOnceAndAMissedReleaseDoesNotSilenceTheKey) {
    App();
    QWidget Main;
    TGlobalHotKeys Keys(Main);
    if (!Keys.SystemWide()) GTEST_SKIP() << "no X server";
    AddProgramHotKeys(Keys);
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_key_symbols_t* Symbols = xcb_key_symbols_alloc(X11->connection());
    xcb_keycode_t* Codes = xcb_key_symbols_get_keycode(Symbols, 0x35); // XK_5
    ASSERT_NE(Codes, nullptr);
    const xcb_keycode_t Five = Codes[0];
    std::free(Codes);
    xcb_key_symbols_free(Symbols);

    QSignalSpy Spy(&Keys, &TGlobalHotKeys::Activated);
    const auto Send = [&](uint8_t Type, uint32_t Time, uint16_t State) {
        xcb_key_press_event_t Event{};
        Event.response_type = Type;
        Event.detail = Five;
        Event.time = Time;
        Event.state = State;
        return Keys.nativeEventFilter("xcb_generic_event_t", &Event, nullptr);
    };
    const uint16_t Ctrl = XCB_MOD_MASK_CONTROL, CtrlCaps = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK;
    struct TStep {
        uint8_t Type;
        uint32_t Time;
        uint16_t State;
        bool Consumed;
        int Activations; // so far
    };
    const TStep Steps[] = {
        {XCB_KEY_PRESS, 1000, Ctrl, true, 1},      // pressed
        {XCB_KEY_PRESS, 1600, CtrlCaps, true, 1},  // held: the server repeats
        {XCB_KEY_PRESS, 1640, Ctrl, true, 1},      //
        {XCB_KEY_RELEASE, 1680, Ctrl, true, 1},    // repeat as a release and a press at once
        {XCB_KEY_PRESS, 1680, Ctrl, true, 1},      //
        {XCB_KEY_PRESS, 9000, Ctrl, true, 2},      // its release went astray: a new press
        {XCB_KEY_RELEASE, 9100, 0, true, 2},       // released after Ctrl
        {XCB_KEY_RELEASE, 9200, 0, false, 2},      // not ours any more
        {XCB_KEY_PRESS, 9300, 0, false, 2},        // 5 alone
        {XCB_KEY_PRESS, 9400, Ctrl | 8, false, 2}, // Ctrl+Alt+5
        {XCB_KEY_PRESS, 9500, Ctrl | 1, true, 3},  // Ctrl+Shift+5
    };
    for (const TStep& Step : Steps) {
        EXPECT_EQ(Send(Step.Type, Step.Time, Step.State), Step.Consumed) << Step.Time;
        QCoreApplication::processEvents();
        EXPECT_EQ(Spy.count(), Step.Activations) << Step.Time;
    }
    EXPECT_EQ(Spy.at(0).at(0).toInt(), 5);
    EXPECT_EQ(Spy.at(1).at(0).toInt(), 5);
    EXPECT_EQ(Spy.at(2).at(0).toInt(), 15);
}

// A second copy of the program gets no grabs and says nothing.
TEST(X11HotKeysTest, KeysHeldByAnotherClientAreLeftToIt) {
    App();
    QWidget Main;
    TGlobalHotKeys First(Main);
    if (!First.SystemWide()) GTEST_SKIP() << "no X server";
    AddProgramHotKeys(First);
    const QString Xdotool = QStandardPaths::findExecutable("xdotool");
    if (Xdotool.isEmpty()) GTEST_SKIP() << "xdotool is missing";
    QSignalSpy Spy(&First, &TGlobalHotKeys::Activated);
    // The second copy waits for its first key in vain and fails; the key comes to the first.
    QProcess Second;
    Second.setProcessChannelMode(QProcess::MergedChannels);
    Second.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=X11HotKeysTest.GrabbedKeysArriveWhateverHasTheFocus"});
    ASSERT_TRUE(Second.waitForFinished(20000));
    const QString Output = QString::fromLocal8Bit(Second.readAll());
    EXPECT_EQ(Second.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(Output.contains("[  FAILED  ] X11HotKeysTest.GrabbedKeysArriveWhateverHasTheFocus"))
        << Output.toStdString();
    ASSERT_TRUE(Spy.count() > 0 || Spy.wait(2000));
    EXPECT_EQ(Spy.at(0).at(0).toInt(), 13);
}

} // namespace
