// The graph by keyboard: focus by Tab and click, panning, zooming, Home, and the strip.
#include "graph/CoordsText.h"
#include "graph/Graph.h"
#include "graph/GraphOverlay.h"
#include "graph/MainGraphSettings.h"
#include "platform/core/DecimalSeparator.h"
#include "tests/graph/ProgramFonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The edges are compared as doubles, so long double digits beyond double precision are not
// checked.
void ExpectView(const TViewRect& Actual, const TViewRect& Expected) {
    EXPECT_DOUBLE_EQ(double(Actual.XMin), double(Expected.XMin));
    EXPECT_DOUBLE_EQ(double(Actual.YMin), double(Expected.YMin));
    EXPECT_DOUBLE_EQ(double(Actual.XMax), double(Expected.XMax));
    EXPECT_DOUBLE_EQ(double(Actual.YMax), double(Expected.YMax));
}

// A window with an edit above the graph.
class GraphKeyboardTest : public testing::Test {
protected:
    // The edit sits above the graph so that Tab can move the focus from it to the graph. A zoom
    // time of 0 makes key zooms land at once unless a test sets a longer time.
    void SetUp() override {
        Window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Window.get());
        Edit = new QLineEdit(Window.get());
        Graph = new TGraph(Window.get());
        layout->addWidget(Edit);
        layout->addWidget(Graph);
        ApplyMainGraphSettings(*Graph);
        Graph->SetZoomTime(0);
        Window->resize(600, 450);
        Window->show();
        // Focus and key events need an exposed window; if it never appears, the test stops here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Window->activateWindow();
        // The graph is drawn once before the first view is taken as Start, which every test
        // compares against.
        Graph->Paint();
        Start = Graph->View();
    }

    // Events are processed in 5 ms slices for at most 20 seconds. The result tells whether the
    // animation really ended.
    bool WaitForZoomEnd() {
        QElapsedTimer timer;
        timer.start();
        while (Graph->ZoomRunning() && timer.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return !Graph->ZoomRunning();
    }

    std::unique_ptr<QWidget> Window;
    QLineEdit* Edit = nullptr;
    TGraph* Graph = nullptr;
    TViewRect Start;
};

TEST_F(GraphKeyboardTest, TabAndClickGiveTheGraphTheFocus) {
    EXPECT_EQ(Graph->focusPolicy(), Qt::StrongFocus);
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_Tab);
    EXPECT_TRUE(Graph->hasFocus());
    Edit->setFocus();
    ASSERT_FALSE(Graph->hasFocus());
    // A click outside the plot area gives the focus and changes no view.
    QTest::mouseClick(Graph, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(Graph->hasFocus());
    ExpectView(Graph->View(), Start);
}

TEST_F(GraphKeyboardTest, KeysPanByATenthAndZoomByTwoAboutTheCentre) {
    // Expected views from the start extents: the arrow keys shift both edges by a tenth. For
    // example, with w = 10, Left moves XMin and XMax by -1. Plus and Equal keep the centre and
    // halve the extents (cx ± w/4), and Minus doubles them (cx ± w).
    const long double w = Start.XMax - Start.XMin, h = Start.YMax - Start.YMin;
    const long double cx = (Start.XMin + Start.XMax) / 2, cy = (Start.YMin + Start.YMax) / 2;
    const struct {
        Qt::Key Key;
        TViewRect Expected;
    } cases[] = {
        {Qt::Key_Left,
         MakeViewRect(Start.XMin - w / 10, Start.YMin, Start.XMax - w / 10, Start.YMax)},
        {Qt::Key_Right,
         MakeViewRect(Start.XMin + w / 10, Start.YMin, Start.XMax + w / 10, Start.YMax)},
        {Qt::Key_Up,
         MakeViewRect(Start.XMin, Start.YMin + h / 10, Start.XMax, Start.YMax + h / 10)},
        {Qt::Key_Down,
         MakeViewRect(Start.XMin, Start.YMin - h / 10, Start.XMax, Start.YMax - h / 10)},
        {Qt::Key_Plus, MakeViewRect(cx - w / 4, cy - h / 4, cx + w / 4, cy + h / 4)},
        {Qt::Key_Equal, MakeViewRect(cx - w / 4, cy - h / 4, cx + w / 4, cy + h / 4)},
        {Qt::Key_Minus, MakeViewRect(cx - w, cy - h, cx + w, cy + h)},
    };
    Graph->setFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.Key).toString().toStdString());
        // Each key starts from the same view, so the cases do not depend on one another.
        Graph->SetView(Start);
        int changes = 0;
        // Every key must emit ViewChanged at least once. The connection is dropped after each case
        // because the lambda refers to the local count.
        const QMetaObject::Connection counting =
            QObject::connect(Graph, &TGraph::ViewChanged, [&] { ++changes; });
        QTest::keyClick(Graph, c.Key);
        EXPECT_GE(changes, 1);
        QObject::disconnect(counting);
        const TViewRect v = Graph->View();
        EXPECT_NEAR(double(v.XMin), double(c.Expected.XMin), 1e-12);
        EXPECT_NEAR(double(v.YMin), double(c.Expected.YMin), 1e-12);
        EXPECT_NEAR(double(v.XMax), double(c.Expected.XMax), 1e-12);
        EXPECT_NEAR(double(v.YMax), double(c.Expected.YMax), 1e-12);
    }
}

TEST_F(GraphKeyboardTest, HomeReturnsToTheFirstView) {
    Graph->setFocus();
    // Home must bring back exactly the first view after any mix of pans and zooms.
    for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_Minus,
                        Qt::Key_Minus, Qt::Key_Home})
        QTest::keyClick(Graph, key);
    ExpectView(Graph->View(), Start);
}

TEST_F(GraphKeyboardTest, ZoomIsAnimatedAndKeysWaitForItsEnd) {
    // A 150 ms animation is long enough that the first Plus is still running when the next keys
    // arrive.
    Graph->SetZoomTime(150);
    Graph->setFocus();
    QTest::keyClick(Graph, Qt::Key_Plus);
    EXPECT_TRUE(Graph->ZoomRunning());
    QTest::keyClick(Graph, Qt::Key_Plus); // ignored while the animation runs
    QTest::keyClick(Graph, Qt::Key_Left);
    ASSERT_TRUE(WaitForZoomEnd());
    // Half the width with an unchanged centre shows that only the first Plus took effect: the
    // second Plus and the Left were dropped.
    EXPECT_NEAR(double(Graph->View().XMax - Graph->View().XMin),
                double(Start.XMax - Start.XMin) / 2, 1e-12);
    EXPECT_NEAR(double(Graph->View().XMin + Graph->View().XMax), double(Start.XMin + Start.XMax),
                1e-12);
}

TEST_F(GraphKeyboardTest, StripShowsTheCoordinatesOfTheViewCentre) {
    Graph->setFocus();
    EXPECT_FALSE(Graph->MouseOverlay().StripShown());
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Plus}) {
        QTest::keyClick(Graph, key);
        ASSERT_TRUE(Graph->MouseOverlay().StripShown());
        const TRect& plot = Graph->PlotRect();
        // Integer division picks the plot area's middle pixel, which can lie up to a pixel off the
        // view's exact centre.
        const int px = (plot.Left + plot.Right) / 2, py = (plot.Top + plot.Bottom) / 2;
        EXPECT_EQ(
            Graph->MouseOverlay().Strip().Coords.toStdString(),
            CoordsText(Graph->PixelToWorldX(px), Graph->PixelToWorldY(py), DecimalSeparator()));
        // The centre pixel's coordinates are the view's centre within a pixel.
        const TViewRect& v = Graph->View();
        EXPECT_NEAR(double(Graph->PixelToWorldX(px)), double(v.XMin + v.XMax) / 2,
                    double(Graph->UnitsPerPixelX()));
        EXPECT_NEAR(double(Graph->PixelToWorldY(py)), double(v.YMin + v.YMax) / 2,
                    double(Graph->UnitsPerPixelY()));
    }
}

TEST_F(GraphKeyboardTest, OtherKeysReachTheWindow) {
    Graph->setFocus();
    // A key with no graph action must be left unaccepted so that it passes on to the window, and
    // the view must stay as it was.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(Graph, &key);
    EXPECT_FALSE(key.isAccepted());
    ExpectView(Graph->View(), Start);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The fonts are made after the application object and so destroyed before it, as TProgramFonts
    // requires; this gives the same text metrics on every machine.
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
