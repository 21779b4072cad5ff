// The pixels of a line as the canvas draws it: the start pixel covered, the end pixel left out.
#pragma once

#include "platform/qt/PixelRect.h"

#include <cstdint>

// Calls plot(x, y, step) for each pixel of the line from (x0, y0) to (x1, y1) that lies inside
// `clip`, where step counts the pixels from the start (for dotted pens). The pixel of step i
// lies i pixels along the longer axis, and the shorter axis is rounded half away from the
// start. Work is bounded by the clip rectangle's size, whatever the length of the line.
// A line from (x0, y0) to (x1, y1) seen along its longer (major) axis, with the clip's bounds on
// both axes.
struct TLineAxes {
    int64_t Dx, Dy, Adx, Ady;
    bool XMajor;
    int64_t N;    // steps along the major axis
    int64_t AMin; // steps along the minor axis
    int64_t MajorStart, MinorStart;
    int MajorSign, MinorSign;
    int64_t MajorLo, MajorHi, MinorLo, MinorHi;

    TLineAxes(int x0, int y0, int x1, int y1, const TRect& clip)
        : Dx(int64_t(x1) - x0), Dy(int64_t(y1) - y0), Adx(Dx < 0 ? -Dx : Dx),
          Ady(Dy < 0 ? -Dy : Dy), XMajor(Adx >= Ady), N(XMajor ? Adx : Ady),
          AMin(XMajor ? Ady : Adx), MajorStart(XMajor ? x0 : y0), MinorStart(XMajor ? y0 : x0),
          MajorSign((XMajor ? Dx : Dy) < 0 ? -1 : 1), MinorSign((XMajor ? Dy : Dx) < 0 ? -1 : 1),
          MajorLo(XMajor ? clip.Left : clip.Top), MajorHi(XMajor ? clip.Right : clip.Bottom),
          MinorLo(XMajor ? clip.Top : clip.Left), MinorHi(XMajor ? clip.Bottom : clip.Right) {}
};

template <class Plot>
void RasterLine(int x0, int y0, int x1, int y1, const TRect& clip, Plot&& plot) {
    const TLineAxes l(x0, y0, x1, y1, clip);
    if (l.N == 0 || clip.Empty()) return;
    const bool xMajor = l.XMajor;
    const int64_t n = l.N, aMin = l.AMin;
    const int64_t majorStart = l.MajorStart, minorStart = l.MinorStart;
    const int majorSign = l.MajorSign, minorSign = l.MinorSign;
    const int64_t majorLo = l.MajorLo, majorHi = l.MajorHi;
    const int64_t minorLo = l.MinorLo, minorHi = l.MinorHi;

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

// The pixels of RasterLine for a line whose shorter axis moves by at most one pixel (the lines of
// a grid, and a curve's segments between neighbouring pixel columns or rows), as at most two
// straight runs: run(Along, Minor, From, To) gets pixels From … To − 1 of row Minor when Along,
// else rows From … To − 1 of column Minor, each run inside `clip` and not empty. Returns false,
// calling nothing, for any other line.
template <class Run>
bool RasterStraightRuns(int x0, int y0, int x1, int y1, const TRect& clip, Run&& run) {
    const TLineAxes l(x0, y0, x1, y1, clip);
    if (l.Adx > 1 && l.Ady > 1) return false;
    if (l.N == 0 || clip.Empty()) return true;
    const bool xMajor = l.XMajor;
    const int64_t n = l.N;
    // With a step along the minor axis, step i lies beside the start while 2 i < n.
    const bool minorStep = l.AMin == 1;
    const int64_t half = minorStep ? (n + 1) / 2 : n;
    const int64_t majorStart = l.MajorStart, minorStart = l.MinorStart;
    const bool majorUp = l.MajorSign > 0;
    const int64_t majorLo = l.MajorLo, majorHi = l.MajorHi;
    const int64_t minorLo = l.MinorLo, minorHi = l.MinorHi;
    // Steps [a, b) at the minor coordinate `minor`.
    const auto steps = [&](int64_t minor, int64_t a, int64_t b) {
        if (a >= b || minor < minorLo || minor >= minorHi) return;
        int64_t lo = majorUp ? majorStart + a : majorStart - b + 1;
        int64_t hi = majorUp ? majorStart + b : majorStart - a + 1;
        if (lo < majorLo) lo = majorLo;
        if (hi > majorHi) hi = majorHi;
        if (lo < hi)
            run(xMajor, static_cast<int>(minor), static_cast<int>(lo), static_cast<int>(hi));
    };
    steps(minorStart, 0, half);
    if (minorStep) steps(minorStart + l.MinorSign, half, n);
    return true;
}
