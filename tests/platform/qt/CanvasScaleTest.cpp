// The canvas on high-density images, with smooth lines, and in vector mode.
#include "platform/qt/Canvas.h"
#include "platform/qt/Font.h"

#include <QGuiApplication>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Created on first call and shared by every test. The argc and argv are static because
// QGuiApplication keeps references to them for its whole life.
QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "test_canvas_scale";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

constexpr TCanvasColor Red = 0x0000FF; // 0x00BBGGRR
constexpr TCanvasColor Green = 0x008000;

// The buffer is w × ratio by h × ratio device pixels, while the device pixel ratio keeps its
// logical size at w × h; 24 × 16 at ratio 2 gives 48 × 32.
QImage WhiteImage(int w, int h, qreal ratio = 1, QImage::Format format = QImage::Format_RGB32) {
    QImage image(qRound(w * ratio), qRound(h * ratio), format);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

using TDrawing = std::function<void(TCanvas&)>;

// The canvas lives in an inner scope, so it is gone before the image is read. The result is
// converted to RGB32 so that 24-bit drawings compare equal to 32-bit ones.
QImage Drawn(const TDrawing& draw, qreal ratio, QImage::Format format = QImage::Format_RGB32) {
    QImage image = WhiteImage(24, 16, ratio, format);
    {
        TCanvas canvas(image);
        draw(canvas);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// Shapes without text: at a ratio of 2 each pixel of the 1× picture is a 2 × 2 square.
TEST(CanvasScaleTest, TwiceTheRatioDrawsEveryPixelAsASquare) {
    App();
    // A 3 × 2 picture, white apart from one blue and one green pixel; drawing it with white as the
    // transparent colour must leave the background showing through.
    const QImage warning = [] {
        QImage w(3, 2, QImage::Format_RGB32);
        w.fill(Qt::white);
        w.setPixel(1, 0, qRgb(0, 0, 255));
        w.setPixel(2, 1, qRgb(0, 128, 0));
        return w;
    }();
    const struct {
        const char* Name;
        TDrawing Draw;
    } cases[] = {
        {"horizontal and vertical lines",
         [](TCanvas& c) {
             c.SetPenColor(Red);
             c.MoveTo(1, 3);
             c.LineTo(20, 3);
             c.LineTo(20, 14);
         }},
        {"steep and flat diagonals",
         [](TCanvas& c) {
             c.SetPenColor(Red);
             c.MoveTo(0, 0);
             c.LineTo(7, 15);
             c.LineTo(23, 9);
         }},
        {"dotted and inverting lines",
         [](TCanvas& c) {
             // The inverting pen crosses the dotted line, so the inversion works on pixels the
             // first line already changed.
             c.SetPenStyle(psDot);
             c.MoveTo(2, 2);
             c.LineTo(22, 12);
             c.SetPenStyle(psSolid);
             c.SetPenMode(pmNot);
             c.MoveTo(0, 5);
             c.LineTo(24, 5);
         }},
        {"clipped line",
         [](TCanvas& c) {
             c.SetPenColor(Green);
             c.SetClipRect(MakeRect(3, 2, 15, 11));
             // Both ends lie outside the clip rectangle, so only the part inside it may be drawn.
             c.MoveTo(-5, -3);
             c.LineTo(30, 20);
         }},
        {"rectangles, fills and pixels",
         [](TCanvas& c) {
             c.SetPenColor(Red);
             c.SetBrushColor(Green);
             c.Rectangle(MakeRect(2, 2, 12, 9));
             c.FillRect(MakeRect(14, 4, 30, 7));
             c.SetPixel(22, 14, Red);
         }},
        {"picture with a transparent colour", [&](TCanvas& c) { c.Draw(5, 6, warning, 0xFFFFFF); }},
    };
    for (const auto& c : cases) {
        // RGB32 surfaces are written pixel by pixel, while RGB888 ones go through QPainter; both
        // paths must scale the same way.
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
            SCOPED_TRACE(c.Name);
            SCOPED_TRACE(format == QImage::Format_RGB32 ? "direct" : "through QPainter");
            const QImage once = Drawn(c.Draw, 1, format);
            const QImage twice = Drawn(c.Draw, 2, format);
            ASSERT_EQ(twice.size(), QSize(48, 32));
            // FastTransformation is nearest-neighbour, so each 1× pixel becomes an exact 2 × 2
            // block to compare against.
            EXPECT_EQ(twice, once.scaled(48, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
    }
}

TEST(CanvasScaleTest, SizeIsLogicalAndTextIsWrittenAtTheScaledSize) {
    App();
    QImage image = WhiteImage(40, 30, 2);
    TCanvas canvas(image);
    // Width and Height report logical pixels, 40 × 30, even though the buffer is 80 × 60.
    EXPECT_EQ(canvas.Width(), 40);
    EXPECT_EQ(canvas.Height(), 30);
    EXPECT_EQ(canvas.Scale(), 2);
    canvas.SetFont(TFont{QStringLiteral("DejaVu Sans"), 13, 0, false});
    canvas.TextOut(2, 2, QStringLiteral("8"));
    const QImage once = [] {
        QImage i = WhiteImage(40, 30);
        TCanvas c(i);
        c.SetFont(TFont{QStringLiteral("DejaVu Sans"), 13, 0, false});
        c.TextOut(2, 2, QStringLiteral("8"));
        return i;
    }();
    // Height of the rows holding any pixel darker than mid-grey. With no such pixel it returns
    // -height, which the ASSERT_GT below rejects.
    const auto inkHeight = [](const QImage& i) {
        int top = i.height(), bottom = -1;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                if (qGray(i.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    const int h1 = inkHeight(once);
    ASSERT_GT(h1, 5);
    // Two pixels of tolerance allow for hinting at the larger font size.
    EXPECT_NEAR(inkHeight(image), 2 * h1, 2);
    // Drawn at the scaled size, not a 1× glyph blown up.
    EXPECT_NE(image, once.scaled(80, 60, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

TEST(CanvasScaleTest, SmoothLinesAreAntialiasedAlongThePixelsOfTheRaster) {
    App();
    // Smooth lines are switched off again before the canvas ends, so each call starts from the
    // default.
    const auto line = [](bool smooth, int x1, int y1) {
        return Drawn(
            [&](TCanvas& c) {
                c.SetSmoothLines(smooth);
                c.SetPenColor(Red);
                c.MoveTo(2, 3);
                c.LineTo(x1, y1);
                c.SetSmoothLines(false);
            },
            1);
    };
    // Counts pixels that are neither white nor pure red, that is the blended edge pixels an
    // antialiased line leaves.
    const auto blends = [](const QImage& i) {
        int n = 0;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                n += i.pixel(x, y) != qRgb(255, 255, 255) && i.pixel(x, y) != qRgb(255, 0, 0);
        return n;
    };
    // Without smoothing a diagonal has no blended pixels; with it, well over ten.
    EXPECT_EQ(blends(line(false, 21, 11)), 0);
    EXPECT_GT(blends(line(true, 21, 11)), 10);
    // Along a row the smooth line covers the raster's pixels exactly.
    EXPECT_EQ(line(true, 21, 3), line(false, 21, 3));
}

// A canvas over an external QPainter in vector mode. Every raster pixel must have a vector pixel
// of its colour in its 3 × 3 neighbourhood, and the reverse.
TEST(CanvasScaleTest, VectorModeCoversTheRasterPixelsWithinOnePixel) {
    App();
    const TDrawing draw = [](TCanvas& c) {
        c.SetPenColor(Red);
        c.MoveTo(1, 1);
        c.LineTo(22, 4);
        c.LineTo(5, 14);
        c.SetPenColor(Green);
        c.Rectangle(MakeRect(3, 3, 10, 9));
    };
    const QImage raster = Drawn(draw, 1);
    QImage vector = WhiteImage(24, 16);
    {
        QPainter painter(&vector);
        TCanvas canvas(painter, 24, 16, cmVector);
        EXPECT_TRUE(canvas.Vector());
        draw(canvas);
    }
    // True if colour c appears at (x, y) or any of its eight neighbours, skipping positions
    // outside the image.
    const auto near = [](const QImage& i, int x, int y, QRgb c) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (i.valid(x + dx, y + dy) && i.pixel(x + dx, y + dy) == c) return true;
        return false;
    };
    int drawn = 0;
    for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 128, 0)})
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) {
                if (raster.pixel(x, y) == c) {
                    EXPECT_TRUE(near(vector, x, y, c)) << x << "," << y;
                }
                if (vector.pixel(x, y) == c) {
                    ++drawn;
                    EXPECT_TRUE(near(raster, x, y, c)) << x << "," << y;
                }
            }
    // Guards against a vector drawing that draws nothing and so passes the neighbourhood checks
    // trivially.
    EXPECT_GT(drawn, 40);
}

// Alpha 102 of 255 is 40 % red. Over white this gives green and blue of 255 × 0.6 = 153; over the
// green line (0, 128, 0) it gives red 102 and green 128 × 0.6 ≈ 77.
TEST(CanvasScaleTest, TranslucentPolygonsBlendOverThePixelsWhoseCentresTheyHoldWithinTheClip) {
    App();
    // A square over the centres of pixels 2 … 5, half cut away by the clip rectangle.
    const TDrawing draw = [](TCanvas& c) {
        c.SetPenColor(Green);
        c.MoveTo(0, 4);
        c.LineTo(24, 4);
        c.SetClipRect(MakeRect(0, 0, 4, 16));
        // The clip keeps columns 0 … 3, so only columns 2 and 3 of the square are blended.
        c.FillPolygon(QPolygonF({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), Red, 102);
        c.ClearClipRect();
    };
    const QImage one = Drawn(draw, 1);
    const QRgb onWhite = qRgb(255, 153, 153), onGreen = qRgb(102, 77, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Rows 2 … 5 have their centres (2.5 … 5.5) inside the square's span of 2 … 6; columns
            // stop at 4 because of the clip.
            const bool inside = x >= 2 && x < 4 && y >= 2 && y < 6;
            const QRgb under = y == 4 ? qRgb(0, 128, 0) : qRgb(255, 255, 255);
            const QRgb want = !inside ? under : y == 4 ? onGreen : onWhite;
            const QRgb got = one.pixel(x, y);
            // Allows a summed channel error of 3 for rounding in the blend.
            EXPECT_LE(std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                          std::abs(qBlue(got) - qBlue(want)),
                      3);
        }
    // Twice the density: the same, each pixel a 2 × 2 square.
    const QImage two = Drawn(draw, 2);
    // Each device pixel (x, y) must match the logical pixel (x / 2, y / 2) of the 1× drawing.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(two.pixel(x, y), one.pixel(x / 2, y / 2)) << x << "," << y;
}

} // namespace
