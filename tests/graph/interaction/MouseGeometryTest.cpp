// The arithmetic of the mouse tools and the texts of the coordinates strip and the hint.
#include "graph/MouseGeometry.h"
#include "graph/CoordsText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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
