// The graph under the mouse: zooming by click and selection, zooming out, panning, the wheel,
// the coordinates strip, the function hint, and mouse presses during an animation.
#include "graph/CoordsText.h"
#include "graph/CursorDepth.h"
#include "graph/Graph.h"
#include "graph/GraphOverlay.h"
#include "graph/HintForm.h"
#include "graph/MainGraphSettings.h"
#include "graph/SpecialMarks.h"
#include "graph/ViewArithmetic.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/NumberText.h"
#include "platform/qt/Font.h"
#include "platform/qt/SystemColors.h"
#include "tests/graph/ProgramFonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Exact comparison: the mouse code computes each edge once, so no rounding can differ.
void ExpectView(const TViewRect& Actual, const TViewRect& Expected) {
    EXPECT_DOUBLE_EQ(double(Actual.XMin), double(Expected.XMin));
    EXPECT_DOUBLE_EQ(double(Actual.YMin), double(Expected.YMin));
    EXPECT_DOUBLE_EQ(double(Actual.XMax), double(Expected.XMax));
    EXPECT_DOUBLE_EQ(double(Actual.YMax), double(Expected.YMax));
}

long double Width(const TViewRect& V) {
    return V.XMax - V.XMin;
}
long double Height(const TViewRect& V) {
    return V.YMax - V.YMin;
}

class GraphMouseTest : public testing::Test {
protected:
    void SetUp() override {
        Graph = std::make_unique<TGraph>();
        ApplyMainGraphSettings(*Graph);
        Graph->SetZoomTime(0); // zooms land at once unless a test animates them
        Graph->resize(600, 400);
        Graph->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Graph.get()));
        Graph->Paint();
        Plot = Graph->PlotRect();
        ASSERT_GT(Plot.Right - Plot.Left, 300);
        Start = Graph->View();
    }

    // A move with no button held (QTest moves the system cursor for those instead).
    void Hover(QPoint P) {
        QMouseEvent move(QEvent::MouseMove, QPointF(P), QPointF(Graph->mapToGlobal(P)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Graph.get(), &move);
    }
    void Press(Qt::MouseButton Button, QPoint P, Qt::KeyboardModifiers Keys = {}) {
        QTest::mousePress(Graph.get(), Button, Keys, P);
    }
    void Release(Qt::MouseButton Button, QPoint P, Qt::KeyboardModifiers Keys = {}) {
        QTest::mouseRelease(Graph.get(), Button, Keys, P);
    }
    void Drag(QPoint P) { QTest::mouseMove(Graph.get(), P); }
    QPoint Centre() const {
        return QPoint((Plot.Left + Plot.Right) / 2, (Plot.Top + Plot.Bottom) / 2);
    }
    // Paints with the special points, also where on a loaded machine their search went to the
    // worker.
    void PaintWithMarks() {
        Graph->Paint();
        QElapsedTimer timer;
        timer.start();
        while (Graph->SpecialPointsPending() && timer.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        Graph->Paint();
    }
    bool WaitForZoomEnd() {
        QElapsedTimer timer;
        timer.start();
        while (Graph->ZoomRunning() && timer.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return !Graph->ZoomRunning();
    }

    std::unique_ptr<TGraph> Graph;
    TRect Plot;
    TViewRect Start;
};

TEST_F(GraphMouseTest, RightClickZoomsOutByTwoAroundTheCentre) {
    Press(Qt::RightButton, QPoint(150, 120));
    Release(Qt::RightButton, QPoint(150, 120));
    const long double w = Width(Start), h = Height(Start);
    ExpectView(Graph->View(), MakeViewRect(Start.XMin - w / 2, Start.YMin - h / 2,
                                           Start.XMax + w / 2, Start.YMax + h / 2));
}

TEST_F(GraphMouseTest, RightDragPansAndDoesNotZoomOnRelease) {
    const long double kx = Width(Start) / (Plot.Right - Plot.Left);
    const long double ky = Height(Start) / (Plot.Bottom - Plot.Top);
    Press(Qt::RightButton, QPoint(200, 150));
    Drag(QPoint(205, 150));
    Drag(QPoint(210, 152)); // the strip records each position: panning starts from here
    Drag(QPoint(250, 182));
    Drag(QPoint(260, 192));
    EXPECT_EQ(Graph->cursor().shape(), Qt::ClosedHandCursor);
    Release(Qt::RightButton, QPoint(260, 192));
    EXPECT_EQ(Graph->cursor().shape(), Qt::CrossCursor);
    const TViewRect v = Graph->View();
    EXPECT_NEAR(double(v.XMin), double(Start.XMin - 50 * kx), 1e-12);
    EXPECT_NEAR(double(v.XMax), double(Start.XMax - 50 * kx), 1e-12);
    EXPECT_NEAR(double(v.YMin), double(Start.YMin + 40 * ky), 1e-12);
    EXPECT_NEAR(double(v.YMax), double(Start.YMax + 40 * ky), 1e-12);
}

TEST_F(GraphMouseTest, LeftClickZoomsInByTwoAroundTheCentre) {
    Press(Qt::LeftButton, QPoint(100, 300));
    Release(Qt::LeftButton, QPoint(100, 300));
    const long double w = Width(Start), h = Height(Start);
    ExpectView(Graph->View(), MakeViewRect(Start.XMin + w / 4, Start.YMin + h / 4,
                                           Start.XMax - w / 4, Start.YMax - h / 4));
}

TEST_F(GraphMouseTest, LeftDragZoomsToTheSelectionWidenedToTheAspectRatio) {
    const long double x1 = Graph->PixelToWorldX(100), x2 = Graph->PixelToWorldX(200);
    const long double y1 = Graph->PixelToWorldY(150), y2 = Graph->PixelToWorldY(100);
    Press(Qt::LeftButton, QPoint(100, 100));
    Drag(QPoint(150, 120));
    Drag(QPoint(200, 150));
    ASSERT_TRUE(Graph->MouseOverlay().SelectionShown());
    EXPECT_EQ(Graph->MouseOverlay().SelectionFrame(), MakeRect(100, 100, 201, 151));
    Release(Qt::LeftButton, QPoint(200, 150));
    EXPECT_FALSE(Graph->MouseOverlay().SelectionShown());
    const TViewRect v = Graph->View();
    // 100 × 50 pixels are wider than the plot area (less than 2 : 1): the selected width stays
    // and the height grows around the selection's centre to the plot area's ratio.
    const long double ratio = (long double)(Plot.Right - Plot.Left) / (Plot.Bottom - Plot.Top);
    ASSERT_GT(ratio, 1.0L);
    ASSERT_LT(ratio, 2.0L);
    EXPECT_DOUBLE_EQ(double(v.XMin), double(x1));
    EXPECT_DOUBLE_EQ(double(v.XMax), double(x2));
    EXPECT_DOUBLE_EQ(double(Width(v) / Height(v)), double(ratio));
    EXPECT_DOUBLE_EQ(double((v.YMin + v.YMax) / 2), double((y1 + y2) / 2));
}

TEST_F(GraphMouseTest, SelectionStopsAtThePlotAreaEdges) {
    Press(Qt::LeftButton, QPoint(100, 100));
    Drag(QPoint(-40, 1000));
    EXPECT_EQ(Graph->MouseOverlay().SelectionFrame(),
              MakeRect(Plot.Left, 100, 101, Plot.Bottom + 1));
    Drag(QPoint(5000, -30));
    EXPECT_EQ(Graph->MouseOverlay().SelectionFrame(), MakeRect(100, Plot.Top, Plot.Right + 1, 101));
    // The frame inverts the picture under its dots and leaves the inside alone.
    const QImage shown = Graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& picture = Graph->Buffer();
    int inverted = 0, other = 0;
    for (int x = 100; x <= Plot.Right; ++x) {
        const QRgb s = shown.pixel(x, Plot.Top), p = picture.pixel(x, Plot.Top);
        if (s == ((p ^ 0xFFFFFF) | 0xFF000000))
            ++inverted;
        else if (s != p)
            ++other;
    }
    EXPECT_GT(inverted, (Plot.Right - 100) / 3);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(shown.pixel(200, 50), picture.pixel(200, 50));
    Release(Qt::LeftButton, QPoint(5000, -30));
    EXPECT_FALSE(Graph->MouseOverlay().SelectionShown());
}

TEST_F(GraphMouseTest, AtTheSmallestSizeAClickChangesNothing) {
    Graph->SetView(MakeViewRect(1, 2, 1 + 1e-8L, 2 + 1e-8L));
    const TViewRect limit = Graph->View();
    ASSERT_NEAR(double(Height(limit)), 1e-8, 1e-15);
    int visChanges = 0;
    QObject::connect(Graph.get(), &TGraph::ViewChanged, [&] { ++visChanges; });
    Press(Qt::LeftButton, Centre());
    Release(Qt::LeftButton, Centre());
    EXPECT_EQ(Graph->View(), limit);
    EXPECT_EQ(visChanges, 0);
}

TEST_F(GraphMouseTest, PressesOutsideThePlotAreaAreIgnored) {
    Press(Qt::LeftButton, QPoint(Plot.Left - 3, 100));
    Release(Qt::LeftButton, QPoint(Plot.Left - 3, 100));
    Press(Qt::RightButton, QPoint(100, Plot.Bottom));
    Release(Qt::RightButton, QPoint(100, Plot.Bottom));
    EXPECT_EQ(Graph->View(), Start);
}

TEST_F(GraphMouseTest, PressesDuringAnAnimationAreIgnored) {
    Graph->SetZoomTime(300);
    Press(Qt::LeftButton, Centre());
    Release(Qt::LeftButton, Centre());
    ASSERT_TRUE(Graph->ZoomRunning());
    const long double w = Width(Start), h = Height(Start);
    const TViewRect target = MakeViewRect(Start.XMin + w / 4, Start.YMin + h / 4,
                                          Start.XMax - w / 4, Start.YMax - h / 4);
    // A zoom-out click and a selection while it runs: neither may start.
    Press(Qt::RightButton, Centre());
    Release(Qt::RightButton, Centre());
    Press(Qt::LeftButton, QPoint(100, 100));
    Drag(QPoint(150, 150));
    Drag(QPoint(200, 180));
    EXPECT_FALSE(Graph->MouseOverlay().SelectionShown());
    Release(Qt::LeftButton, QPoint(200, 180));
    ASSERT_TRUE(WaitForZoomEnd());
    ExpectView(Graph->View(), target);
}

TEST_F(GraphMouseTest, AnimatedZoomEndsOnTheTargetAndThenAcceptsPresses) {
    Graph->SetZoomTime(100);
    int frames = 0;
    QObject::connect(Graph.get(), &TGraph::ViewChanged, [&] { ++frames; });
    Press(Qt::RightButton, Centre());
    Release(Qt::RightButton, Centre());
    ASSERT_TRUE(WaitForZoomEnd());
    EXPECT_GE(frames, 1);
    const long double w = Width(Start), h = Height(Start);
    EXPECT_EQ(Graph->View(), MakeViewRect(Start.XMin - w / 2, Start.YMin - h / 2,
                                          Start.XMax + w / 2, Start.YMax + h / 2));
    Press(Qt::RightButton, Centre());
    Release(Qt::RightButton, Centre());
    EXPECT_TRUE(Graph->ZoomRunning());
    ASSERT_TRUE(WaitForZoomEnd());
    EXPECT_NEAR(double(Width(Graph->View())), double(4 * w), 1e-9);
}

TEST_F(GraphMouseTest, DestroyingTheGraphDuringAnAnimationStopsIt) {
    Graph->SetZoomTime(60000);
    int frames = 0;
    QObject::connect(Graph.get(), &TGraph::ViewChanged, [&] { ++frames; });
    Press(Qt::LeftButton, Centre());
    Release(Qt::LeftButton, Centre());
    ASSERT_TRUE(Graph->ZoomRunning());
    QElapsedTimer timer;
    timer.start();
    while (frames < 3 && timer.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GE(frames, 3);
    Graph.reset(); // returns: the worker stops instead of waiting for the next frame
    QApplication::processEvents();
}

TEST_F(GraphMouseTest, OverAShadedAreaTheStripShowsItsValue) {
    const TColor color = 0x0000C0;
    TFunction& f = Graph->Series().Add();
    f.SetColor(color);
    f.SetFormula(0, "x");
    Graph->SetArea(TAreaRequest{0, 0, 4});
    Graph->Paint();
    const auto hover = [&](long double X, long double Y) {
        Hover(Graph->WorldToPixel(X, Y));
        return Graph->MouseOverlay().Strip();
    };
    const TCoordsStrip over = hover(3, 1.5);
    EXPECT_TRUE(over.HasFunction);
    EXPECT_EQ(over.Name.toStdString(), "площадь = 8");
    EXPECT_EQ(over.Color, color);
    EXPECT_EQ(over.Coords.toStdString(),
              CoordsText(Graph->PixelToWorldX(Graph->WorldToPixel(3, 1.5).x()),
                         Graph->PixelToWorldY(Graph->WorldToPixel(3, 1.5).y()),
                         DecimalSeparator()));
    // Above the curve, beyond the end, below the axis: no area there.
    for (const auto& [x, y] : {std::pair{3.0L, 4.5L}, {5.0L, 1.0L}, {3.0L, -1.0L}}) {
        SCOPED_TRACE(double(x));
        EXPECT_FALSE(hover(x, y).HasFunction);
    }
    // On the curve the function's own name wins.
    EXPECT_EQ(hover(2, 2).Name.toStdString(), "x");
    // Once the formula changes the area is gone, and so is its text.
    f.SetFormula(0, "x+1");
    Graph->Paint();
    EXPECT_FALSE(hover(3, 1.5).HasFunction);
}

TEST_F(GraphMouseTest, StripBlanksLeftOfThePlotAreaAndShowsCoordinatesAbove) {
    const char sep = DecimalSeparator();
    Hover(QPoint(300, 200));
    ASSERT_TRUE(Graph->MouseOverlay().StripShown());
    EXPECT_EQ(Graph->MouseOverlay().Strip().Coords.toStdString(),
              CoordsText(Graph->PixelToWorldX(300), Graph->PixelToWorldY(200), sep));
    EXPECT_FALSE(Graph->MouseOverlay().Strip().HasFunction);
    // The texts show on the screen, right-aligned at the strip's end.
    const QImage shown = Graph->grab().toImage();
    bool text = false;
    for (int x = 600 - 60; x < 600 - 2; ++x)
        for (int y = 400 - 17; y < 400 - 2; ++y)
            text = text || qGray(shown.pixel(x, y)) < 100;
    EXPECT_TRUE(text);

    Hover(QPoint(Plot.Left - 5, 200));
    EXPECT_FALSE(Graph->MouseOverlay().StripShown());
    EXPECT_EQ(Graph->grab().toImage().convertToFormat(QImage::Format_RGB32), Graph->Buffer());

    Hover(QPoint(300, Plot.Top - 1));
    ASSERT_TRUE(Graph->MouseOverlay().StripShown());
    EXPECT_EQ(Graph->MouseOverlay().Strip().Coords.toStdString(),
              CoordsText(Graph->PixelToWorldX(300), Graph->PixelToWorldY(Plot.Top - 1), sep));
    EXPECT_GT(Graph->PixelToWorldY(Plot.Top - 1), Graph->View().YMax);

    Hover(QPoint(300, Plot.Bottom + 2)); // below the plot area
    EXPECT_FALSE(Graph->MouseOverlay().StripShown());
    Hover(QPoint(300, 200));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Graph.get(), &leave);
    EXPECT_FALSE(Graph->MouseOverlay().StripShown());
}

TEST_F(GraphMouseTest, StripFollowsTheViewUnderTheRestingCursor) {
    const char sep = DecimalSeparator();
    Hover(QPoint(300, 200));
    Press(Qt::RightButton, QPoint(300, 200));
    Release(Qt::RightButton, QPoint(300, 200));
    ASSERT_NE(Graph->View(), Start);
    ASSERT_TRUE(Graph->MouseOverlay().StripShown());
    EXPECT_EQ(Graph->MouseOverlay().Strip().Coords.toStdString(),
              CoordsText(Graph->PixelToWorldX(300), Graph->PixelToWorldY(200), sep));
    // A view set from elsewhere is read at the resting cursor as soon as it is drawn.
    Graph->SetView(MakeViewRect(-1, -1, 1, 1));
    ASSERT_TRUE(Graph->MouseOverlay().StripShown());
    EXPECT_EQ(Graph->MouseOverlay().Strip().Coords.toStdString(),
              CoordsText(Graph->PixelToWorldX(300), Graph->PixelToWorldY(200), sep));
    EXPECT_NE(Graph->grab().toImage().convertToFormat(QImage::Format_RGB32), Graph->Buffer());
    // A new background is the strip's too; switching the strip off blanks it.
    Graph->SetColorBg(0xFFFFFF);
    Graph->Paint();
    EXPECT_EQ(Graph->MouseOverlay().Strip().Background, 0xFFFFFFu);
    EXPECT_NE(Graph->grab().toImage().convertToFormat(QImage::Format_RGB32), Graph->Buffer());
    Graph->SetShowCoords(false);
    EXPECT_EQ(Graph->grab().toImage().convertToFormat(QImage::Format_RGB32), Graph->Buffer());
    EXPECT_FALSE(Graph->MouseOverlay().StripShown());
}

// Whatever draws the picture again reads the strip again under the resting cursor: it never
// names a function that is gone, hidden or changed, nor shows old numbers.
TEST_F(GraphMouseTest, StripRenewsWhenThePictureIsDrawnAgain) {
    TFunction& f = Graph->Series().Add();
    f.SetFormula(0, "x+a");
    Graph->SetParameter(0, "A", 0);
    Graph->Paint();
    const QPoint origin = Graph->WorldToPixel(0, 0);
    Hover(origin);
    const TCoordsStrip& strip = Graph->MouseOverlay().Strip();
    ASSERT_TRUE(strip.HasFunction);
    ASSERT_EQ(strip.Name, QStringLiteral("x+a"));
    // The name's part of the strip as the screen shows it, swatch included.
    const auto shownStrip = [&] {
        return Graph->grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(17, 400 - 17, 600 - 253 - 17, 15);
    };
    const QImage withName = shownStrip();

    struct Step {
        const char* What;
        std::function<void()> Change;
        bool Named;
        const char* Name;
    };
    const Step steps[] = {
        {"edited", [&] { Graph->Series().GetItem(0).SetFormula(0, "2*x+a"); }, true, "2*x+a"},
        {"recoloured", [&] { Graph->Series().GetItem(0).SetColor(0x0000FF); }, true, "2*x+a"},
        {"hidden", [&] { Graph->Series().GetItem(0).SetVisible(false); }, false, ""},
        {"shown", [&] { Graph->Series().GetItem(0).SetVisible(true); }, true, "2*x+a"},
        {"moved by a parameter and redrawn",
         [&] {
             Graph->SetParameter(0, "A", 5);
             Graph->Redraw();
         },
         false, ""},
        {"moved back",
         [&] {
             Graph->SetParameter(0, "A", 0);
             Graph->Redraw();
         },
         true, "2*x+a"},
        {"grid changed", [&] { Graph->SetColorGrid(0x00FF00); }, true, "2*x+a"},
        {"deleted", [&] { Graph->Series().Delete(0); }, false, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        step.Change();
        QApplication::processEvents(); // the repaint the change asked for
        ASSERT_TRUE(Graph->MouseOverlay().StripShown());
        EXPECT_EQ(strip.HasFunction, step.Named);
        if (step.Named) {
            EXPECT_EQ(strip.Name.toStdString(), step.Name);
            EXPECT_EQ(strip.Color, Graph->Series().GetItem(0).Color());
        }
        EXPECT_EQ(strip.Coords.toStdString(),
                  CoordsText(Graph->PixelToWorldX(origin.x()), Graph->PixelToWorldY(origin.y()),
                             DecimalSeparator()));
    }
    // The screen shows no name either: the strip is the one of a place without a function.
    const QImage gone = shownStrip();
    Hover(origin + QPoint(0, 60));
    EXPECT_EQ(gone, shownStrip());
    EXPECT_NE(gone, withName);
}

TEST_F(GraphMouseTest, StripNamesTheFunctionAfterAnAnimatedZoom) {
    TFunction& f = Graph->Series().Add();
    f.SetFormula(0, "3*x");
    Graph->Paint();
    Graph->SetZoomTime(50);
    const QPoint origin = Graph->WorldToPixel(0, 0);
    Hover(origin);
    ASSERT_TRUE(Graph->MouseOverlay().Strip().HasFunction);
    QWheelEvent up(QPointF(origin), QPointF(Graph->mapToGlobal(origin)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Graph.get(), &up);
    ASSERT_TRUE(WaitForZoomEnd());
    EXPECT_TRUE(Graph->MouseOverlay().Strip().HasFunction)
        << Graph->MouseOverlay().Strip().Coords.toStdString();
}

// The swatch stands 11 pixels left of the name, whose right end is 253 pixels from the right.
TEST_F(GraphMouseTest, StripSwatchStandsLeftOfTheName) {
    TFunction& f = Graph->Series().Add();
    f.SetColor(0xFF0000); // blue
    f.SetFormula(0, "0*x+1");
    Graph->Paint();
    Hover(Graph->WorldToPixel(0, 1));
    ASSERT_TRUE(Graph->MouseOverlay().Strip().HasFunction);
    TFont font;
    font.Name = QStringLiteral("Verdana");
    font.PixelHeight = 11;
    const int n = QFontMetrics(font.QtFont()).horizontalAdvance(QStringLiteral("0*x+1"));
    const QImage shown = Graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int W = 600, H = 400;
    // Frame (W − 267 − n, H − 15)–(W − 256 − n, H − 4) in black, filled with the colour.
    EXPECT_EQ(shown.pixel(W - 267 - n, H - 15), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(W - 257 - n, H - 5), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(W - 262 - n, H - 10), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(W - 268 - n, H - 10), CanvasRgb(Graph->ColorBg()));
    EXPECT_EQ(shown.pixel(W - 256 - n, H - 10), CanvasRgb(Graph->ColorBg()));
    // The separator between name and coordinates.
    EXPECT_EQ(shown.pixel(W - 251, H - 10), qRgb(0, 0, 0));
}

TEST_F(GraphMouseTest, LongFunctionNameIsCutInTheStrip) {
    const std::string formula = "x+0*sin(x)+0*cos(x)+0*sin(x)+0*cos(x)+0";
    ASSERT_EQ(formula.size(), 39u);
    TFunction& f = Graph->Series().Add();
    f.SetColor(0x00FF00);
    f.SetFormula(0, formula + "0");
    Graph->Paint();
    const QPoint origin = Graph->WorldToPixel(0, 0);
    Hover(origin);
    const TCoordsStrip& strip = Graph->MouseOverlay().Strip();
    ASSERT_TRUE(strip.HasFunction);
    EXPECT_EQ(strip.Name.toStdString(), "x+0*sin(x)+0*cos(x)+0*sin(x)+0*c...");
    EXPECT_EQ(strip.Color, 0x00FF00u);
    // Away from the line no function is named.
    Hover(origin + QPoint(40, 0));
    EXPECT_FALSE(Graph->MouseOverlay().Strip().HasFunction);
}

TEST_F(GraphMouseTest, FunctionHintLivesWhileTheButtonIsHeld) {
    const char sep = DecimalSeparator();
    Graph->SetMouseFuncHint(maShift);
    TFunction& f = Graph->Series().Add();
    f.SetFormula(0, "x");
    Graph->Paint();
    const QPoint origin = Graph->WorldToPixel(0, 0);
    Press(Qt::LeftButton, origin, Qt::ShiftModifier);
    const TGHintForm& hint = Graph->FuncHint();
    ASSERT_TRUE(hint.isVisible());
    EXPECT_TRUE(hint.ShowFunc);
    EXPECT_EQ(hint.FuncText, QStringLiteral("x"));
    // Five pixels below the visible part of the cursor.
    EXPECT_EQ(hint.pos(), Graph->mapToGlobal(origin) + QPoint(0, CursorDepth(Graph->cursor()) + 5));
    EXPECT_EQ(hint.XText.toStdString(), HintNumberText(Graph->PixelToWorldX(origin.x()), sep));
    Drag(origin + QPoint(30, 0));
    EXPECT_FALSE(hint.ShowFunc);
    EXPECT_EQ(hint.pos(), Graph->mapToGlobal(origin + QPoint(30, 0)) +
                              QPoint(0, CursorDepth(Graph->cursor()) + 5));
    EXPECT_EQ(Graph->View(), Start); // no selection, no zoom
    Release(Qt::LeftButton, origin + QPoint(30, 0), Qt::ShiftModifier);
    EXPECT_FALSE(hint.isVisible());
    EXPECT_EQ(Graph->View(), Start);
}

TEST_F(GraphMouseTest, FunctionHintLeavingThePlotAreaHidesItUntilTheRelease) {
    Graph->SetMouseFuncHint(maCtrl);
    Press(Qt::LeftButton, Centre(), Qt::ControlModifier);
    const TGHintForm& hint = Graph->FuncHint();
    ASSERT_TRUE(hint.isVisible());
    Drag(QPoint(Plot.Left - 10, 100));
    EXPECT_FALSE(hint.isVisible());
    Drag(Centre()); // back inside: it stays hidden while the button is held
    EXPECT_FALSE(hint.isVisible());
    Release(Qt::LeftButton, Centre(), Qt::ControlModifier);
    EXPECT_FALSE(hint.isVisible());
    // The capture is over: presses work again.
    Press(Qt::LeftButton, Centre());
    Release(Qt::LeftButton, Centre());
    EXPECT_NEAR(double(Width(Graph->View())), double(Width(Start) / 2), 1e-12);
}

// Which press with which keys zooms in (a left click selecting), zooms out (a click of the
// zoom-out action) or does nothing, for the settings of the zoom and pan actions.
TEST_F(GraphMouseTest, MouseActionsMatchButtonsAndKeys) {
    enum TEffect { None, In, Out };
    struct Case {
        TMouseAction Zoom, Pan;
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Keys;
        TEffect Effect;
    };
    const Case cases[] = {
        {maRight, maRight, Qt::RightButton, {}, Out},
        {maRight, maRight, Qt::LeftButton, {}, In},
        {maRight, maRight, Qt::MiddleButton, {}, None},
        {maCtrl, maNone, Qt::LeftButton, Qt::ControlModifier, Out},
        {maCtrl, maNone, Qt::LeftButton, {}, In},
        {maCtrl, maNone, Qt::RightButton, {}, None},
        {maAlt, maRight, Qt::LeftButton, Qt::AltModifier, Out},
        {maShift, maRight, Qt::LeftButton, Qt::ShiftModifier, Out},
        {maShift, maRight, Qt::LeftButton, Qt::ControlModifier, In},
        {maNone, maRight, Qt::LeftButton, {}, None},  // no zoom tool: no selection either
        {maNone, maRight, Qt::RightButton, {}, None}, // a pan click does not zoom
        {maNone, maShift, Qt::LeftButton, Qt::ShiftModifier, None},
    };
    Graph->SetMouseFuncHint(maNone);
    const long double w = Width(Start);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << int(c.Zoom) << " pan " << int(c.Pan)
                                        << " button " << int(c.Button) << " keys " << int(c.Keys));
        Graph->SetView(Start);
        Graph->SetMouseZoom(c.Zoom);
        Graph->SetMousePan(c.Pan);
        Press(c.Button, Centre(), c.Keys);
        Release(c.Button, Centre(), c.Keys);
        const long double now = Width(Graph->View());
        EXPECT_NEAR(double(now),
                    double(c.Effect == In    ? w / 2
                           : c.Effect == Out ? 2 * w
                                             : w),
                    1e-12);
    }
}

TEST_F(GraphMouseTest, MissedReleaseEndsPanning) {
    Press(Qt::RightButton, QPoint(200, 150));
    Drag(QPoint(205, 150));
    Drag(QPoint(210, 150));
    Drag(QPoint(220, 150));
    const TViewRect panned = Graph->View();
    ASSERT_NE(panned, Start);
    // The release happens over another window and never reaches the graph; the next move
    // sees no button held.
    QWidget elsewhere;
    QTest::mouseRelease(&elsewhere, Qt::RightButton);
    Hover(QPoint(260, 170));
    Hover(QPoint(300, 190));
    EXPECT_EQ(Graph->View(), panned);
    // A new press works as usual.
    Press(Qt::LeftButton, Centre());
    Release(Qt::LeftButton, Centre());
    EXPECT_NEAR(double(Width(Graph->View())), double(Width(Start) / 2), 1e-12);
}

TEST_F(GraphMouseTest, WheelZoomsAboutThePointUnderTheCursor) {
    const QPoint p(150, 100);
    const long double x = Graph->PixelToWorldX(p.x()), y = Graph->PixelToWorldY(p.y());
    QWheelEvent up(QPointF(p), QPointF(Graph->mapToGlobal(p)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Graph.get(), &up);
    EXPECT_NEAR(double(Width(Graph->View())), double(Width(Start) / 2), 1e-12);
    EXPECT_NEAR(double(Graph->PixelToWorldX(p.x())), double(x), 1e-12);
    EXPECT_NEAR(double(Graph->PixelToWorldY(p.y())), double(y), 1e-12);
    QWheelEvent down(QPointF(p), QPointF(Graph->mapToGlobal(p)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Graph.get(), &down);
    EXPECT_NEAR(double(Width(Graph->View())), double(Width(Start)), 1e-12);
    EXPECT_NEAR(double(Graph->PixelToWorldX(p.x())), double(x), 1e-12);
}

// With the marks of special points on, the strip names the mark under the resting cursor with
// its exact coordinates, and the coordinates again a few pixels away.
TEST_F(GraphMouseTest, StripNamesTheMarkUnderTheCursor) {
    const char sep = DecimalSeparator();
    TFunction& f = Graph->Series().Add();
    f.SetFormula(0, "x^3-3*x");
    Graph->SetView(MakeViewRect(-3, -3, 3, 3));
    Graph->SetShowSpecialPoints(true);
    PaintWithMarks();
    const QPoint minimum = Graph->WorldToPixel(1, -2);
    Hover(minimum + QPoint(2, -1));
    ASSERT_TRUE(Graph->MouseOverlay().StripShown());
    EXPECT_EQ(Graph->MouseOverlay().Strip().Mark.toStdString(), "минимум (1; -2)");
    Hover(Graph->WorldToPixel(std::sqrt(3.0L), 0));
    EXPECT_EQ(Graph->MouseOverlay().Strip().Mark.toStdString(),
              std::string("корень x=1") + sep + "73205080756888");
    // The text stands in the strip, over the coordinates' place.
    const QImage shown = Graph->grab().toImage();
    bool text = false;
    for (int x = 600 - 60; x < 600 - 2; ++x)
        for (int y = 400 - 17; y < 400 - 2; ++y)
            text = text || qGray(shown.pixel(x, y)) < 100;
    EXPECT_TRUE(text);
    Hover(minimum + QPoint(6, 0));
    EXPECT_TRUE(Graph->MouseOverlay().Strip().Mark.isEmpty());
    EXPECT_EQ(
        Graph->MouseOverlay().Strip().Coords.toStdString(),
        CoordsText(Graph->PixelToWorldX(minimum.x() + 6), Graph->PixelToWorldY(minimum.y()), sep));
    // Switched off, the marks go and so does their text.
    Hover(minimum);
    ASSERT_FALSE(Graph->MouseOverlay().Strip().Mark.isEmpty());
    Graph->SetShowSpecialPoints(false);
    Graph->Paint();
    EXPECT_TRUE(Graph->MouseOverlay().Strip().Mark.isEmpty());
}

// Over the band that marks a stretch where special points may be missing (sin(100/x) near 0)
// the strip names the stretch, also a few pixels above it; farther away it shows nothing.
TEST_F(GraphMouseTest, StripNamesTheStretchWherePointsMayBeMissing) {
    TFunction& f = Graph->Series().Add();
    f.SetFormula(0, "sin(100/x)+5");
    f.SetColor(0x0000FF);
    Graph->SetView(MakeViewRect(-0.1L, -0.1L, 0.1L, 0.1L));
    Graph->SetShowSpecialPoints(true);
    PaintWithMarks();
    const QPoint band = Graph->WorldToPixel(0.05L, 0);
    const std::string prefix = "точки могут быть пропущены на [";
    for (const int dy : {0, -MissBandHeight / 2 - 2, MissBandHeight / 2 + 2}) {
        Hover(band + QPoint(0, dy));
        ASSERT_TRUE(Graph->MouseOverlay().StripShown());
        const std::string text = Graph->MouseOverlay().Strip().Mark.toStdString();
        EXPECT_EQ(text.substr(0, prefix.size()), prefix) << dy;
        // The stretch runs on to the view's right edge, written with the locale's separator.
        const std::string end =
            "; " + FormatGeneral(Graph->View().XMax, 15, DecimalSeparator()) + "]";
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), end.size())), end);
    }
    Hover(band + QPoint(0, -MissBandHeight / 2 - 5));
    EXPECT_TRUE(Graph->MouseOverlay().Strip().Mark.isEmpty());
    Hover(Graph->WorldToPixel(-0.05L, 0)); // resolved there
    EXPECT_TRUE(Graph->MouseOverlay().Strip().Mark.isEmpty());
}

// At the limits of the view's size a wheel notch zooms as far as the limit allows about the
// cursor, and at the limit does nothing at all.
TEST_F(GraphMouseTest, WheelAtTheSizeLimitsKeepsThePointUnderTheCursor) {
    struct Case {
        const char* What;
        TViewRect View;
        int Delta;
        long double Limit;
    };
    const Case cases[] = {
        {"out", MakeViewRect(70000, -20000, 70000 + 3e5L, -20000 + 3e5L), -120, MaxViewExtent},
        {"in", MakeViewRect(1.5L, -2.5L, 1.5L + 3e-8L, -2.5L + 3e-8L), 120, MinViewExtent},
    };
    const QPoint p(Plot.Left + 40, Plot.Top + 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Graph->SetView(c.View);
        Graph->Paint();
        for (int notch = 0; notch < 4; ++notch) {
            SCOPED_TRACE(notch);
            const TViewRect before = Graph->View();
            const long double x = Graph->PixelToWorldX(p.x()), y = Graph->PixelToWorldY(p.y());
            int changes = 0;
            const QMetaObject::Connection counting =
                QObject::connect(Graph.get(), &TGraph::ViewChanged, [&] { ++changes; });
            QWheelEvent wheel(QPointF(p), QPointF(Graph->mapToGlobal(p)), QPoint(),
                              QPoint(0, c.Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(Graph.get(), &wheel);
            Graph->Paint();
            QObject::disconnect(counting);
            const TViewRect v = Graph->View();
            const long double side =
                c.Delta < 0 ? std::max(Width(v), Height(v)) : std::min(Width(v), Height(v));
            EXPECT_LE(double(std::fabs(side - c.Limit) / c.Limit),
                      notch < 2 ? 1.0 : 1e-9); // the limit is reached within two notches
            const long double tolerance = 1e-12L * Width(v);
            EXPECT_NEAR(double(Graph->PixelToWorldX(p.x()) - x), 0.0, double(tolerance));
            EXPECT_NEAR(double(Graph->PixelToWorldY(p.y()) - y), 0.0, double(tolerance));
            if (notch >= 2) {
                EXPECT_EQ(v, before);
                EXPECT_EQ(changes, 0);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
