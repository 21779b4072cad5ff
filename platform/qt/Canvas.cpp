#include "platform/qt/Canvas.h"

#include "platform/qt/LineRaster.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstring>

namespace {

bool DirectFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

QRect QtRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

TCanvas::TCanvas(QImage& image) : FWidth(image.width()), FHeight(image.height()) {
    if (DirectFormat(image.format())) {
        FImage = &image;
        FBits = image.bits();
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

TCanvas::TCanvas(QPainter& painter, int width, int height)
    : FPainter(&painter), FWidth(width), FHeight(height) {
    FBounds = MakeRect(0, 0, FWidth, FHeight);
    FClip = FBounds;
    FPainter->save();
    UpdateFontMetrics();
}

TCanvas::~TCanvas() {
    FlushPoints();
    if (FOwnPainter)
        FOwnPainter->end();
    else if (FPainter)
        FPainter->restore();
}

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
    const QFontMetrics metrics(FQtFont);
    FAscent = metrics.ascent();
    FLineHeight = metrics.height();
}

void TCanvas::SetClipRect(const TRect& rect) {
    FClip = Intersect(rect, FBounds);
}

void TCanvas::ClearClipRect() {
    FClip = FBounds;
}

void TCanvas::MoveTo(int x, int y) {
    FPenX = x;
    FPenY = y;
    FDotPhase = 0;
}

void TCanvas::LineTo(int x, int y) {
    DrawLinePixels(FPenX, FPenY, x, y);
    FPenX = x;
    FPenY = y;
}

void TCanvas::DrawLinePixels(int x0, int y0, int x1, int y1) {
    const QRgb rgb = FPenRgb;
    const TPenMode mode = FPenMode;
    const bool dotted = FPenStyle == psDot;
    const int64_t phase = FDotPhase;
    int64_t steps = 0;
    {
        const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
        steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    }
    if (FBits && mode == pmCopy && !dotted) {
        // The hot path of curves and grid lines; straight lines of the grid first.
        if (y0 == y1 && x0 != x1) {
            const int64_t from = x0 < x1 ? x0 : int64_t(x1) + 1;
            const int64_t to = x0 < x1 ? int64_t(x1) : int64_t(x0) + 1; // exclusive
            if (y0 >= FClip.Top && y0 < FClip.Bottom) {
                const int left = static_cast<int>(std::max<int64_t>(from, FClip.Left));
                const int right = static_cast<int>(std::min<int64_t>(to, FClip.Right));
                QRgb* line = reinterpret_cast<QRgb*>(FBits + y0 * FBytesPerLine);
                if (left < right) std::fill(line + left, line + right, rgb);
            }
            FDotPhase = phase + steps;
            return;
        }
        if (x0 == x1 && y0 != y1) {
            const int64_t from = y0 < y1 ? y0 : int64_t(y1) + 1;
            const int64_t to = y0 < y1 ? int64_t(y1) : int64_t(y0) + 1; // exclusive
            if (x0 >= FClip.Left && x0 < FClip.Right) {
                const int top = static_cast<int>(std::max<int64_t>(from, FClip.Top));
                const int bottom = static_cast<int>(std::min<int64_t>(to, FClip.Bottom));
                uchar* at = FBits + top * FBytesPerLine + x0 * qsizetype(sizeof(QRgb));
                for (int y = top; y < bottom; ++y, at += FBytesPerLine)
                    *reinterpret_cast<QRgb*>(at) = rgb;
            }
            FDotPhase = phase + steps;
            return;
        }
        uchar* const bits = FBits;
        const qsizetype stride = FBytesPerLine;
        RasterLine(x0, y0, x1, y1, FClip, [bits, stride, rgb](int x, int y, int64_t) {
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
        });
    } else {
        RasterLine(x0, y0, x1, y1, FClip, [&](int x, int y, int64_t step) {
            if (!dotted || ((phase + step) & 1) == 0) PlotPixel(x, y, rgb, mode);
        });
    }
    FDotPhase = phase + steps;
}

void TCanvas::PlotPixel(int x, int y, QRgb rgb, TPenMode mode) {
    if (FBits) {
        QRgb& pixel = reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine)[x];
        pixel = mode == pmNot ? (pixel ^ 0x00FFFFFF) | 0xFF000000 : rgb;
        return;
    }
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
    if (FPointsMode == pmNot) {
        painter.setPen(QPen(Qt::white, 0));
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    } else {
        painter.setPen(QPen(QColor::fromRgb(FPointsRgb), 0));
    }
    painter.drawPoints(FPoints.data(), static_cast<int>(FPoints.size()));
    painter.restore();
    FPoints.clear();
}

void TCanvas::SetPixel(int x, int y, TCanvasColor color) {
    if (!FClip.Contains(x, y)) return;
    PlotPixel(x, y, CanvasRgb(color), pmCopy);
}

void TCanvas::FillRect(const TRect& rect) {
    const TRect r = Intersect(rect, FClip);
    if (r.Empty()) return;
    if (FBits) {
        // One row by hand, the others copied from it (memcpy is far faster than a pixel loop).
        QRgb* first = reinterpret_cast<QRgb*>(FBits + r.Top * FBytesPerLine) + r.Left;
        std::fill(first, first + r.Width(), FBrushRgb);
        const size_t bytes = static_cast<size_t>(r.Width()) * sizeof(QRgb);
        for (int y = r.Top + 1; y < r.Bottom; ++y)
            std::memcpy(reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine) + r.Left, first, bytes);
        return;
    }
    FlushPoints();
    QPainter& painter = Painter();
    painter.save();
    painter.setClipping(false);
    painter.fillRect(QtRect(r), QColor::fromRgb(FBrushRgb));
    painter.restore();
}

void TCanvas::Rectangle(const TRect& rect) {
    if (rect.Empty()) return;
    if (FBrushStyle == bsSolid)
        FillRect(MakeRect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1));
    const int r = rect.Right - 1, b = rect.Bottom - 1;
    MoveTo(rect.Left, rect.Top);
    if (r == rect.Left || b == rect.Top) {
        // A frame one pixel wide or high is a plain line.
        LineTo(r + (b == rect.Top ? 1 : 0), b + (b == rect.Top ? 0 : 1));
        return;
    }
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
    FlushPoints();
    QPainter& painter = Painter();
    painter.save();
    painter.setClipRect(QtRect(r));
    painter.setFont(FQtFont);
    painter.setPen(QColor::fromRgb(CanvasRgb(FFont.Color)));
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.drawText(x, y + FAscent, text);
    painter.restore();
}

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(FQtFont).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) const {
    return FLineHeight;
}

void TCanvas::Draw(int x, int y, const QImage& picture, TCanvasColor transparent) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = CanvasRgb(transparent) & 0x00FFFFFF;
    const TRect r = Intersect(MakeRect(x, y, x + source.width(), y + source.height()), FClip);
    if (r.Empty()) return;
    if (FBits) {
        for (int py = r.Top; py < r.Bottom; ++py) {
            const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(py - y));
            QRgb* to = reinterpret_cast<QRgb*>(FBits + py * FBytesPerLine);
            for (int px = r.Left; px < r.Right; ++px)
                if ((from[px - x] & 0x00FFFFFF) != key) to[px] = from[px - x] | 0xFF000000;
        }
        return;
    }
    QImage masked = source.convertToFormat(QImage::Format_ARGB32);
    for (int py = 0; py < masked.height(); ++py) {
        QRgb* line = reinterpret_cast<QRgb*>(masked.scanLine(py));
        for (int px = 0; px < masked.width(); ++px)
            if ((line[px] & 0x00FFFFFF) == key) line[px] = 0;
    }
    FlushPoints();
    QPainter& painter = Painter();
    painter.save();
    painter.setClipRect(QtRect(r));
    painter.drawImage(x, y, masked);
    painter.restore();
}
