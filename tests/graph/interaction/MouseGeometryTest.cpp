// The arithmetic of the mouse tools and the texts of the coordinates strip and the hint.
#include "graph/MouseGeometry.h"
#include "graph/CoordsText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A plot area of 400 × 200 pixels (columns 50 … 450, rows 10 … 210) showing 20 units per
// 400 pixels horizontally and 10 per 200 vertically.
const TRect Plot = MakeRect(50, 10, 450, 210);
const TViewRect View = MakeViewRect(-10, -5, 10, 5);

void ExpectView(const TViewRect& Actual, const TViewRect& Expected) {
    EXPECT_DOUBLE_EQ(double(Actual.XMin), double(Expected.XMin));
    EXPECT_DOUBLE_EQ(double(Actual.YMin), double(Expected.YMin));
    EXPECT_DOUBLE_EQ(double(Actual.XMax), double(Expected.XMax));
    EXPECT_DOUBLE_EQ(double(Actual.YMax), double(Expected.YMax));
}

TEST(MouseGeometry, PixelToWorldPutsTheMaximaOnTheRightAndTopEdges) {
    EXPECT_DOUBLE_EQ(double(PixelToWorldX(View, Plot, 50)), -10);
    EXPECT_DOUBLE_EQ(double(PixelToWorldX(View, Plot, 450)), 10);
    EXPECT_DOUBLE_EQ(double(PixelToWorldX(View, Plot, 250)), 0);
    EXPECT_DOUBLE_EQ(double(PixelToWorldY(View, Plot, 210)), -5);
    EXPECT_DOUBLE_EQ(double(PixelToWorldY(View, Plot, 10)), 5);
    EXPECT_DOUBLE_EQ(double(PixelToWorldY(View, Plot, 60)), 2.5);
}

TEST(MouseGeometry, ClickTargetsKeepTheCentre) {
    ExpectView(ZoomInTarget(View), MakeViewRect(-5, -2.5, 5, 2.5));
    ExpectView(ZoomOutTarget(View), MakeViewRect(-20, -10, 20, 10));
    ExpectView(ZoomOutTarget(MakeViewRect(1, 2, 3, 6)), MakeViewRect(0, 0, 4, 8));
}

TEST(MouseGeometry, SelectionTargetOrdersTheCorners) {
    // Columns 100 … 200 are x −7.5 … −2.5; rows 60 … 110 are y 2.5 … 0.
    const TViewRect expected = MakeViewRect(-7.5, 0, -2.5, 2.5);
    ExpectView(SelectionTarget(View, Plot, 100, 60, 200, 110), expected);
    ExpectView(SelectionTarget(View, Plot, 200, 110, 100, 60), expected);
    ExpectView(SelectionTarget(View, Plot, 100, 110, 200, 60), expected);
}

TEST(MouseGeometry, ZoomsInWhenEitherSideShrinks) {
    EXPECT_TRUE(ZoomsIn(MakeViewRect(-5, -5, 5, 5), View));
    EXPECT_TRUE(ZoomsIn(MakeViewRect(-20, -4, 20, 4), View));
    EXPECT_FALSE(ZoomsIn(View, View));
    EXPECT_FALSE(ZoomsIn(MakeViewRect(-20, -5, 20, 5), View));
}

TEST(MouseGeometry, PanningFollowsTheMouse) {
    // 20 pixels right and 40 down: one unit left, two units up.
    ExpectView(PannedView(View, Plot, 20, 40), MakeViewRect(-11, -3, 9, 7));
    ExpectView(PannedView(View, Plot, -20, -40), MakeViewRect(-9, -7, 11, 3));
}

TEST(MouseGeometry, WheelZoomKeepsThePointUnderTheCursor) {
    // Pixel (150, 60) is the world point (−5, 2.5).
    const TViewRect in = ZoomAbout(View, Plot, 150, 60, 0.5L);
    ExpectView(in, MakeViewRect(-7.5, -1.25, 2.5, 3.75));
    EXPECT_DOUBLE_EQ(double(PixelToWorldX(in, Plot, 150)), -5);
    EXPECT_DOUBLE_EQ(double(PixelToWorldY(in, Plot, 60)), 2.5);
    const TViewRect out = ZoomAbout(View, Plot, 150, 60, 2);
    ExpectView(out, MakeViewRect(-15, -12.5, 25, 7.5));
    EXPECT_DOUBLE_EQ(double(PixelToWorldX(out, Plot, 150)), -5);
}

// The view at the size limits for every plot size the window may give, at several cursor
// positions: the render's adjustment (limits, then the aspect ratio) and the mouse's arithmetic
// must agree to the last digits, or a click at the smallest size moves the view by a unit in
// the last place and a wheel notch at the limit moves the point under the cursor.
struct TPlotCase {
    int Width;
    int Height;
};

std::vector<TPlotCase> PlotSizes() {
    std::vector<TPlotCase> sizes;
    for (int w : {1, 2, 3, 7, 50, 97, 300, 431, 573, 600, 641, 1000, 1917})
        for (int h : {1, 3, 13, 100, 211, 331, 377, 400, 1079})
            sizes.push_back({w, h});
    return sizes;
}

// What a render does to the view.
void Render(TViewRect& View, const TRect& Plot) {
    AdjustViewRect(View, Plot.Right - Plot.Left, Plot.Bottom - Plot.Top, true, 1);
}

TEST(ViewLimits, ClicksStopAtTheSmallestSizeForEveryPlotSize) {
    for (const TPlotCase& c : PlotSizes()) {
        for (const TViewRect& start : {MakeViewRect(1, 2, 1 + 1e-8L, 2 + 1e-8L),
                                       MakeViewRect(-3e5L, 7e4L, -3e5L + 1e-3L, 7e4L + 1e-3L),
                                       MakeViewRect(0.1L, -0.7L, 0.1L + 2e-6L, -0.7L + 1e-6L)}) {
            SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " at " +
                         std::to_string(double(start.XMin)));
            const TRect plot = MakeRect(40, 1, 40 + c.Width, 1 + c.Height);
            TViewRect view = start;
            Render(view, plot);
            TViewRect again = view;
            Render(again, plot);
            EXPECT_EQ(again, view); // a second render keeps what the first made
            // Clicks zoom in until the smaller side is the smallest; then a click does nothing.
            int clicks = 0;
            for (; clicks < 40; ++clicks) {
                TViewRect target = ZoomInTarget(view);
                Render(target, plot);
                if (!ZoomsIn(target, view)) break;
                view = target;
                Render(view, plot);
            }
            EXPECT_LT(clicks, 40);
            // The smaller side is the smallest extent, as far as the coordinates' digits allow.
            const bool narrower = view.XMax - view.XMin <= view.YMax - view.YMin;
            const long double side = narrower ? view.XMax - view.XMin : view.YMax - view.YMin;
            const long double rounding = narrower ? ExtentRounding(view.XMin, view.XMax)
                                                  : ExtentRounding(view.YMin, view.YMax);
            EXPECT_LE(double(std::fabs(side - MinViewExtent)), double(2 * rounding));
        }
    }
}

TEST(ViewLimits, WheelNotchesAtTheLimitsKeepThePointUnderTheCursorForEveryPlotSize) {
    const struct {
        const char* What;
        TViewRect View;
        bool In;
        long double Limit;
    } starts[] = {
        {"out", MakeViewRect(70000, -20000, 70000 + 3e5L, -20000 + 3e5L), false, MaxViewExtent},
        {"in", MakeViewRect(1.5L, -2.5L, 1.5L + 3e-8L, -2.5L + 3e-8L), true, MinViewExtent},
        {"in far", MakeViewRect(-123456.75L, 98765.5L, -123456.75L + 5e-8L, 98765.5L + 4e-8L), true,
         MinViewExtent},
    };
    for (const TPlotCase& c : PlotSizes()) {
        const TRect plot = MakeRect(40, 1, 40 + c.Width, 1 + c.Height);
        for (const auto& s : starts) {
            for (const auto& [px, py] :
                 {std::pair(plot.Left + c.Width / 13, plot.Top + c.Height / 7),
                  std::pair(plot.Right, plot.Bottom), std::pair(plot.Left, plot.Top)}) {
                SCOPED_TRACE(std::string(s.What) + " " + std::to_string(c.Width) + "x" +
                             std::to_string(c.Height) + " at " + std::to_string(px) + "," +
                             std::to_string(py));
                TViewRect view = s.View;
                Render(view, plot);
                int notches = 0;
                for (bool atLimit = false; !atLimit && notches < 8; ++notches) {
                    const TViewRect before = view;
                    const long double x = PixelToWorldX(view, plot, px);
                    const long double y = PixelToWorldY(view, plot, py);
                    const long double factor = WheelZoomFactor(view, s.In);
                    atLimit = factor == 1;
                    if (!atLimit) view = ZoomAbout(view, plot, px, py, factor);
                    Render(view, plot);
                    if (atLimit) {
                        // At the limit a notch does nothing at all.
                        const long double w = view.XMax - view.XMin, h = view.YMax - view.YMin;
                        const long double side = s.In ? std::min(w, h) : std::max(w, h);
                        const long double rounding = std::max(ExtentRounding(view.XMin, view.XMax),
                                                              ExtentRounding(view.YMin, view.YMax));
                        EXPECT_LE(double(std::fabs(side - s.Limit)), double(2 * rounding));
                        EXPECT_EQ(view, before);
                    }
                    // The point under the cursor stays there, to its last digits where the
                    // coordinates allow.
                    const long double tolerance =
                        1e-12L * (view.XMax - view.XMin) +
                        16 * LDBL_EPSILON * std::max(std::fabs(x), std::fabs(y));
                    EXPECT_NEAR(double(PixelToWorldX(view, plot, px) - x), 0.0, double(tolerance))
                        << notches;
                    EXPECT_NEAR(double(PixelToWorldY(view, plot, py) - y), 0.0, double(tolerance))
                        << notches;
                }
                EXPECT_LE(notches, 5); // the limit is reached, and then a notch does nothing
            }
        }
    }
}

TEST(MouseGeometry, ClampKeepsThePointOnThePlotAreaEdgesIncluded) {
    struct Case {
        int x, y, ex, ey;
    };
    for (const Case& c : {Case{0, 0, 50, 10}, Case{500, 300, 450, 210}, Case{450, 210, 450, 210},
                          Case{100, 100, 100, 100}, Case{-5, 100, 50, 100}}) {
        int x = c.x, y = c.y;
        ClampToPlot(Plot, x, y);
        EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
    }
}

// Curves given by their rows per column; columns missing from a map have no value there.
TEST(MouseGeometry, ObjectUnderTheCursor) {
    std::map<int, std::map<int, int>> rows;
    rows[0] = {{98, 50}, {99, 50}, {100, 50}, {101, 50}, {102, 50}};      // far above
    rows[1] = {{98, 80}, {99, 90}, {100, 100}, {101, 110}, {102, 120}};   // steep, crosses
    rows[2] = {{98, 101}, {99, 101}, {100, 101}, {101, 101}, {102, 101}}; // flat, near
    rows[3] = {{98, 102}, {100, 102}, {102, 102}};                        // broken every column
    const TRowAt rowAt = [&](int index, int column) -> std::optional<int> {
        auto it = rows[index].find(column);
        if (it == rows[index].end()) return std::nullopt;
        return it->second;
    };
    const auto all = [](int) { return true; };
    EXPECT_EQ(FindObjectAt(4, all, rowAt, 100, 100), 1);
    EXPECT_EQ(FindObjectAt(
                  4, [](int i) { return i != 1; }, rowAt, 100, 100),
              2);
    EXPECT_EQ(FindObjectAt(
                  4, [](int i) { return i == 3; }, rowAt, 100, 100),
              -1);
    EXPECT_EQ(FindObjectAt(
                  4, [](int i) { return i == 2; }, rowAt, 100, 103),
              2);
    EXPECT_EQ(FindObjectAt(
                  4, [](int i) { return i == 2; }, rowAt, 100, 104),
              -1);
    EXPECT_EQ(FindObjectAt(
                  4, [](int i) { return i == 2; }, rowAt, 100, 98),
              -1);
    EXPECT_EQ(FindObjectAt(4, all, rowAt, 100, 52), 0);
}

TEST(CoordsTexts, NineDecimalsWithTheSeparator) {
    EXPECT_EQ(CoordsText(1.5L, -2.25L, ','), "(1,500000000; -2,250000000)");
    EXPECT_EQ(CoordsText(-1e-10L, 123456.0000000004L, '.'), "(0.000000000; 123456.000000000)");
    // A value a hair below zero shows no minus sign; real negatives keep theirs.
    EXPECT_EQ(CoordsText(-4.9e-10L, -0.0L, ','), "(0,000000000; 0,000000000)");
    EXPECT_EQ(CoordsText(-5.1e-10L, -1e-9L, '.'), "(-0.000000001; -0.000000001)");
}

TEST(CoordsTexts, LongNamesAreCut) {
    const std::string name33(33, 'a');
    EXPECT_EQ(StripName(name33), name33);
    const std::string name40 = "sin(x)+cos(x)+tg(x)+ln(x)+sqrt(x)+x^2+1";
    ASSERT_EQ(name40.size(), 39u);
    EXPECT_EQ(StripName(name40 + "0"), "sin(x)+cos(x)+tg(x)+ln(x)+sqrt(x...");
    // Characters count, not bytes: 34 Cyrillic letters are cut after 32 of them.
    std::string cyrillic;
    for (int i = 0; i < 34; ++i)
        cyrillic += "ж";
    std::string cut;
    for (int i = 0; i < 32; ++i)
        cut += "ж";
    EXPECT_EQ(StripName(cyrillic), cut + "...");
    EXPECT_EQ(StripName(cyrillic.substr(0, 66)), cyrillic.substr(0, 66));
}

TEST(CoordsTexts, HintNumbers) {
    EXPECT_EQ(HintNumberText(1.23456L, ','), "1,2346");
    EXPECT_EQ(HintNumberText(-0.5L, '.'), "-0.5000");
    EXPECT_EQ(HintNumberText(-0.00004L, ','), "0,0000");
    EXPECT_EQ(HintNumberText(12345678901.234567L, '.'), "12345678901.2346");
    EXPECT_EQ(HintNumberText(123456789012.345678L, '.'), "123456789012.3460");
    EXPECT_EQ(HintNumberText(2e15L, '.'), "2E15");
}

} // namespace
