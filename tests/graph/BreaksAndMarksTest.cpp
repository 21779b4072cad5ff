// The graph's two options over its curves: curves not joined across poles and jumps, and the
// marks of special points; both off by default and then without effect on the picture.
#include "tests/graph/GraphTestSupport.h"

#include "graph/QueuedPost.h"
#include "graph/SpecialMarks.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;
constexpr TColor Red = 0x0000FF;

// The picture, with the marks in it even where a loaded machine made their search slower than
// a frame and it went to the worker.
QImage Picture(TGraph& Graph) {
    Graph.Redraw();
    Graph.Render();
    if (Graph.SpecialPointsPending()) {
        QElapsedTimer timer;
        timer.start();
        while (Graph.SpecialPointsPending() && timer.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        Graph.Render();
    }
    return Graph.Buffer().copy();
}

// A 600 × 360 plot showing (−10, 10) across, one function in red.
std::unique_ptr<TGraph> GraphOf(const std::string& Formula) {
    auto graph = MakeGraphWithPlot(600, 360);
    AddFunction(*graph, Formula, Red);
    graph->SetView(MakeViewRect(-10, -10, 10, 10));
    graph->Render();
    return graph;
}

// Red pixels in the column of world x, between the rows Margin inside the plot area's top and
// bottom.
int RedInColumn(TGraph& Graph, const QImage& Picture, long double X, int Margin) {
    const int column = Graph.WorldToPixel(X, 0).x();
    const TRect& plot = Graph.PlotRect();
    int count = 0;
    for (int y = plot.Top + Margin; y <= plot.Bottom - Margin; ++y)
        count += Picture.pixel(column, y) == Rgb(Red);
    return count;
}

TEST(Breaks, OffByDefaultAndContinuousCurvesStayTheSame) {
    for (const char* formula : {"sin(x)", "x^3/50-x", "cos(3*x)*4", "arctg(x)*3", "x^2/4-5"}) {
        SCOPED_TRACE(formula);
        auto graph = GraphOf(formula);
        EXPECT_FALSE(graph->ShowBreaks());
        const QImage plain = Picture(*graph);
        graph->SetShowBreaks(true);
        EXPECT_EQ(Picture(*graph), plain);
    }
}

// The vertical line through every pole, outside a pixel's margin at the plot area's edges where
// the branches leave the picture, holds no pixel of the curve; without the option it does.
TEST(Breaks, NoJoiningColumnAtPoles) {
    struct Case {
        const char* Formula;
        std::vector<long double> Poles;
    };
    const Case cases[] = {
        {"tg(x)", {-2.5L * Pi, -1.5L * Pi, -0.5L * Pi, 0.5L * Pi, 1.5L * Pi, 2.5L * Pi}},
        {"1/(x^2-1)", {-1, 1}},
        {"1/x", {0}},
        {"1/(x-0.3)", {0.3L}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        auto graph = GraphOf(c.Formula);
        const QImage plain = Picture(*graph);
        graph->SetShowBreaks(true);
        const QImage broken = Picture(*graph);
        for (const long double pole : c.Poles) {
            SCOPED_TRACE(double(pole));
            EXPECT_EQ(RedInColumn(*graph, broken, pole, 2), 0);
        }
        // Without breaks the two samples beside the pole are joined by a line from the top to
        // the bottom, drawn in one of the columns next to the pole's.
        const long double column = (graph->View().XMax - graph->View().XMin) /
                                   (graph->PlotRect().Right - graph->PlotRect().Left);
        int joined = 0;
        for (int d = -1; d <= 1; ++d)
            joined = std::max(joined, RedInColumn(*graph, plain, c.Poles.back() + d * column, 2));
        EXPECT_GT(joined, 300);
    }
}

// A finite jump (x/abs(x) from −1 to 1) is not joined either: the column at 0 has no red
// between the two levels.
TEST(Breaks, JumpsAreNotJoined) {
    auto graph = GraphOf("x/abs(x)+0*x");
    graph->SetView(MakeViewRect(-10.01L, -10, 9.99L, 10)); // 0 between two samples
    const QImage plain = Picture(*graph);
    graph->SetShowBreaks(true);
    const QImage broken = Picture(*graph);
    const int top = graph->WorldToPixel(0, 1).y(), bottom = graph->WorldToPixel(0, -1).y();
    const auto redBetween = [&](const QImage& picture) {
        int count = 0;
        for (int x = graph->WorldToPixel(-0.1L, 0).x(); x <= graph->WorldToPixel(0.1L, 0).x(); ++x)
            for (int y = top + 2; y <= bottom - 2; ++y)
                count += picture.pixel(x, y) == Rgb(Red);
        return count;
    };
    EXPECT_GT(redBetween(plain), 10);
    EXPECT_EQ(redBetween(broken), 0);
}

// Beside the edge of the domain the curve runs on to the value the function takes there:
// sqrt(x) meets the x axis, ln(x) runs down out of the picture.
TEST(Breaks, CurvesReachTheEdgeOfTheirDomain) {
    auto graph = GraphOf("sqrt(x)*3");
    graph->SetView(MakeViewRect(-10.017L, -10, 9.983L, 10)); // 0 between two samples
    graph->SetShowBreaks(true);
    const QImage picture = Picture(*graph);
    const QPoint origin = graph->WorldToPixel(0, 0);
    bool reached = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            reached = reached || picture.pixel(origin.x() + dx, origin.y() + dy) == Rgb(Red);
    EXPECT_TRUE(reached);
    graph->SetShowBreaks(false);
    const QImage plain = Picture(*graph);
    EXPECT_NE(plain.pixel(origin.x(), origin.y()), Rgb(Red));
}

// Parametric curves get the same treatment in t: (t, tg(t)) has no joining column at its poles,
// and a closed curve without breaks comes out as without the option.
TEST(Breaks, ParametricCurvesInT) {
    auto graph = MakeGraphWithPlot(600, 360);
    TFunction& tan = graph->Series().Add();
    tan.SetColor(Red);
    tan.SetParametric(true);
    tan.SetFormula(0, "t");
    tan.SetFormula(1, "tg(t)");
    tan.SetMinT(-5);
    tan.SetMaxT(5);
    tan.SetPointCount(1000);
    TFunction& circle = graph->Series().Add();
    circle.SetColor(0x00FF00);
    circle.SetParametric(true);
    circle.SetFormula(0, "3*cos(t)");
    circle.SetFormula(1, "3*sin(t)");
    circle.SetMinT(0);
    circle.SetMaxT(6.3L);
    circle.SetPointCount(300);
    graph->SetView(MakeViewRect(-10, -10, 10, 10));
    graph->Render();
    const QImage plain = Picture(*graph);
    graph->SetShowBreaks(true);
    const QImage broken = Picture(*graph);
    for (const long double pole : {-1.5L * Pi, -0.5L * Pi, 0.5L * Pi, 1.5L * Pi}) {
        SCOPED_TRACE(double(pole));
        EXPECT_EQ(RedInColumn(*graph, broken, pole, 2), 0);
    }
    int joined = 0;
    const long double column = 20.0L / (graph->PlotRect().Right - graph->PlotRect().Left);
    for (int d = -1; d <= 1; ++d)
        joined = std::max(joined, RedInColumn(*graph, plain, 0.5L * Pi + d * column, 2));
    EXPECT_GT(joined, 100);
    // The circle, drawn after tg's curve, has the same pixels either way.
    int green = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const bool before = plain.pixel(x, y) == Rgb(0x00FF00);
            green += before;
            ASSERT_EQ(before, broken.pixel(x, y) == Rgb(0x00FF00)) << x << "," << y;
        }
    EXPECT_GT(green, 300);
}

// The marks of x^3 − 3x: rings at the roots 0 and ±√3, squares at the extrema (±1, ∓2), in the
// curve's colour; nothing else changes, and switching them off restores the picture.
TEST(Marks, RingsAtRootsSquaresAtExtrema) {
    auto graph = GraphOf("x^3-3*x");
    graph->SetView(MakeViewRect(-3, -3, 3, 3));
    const QImage plain = Picture(*graph);
    EXPECT_FALSE(graph->ShowSpecialPoints());
    graph->SetShowSpecialPoints(true);
    const QImage marked = Picture(*graph);
    const long double r3 = std::sqrt(3.0L);
    const std::vector<QPoint> rings = {graph->WorldToPixel(-r3, 0), graph->WorldToPixel(0, 0),
                                       graph->WorldToPixel(r3, 0)};
    const std::vector<QPoint> squares = {graph->WorldToPixel(-1, 2), graph->WorldToPixel(1, -2)};
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) == marked.pixel(x, y)) continue;
            ++changed;
            EXPECT_EQ(marked.pixel(x, y), Rgb(Red)) << x << "," << y;
            bool nearMark = false;
            for (const QPoint& p : rings)
                nearMark = nearMark || (std::abs(p.x() - x) <= 3 && std::abs(p.y() - y) <= 3);
            for (const QPoint& p : squares)
                nearMark = nearMark || (std::abs(p.x() - x) <= 3 && std::abs(p.y() - y) <= 3);
            EXPECT_TRUE(nearMark) << x << "," << y;
        }
    EXPECT_GT(changed, 5 * 8);
    for (const QPoint& p : squares) { // the square's corners, off the curve
        EXPECT_EQ(marked.pixel(p.x() - 3, p.y() - 3), Rgb(Red));
        EXPECT_EQ(marked.pixel(p.x() + 3, p.y() + 3), Rgb(Red));
    }
    for (const QPoint& p : rings) { // a ring has no corners
        EXPECT_EQ(marked.pixel(p.x() - 3, p.y() - 3), plain.pixel(p.x() - 3, p.y() - 3));
        EXPECT_EQ(marked.pixel(p.x(), p.y() - 3), Rgb(Red));
    }
    graph->SetShowSpecialPoints(false);
    EXPECT_EQ(Picture(*graph), plain);
}

// Marks follow formulas, parameters and the view; two functions' intersection is ringed too.
TEST(Marks, FollowTheSeriesAndTheView) {
    auto graph = GraphOf("x-a");
    graph->SetParameter(0, "A", 2);
    graph->SetShowSpecialPoints(true);
    const auto ringAt = [&](long double x, long double y, TColor color = Red) {
        const QImage picture = Picture(*graph);
        const QPoint p = graph->WorldToPixel(x, y);
        if (!graph->PlotRect().Contains(p.x(), p.y())) return false;
        return picture.pixel(p.x(), p.y() - 3) == Rgb(color) &&
               picture.pixel(p.x() - 3, p.y()) == Rgb(color);
    };
    EXPECT_TRUE(ringAt(2, 0));
    graph->SetParameter(0, "A", -4);
    EXPECT_TRUE(ringAt(-4, 0));
    EXPECT_FALSE(ringAt(2, 0));
    AddFunction(*graph, "5-x", 0x00FF00);
    EXPECT_TRUE(ringAt(0.5L, 4.5L));     // x − (−4) = 5 − x, in the first curve's colour
    EXPECT_TRUE(ringAt(5, 0, 0x00FF00)); // the root of the second, in its colour
    graph->SetView(MakeViewRect(0, -6, 20, 6)); // of the plot area's aspect
    EXPECT_EQ(graph->View().XMin, 0);
    EXPECT_FALSE(ringAt(-4, 0)); // outside the view now
    EXPECT_TRUE(ringAt(0.5L, 4.5L));
}

// Where the search cannot follow the function (sin(100/x) turns without end towards 0), a
// translucent band of the curve's colour lies along the x axis over the stretch, or along the
// plot area's bottom when the axis is out of view; nothing else changes (the curve and its
// marks are out of view), and with the option off the band goes.
TEST(Marks, BandWhereSpecialPointsMayBeMissing) {
    const auto blend = [](QRgb p) {
        return p != Rgb(Red) && qRed(p) > qGreen(p) + 40 && qRed(p) > qBlue(p) + 40;
    };
    for (const TViewRect& view :
         {MakeViewRect(-0.1L, -0.06L, 0.1L, 0.06L), MakeViewRect(-0.1L, 10, 0.1L, 10.12L)}) {
        SCOPED_TRACE(double(view.YMin));
        auto graph = GraphOf("sin(100/x)+5");
        graph->SetView(view);
        const QImage plain = Picture(*graph);
        graph->SetShowSpecialPoints(true);
        const QImage marked = Picture(*graph);
        const TRect& plot = graph->PlotRect();
        const int axis = graph->WorldToPixel(0, 0).y();
        const int top = axis >= plot.Top && axis <= plot.Bottom ? axis - MissBandHeight / 2
                                                                : plot.Bottom - MissBandHeight + 1;
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) == marked.pixel(x, y)) continue;
                ++changed;
                EXPECT_TRUE(blend(marked.pixel(x, y))) << x << "," << y;
                EXPECT_TRUE(y >= top && y < top + MissBandHeight && x >= plot.Left &&
                            x <= plot.Right)
                    << x << "," << y;
            }
        // Most of the right half, where the turns crowd closer than the halving can follow.
        EXPECT_GT(changed, MissBandHeight * (plot.Right - plot.Left) / 4);
        const int column = graph->WorldToPixel(0.05L, 0).x();
        for (int y = top; y < top + MissBandHeight; ++y)
            EXPECT_TRUE(blend(marked.pixel(column, y))) << y;
        graph->SetShowSpecialPoints(false);
        EXPECT_EQ(Picture(*graph), plain);
    }
}

// The search names the stretches it could not resolve, in the curve's colour (a pair's in
// the first curve's), ordered and inside the range; a smooth function has none.
TEST(Marks, StretchesWhereSpecialPointsMayBeMissing) {
    TMarkRequest request;
    request.Curves.push_back(TMarkCurve{"X^3-3*X", Red});
    request.XMin = -0.1L;
    request.XMax = 0.1L;
    request.Cells = 600;
    EXPECT_TRUE(FindMarks(request, {})->Missing.empty());
    request.Curves.push_back(TMarkCurve{"SIN(100/X)", 0x00FF00});
    const TMarks found = *FindMarks(request, {});
    ASSERT_FALSE(found.Missing.empty());
    bool first = false, second = false;
    for (size_t i = 0; i < found.Missing.size(); ++i) {
        const TMissStretch& s = found.Missing[i];
        EXPECT_LE(request.XMin, s.A);
        EXPECT_LT(s.A, s.B);
        EXPECT_LE(s.B, request.XMax);
        if (i > 0 && found.Missing[i - 1].Color == s.Color) {
            EXPECT_LT(found.Missing[i - 1].B, s.A);
        }
        first = first || s.Color == Red;
        second = second || s.Color == 0x00FF00;
    }
    EXPECT_TRUE(first);  // the intersections with sin(100/x)
    EXPECT_TRUE(second); // its own roots and extrema
}

// Bands over a plot area of columns 0 … 100 with one column per world unit: consecutive
// stretches of one colour whose columns touch make one band, a stretch narrower than a column
// still gets one; another colour, or a later curve's stretch further left, starts a band of its
// own. The rows follow the x axis, or the bottom when the axis is out of view.
TEST(Marks, BandsJoinTouchingStretchesOfOneCurve) {
    const TRect plot = MakeRect(0, 0, 100, 50);
    const auto bands = [&](const std::vector<TMissStretch>& Missing, long double AxisRow) {
        return MissBands(plot, Missing, [&](long double x, long double y) {
            return QPoint(int(std::lround(x)), int(std::lround(AxisRow - y)));
        });
    };
    const std::vector<TMissStretch> missing = {
        {10, 20, Red},     {20.2L, 20.3L, Red}, {21, 30, Red}, // one band, 10 … 30
        {40, 40.1L, Red},                                      // a column of its own
        {12, 14, Red},                                         // a second red curve
        {5, 15, 0x00FF00}, {16, 18, 0x00FF00},                 // a green one
    };
    const auto found = bands(missing, 25);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].Pixels, MakeRect(10, 23, 31, 28));
    EXPECT_EQ(double(found[0].A), 10);
    EXPECT_EQ(double(found[0].B), 30);
    EXPECT_EQ(found[1].Pixels, MakeRect(40, 23, 41, 28));
    EXPECT_EQ(found[2].Pixels, MakeRect(12, 23, 15, 28));
    EXPECT_EQ(found[3].Pixels, MakeRect(5, 23, 19, 28));
    EXPECT_EQ(found[3].Color, 0x00FF00u);
    const auto below = bands({{10, 20, Red}}, 80);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0].Pixels, MakeRect(10, 46, 21, 51));
}

// The band's text names its stretch with the given decimal separator.
TEST(Marks, BandTextNamesTheStretch) {
    TMissBand band;
    band.A = -0.0125L;
    band.B = 0.25L;
    EXPECT_EQ(MissText(band, ','), "точки могут быть пропущены на [-0,0125; 0,25]");
    EXPECT_EQ(MissText(band, '.'), "точки могут быть пропущены на [-0.0125; 0.25]");
}

// A search slower than a frame is given up after a frame and goes to the worker: the picture
// comes without marks at once and with them when the worker is done; later searches go to the
// worker straight away.
TEST(Marks, SlowSearchesRunOffTheUserInterfaceThread) {
    auto graph = GraphOf("sin(x)");
    for (int k = 2; k <= 9; ++k)
        AddFunction(*graph, "sin(" + std::to_string(k) + "*x)/" + std::to_string(k), Red);
    const auto waitForMarks = [&] {
        QElapsedTimer timer;
        timer.start();
        while (graph->SpecialPointsPending() && timer.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return !graph->SpecialPointsPending();
    };
    graph->SetShowSpecialPoints(true);
    QElapsedTimer frame;
    frame.start();
    graph->Render(); // gives the search up after a frame and hands it on
    EXPECT_LT(frame.elapsed(), 1000);
    ASSERT_TRUE(graph->SpecialPointsPending());
    ASSERT_TRUE(waitForMarks());
    graph->SetView(MakeViewRect(-9, -10, 11, 10));
    graph->Render();
    ASSERT_TRUE(graph->SpecialPointsPending());
    const QImage withoutMarks = graph->Buffer().copy();
    ASSERT_TRUE(waitForMarks());
    graph->Render();
    EXPECT_NE(graph->Buffer(), withoutMarks);
    graph->SetShowSpecialPoints(false);
    graph->Render();
    EXPECT_EQ(graph->Buffer(), withoutMarks);
}

// A newer request supersedes the one running: only its marks are handed over.
TEST(MarkWorker, ANewerRequestSupersedesTheRunningOne) {
    TestApp();
    QObject context;
    std::vector<TMarkRequest> done;
    TMarkRequest heavy;
    for (int k = 1; k <= 30; ++k)
        heavy.Curves.push_back(TMarkCurve{"SIN(" + std::to_string(k) + "*X)", Red});
    heavy.XMin = -100;
    heavy.XMax = 100;
    heavy.Cells = 20000;
    TMarkRequest light;
    light.Curves.push_back(TMarkCurve{"X^2-4", Red});
    light.XMin = -10;
    light.XMax = 10;
    TMarks lightMarks;
    {
        TMarkWorker worker(MakeQueuedPost(context),
                           [&](const TMarkRequest& Request, TMarks Marks, int) {
                               done.push_back(Request);
                               if (Request == light) lightMarks = std::move(Marks);
                           });
        worker.Request(heavy);
        QThread::msleep(20); // the heavy search is under way
        worker.Request(light);
        QElapsedTimer timer;
        timer.start();
        while ((worker.Busy() || done.empty()) && timer.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0] == light);
    ASSERT_EQ(lightMarks.Points.size(), 3u); // roots ±2 and the minimum
    EXPECT_EQ(lightMarks.Points[1].Kind, TPointKind::Minimum);
}

} // namespace
