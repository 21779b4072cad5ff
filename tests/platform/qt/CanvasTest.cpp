// The canvas keeps the drawing conventions of the Windows graphics interface on any surface.
#include "platform/qt/Canvas.h"
#include "platform/qt/Font.h"
#include "platform/qt/LineRaster.h"
#include "platform/qt/Resources.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "test_platform_qt";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

constexpr TCanvasColor Red = 0x0000FF;  // 0x00BBGGRR
constexpr TCanvasColor Blue = 0xFF0000; // 0x00BBGGRR

QImage WhiteImage(int w, int h, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, format);
    image.fill(Qt::white);
    return image;
}

std::set<std::pair<int, int>> PixelsOf(const QImage& image, QRgb rgb) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) pixels.insert({x, y});
    return pixels;
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
};

TEST_F(CanvasTest, ColourValuesAreRedInTheLowByte) {
    EXPECT_EQ(CanvasRgb(Red), qRgb(255, 0, 0));
    EXPECT_EQ(CanvasRgb(Blue), qRgb(0, 0, 255));
    EXPECT_EQ(CanvasRgb(14739688), qRgb(0xE8, 0xE8, 0xE0));
    EXPECT_EQ(ColorValueOf(qRgb(0xE8, 0xE8, 0xE0)), 14739688u);
    EXPECT_EQ(CanvasRgb(clBtnHighlight),
              QGuiApplication::palette().color(QPalette::Active, QPalette::Light).rgb());
    EXPECT_EQ(CanvasRgb(clBtnShadow),
              QGuiApplication::palette().color(QPalette::Active, QPalette::Dark).rgb());
}

TEST_F(CanvasTest, LinesStopOnePixelShortOfTheirEnd) {
    QImage image = WhiteImage(12, 10);
    {
        TCanvas canvas(image);
        canvas.SetPenColor(Red);
        canvas.MoveTo(1, 1);
        canvas.LineTo(6, 1); // 1 … 5 of row 1
        canvas.LineTo(6, 4); // rows 1 … 3 of column 6
        canvas.MoveTo(9, 9);
        canvas.LineTo(9, 9); // nothing
    }
    const std::set<std::pair<int, int>> expected = {{1, 1}, {2, 1}, {3, 1}, {4, 1},
                                                    {5, 1}, {6, 1}, {6, 2}, {6, 3}};
    EXPECT_EQ(PixelsOf(image, qRgb(255, 0, 0)), expected);
}

TEST_F(CanvasTest, DiagonalLinesStepOnePixelAlongTheLongerAxis) {
    // From (0, 0) to (8, 2): half a pixel rounds away from the start.
    std::vector<std::pair<int, int>> pixels;
    RasterLine(0, 0, 8, 2, MakeRect(0, 0, 100, 100), [&](int x, int y, int64_t) {
        pixels.push_back({x, y});
    });
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 1}, {3, 1},
                                                       {4, 1}, {5, 1}, {6, 2}, {7, 2}};
    EXPECT_EQ(pixels, expected);
    // The same line backwards covers its own start and leaves out (0, 0).
    pixels.clear();
    RasterLine(8, 2, 0, 0, MakeRect(0, 0, 100, 100), [&](int x, int y, int64_t) {
        pixels.push_back({x, y});
    });
    ASSERT_EQ(pixels.size(), 8u);
    EXPECT_EQ(pixels.front(), std::make_pair(8, 2));
    EXPECT_EQ(pixels.back(), std::make_pair(1, 0));
}

TEST_F(CanvasTest, HugeLinesCostOnlyTheirVisiblePart) {
    // A curve point limited to the extreme row must not walk two billion pixels.
    std::vector<std::pair<int, int>> pixels;
    const TRect clip = MakeRect(0, 0, 50, 40);
    RasterLine(10, 20, 11, -2147483647, clip, [&](int x, int y, int64_t) {
        pixels.push_back({x, y});
    });
    ASSERT_EQ(pixels.size(), 21u); // rows 20 … 0
    for (const auto& [x, y] : pixels) {
        EXPECT_EQ(x, 10);
        EXPECT_TRUE(clip.Contains(x, y));
    }
    pixels.clear();
    RasterLine(-2147483647, 2147483647, 2147483647, -2147483647, clip, [&](int x, int y, int64_t) {
        pixels.push_back({x, y});
    });
    for (const auto& [x, y] : pixels)
        EXPECT_TRUE(clip.Contains(x, y));
    EXPECT_FALSE(pixels.empty());
}

// Lines whose shorter axis moves by at most a pixel (curve steps between neighbouring columns,
// grid lines) are written as straight runs: at 1× and 2×, in all eight directions, clipped at
// every edge of the clip rectangle and of the picture, from far outside and of no length, they
// must cover exactly the pixels of the general raster, each a k × k square of the image.
TEST_F(CanvasTest, StraightRunLinesHaveTheGeneralRastersPixels) {
    constexpr int W = 23, H = 17;
    constexpr int Huge = 2147483647;
    const TRect clips[] = {
        MakeRect(0, 0, W, H),       // the picture
        MakeRect(4, 3, 18, 13),     // a plot area inside it
        MakeRect(9, 0, 10, H),      // a single column
        MakeRect(0, 8, W, 9),       // a single row
        MakeRect(6, 6, 6, 12),      // empty
        MakeRect(-5, -5, W + 5, H), // beyond the picture
    };
    // Ends inside, on and beyond the edges of the clips, as far apart as they can be or a few
    // pixels apart along the longer axis, one pixel or none apart across it.
    const int places[] = {-Huge, -1000, -1, 0, 3, 4, 8, 9, 12, 13, 16, 17, 18, 22, 23, 1000, Huge};
    const int steps[] = {-9, -4, -3, -2, -1, 0, 1, 2, 3, 4, 9};
    std::vector<std::pair<int, int>> spans; // along the longer axis
    for (const int a : places) {
        for (const int b : places)
            spans.push_back({a, b});
        for (const int d : steps)
            if (int64_t(a) + d >= -Huge && int64_t(a) + d <= Huge) spans.push_back({a, a + d});
    }
    // The same line drawn by the canvas and, a pixel at a time, by the general raster.
    const auto compare = [&](int k, int deviceW, int deviceH, const TRect& clip, int x0, int y0,
                             int x1, int y1) {
        QImage drawn(deviceW, deviceH, QImage::Format_RGB32);
        drawn.setDevicePixelRatio(k);
        drawn.fill(Qt::white);
        QImage expected = drawn.copy();
        {
            TCanvas canvas(drawn);
            canvas.SetClipRect(clip);
            canvas.SetPenColor(Red);
            canvas.MoveTo(x0, y0);
            canvas.LineTo(x1, y1);
        }
        RasterLine(x0, y0, x1, y1, Intersect(clip, MakeRect(0, 0, W, H)),
                   [&](int x, int y, int64_t) {
                       for (int py = y * k; py < std::min(y * k + k, deviceH); ++py)
                           for (int px = x * k; px < std::min(x * k + k, deviceW); ++px)
                               expected.setPixel(px, py, qRgb(255, 0, 0));
                   });
        return drawn == expected;
    };
    // At 1×, 2×, and 2× on an odd size that ends inside the last logical pixel.
    const struct {
        int Scale, DeviceW, DeviceH;
    } surfaces[] = {{1, W, H}, {2, 2 * W, 2 * H}, {2, 2 * W - 1, 2 * H - 1}};
    for (const auto& surface : surfaces)
        for (const TRect& clip : clips)
            for (const auto& [from, to] : spans)
                for (const int across : {4, 9, 12})
                    for (const int shortStep : {-1, 0, 1})
                        for (const bool steep : {true, false}) {
                            const int x0 = steep ? across : from, y0 = steep ? from : across;
                            const int x1 = steep ? across + shortStep : to;
                            const int y1 = steep ? to : across + shortStep;
                            ASSERT_TRUE(compare(surface.Scale, surface.DeviceW, surface.DeviceH,
                                                clip, x0, y0, x1, y1))
                                << surface.DeviceW << " × " << surface.DeviceH << " at "
                                << surface.Scale << "×: (" << x0 << ", " << y0 << ") to (" << x1
                                << ", " << y1 << "), clip " << clip.Left << " " << clip.Top << " "
                                << clip.Right << " " << clip.Bottom;
                        }
}

TEST_F(CanvasTest, RectanglesLeaveOutTheirRightAndBottomEdges) {
    QImage image = WhiteImage(10, 10);
    {
        TCanvas canvas(image);
        canvas.SetBrushColor(Blue);
        canvas.FillRect(MakeRect(1, 1, 4, 3)); // columns 1 … 3, rows 1 … 2
        canvas.SetPenColor(Red);
        canvas.SetBrushStyle(bsClear);
        canvas.Rectangle(MakeRect(5, 5, 9, 8)); // frame of columns 5 … 8, rows 5 … 7
    }
    EXPECT_EQ(PixelsOf(image, qRgb(0, 0, 255)).size(), 6u);
    EXPECT_EQ(image.pixel(3, 2), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(4, 2), qRgb(255, 255, 255));
    const auto frame = PixelsOf(image, qRgb(255, 0, 0));
    EXPECT_EQ(frame.size(), 10u);
    EXPECT_TRUE(frame.count({8, 7}) && frame.count({5, 5}) && frame.count({8, 5}));
    EXPECT_FALSE(frame.count({9, 8}) || frame.count({6, 6}));
}

TEST_F(CanvasTest, SolidRectangleFillsItsInsideWithTheBrush) {
    QImage image = WhiteImage(6, 6);
    {
        TCanvas canvas(image);
        canvas.SetPenColor(Red);
        canvas.SetBrushColor(Blue);
        canvas.Rectangle(MakeRect(0, 0, 5, 5));
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(4, 4), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST_F(CanvasTest, ClipRectangleKeepsEverythingInside) {
    QImage image = WhiteImage(20, 20);
    {
        TCanvas canvas(image);
        canvas.SetClipRect(MakeRect(5, 5, 10, 10));
        canvas.SetPenColor(Red);
        canvas.MoveTo(0, 7);
        canvas.LineTo(20, 7);
        canvas.SetBrushColor(Blue);
        canvas.FillRect(MakeRect(0, 0, 7, 7));
        canvas.SetPixel(12, 12, Red);
        TFont font = MakeFontPoints(QStringLiteral("MS Serif"), 10, Red);
        canvas.SetFont(font);
        canvas.TextOut(0, 0, QStringLiteral("WWWW"));
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (!MakeRect(5, 5, 10, 10).Contains(x, y)) {
                EXPECT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
    EXPECT_EQ(image.pixel(9, 7), qRgb(255, 0, 0));
}

TEST_F(CanvasTest, InvertingPenRestoresThePictureWhenDrawnTwice) {
    QImage image = WhiteImage(30, 30);
    {
        TCanvas canvas(image);
        canvas.SetBrushColor(Blue);
        canvas.FillRect(MakeRect(0, 0, 15, 30));
    }
    const QImage before = image.copy();
    {
        TCanvas canvas(image);
        canvas.SetPenMode(pmNot);
        canvas.SetPenStyle(psDot);
        canvas.SetBrushStyle(bsClear);
        canvas.Rectangle(MakeRect(3, 3, 25, 20));
    }
    EXPECT_NE(image, before);
    EXPECT_EQ(image.pixel(3, 3), qRgb(255, 255, 0)); // blue inverted
    EXPECT_EQ(image.pixel(4, 3), qRgb(0, 0, 255));   // the dot pattern skips every other pixel
    {
        TCanvas canvas(image);
        canvas.SetPenMode(pmNot);
        canvas.SetPenStyle(psDot);
        canvas.SetBrushStyle(bsClear);
        canvas.Rectangle(MakeRect(3, 3, 25, 20));
    }
    EXPECT_EQ(image, before);
}

TEST_F(CanvasTest, TextHasATransparentBackgroundAndTheFontColour) {
    QImage image = WhiteImage(80, 30);
    {
        TCanvas canvas(image);
        canvas.SetBrushColor(Blue);
        canvas.FillRect(MakeRect(0, 0, 80, 30));
        canvas.SetBrushColor(0x00FF00);
        canvas.SetFont(MakeFontPoints(QStringLiteral("MS Serif"), 10, Red));
        canvas.TextOut(5, 5, QStringLiteral("8,5"));
    }
    const auto red = PixelsOf(image, qRgb(255, 0, 0));
    EXPECT_FALSE(red.empty());
    EXPECT_TRUE(PixelsOf(image, qRgb(0, 255, 0)).empty());
    // No antialiasing: only the background and the font colour.
    EXPECT_EQ(red.size() + PixelsOf(image, qRgb(0, 0, 255)).size(), 80u * 30u);
    // The text cell's top-left corner is (5, 5).
    for (const auto& [x, y] : red) {
        EXPECT_GE(x, 5);
        EXPECT_GE(y, 5);
    }
}

TEST_F(CanvasTest, PainterSurfacesGetTheSamePixels) {
    // The same drawing on a 32-bit image (pixels written directly) and on a 24-bit one
    // (through QPainter).
    auto draw = [](TCanvas& canvas) {
        canvas.SetBrushColor(14739688);
        canvas.FillRect(MakeRect(0, 0, 60, 40));
        canvas.SetPenColor(Red);
        canvas.MoveTo(2, 3);
        canvas.LineTo(50, 31);
        canvas.LineTo(7, 38);
        canvas.SetClipRect(MakeRect(10, 10, 40, 30));
        canvas.SetPenColor(Blue);
        canvas.MoveTo(0, 25);
        canvas.LineTo(59, 12);
        canvas.ClearClipRect();
        canvas.SetPenMode(pmNot);
        canvas.SetPenStyle(psDot);
        canvas.SetBrushStyle(bsClear);
        canvas.Rectangle(MakeRect(5, 5, 30, 35));
        canvas.SetPenMode(pmCopy);
        canvas.SetPenStyle(psSolid);
        canvas.SetPixel(59, 39, Blue);
        canvas.Draw(40, 2, WarningPicture(), 0xFFFFFF);
    };
    QImage direct = WhiteImage(60, 40);
    QImage painted = WhiteImage(60, 40, QImage::Format_RGB888);
    {
        TCanvas canvas(direct);
        draw(canvas);
    }
    {
        TCanvas canvas(painted);
        draw(canvas);
    }
    EXPECT_EQ(direct, painted.convertToFormat(QImage::Format_RGB32));
}

TEST_F(CanvasTest, WarningPictureIsThirteenSquareOnWhite) {
    const QImage warning = WarningPicture();
    ASSERT_EQ(warning.size(), QSize(13, 13));
    EXPECT_EQ(warning.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(warning.pixel(12, 12), qRgb(255, 255, 255));
    EXPECT_EQ(warning.pixel(6, 4), qRgb(0, 0, 0)); // the stroke of the exclamation mark
}

} // namespace

TEST(FontFallback, FaceKindFollowsTheFamilyName) {
    const std::pair<const char*, QFont::StyleHint> cases[] = {
        {"MS Serif", QFont::Serif},
        {"DejaVu Serif", QFont::Serif},
        {"MS Sans Serif", QFont::SansSerif},
        {"Verdana", QFont::SansSerif},
    };
    for (const auto& [name, hint] : cases)
        EXPECT_EQ(TFont::StyleHint(QString::fromLatin1(name)), hint) << name;
}
