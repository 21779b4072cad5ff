/*
 * Draws lines, rectangles, text, images and polygons by three routes. The first writes pixels
 * straight into the bits of a 32-bit image. The second queues single pixels in FPoints for one
 * QPainter drawPoints call. The third queues LineTo segments in FPoly and draws them as one
 * QPainter polyline. The two queues are flushed before any other drawing that could overlap them,
 * so pixels land in the order they were asked for, and the destructor flushes whatever is still
 * waiting. Pen, brush, clip and scale are shared state read by every route, and the clip or
 * smoothing is changed only after a flush.
 */
#include "platform/qt/Canvas.h"

#include "platform/qt/LineRaster.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// These formats hold one QRgb per 32-bit pixel, so bits can be written as QRgb values.
bool DirectFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

QRect QtRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Cuts the segment p–q to the rectangle (Liang and Barsky); false when nothing is left.
bool ClipSegment(QPointF& p, QPointF& q, const QRectF& r) {
    const qreal dx = q.x() - p.x(), dy = q.y() - p.y();
    qreal t0 = 0, t1 = 1;
    const qreal edges[4][2] = {{-dx, p.x() - r.left()},
                               {dx, r.right() - p.x()},
                               {-dy, p.y() - r.top()},
                               {dy, r.bottom() - p.y()}};
    for (const auto& e : edges) {
        if (e[0] == 0) {
            if (e[1] < 0) return false;
            continue;
        }
        const qreal t = e[1] / e[0];
        if (e[0] < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    // Both new ends are measured from the original start, which is kept in from.
    const QPointF from = p;
    if (t1 < 1) q = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
    if (t0 > 0) p = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
    return true;
}

// The pieces of a polyline inside the rectangle, each at least two points long.
std::vector<QPolygonF> ClipPolyline(const QPolygonF& line, const QRectF& r) {
    std::vector<QPolygonF> pieces;
    bool open = false;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        QPointF p = line[i], q = line[i + 1];
        if (!ClipSegment(p, q, r)) {
            open = false;
            continue;
        }
        if (!open || pieces.back().back() != p) pieces.push_back(QPolygonF{p});
        pieces.back() << q;
        open = q == line[i + 1];
    }
    return pieces;
}

} // namespace

// At ratio 2, an image 201 × 100 device pixels has a logical size of 101 × 50. Other formats leave
// FBits null, so every drawing goes through Painter() on FDevice.
TCanvas::TCanvas(QImage& image) : FWidth(image.width()), FHeight(image.height()) {
    const qreal ratio = image.devicePixelRatio();
    if (ratio > 0 && ratio != 1) {
        FScale = ratio;
        // A ratio such as 1.5 gives 0, which turns off the direct line paths in DrawLinePixels.
        FWholeScale = ratio == std::floor(ratio) ? static_cast<int>(ratio) : 0;
        FWidth = qRound(image.width() / ratio);
        FHeight = qRound(image.height() / ratio);
    }
    if (DirectFormat(image.format())) {
        FImage = &image;
        FBits = image.bits();
        FDeviceWidth = image.width();
        FDeviceHeight = image.height();
        FBytesPerLine = image.bytesPerLine();
    }
    FDevice = &image;
    FBounds = MakeRect(0, 0, FWidth, FHeight);
    FClip = FBounds;
    UpdateFontMetrics();
}

TCanvas::TCanvas(QPaintDevice& device) : FWidth(device.width()), FHeight(device.height()) {
    FDevice = &device;
    FBounds = MakeRect(0, 0, FWidth, FHeight);
    FClip = FBounds;
    UpdateFontMetrics();
}

TCanvas::TCanvas(QPainter& painter, int width, int height, TCanvasMode mode)
    : FPainter(&painter), FWidth(width), FHeight(height), FVector(mode == cmVector) {
    // A painter on a denser device (a screen or picture at twice the density) maps a pixel of
    // the canvas onto several of the device.
    const QTransform toDevice = painter.deviceTransform();
    // m11 and m22 are the transform's scale factors; at 2, FlushPoints fills 1 × 1 logical squares
    // instead of calling drawPoints.
    FDenseDevice = toDevice.m11() != 1 || toDevice.m22() != 1;
    FBounds = MakeRect(0, 0, FWidth, FHeight);
    FClip = FBounds;
    // Matched by restore in the destructor, so the caller's painter gets its state back after the
    // canvas is gone.
    FPainter->save();
    UpdateFontMetrics();
}

TCanvas::~TCanvas() {
    FlushAll();
    if (FOwnPainter)
        FOwnPainter->end();
    else if (FPainter)
        FPainter->restore();
}

// The painter is created only on first use, so an image drawn entirely through FBits never opens
// one.
QPainter& TCanvas::Painter() {
    if (!FPainter) {
        FOwnPainter = std::make_unique<QPainter>(FDevice);
        FPainter = FOwnPainter.get();
    }
    return *FPainter;
}

void TCanvas::SetPenColor(TCanvasColor color) {
    FPenColor = color;
    FPenRgb = CanvasRgb(color);
}

void TCanvas::SetBrushColor(TCanvasColor color) {
    FBrushColor = color;
    FBrushRgb = CanvasRgb(color);
}

void TCanvas::SetFont(const TFont& font) {
    FFont = font;
    UpdateFontMetrics();
}

void TCanvas::UpdateFontMetrics() {
    FQtFont = FFont.QtFont();
    // A vector file names the face the text was measured with, not the one asked for.
    if (FVector) FQtFont.setFamily(QFontInfo(FQtFont).family());
    const QFontMetrics metrics(FQtFont);
    FAscent = metrics.ascent();
    FLineHeight = metrics.height();
}

void TCanvas::SetSmoothLines(bool on) {
    // The queued polyline is flushed first, because FlushPolyline reads FSmooth for antialiasing
    // when it draws.
    if (on == FSmooth) return;
    FlushPolyline();
    FSmooth = on;
}

// Rounds v × FScale and is used for y as well: at scale 1.5, logical 3 maps to 4.5, which rounds
// to device 5. Both sides of a shared edge round the same way, so neighbouring squares meet
// without a gap.
int TCanvas::DeviceX(int v) const {
    return static_cast<int>(std::lround(v * FScale));
}

void TCanvas::FlushAll() {
    FlushPolyline();
    FlushPoints();
}

void TCanvas::SetClipRect(const TRect& rect) {
    // The queued polyline is clipped to FClip when it is flushed, so it must be drawn before the
    // clip changes.
    FlushPolyline();
    FClip = Intersect(rect, FBounds);
}

void TCanvas::ClearClipRect() {
    FlushPolyline();
    FClip = FBounds;
}

void TCanvas::MoveTo(int x, int y) {
    FPenX = x;
    FPenY = y;
    // Restarts the dot pattern for a new line.
    FDotPhase = 0;
}

void TCanvas::LineTo(int x, int y) {
    // Dotted or inverting lines go through pixels even when smooth lines are on; only vector mode
    // queues them as polylines.
    if (FVector || (FSmooth && FPenStyle == psSolid && FPenMode == pmCopy))
        AddPolyline(FPenX, FPenY, x, y);
    else
        DrawLinePixels(FPenX, FPenY, x, y);
    FPenX = x;
    FPenY = y;
}

void TCanvas::DrawLinePixels(int x0, int y0, int x1, int y1) {
    // Flushing first keeps the order between queued polylines and these pixels.
    if (!FPoly.empty()) FlushPolyline();
    const QRgb rgb = FPenRgb;
    const TPenMode mode = FPenMode;
    const bool dotted = FPenStyle == psDot;
    const int64_t phase = FDotPhase;
    const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    // The phase moves on by the line's pixel count, max(|dx|, |dy|), so a joined LineTo continues
    // the dots: after 5 pixels the next line starts at an odd phase and skips its first pixel.
    FDotPhase = phase + std::max(adx, ady);
    // Direct writes only for a whole scale, copy mode and a solid pen; every other case plots
    // through PlotPixel.
    const bool direct = FBits && FWholeScale > 0 && mode == pmCopy && !dotted;
    if (direct && FWholeScale == 1 && adx == 1) {
        // The step of a curve from one pixel column to the next, its hottest path: of the
        // n = max(|dy|, 1) pixels the first ⌈n / 2⌉ lie in the start's column, the others in
        // the end's (RasterLine's pixels, with fewer branches to mispredict).
        const int64_t n = ady > 1 ? ady : 1, half = (n + 1) / 2;
        const int64_t y = y0;
        const bool down = dy >= 0;
        const int64_t top0 = down ? y : y - half + 1, bottom0 = down ? y + half : y + 1;
        const int64_t top1 = down ? y + half : y - n + 1, bottom1 = down ? y + n : y - half + 1;
        FillColumn(x0, top0, bottom0, rgb);
        FillColumn(x1, top1, bottom1, rgb);
        return;
    }
    if (direct) {
        // Grid lines and the other lines of straight runs, written as such.
        uchar* const bits = FBits;
        const qsizetype stride = FBytesPerLine;
        const int k = FWholeScale;
        const int width = FDeviceWidth, height = FDeviceHeight;
        // Each run is horizontal on row minor (along) or vertical in column minor, covering from …
        // to − 1. At scale k every logical pixel becomes a k × k block cut off at the image edge:
        // k = 2, row 3, columns 4 … 6 fill device rows 6–7 and columns 8–13. The per-pixel raster
        // below runs only when this call returns false.
        const bool runs = RasterStraightRuns(
            x0, y0, x1, y1, FClip, [=, this](bool along, int minor, int from, int to) {
                if (k == 1 && !along) {
                    FillColumn(minor, from, to, rgb);
                    return;
                }
                const int left = (along ? from : minor) * k;
                const int right = std::min((along ? to : minor + 1) * k, width);
                const int bottom = std::min((along ? minor + 1 : to) * k, height);
                for (int y = (along ? minor : from) * k; y < bottom; ++y) {
                    QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
                    // std::max keeps the range empty when clamping pulled right below left.
                    std::fill(line + left, line + std::max(left, right), rgb);
                }
            });
        if (runs) return;
    }
    if (direct && FWholeScale == 1) {
        uchar* const bits = FBits;
        const qsizetype stride = FBytesPerLine;
        RasterLine(x0, y0, x1, y1, FClip, [bits, stride, rgb](int x, int y, int64_t) {
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
        });
    } else if (direct) {
        // A square of whole device pixels for each pixel of the line; the image may end inside
        // the last logical pixel (an odd size at a ratio of 2).
        uchar* const bits = FBits;
        const qsizetype stride = FBytesPerLine;
        const int k = FWholeScale;
        const int width = FDeviceWidth, height = FDeviceHeight;
        RasterLine(x0, y0, x1, y1, FClip, [=](int x, int y, int64_t) {
            const int right = std::min(x * k + k, width);
            const int bottom = std::min(y * k + k, height);
            for (int py = y * k; py < bottom; ++py) {
                QRgb* line = reinterpret_cast<QRgb*>(bits + py * stride);
                std::fill(line + x * k, line + std::max(x * k, right), rgb);
            }
        });
    } else {
        // Dotted pixels are drawn only where phase + step is even: from phase 0, steps 0, 2, 4 are
        // drawn.
        RasterLine(x0, y0, x1, y1, FClip, [&](int x, int y, int64_t step) {
            if (!dotted || ((phase + step) & 1) == 0) PlotPixel(x, y, rgb, mode);
        });
    }
}

// top and bottom are 64-bit because the fast path computes them from 64-bit differences; they are
// clamped to the clip before any address is formed.
void TCanvas::FillColumn(int x, int64_t top, int64_t bottom, QRgb rgb) {
    if (x < FClip.Left || x >= FClip.Right) return;
    if (top < FClip.Top) top = FClip.Top;
    if (bottom > FClip.Bottom) bottom = FClip.Bottom;
    if (top >= bottom) return;
    uchar* at = FBits + top * FBytesPerLine + x * qsizetype(sizeof(QRgb));
    for (int64_t y = top; y < bottom; ++y, at += FBytesPerLine)
        *reinterpret_cast<QRgb*>(at) = rgb;
}

// At ratio 1 the pixel is written directly; on a scaled image its square of device pixels is
// filled; on a painter surface it is queued. pmNot flips the RGB bits and keeps the pixel opaque:
// 0xFF102030 becomes 0xFFEFDFCF, and a second pass restores it.
void TCanvas::PlotPixel(int x, int y, QRgb rgb, TPenMode mode) {
    if (!FPoly.empty()) FlushPolyline();
    if (FBits && FScale == 1) {
        QRgb& pixel = reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine)[x];
        pixel = mode == pmNot ? (pixel ^ 0x00FFFFFF) | 0xFF000000 : rgb;
        return;
    }
    if (FBits) {
        // The logical pixel's square of device pixels.
        const int right = std::min(DeviceX(x + 1), FImage->width());
        const int bottom = std::min(DeviceX(y + 1), FImage->height());
        for (int py = DeviceX(y); py < bottom; ++py) {
            QRgb* line = reinterpret_cast<QRgb*>(FBits + py * FBytesPerLine);
            for (int px = DeviceX(x); px < right; ++px)
                line[px] = mode == pmNot ? (line[px] ^ 0x00FFFFFF) | 0xFF000000 : rgb;
        }
        return;
    }
    // A batch holds one colour and mode, so a change flushes what was queued before it.
    if (!FPoints.empty() && (FPointsRgb != rgb || FPointsMode != mode)) FlushPoints();
    FPointsRgb = rgb;
    FPointsMode = mode;
    FPoints.emplace_back(x, y);
}

void TCanvas::FlushPoints() {
    if (FPoints.empty()) return;
    QPainter& painter = Painter();
    painter.save();
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Inverting is done as XOR with white through a raster operation.
    if (FPointsMode == pmNot) {
        painter.setPen(QPen(Qt::white, 0));
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    } else {
        painter.setPen(QPen(QColor::fromRgb(FPointsRgb), 0));
    }
    // Here a zero-width pen would light only one device pixel, so each logical pixel is filled as
    // a whole square instead.
    if (FVector || FScale != 1 || FDenseDevice) {
        // A pixel is a square of the logical grid, whatever the device's resolution.
        const QColor colour = painter.pen().color();
        for (const QPoint& p : FPoints)
            painter.fillRect(QRectF(p.x(), p.y(), 1, 1), colour);
    } else {
        painter.drawPoints(FPoints.data(), static_cast<int>(FPoints.size()));
    }
    painter.restore();
    FPoints.clear();
}

// Zero-length segments are dropped. A segment extends the queued polyline only if it starts where
// that polyline ended and uses the same pen; otherwise the old polyline is drawn first. Queued
// points are flushed before a new polyline begins, to keep the order.
void TCanvas::AddPolyline(int x0, int y0, int x1, int y1) {
    if (x0 == x1 && y0 == y1) return;
    if (!FPoly.empty() && (FPoly.back() != QPoint(x0, y0) || FPolyRgb != FPenRgb ||
                           FPolyStyle != FPenStyle || FPolyMode != FPenMode))
        FlushPolyline();
    if (FPoly.empty()) {
        FlushPoints();
        FPoly.emplace_back(x0, y0);
        FPolyRgb = FPenRgb;
        FPolyStyle = FPenStyle;
        FPolyMode = FPenMode;
    }
    FPoly.emplace_back(x1, y1);
}

void TCanvas::FlushPolyline() {
    if (FPoly.size() < 2) {
        FPoly.clear();
        return;
    }
    std::vector<QPoint> points;
    // Swapping empties FPoly before any early return.
    points.swap(FPoly);
    if (FClip.Empty()) return;
    // Through the pixel centres; the raster leaves out the end pixel of the last segment, so
    // the polyline ends at the last pixel it covers.
    const QPoint a = points[points.size() - 2], b = points.back();
    // The last point is pulled back to the centre of the last pixel the raster covers: from a =
    // (0, 0) to b = (4, 0), steps = 4 and f = 0.75, so the line ends at (3.5, 0.5). A final
    // segment of one step adds no point, so a single segment of one step leaves only a's centre.
    const int64_t steps =
        std::max(std::abs(int64_t(b.x()) - a.x()), std::abs(int64_t(b.y()) - a.y()));
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (size_t i = 0; i + 1 < points.size(); ++i)
        line << QPointF(points[i].x() + 0.5, points[i].y() + 0.5);
    if (steps > 1) {
        const qreal f = qreal(steps - 1) / qreal(steps);
        line << QPointF(a.x() + 0.5 + (qreal(b.x()) - a.x()) * f,
                        a.y() + 0.5 + (qreal(b.y()) - a.y()) * f);
    }
    QPainter& painter = Painter();
    painter.save();
    painter.setClipRect(QtRect(FClip));
    // The pen is cosmetic in vector mode, so it stays one device unit wide whatever the painter's
    // transform is.
    painter.setRenderHint(QPainter::Antialiasing, FSmooth && !FVector);
    QPen pen(QColor::fromRgb(FPolyRgb), 1, FPolyStyle == psDot ? Qt::DotLine : Qt::SolidLine,
             Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(FVector);
    // Vector output has no raster operations, so an inverting pen draws in its own colour there.
    if (FPolyMode == pmNot && !FVector) {
        pen.setColor(Qt::white);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (line.size() == 1) {
        if (FClip.Contains(a.x(), a.y())) painter.fillRect(QRectF(a.x(), a.y(), 1, 1), pen.color());
    } else {
        const QRectF clip(FClip.Left, FClip.Top, FClip.Width(), FClip.Height());
        // The geometry is cut to the clip as well, so only the parts inside reach the painter.
        for (const QPolygonF& piece : ClipPolyline(line, clip))
            painter.drawPolyline(piece);
    }
    painter.restore();
}

void TCanvas::SetPixel(int x, int y, TCanvasColor color) {
    // PlotPixel indexes without bounds checks, so the clip test is done here.
    if (!FClip.Contains(x, y)) return;
    PlotPixel(x, y, CanvasRgb(color), pmCopy);
}

void TCanvas::FillRect(const TRect& rect) {
    const TRect r = Intersect(rect, FClip);
    if (r.Empty()) return;
    if (!FPoly.empty()) FlushPolyline();
    // Both corners go through DeviceX, so rectangles that share an edge meet exactly on a scaled
    // image.
    if (FBits && FScale != 1) {
        const int left = DeviceX(r.Left), right = std::min(DeviceX(r.Right), FImage->width());
        const int bottom = std::min(DeviceX(r.Bottom), FImage->height());
        for (int y = DeviceX(r.Top); y < bottom; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine);
            std::fill(line + left, line + std::max(left, right), FBrushRgb);
        }
        return;
    }
    if (FBits) {
        // One row by hand, the others copied from it (memcpy is far faster than a pixel loop).
        QRgb* first = reinterpret_cast<QRgb*>(FBits + r.Top * FBytesPerLine) + r.Left;
        std::fill(first, first + r.Width(), FBrushRgb);
        const size_t bytes = static_cast<size_t>(r.Width()) * sizeof(QRgb);
        for (int y = r.Top + 1; y < r.Bottom; ++y)
            std::memcpy(reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine) + r.Left, first, bytes);
        return;
    }
    FlushAll();
    QPainter& painter = Painter();
    painter.save();
    painter.setClipping(false);
    painter.fillRect(QtRect(r), QColor::fromRgb(FBrushRgb));
    painter.restore();
}

void TCanvas::Rectangle(const TRect& rect) {
    if (rect.Empty()) return;
    // The fill leaves out the frame: for (0, 0, 10, 5) it fills (1, 1, 9, 4), and the frame takes
    // columns 0–9 and rows 0–4.
    if (FBrushStyle == bsSolid)
        FillRect(MakeRect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1));
    const int r = rect.Right - 1, b = rect.Bottom - 1;
    MoveTo(rect.Left, rect.Top);
    // The rectangle runs through the pixel centres: for (0, 0, 10, 5) it is drawn from (0.5, 0.5)
    // with size 9 × 4, reaching the centre of pixel (9, 4).
    if (FVector && r > rect.Left && b > rect.Top && !FClip.Empty()) {
        FlushAll();
        QPainter& painter = Painter();
        painter.save();
        painter.setClipRect(QtRect(FClip));
        QPen pen(QColor::fromRgb(FPenRgb), 1, FPenStyle == psDot ? Qt::DotLine : Qt::SolidLine,
                 Qt::SquareCap, Qt::MiterJoin);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect.Left + 0.5, rect.Top + 0.5, r - rect.Left, b - rect.Top));
        painter.restore();
        return;
    }
    // With width 1 this goes from (L, T) to (L, b + 1), covering rows T … b; with height 1 it goes
    // to (r + 1, T); a 1 × 1 rectangle gives its single pixel.
    if (r == rect.Left || b == rect.Top) {
        // A frame one pixel wide or high is a plain line.
        LineTo(r + (b == rect.Top ? 1 : 0), b + (b == rect.Top ? 0 : 1));
        return;
    }
    // Each LineTo leaves out its end pixel, which is where the next one starts, so every corner is
    // drawn exactly once; with pmNot, a corner drawn twice would come back to its old colour.
    LineTo(r, rect.Top);
    LineTo(r, b);
    LineTo(rect.Left, b);
    LineTo(rect.Left, rect.Top);
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    TextRect(FClip, x, y, text);
}

void TCanvas::TextRect(const TRect& clip, int x, int y, const QString& text) {
    const TRect r = Intersect(clip, FClip);
    if (r.Empty() || text.isEmpty()) return;
    FlushAll();
    QPainter& painter = Painter();
    painter.save();
    painter.setClipRect(QtRect(r));
    painter.setFont(FQtFont);
    painter.setPen(QColor::fromRgb(CanvasRgb(FFont.Color)));
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // The baseline is one ascent below y, so (x, y) is the top-left corner of the text cell.
    painter.drawText(x, y + FAscent, text);
    painter.restore();
}

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(FQtFont).horizontalAdvance(text);
}

TRect TCanvas::TextInk(int x, int y, const QString& text) const {
    const QRect ink = QFontMetrics(FQtFont).tightBoundingRect(text);
    // QRect's right and bottom are inclusive: + 1 makes them exclusive, and the other pixel on
    // each side is a margin for hinting. Ink in columns 0 … 9 gives x − 1 … x + 11.
    if (ink.isEmpty()) return MakeRect(x, y, x, y);
    // Hinting may put a pixel beyond the measured box.
    return MakeRect(x + ink.left() - 1, y + FAscent + ink.top() - 1, x + ink.right() + 2,
                    y + FAscent + ink.bottom() + 2);
}

// Every text gets the same line height, whatever its content.
int TCanvas::TextHeight(const QString&) const {
    return FLineHeight;
}

void TCanvas::Draw(int x, int y, const QImage& picture, TCanvasColor transparent) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    // Alpha is left out of the comparison, and copied pixels are made opaque.
    const QRgb key = CanvasRgb(transparent) & 0x00FFFFFF;
    const TRect r = Intersect(MakeRect(x, y, x + source.width(), y + source.height()), FClip);
    if (r.Empty()) return;
    // On a scaled image each source pixel is drawn as a square through PlotPixel.
    if (FBits && FScale != 1) {
        for (int py = r.Top; py < r.Bottom; ++py)
            for (int px = r.Left; px < r.Right; ++px) {
                const QRgb from = source.pixel(px - x, py - y);
                if ((from & 0x00FFFFFF) != key) PlotPixel(px, py, from | 0xFF000000, pmCopy);
            }
        return;
    }
    if (FBits) {
        if (!FPoly.empty()) FlushPolyline();
        for (int py = r.Top; py < r.Bottom; ++py) {
            const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(py - y));
            QRgb* to = reinterpret_cast<QRgb*>(FBits + py * FBytesPerLine);
            for (int px = r.Left; px < r.Right; ++px)
                if ((from[px - x] & 0x00FFFFFF) != key) to[px] = from[px - x] | 0xFF000000;
        }
        return;
    }
    // For a painter, pixels matching the key become fully transparent in an ARGB32 copy, and
    // drawImage blends that copy over the surface.
    QImage masked = source.convertToFormat(QImage::Format_ARGB32);
    for (int py = 0; py < masked.height(); ++py) {
        QRgb* line = reinterpret_cast<QRgb*>(masked.scanLine(py));
        for (int px = 0; px < masked.width(); ++px)
            if ((line[px] & 0x00FFFFFF) == key) line[px] = 0;
    }
    FlushAll();
    QPainter& painter = Painter();
    painter.save();
    painter.setClipRect(QtRect(r));
    painter.drawImage(x, y, masked);
    painter.restore();
}

void TCanvas::FillPolygon(const QPolygonF& points, TCanvasColor color, int alpha) {
    if (points.size() < 3 || FClip.Empty()) return;
    FlushAll();
    QPainter& painter = Painter();
    painter.save();
    painter.setClipRect(QtRect(FClip));
    painter.setRenderHint(QPainter::Antialiasing, FSmooth && !FVector);
    // SourceOver is set explicitly, so the fill blends at the given alpha whatever composition
    // mode the painter had before.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::NoPen);
    QColor fill = QColor::fromRgb(CanvasRgb(color));
    fill.setAlpha(std::clamp(alpha, 0, 255));
    painter.setBrush(fill);
    painter.drawPolygon(points, Qt::OddEvenFill);
    painter.restore();
}
