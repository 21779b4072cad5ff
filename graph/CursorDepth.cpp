/*
 * Estimates how many rows a cursor's picture reaches below its hot spot. It scans bitmap or pixmap
 * cursors bottom-up for their lowest visible row, and uses the platform cursor size for system
 * shapes or blank pictures.
 */
#include "graph/CursorDepth.h"

#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

int SystemCursorHeight() {
    if (const char* text = std::getenv("XCURSOR_SIZE")) {
        int size = 0;
        const char* end = text + std::strlen(text);
        auto [rest, error] = std::from_chars(text, end, size);
        // Only a value that is entirely digits and lies within 1…512 is taken; "32px" or "0" falls
        // back to 24.
        if (error == std::errc() && rest == end && size > 0 && size <= 512) return size;
    }
    return 24;
}

int LowestVisibleRow(const QImage& Shape) {
    if (Shape.isNull()) return -1;
    const bool alpha = Shape.hasAlphaChannel();
    // Converting to ARGB32 lets each scan line be read as QRgb values, whatever the source format.
    const QImage image = Shape.convertToFormat(QImage::Format_ARGB32);
    for (int y = image.height() - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const bool visible = alpha ? qAlpha(row[x]) != 0 : (row[x] & 0xFFFFFF) != 0xFFFFFF;
            if (visible) return y;
        }
    }
    return -1;
}

int CursorDepth(const QCursor& Cursor) {
    const int fallback = SystemCursorHeight();
    if (Cursor.shape() != Qt::BitmapCursor) return fallback;
    int lowest = -1;
    const QPixmap pixmap = Cursor.pixmap();
    if (!pixmap.isNull()) {
        lowest = LowestVisibleRow(pixmap.toImage());
    } else {
        // A pixel shows where the mask is set, and also where only the bitmap is set (the
        // inverted screen).
        lowest = std::max(LowestVisibleRow(Cursor.mask().toImage()),
                          LowestVisibleRow(Cursor.bitmap().toImage()));
    }
    if (lowest < 0) return fallback;
    // For example, a lowest visible row of 20 with a hot spot at y 4 gives a depth of 16.
    return lowest - Cursor.hotSpot().y();
}
