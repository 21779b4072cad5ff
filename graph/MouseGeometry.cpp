/*
 * Computes the new view rectangles and factors behind the mouse tools, from the current world view
 * and the plot's pixel rectangle. Pixels become world points through PixelToWorldX and
 * PixelToWorldY, and ExtentRounding gives the slack in which a side counts as unchanged. Every
 * function returns a fresh value and leaves View alone, except ClampToPlot, which edits its
 * arguments in place. FindObjectAt reaches the curves only through the callbacks it is given.
 */
#include "graph/MouseGeometry.h"

#include <algorithm>

TViewRect ZoomInTarget(const TViewRect& View) {
    const long double w = View.XMax - View.XMin;
    const long double h = View.YMax - View.YMin;
    // A quarter of each side comes off both ends: x 0 … 8 (w = 8) becomes 2 … 6.
    return MakeViewRect(View.XMin + w / 4, View.YMin + h / 4, View.XMax - w / 4, View.YMax - h / 4);
}

TViewRect ZoomOutTarget(const TViewRect& View) {
    const long double w = View.XMax - View.XMin;
    const long double h = View.YMax - View.YMin;
    // Half a side is added at both ends: x 0 … 8 becomes −4 … 12.
    return MakeViewRect(View.XMin - w / 2, View.YMin - h / 2, View.XMax + w / 2, View.YMax + h / 2);
}

TViewRect SelectionTarget(const TViewRect& View, const TRect& Plot, int x1, int y1, int x2,
                          int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // After the swaps y2 is the larger pixel row. Rows grow downwards while world y grows upwards,
    // so y2 gives YMin and y1 gives YMax.
    return MakeViewRect(PixelToWorldX(View, Plot, x1), PixelToWorldY(View, Plot, y2),
                        PixelToWorldX(View, Plot, x2), PixelToWorldY(View, Plot, y1));
}

bool ZoomsIn(const TViewRect& Target, const TViewRect& View) {
    // A side shorter only by rounding is no zoom.
    return Target.XMax - Target.XMin <
               View.XMax - View.XMin - ExtentRounding(View.XMin, View.XMax) ||
           Target.YMax - Target.YMin < View.YMax - View.YMin - ExtentRounding(View.YMin, View.YMax);
}

TViewRect PannedView(const TViewRect& View, const TRect& Plot, int Dx, int Dy) {
    // World units per pixel. For x 0 … 10 over 100 pixels, kx is 0.1, so dragging 20 pixels right
    // lowers both XMin and XMax by 2. Y takes the opposite sign because rows grow downwards.
    const long double kx = (View.XMax - View.XMin) / (Plot.Right - Plot.Left);
    const long double ky = (View.YMax - View.YMin) / (Plot.Bottom - Plot.Top);
    TViewRect r = View;
    r.XMin -= Dx * kx;
    r.XMax -= Dx * kx;
    r.YMin += Dy * ky;
    r.YMax += Dy * ky;
    return r;
}

TViewRect ZoomAbout(const TViewRect& View, const TRect& Plot, int Px, int Py, long double Factor) {
    const long double x = PixelToWorldX(View, Plot, Px);
    const long double y = PixelToWorldY(View, Plot, Py);
    // Each side's distance from the cursor point is scaled by Factor, so the point keeps its
    // relative place. For x = 2 in 0 … 8 with Factor 0.5, the new range is 1 … 5.
    return MakeViewRect(x - (x - View.XMin) * Factor, y - (y - View.YMin) * Factor,
                        x + (View.XMax - x) * Factor, y + (View.YMax - y) * Factor);
}

long double WheelZoomFactor(const TViewRect& View, bool In) {
    // Sides within rounding of a limit count as on it, so rounding never makes a notch of
    // nothing.
    const long double w = View.XMax - View.XMin;
    const long double h = View.YMax - View.YMin;
    const long double rw = ExtentRounding(View.XMin, View.XMax);
    const long double rh = ExtentRounding(View.YMin, View.YMax);
    if (In) {
        // The factor is 0.5, or larger when halving would undershoot. If the smaller side is 1.5 ×
        // MinViewExtent, the factor is 2/3 and that side lands exactly on the limit.
        if (std::min(w - rw, h - rh) <= MinViewExtent) return 1;
        return std::max(0.5L, MinViewExtent / std::min(w, h));
    }
    if (std::max(w + rw, h + rh) >= MaxViewExtent) return 1;
    return std::min(2.0L, MaxViewExtent / std::max(w, h));
}

void ClampToPlot(const TRect& Plot, int& X, int& Y) {
    // std::max keeps clamp's upper bound no lower than its lower bound, so for an inverted plot X
    // is pinned to Left.
    X = std::clamp(X, Plot.Left, std::max(Plot.Left, Plot.Right));
    Y = std::clamp(Y, Plot.Top, std::max(Plot.Top, Plot.Bottom));
}

int FindObjectAt(int Count, const std::function<bool(int Index)>& Visible, const TRowAt& RowAt,
                 int Px, int Py) {
    for (int i = 0; i < Count; ++i) {
        if (!Visible(i)) continue;
        std::optional<int> r0 = RowAt(i, Px - 2);
        // r0 holds the previous column's row. Columns Px − 1 … Px + 2 each pair with the column
        // before them, which gives four pairs. A pair hits when both columns have values and the
        // interval between their rows overlaps Py − 2 … Py + 2.
        for (int c = Px - 1; c <= Px + 2; ++c) {
            const std::optional<int> r = RowAt(i, c);
            if (r0 && r && std::min(*r0, *r) < Py + 3 && std::max(*r0, *r) > Py - 3) return i;
            r0 = r;
        }
    }
    return -1;
}
