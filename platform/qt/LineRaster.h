// The pixels of a line as the canvas draws it: the start pixel covered, the end pixel left out.
#pragma once

#include "platform/qt/PixelRect.h"

#include <cstdint>

// Calls plot(x, y, step) for each pixel of the line from (x0, y0) to (x1, y1) that lies inside
// `clip`, where step counts the pixels from the start (for dotted pens). The pixel of step i
// lies i pixels along the longer axis, and the shorter axis is rounded half away from the
// start. Work is bounded by the clip rectangle's size, whatever the length of the line.
template <class Plot>
void RasterLine(int x0, int y0, int x1, int y1, const TRect& clip, Plot&& plot) {
    const int64_t dx = int64_t(x1) - x0;
    const int64_t dy = int64_t(y1) - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    if ((adx == 0 && ady == 0) || clip.Empty()) return;
    const bool xMajor = adx >= ady;
    const int64_t n = xMajor ? adx : ady;
    const int64_t aMin = xMajor ? ady : adx;
    const int64_t majorStart = xMajor ? x0 : y0;
    const int64_t minorStart = xMajor ? y0 : x0;
    const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t majorLo = xMajor ? clip.Left : clip.Top;
    const int64_t majorHi = xMajor ? clip.Right : clip.Bottom;
    const int64_t minorLo = xMajor ? clip.Top : clip.Left;
    const int64_t minorHi = xMajor ? clip.Bottom : clip.Right;

    // Steps whose major coordinate lies inside the clip.
    int64_t first = 0, last = n; // [first, last)
    if (majorSign > 0) {
        if (majorLo - majorStart > first) first = majorLo - majorStart;
        if (majorHi - majorStart < last) last = majorHi - majorStart;
    } else {
        if (majorStart - majorHi + 1 > first) first = majorStart - majorHi + 1;
        if (majorStart - majorLo + 1 < last) last = majorStart - majorLo + 1;
    }
    if (first >= last) return;

    // Minor offset of step i: floor((2 i aMin + n) / 2n), kept incrementally from `first` on.
    int64_t offset = 0;
    int64_t error = n;
    if (first > 0) {
        const __int128 start = __int128(2) * first * aMin + n;
        offset = static_cast<int64_t>(start / (2 * n));
        error = static_cast<int64_t>(start % (2 * n));
    }
    for (int64_t i = first; i < last; ++i) {
        const int64_t minor = minorStart + minorSign * offset;
        if (minor >= minorLo && minor < minorHi) {
            const int64_t major = majorStart + majorSign * i;
            if (xMajor)
                plot(static_cast<int>(major), static_cast<int>(minor), i);
            else
                plot(static_cast<int>(minor), static_cast<int>(major), i);
        } else if ((minorSign > 0 && minor >= minorHi) || (minorSign < 0 && minor < minorLo)) {
            return; // the line has left the clip for good
        }
        error += 2 * aMin;
        if (error >= 2 * n) {
            error -= 2 * n;
            ++offset;
        }
    }
}
