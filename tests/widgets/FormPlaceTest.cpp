/*
 * Tests FitOntoScreens, which keeps a stored window rectangle on the given screens or falls back
 * to a design place, and TFormPlace, which ties a widget to a named section of a TPlacementFile.
 * TFormPlace applies size limits when it is constructed, puts the stored outer rectangle and state
 * on the widget at its first show, and writes them back on Save or when the application emits
 * aboutToQuit. The fixture gives each test a temporary folder with a program path whose ".ini"
 * sibling is the placement file, plus a configuration folder. Tests write the file text with
 * Stored before File() first builds the TPlacementFile.
 */
#include "widgets/FormPlace.h"

#include "widgets/PlacementFile.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// Lets googletest print a failing QRect as position and size; QRect is in the global namespace, so
// argument-dependent lookup finds this overload there.
inline void PrintTo(const QRect& R, std::ostream* Out) {
    *Out << "QRect(" << R.x() << "," << R.y() << " " << R.width() << "x" << R.height() << ")";
}

namespace {

// One stored rectangle, the rectangle FitOntoScreens must return for it, and a name streamed on
// failure.
struct TFitCase {
    const char* Name;
    QRect Stored;
    QRect Expected;
};

TEST(FitOntoScreens, BringsLostWindowsBackAndReplacesAbsurdOnes) {
    // Two screens side by side with their tops aligned: the second spans x 1920 to 3199 and y 0 to
    // 1023.
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QRect design(100, 100, 722, 507);
    // Worked cases: with 40 pixels of the stored window on a screen it stays put, but at 10 pixels
    // (-712 + 722) it is moved to x 0; a window right of everything has its right edge put on
    // 3200, so its left is 3200 - 722 = 2478; one below has its bottom put on 1024, so its top is
    // 1024 - 507 = 517.
    const TFitCase cases[] = {
        {"on the first screen", QRect(3, 3, 722, 507), QRect(3, 3, 722, 507)},
        {"across both screens", QRect(1500, 100, 722, 507), QRect(1500, 100, 722, 507)},
        {"40 pixels showing", QRect(-682, 100, 722, 507), QRect(-682, 100, 722, 507)},
        {"10 pixels showing", QRect(-712, 100, 722, 507), QRect(0, 100, 722, 507)},
        {"right of the second screen", QRect(5000, 300, 722, 507), QRect(2478, 300, 722, 507)},
        {"below the second screen", QRect(2500, 3000, 722, 507), QRect(2478, 517, 722, 507)},
        {"below, nearer the first", QRect(2000, 3000, 722, 507), QRect(1198, 573, 722, 507)},
        {"above and left of the first", QRect(-3000, -3000, 300, 200), QRect(0, 0, 300, 200)},
        {"larger than the screen it is moved into", QRect(-5000, 0, 2500, 1500),
         QRect(0, 0, 1920, 1080)},
        {"wider than the screen that shows it", QRect(1923, 3, 1444, 1014),
         QRect(1920, 3, 1280, 1014)},
        {"higher than the screen that shows most of it", QRect(2000, 40, 722, 2000),
         QRect(2000, 0, 722, 1024)},
        {"a small window fully shown", QRect(10, 10, 20, 20), QRect(10, 10, 20, 20)},
        {"no width", QRect(10, 10, 0, 300), design},
        {"negative height", QRect(10, 10, 300, -5), design},
        {"a side of a billion", QRect(10, 10, 1000000000, 300), design},
        {"a corner a billion away", QRect(1000000000, 10, 300, 300), design},
    };
    // The design rectangle at 4000,0 checked after the loop is moved in the same way, to 3200 -
    // 300 = 2900.
    for (const TFitCase& c : cases)
        EXPECT_EQ(FitOntoScreens(c.Stored, design, screens), c.Expected) << c.Name;
    // A design place that is itself lost goes onto a screen.
    EXPECT_EQ(FitOntoScreens(QRect(0, 0, -1, -1), QRect(4000, 0, 300, 200), screens),
              QRect(2900, 0, 300, 200));
    // With no screens at all, the stored rectangle is returned unchanged.
    EXPECT_EQ(FitOntoScreens(QRect(5000, 5000, 10, 10), design, {}), QRect(5000, 5000, 10, 10));
}

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of throwing.
QByteArray ReadAll(const QString& Name) {
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A form at its design place, 100,100 300 x 200, and the placement file beside a program in a
// folder of its own.
class FormPlace : public testing::Test {
protected:
    // The looping tests call this again, so each case gets a fresh form at the design place.
    void SetUp() override {
        Exe = Temp.path() + "/curvana";
        Form = std::make_unique<QWidget>();
        Form->setGeometry(Design);
        Screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Later expectations assume the available area starts at the origin and holds at least 640
        // × 480.
        ASSERT_TRUE(Screen.contains(QRect(0, 0, 640, 480))) << "the offscreen screen is small";
    }
    // Overwrites the placement file beside the program with exactly these bytes.
    void Stored(const QByteArray& Text) {
        QFile file(Exe + ".ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    }
    TPlacementFile& File() {
        // Built lazily so the file can be written first; resetting FFile makes the next call build
        // a new one over the same paths.
        if (!FFile) FFile = std::make_unique<TPlacementFile>(Exe, Temp.path() + "/config");
        return *FFile;
    }
    void Show() {
        Form->show();
        // Until the window system has exposed the window, its frame geometry is not known.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // The frame the offscreen window system draws (2 pixels on every side).
    QMargins Frame() const {
        // Each margin is the distance between outer and inner edges on that side; offscreen this
        // gives 2 on every side.
        const QRect outer = Form->frameGeometry(), inner = Form->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }

    // Written back as [100,100,400,300], since the right and bottom values are one past the
    // window.
    const QRect Design{100, 100, 300, 200};
    QTemporaryDir Temp;
    QString Exe;
    QRect Screen;
    std::unique_ptr<TPlacementFile> FFile;
    std::unique_ptr<QWidget> Form;
};

TEST_F(FormPlace, LimitsBecomeMinimumAndMaximumSizesAndZeroLeavesABound) {
    TMinMaxInfo limits;
    limits.MinTrackWidth = 476;
    limits.MinTrackHeight = 95;
    limits.MaxTrackHeight = 95;
    // Only nonzero limits are applied: minimum 476 × 95 and maximum height 95, with the maximum
    // width left unbounded.
    TFormPlace place(*Form, File(), "FuncInfoForm", {}, limits);
    EXPECT_EQ(Form->minimumSize(), QSize(476, 95));
    EXPECT_EQ(Form->maximumSize(), QSize(QWIDGETSIZE_MAX, 95));
    // Both resizes are clamped: 100 × 300 becomes 476 × 95 and 900 × 10 becomes 900 × 95.
    Form->resize(100, 300);
    EXPECT_EQ(Form->size(), QSize(476, 95));
    Form->resize(900, 10);
    EXPECT_EQ(Form->size(), QSize(900, 95));

    QWidget other;
    TMinMaxInfo widthOnly;
    widthOnly.MinTrackWidth = 600;
    TFormPlace second(other, File(), "GraphForm", poState | poPosition, widthOnly);
    // Minimum height 0 and no maximum, because the limits set only the width.
    EXPECT_EQ(other.minimumSize(), QSize(600, 0));
    EXPECT_EQ(other.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_TRUE(TMinMaxInfo{}.Empty());
    EXPECT_FALSE(widthOnly.Empty());

    // A form whose controls need more than the limit keeps its own minimum.
    QWidget wide;
    // Its own minimum of 700 is above the 600 limit, so the limit does not lower it.
    wide.setMinimumWidth(700);
    TFormPlace third(wide, File(), "ParametrForm", poPosition, widthOnly);
    EXPECT_EQ(wide.minimumWidth(), 700);
}

TEST_F(FormPlace, RestoresTheStoredRectangleOnFirstShow) {
    // The stored text is left, top, right and bottom, with the last two one past the window: 300 -
    // 10 = 290 wide and 400 - 20 = 380 high.
    Stored("[GListForm]\nBoundsRectNorm=[10,20,300,400]\n");
    TFormPlace place(*Form, File(), "GListForm", poPosition);
    EXPECT_EQ(Form->geometry(), Design); // nothing happens before the show
    Show();
    EXPECT_EQ(Form->frameGeometry(), QRect(10, 20, 290, 380));
    // Hidden and shown again within the run: the window stays where the user left it.
    Form->setGeometry(50, 60, 290, 380);
    Form->hide();
    Show();
    EXPECT_EQ(Form->geometry().topLeft(), QPoint(50, 60));
}

// Places, sizes and limits are outer ones: the window's frame (here the offscreen one, 2 pixels
// a side, not the stored frame of another window manager) comes off its client area.
TEST_F(FormPlace, PlacesAndLimitsIncludeTheFrameTheWindowHas) {
    // The stored FrameMargins come from another frame; the size is worked out with the frame the
    // window has now.
    Stored("[FuncInfoForm]\nBoundsRectNorm=[20,503,496,600]\nFrameMargins=[1,24,1,1]\n");
    TMinMaxInfo limits;
    limits.MinTrackWidth = 476;
    TFormPlace place(*Form, File(), "FuncInfoForm", poPosition, limits);
    Show();
    ASSERT_EQ(Frame(), QMargins(2, 2, 2, 2));
    EXPECT_EQ(Form->frameGeometry(), QRect(20, 503, 476, 97));
    // The 476 outer limit less the 2 + 2 frame gives a client minimum of 472.
    EXPECT_EQ(Form->minimumWidth(), 472);

    // A form whose controls need more than the limit keeps its own minimum.
    QWidget wide;
    // 474 client pixels plus 4 of frame makes 478 outer pixels, which is above the 476 limit.
    wide.setMinimumWidth(474);
    wide.setGeometry(Design);
    TFormPlace second(wide, File(), "GListForm", poPosition, limits);
    wide.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wide));
    EXPECT_EQ(wide.minimumWidth(), 474);
    EXPECT_EQ(wide.frameGeometry().width(), 478);
}

TEST_F(FormPlace, PartialTextChangesOnlyTheFieldsItHolds) {
    // "x" cannot be read as a number, so top keeps the design's 100; the height becomes 400 - 100
    // = 300 and the width 300 - 10 = 290.
    Stored("[GListForm]\nBoundsRectNorm=[10, x ,300,400]\n");
    TFormPlace place(*Form, File(), "GListForm", poPosition);
    Show();
    EXPECT_EQ(Form->frameGeometry(), QRect(10, 100, 290, 300));
}

TEST_F(FormPlace, AbsurdOrLostRectanglesAndTheFileIsNotRewritten) {
    struct TCase {
        QByteArray Text;
        QRect Expected;
    };
    // Empty, oversized, overflowing and inverted rectangles all give the design place; one that
    // lies wholly beyond the screen is moved into its bottom right corner.
    const TCase cases[] = {
        {"[10,10,5,5]", Design},
        {"[0,0,1000000000,1000000000]", Design},
        {"[1000000000,0,1000000300,200]", Design},
        {"[-2147483648,0,2147483647,1]", Design},
        {"[2147483647,2147483647,2147483647,2147483647]", Design},
        {"[0,0,2147483647,-2147483648]", Design},
        {"[5000,5000,5300,5200]",
         QRect(Screen.right() + 1 - 300, Screen.bottom() + 1 - 200, 300, 200)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // Each case starts over, with a new form and a new TPlacementFile reading its own text.
        SetUp();
        FFile.reset();
        const QByteArray text = "[GListForm]\nBoundsRectNorm=" + c.Text + "\n";
        Stored(text);
        TFormPlace place(*Form, File(), "GListForm", poPosition);
        Show();
        EXPECT_EQ(Form->frameGeometry(), c.Expected);
        // Restoring only reads: the file keeps the stored bytes exactly.
        EXPECT_EQ(ReadAll(Exe + ".ini"), text);
    }
}

TEST_F(FormPlace, UnreadableFileGivesTheDesignPlace) {
    // Bytes that are not placement text at all.
    Stored(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    TFormPlace place(*Form, File(), "GraphForm", poState | poPosition);
    Show();
    EXPECT_EQ(Form->frameGeometry(), Design);
    EXPECT_EQ(Form->windowState(), Qt::WindowNoState);
}

TEST_F(FormPlace, WindowStateOutOfRangeOrNoNumberIsNormal) {
    // Out of range, negative, not a number and empty must all give the normal state.
    for (const char* state : {"5", "-1", "x", ""}) {
        SCOPED_TRACE(state);
        SetUp();
        FFile.reset();
        Stored(QByteArray("[GraphForm]\nWindowState=") + state + "\n");
        TFormPlace place(*Form, File(), "GraphForm", poState);
        Show();
        EXPECT_EQ(Form->windowState(), Qt::WindowNoState);
    }
}

TEST_F(FormPlace, MaximisedWindowKeepsItsNormalRectangle) {
    // WindowState=2 is restored as maximised, while the stored rectangle becomes the normal one:
    // 725 - 3 = 722 by 510 - 3 = 507 outside the frame.
    Stored("[GraphForm]\nBoundsRectNorm=[3,3,725,510]\nWindowState=2\n");
    TFormPlace place(*Form, File(), "GraphForm", poState | poPosition);
    Show();
    EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Form->normalGeometry().marginsAdded(Frame()), QRect(3, 3, 722, 507));
    // Save writes the normal rectangle back rather than the maximised one, and appends
    // FrameMargins after the keys the file already held.
    ASSERT_TRUE(place.Save());
    EXPECT_EQ(ReadAll(Exe + ".ini"), "[GraphForm]\nBoundsRectNorm=[3,3,725,510]\nWindowState=2\n"
                                     "FrameMargins=[2,2,2,2]\n");
}

TEST_F(FormPlace, SaveWritesRightAndBottomOnePastTheWindow) {
    {
        TFormPlace place(*Form, File(), "GraphForm", poState | poPosition);
        Show();
        // Removing the frame makes the outer rectangle 40,50 722 × 507, which is saved as
        // [40,50,762,557].
        Form->setGeometry(QRect(40, 50, 722, 507).marginsRemoved(Frame()));
        ASSERT_TRUE(place.Save());
    }
    EXPECT_EQ(ReadAll(Exe + ".ini"), "[GraphForm]\nBoundsRectNorm=[40,50,762,557]\n"
                                     "FrameMargins=[2,2,2,2]\nWindowState=0\n");

    // The next run puts it back.
    FFile.reset();
    // A new form and a new file object act as the next run and read what was saved.
    Form = std::make_unique<QWidget>();
    Form->setGeometry(Design);
    TFormPlace next(*Form, File(), "GraphForm", poState | poPosition);
    Show();
    EXPECT_EQ(Form->frameGeometry(), QRect(40, 50, 722, 507));
}

// With poPosition alone, no WindowState key is written.
TEST_F(FormPlace, OnlyTheChosenKeysAreWritten) {
    TFormPlace place(*Form, File(), "ParametrForm", poPosition);
    Show();
    ASSERT_TRUE(place.Save());
    EXPECT_EQ(ReadAll(Exe + ".ini"),
              "[ParametrForm]\nBoundsRectNorm=[100,100,400,300]\nFrameMargins=[2,2,2,2]\n");
}

TEST_F(FormPlace, FormNeverShownKeepsWhatTheFileHolds) {
    Stored("[GListForm]\nBoundsRectNorm=[1,2,3,4]\n");
    TFormPlace place(*Form, File(), "GListForm", poPosition);
    // A form never shown has nothing to save: Save returns false and the file stays as it was.
    EXPECT_FALSE(place.Save());
    EXPECT_EQ(ReadAll(Exe + ".ini"), "[GListForm]\nBoundsRectNorm=[1,2,3,4]\n");
}

TEST_F(FormPlace, QuitSavesUnlessSavedAlready) {
    QWidget other;
    other.setGeometry(200, 210, 300, 200);
    TFormPlace saved(*Form, File(), "GraphForm", poPosition);
    TFormPlace atQuit(other, File(), "GListForm", poPosition);
    Show();
    other.show();
    ASSERT_TRUE(saved.Save());
    Form->setGeometry(10, 10, 300, 200); // moved after its save: the quit does not save it again
    // Emits the signal directly, so the quit handlers run without ending any event loop.
    QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
    EXPECT_EQ(ReadAll(Exe + ".ini"),
              "[GraphForm]\nBoundsRectNorm=[100,100,400,300]\nFrameMargins=[2,2,2,2]\n"
              "[GListForm]\nBoundsRectNorm=[200,210,500,410]\nFrameMargins=[2,2,2,2]\n");
}

// A save that fails tells why; at the quit the file's OnQuitFailure hears of it once, however
// many windows failed to save into it.
TEST_F(FormPlace, SaveFailureIsToldOnceAtTheQuit) {
    // Neither beside the program (a folder stands where the file should be) nor in the
    // configuration folder (a file stands there).
    QDir().mkpath(Exe + ".ini");
    // An empty file named config stands where the configuration folder would have to be.
    QFile blocker(Temp.path() + "/config");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList told;
    // Collects each quit message so the test can count them.
    File().OnQuitFailure = [&](const QString& Message) { told << Message; };
    QWidget other;
    TFormPlace place(*Form, File(), "GraphForm", poState | poPosition);
    TFormPlace second(other, File(), "GListForm", poPosition);
    Show();
    other.show();
    EXPECT_FALSE(place.Save());
    EXPECT_TRUE(File().LastError().contains(File().FileName())) << File().LastError().toStdString();
    // Outside the quit a failed save only sets LastError, which names the file.
    EXPECT_TRUE(told.isEmpty()); // a save outside the quit only returns false
    QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
    // Two forms failed, yet the callback hears of it once, with a message that begins with the
    // fixed sentence and names the file.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("Расположение окон не сохранено.")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(File().FileName())) << told[0].toStdString();
}

} // namespace
