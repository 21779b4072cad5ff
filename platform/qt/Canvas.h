// A drawing surface with the conventions of the Windows graphics interface, over Qt.
//
// Lines drawn with MoveTo/LineTo cover their start pixel and stop one pixel short of their end;
// rectangles cover their left and top edges and leave out the right and bottom ones; text is
// written with a transparent background in the colour of the current font. Nothing is
// antialiased. Pixels outside the clip rectangle and the surface are never touched.
#pragma once

#include "platform/qt/Font.h"
#include "platform/qt/PixelRect.h"
#include "platform/qt/SystemColors.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

enum TPenStyle { psSolid, psDot };
// pmCopy draws the pen's colour; pmNot inverts the pixels under the pen (drawing twice restores).
enum TPenMode { pmCopy, pmNot };
enum TBrushStyle { bsSolid, bsClear };

class TCanvas {
public:
    // Draws straight into the pixels of a 32-bit image; other image formats go through QPainter.
    explicit TCanvas(QImage& image);
    // Draws on any paint device through a QPainter of its own.
    explicit TCanvas(QPaintDevice& device);
    // Draws through a painter that is already active (a paint event); `width` × `height` is the
    // area the painter covers.
    TCanvas(QPainter& painter, int width, int height);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    void SetPenColor(TCanvasColor color);
    TCanvasColor PenColor() const { return FPenColor; }
    void SetPenStyle(TPenStyle style) { FPenStyle = style; }
    void SetPenMode(TPenMode mode) { FPenMode = mode; }
    void SetBrushColor(TCanvasColor color);
    TCanvasColor BrushColor() const { return FBrushColor; }
    void SetBrushStyle(TBrushStyle style) { FBrushStyle = style; }
    void SetFont(const TFont& font);
    const TFont& Font() const { return FFont; }

    // Clipping for everything drawn afterwards, inside the surface's own bounds.
    void SetClipRect(const TRect& rect);
    void ClearClipRect();
    const TRect& ClipRect() const { return FClip; }

    void MoveTo(int x, int y);
    // A line from the pen position to (x, y) without the pixel (x, y); the pen moves there.
    void LineTo(int x, int y);
    // Sets one pixel to `color` (pen mode and style do not apply).
    void SetPixel(int x, int y, TCanvasColor color);
    // Fills the rectangle with the brush colour (whatever the brush style).
    void FillRect(const TRect& rect);
    // A one-pixel frame in the pen (its outer pixels Left … Right − 1 and Top … Bottom − 1),
    // the inside filled with the brush unless the brush is clear.
    void Rectangle(const TRect& rect);

    // Text whose cell's top-left corner is at (x, y).
    void TextOut(int x, int y, const QString& text);
    // The same, clipped to `clip` as well.
    void TextRect(const TRect& clip, int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    // Copies `picture` with its top-left corner at (x, y), leaving out the pixels of colour
    // `transparent`.
    void Draw(int x, int y, const QImage& picture, TCanvasColor transparent);

private:
    void DrawLinePixels(int x0, int y0, int x1, int y1);
    void PlotPixel(int x, int y, QRgb rgb, TPenMode mode);
    void FlushPoints();
    QPainter& Painter();
    void UpdateFontMetrics();

    QImage* FImage = nullptr; // set when pixels are written straight into an image
    uchar* FBits = nullptr;
    qsizetype FBytesPerLine = 0;
    QPaintDevice* FDevice = nullptr;
    std::unique_ptr<QPainter> FOwnPainter;
    QPainter* FPainter = nullptr;
    int FWidth = 0;
    int FHeight = 0;

    TRect FBounds;
    TRect FClip;
    TCanvasColor FPenColor = 0;
    QRgb FPenRgb = 0xFF000000;
    TPenStyle FPenStyle = psSolid;
    TPenMode FPenMode = pmCopy;
    int64_t FDotPhase = 0;
    TCanvasColor FBrushColor = 0xFFFFFF;
    QRgb FBrushRgb = 0xFFFFFFFF;
    TBrushStyle FBrushStyle = bsSolid;
    TFont FFont;
    QFont FQtFont;
    int FAscent = 0;
    int FLineHeight = 0;
    int FPenX = 0;
    int FPenY = 0;

    // Pixels of lines waiting for one drawPoints call (painter surfaces only).
    std::vector<QPoint> FPoints;
    QRgb FPointsRgb = 0;
    TPenMode FPointsMode = pmCopy;
};
