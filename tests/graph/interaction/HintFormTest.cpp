// The function hint's picture and the cursor depth that places it below the cursor.
#include "graph/HintForm.h"
#include "graph/CursorDepth.h"
#include "tests/graph/ProgramFonts.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A pixel counts as text when its gray level is below 100 out of 255, so the black glyphs qualify.
bool IsTextPixel(QRgb pixel) {
    return qGray(pixel) < 100;
}

// Columns [Left, Right) of rows [Top, Bottom) holding a dark pixel.
bool AnyTextPixel(const QImage& image, int Left, int Top, int Right, int Bottom) {
    // Both ranges are half-open, so an empty column or row range finds nothing and returns false.
    for (int y = Top; y < Bottom; ++y)
        for (int x = Left; x < Right; ++x)
            if (IsTextPixel(image.pixel(x, y))) return true;
    return false;
}

// Each test gets a fresh hint with no parent widget.
class HintFormTest : public testing::Test {
protected:
    TGHintForm Hint{nullptr};
};

// The window is 80×50 while its picture is 320×240, so only the picture's top-left 80×50 is
// checked. The light lines run along the top row and left column and the shadow lines along the
// bottom row and right column. The corner pixels show which line wins: (79, 0) is light, so the
// top line covers the top-right corner, and (0, 49) is shadow, so the bottom line covers the
// bottom-left corner.
TEST_F(HintFormTest, FrameAndTextsAtTheirPlaces) {
    Hint.XText = QStringLiteral("1,2500");
    Hint.YText = QStringLiteral("-3,0000");
    Hint.RenderHint();
    const QImage& picture = Hint.Picture();
    ASSERT_EQ(Hint.size(), QSize(80, 50));
    EXPECT_EQ(picture.size(), QSize(320, 240));
    const QRgb face = CanvasRgb(clBtnFace);
    const QRgb light = CanvasRgb(clBtnHighlight);
    const QRgb shadow = CanvasRgb(clBtnShadow);
    EXPECT_EQ(picture.pixel(0, 0), light);
    EXPECT_EQ(picture.pixel(0, 48), light);
    EXPECT_EQ(picture.pixel(79, 0), light);  // the top line reaches the right edge
    EXPECT_EQ(picture.pixel(0, 49), shadow); // the bottom line starts under the left one
    EXPECT_EQ(picture.pixel(79, 49), shadow);
    EXPECT_EQ(picture.pixel(79, 1), shadow);
    EXPECT_EQ(picture.pixel(40, 45), face);
    // "X:" and "Y:" at the left, the values ending at x = 75.
    EXPECT_TRUE(AnyTextPixel(picture, 2, 2, 14, 16));
    EXPECT_TRUE(AnyTextPixel(picture, 2, 17, 14, 31));
    EXPECT_TRUE(AnyTextPixel(picture, 55, 2, 75, 16));
    EXPECT_TRUE(AnyTextPixel(picture, 55, 17, 75, 31));
    // Columns 75 to 78 stay clear of text on every inner row, leaving a right margin inside the
    // frame.
    EXPECT_FALSE(AnyTextPixel(picture, 75, 1, 79, 48));
    // No function: no swatch, no formula.
    EXPECT_FALSE(AnyTextPixel(picture, 1, 31, 79, 48));
}

TEST_F(HintFormTest, FunctionSwatchAndClippedFormula) {
    Hint.XText = QStringLiteral("0");
    Hint.YText = QStringLiteral("0");
    Hint.ShowFunc = true;
    // In 0x00BBGGRR the low byte is red, so 0x0000FF is read back below as qRgb(255, 0, 0).
    Hint.FuncColor = 0x0000FF; // red as 0x00BBGGRR
    Hint.FuncText = QStringLiteral("sin(x)*cos(x)*tg(x)*ln(x)+sqrt(x)");
    Hint.RenderHint();
    const QImage& picture = Hint.Picture();
    // The swatch's black frame spans at least from (3, 31) to (10, 47), with the fill colour
    // inside at (6, 40).
    EXPECT_EQ(picture.pixel(3, 31), qRgb(0, 0, 0)); // the swatch's black frame
    EXPECT_EQ(picture.pixel(10, 47), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(6, 40), qRgb(255, 0, 0));
    // The long formula fills the room up to x = 75 and is cut off at x = 13.
    EXPECT_TRUE(AnyTextPixel(picture, 13, 31, 75, 48));
    // Columns 11 and 12 stay empty as a gap between the swatch and the formula.
    EXPECT_FALSE(AnyTextPixel(picture, 11, 31, 13, 48));
    EXPECT_FALSE(AnyTextPixel(picture, 76, 31, 79, 48));
}

TEST_F(HintFormTest, WindowShowsThePicture) {
    Hint.XText = QStringLiteral("5");
    Hint.YText = QStringLiteral("6");
    Hint.RenderHint();
    // The grab is converted to RGB32 so that it compares equal to the picture's crop pixel for
    // pixel.
    const QImage shown = Hint.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(80, 50));
    EXPECT_EQ(shown, Hint.Picture().copy(0, 0, 80, 50));
}

// Builds a white square with a black line down column Size / 2 from row 0 through LastRow, so
// LastRow is the lowest dark row.
QImage MaskWithRows(int Size, int LastRow) {
    QImage mask(Size, Size, QImage::Format_ARGB32);
    mask.fill(Qt::white);
    for (int y = 0; y <= LastRow; ++y)
        mask.setPixel(Size / 2, y, qRgb(0, 0, 0));
    return mask;
}

// The mask's lowest dark row is 19 and the hotspot's y is 4, so the depth is 19 − 4 = 15. The
// bitmap's row 12 does not matter here.
TEST(CursorDepthTest, BitmapCursorMeasuredFromItsMask) {
    const QBitmap bitmap = QBitmap::fromImage(MaskWithRows(32, 12));
    const QBitmap mask = QBitmap::fromImage(MaskWithRows(32, 19));
    EXPECT_EQ(CursorDepth(QCursor(bitmap, mask, 16, 4)), 15);
}

// The bitmap's lowest dark row is 25, below the mask's row 10, and the hotspot's y is 5, so the
// depth is 25 − 5 = 20.
TEST(CursorDepthTest, InvertingBitsBelowTheMaskCount) {
    const QBitmap bitmap = QBitmap::fromImage(MaskWithRows(32, 25));
    const QBitmap mask = QBitmap::fromImage(MaskWithRows(32, 10));
    EXPECT_EQ(CursorDepth(QCursor(bitmap, mask, 0, 5)), 20);
}

// The only opaque pixel is at row 21 and the hotspot's y is 1, so the depth is 21 − 1 = 20.
TEST(CursorDepthTest, PixmapCursorMeasuredFromItsAlpha) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(3, 21, qRgba(0, 0, 0, 255));
    EXPECT_EQ(CursorDepth(QCursor(QPixmap::fromImage(image), 3, 1)), 20);
}

// Without XCURSOR_SIZE the height is 24. A numeric value of 48 is taken as is, while "48px" falls
// back to 24. The variable is unset at the end so later tests see the default.
TEST(CursorDepthTest, SystemShapesAndEmptyPicturesUseTheCursorHeight) {
    unsetenv("XCURSOR_SIZE");
    EXPECT_EQ(SystemCursorHeight(), 24);
    EXPECT_EQ(CursorDepth(QCursor(Qt::CrossCursor)), 24);
    QImage empty(16, 16, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    EXPECT_EQ(CursorDepth(QCursor(QPixmap::fromImage(empty), 0, 0)), 24);
    setenv("XCURSOR_SIZE", "48", 1);
    EXPECT_EQ(CursorDepth(QCursor(Qt::CrossCursor)), 48);
    setenv("XCURSOR_SIZE", "48px", 1);
    EXPECT_EQ(SystemCursorHeight(), 24);
    unsetenv("XCURSOR_SIZE");
}

} // namespace

// The application is built before any widget, and the fonts object lives until all tests have run.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
