// A drawing surface with the conventions of the Windows graphics interface, over Qt.
//
// Lines drawn with MoveTo/LineTo cover their start pixel and stop one pixel short of their end;
// rectangles cover their left and top edges and leave out the right and bottom ones; text is
// written with a transparent background in the colour of the current font. Nothing is
// antialiased unless smooth lines are asked for. Pixels outside the clip rectangle and the
// surface are never touched.
//
// Coordinates are logical pixels. On an image whose device pixel ratio r is above 1 each logical
// pixel covers r × r device pixels, so lines are r device pixels wide, while text is written by
// Qt at the scaled size. In vector mode (SVG, PDF) the lines between MoveTo and the last LineTo
// become polylines through the pixel centres with a cosmetic pen, and rectangles and fills
// become shapes, covering the pixels of the raster within one pixel.
#pragma once

#include "platform/qt/Font.h"
#include "platform/qt/PixelRect.h"
#include "platform/qt/SystemColors.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

enum TPenStyle { psSolid, psDot };
// pmCopy draws the pen's colour; pmNot inverts the pixels under the pen (drawing twice restores).
enum TPenMode { pmCopy, pmNot };
enum TBrushStyle { bsSolid, bsClear };
// cmPixels draws the pixels of the raster conventions; cmVector draws shapes (see above).
enum TCanvasMode { cmPixels, cmVector };

class TCanvas {
public:
    // Draws straight into the pixels of a 32-bit image; other image formats go through QPainter.
    // The canvas' size is the image's size over its device pixel ratio.
    explicit TCanvas(QImage& image);
    // Draws on any paint device through a QPainter of its own.
    explicit TCanvas(QPaintDevice& device);
    // Draws through a painter that is already active (a paint event); `width` × `height` is the
    // area the painter covers, in the painter's units.
    TCanvas(QPainter& painter, int width, int height, TCanvasMode mode = cmPixels);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Device pixels per logical pixel (1 but on a high-density image).
    qreal Scale() const { return FScale; }
    bool Vector() const { return FVector; }

    // Whether LineTo sequences are drawn as antialiased polylines one pixel wide (pixel mode).
    void SetSmoothLines(bool on);
    bool SmoothLines() const { return FSmooth; }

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
    // The pixels that text written with its cell's top-left corner at (x, y) covers (its ink,
    // without the font's leading and the glyphs' side bearings).
    TRect TextInk(int x, int y, const QString& text) const;
    int TextHeight(const QString& text) const;

    // Copies `picture` with its top-left corner at (x, y), leaving out the pixels of colour
    // `transparent`.
    void Draw(int x, int y, const QImage& picture, TCanvasColor transparent);

    // Blends `color` at opacity `alpha` (0 … 255) over the inside of the polygon (odd-even
    // rule; vertices in logical pixels, a pixel's centre half a pixel from its corner), clipped;
    // no outline. Antialiased with smooth lines in pixel mode; a shape in vector mode.
    void FillPolygon(const QPolygonF& points, TCanvasColor color, int alpha);

private:
    void DrawLinePixels(int x0, int y0, int x1, int y1);
    // Rows top … bottom − 1 of column x inside the clip set to rgb (an image at a ratio of 1).
    void FillColumn(int x, int64_t top, int64_t bottom, QRgb rgb);
    void PlotPixel(int x, int y, QRgb rgb, TPenMode mode);
    void FlushPoints();
    QPainter& Painter();
    void UpdateFontMetrics();
    // Device pixel of a logical coordinate on a scaled image.
    int DeviceX(int v) const;
    // Polylines of vector mode and of smooth lines.
    bool Polylines() const { return FVector || FSmooth; }
    void AddPolyline(int x0, int y0, int x1, int y1);
    void FlushPolyline();
    void FlushAll();

    QImage* FImage = nullptr; // set when pixels are written straight into an image
    uchar* FBits = nullptr;
    qsizetype FBytesPerLine = 0;
    int FDeviceWidth = 0; // the image's size in device pixels
    int FDeviceHeight = 0;
    QPaintDevice* FDevice = nullptr;
    std::unique_ptr<QPainter> FOwnPainter;
    QPainter* FPainter = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    qreal FScale = 1;
    int FWholeScale = 1;       // FScale when it is a whole number, else 0
    bool FDenseDevice = false; // a painter whose device pixels are smaller than the canvas' ones
    bool FVector = false;
    bool FSmooth = false;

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

    // The polyline waiting to be drawn, in its pen (vector mode and smooth lines).
    std::vector<QPoint> FPoly;
    QRgb FPolyRgb = 0;
    TPenStyle FPolyStyle = psSolid;
    TPenMode FPolyMode = pmCopy;
};
