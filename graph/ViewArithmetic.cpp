#include "graph/ViewArithmetic.h"

#include "graph/GridSteps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

long double ExtentRounding(long double Lo, long double Hi) {
    return std::max(ViewSlack * (Hi - Lo),
                    8 * LDBL_EPSILON * std::max(std::fabs(Lo), std::fabs(Hi)));
}

namespace {

// Brings the extent Lo … Hi of one axis into the limits about its centre, and the other axis,
// OtherLo … OtherHi, along in proportion about its own centre.
void LimitAxis(long double& Lo, long double& Hi, long double& OtherLo, long double& OtherHi) {
    const long double d = Hi - Lo;
    const long double other = OtherHi - OtherLo;
    // Within a million times the largest extent the edges move by little against their size and
    // keep their digits; beyond it (or when an extent overflows) the view is rebuilt about its
    // centre from halves, which neither overflows nor cancels.
    if (d < MinViewExtent || (d <= MaxViewExtent * 1048576 && std::isfinite(other))) {
        // A side within rounding of a limit is on it: moving it would only shift the view by a
        // few units in the last place.
        const long double rounding = ExtentRounding(Lo, Hi);
        long double e;
        if (d < MinViewExtent - rounding)
            e = -(MinViewExtent - d) / 2;
        else if (d > MaxViewExtent + rounding)
            e = (d - MaxViewExtent) / 2;
        else
            return;
        const long double q = other > 0 ? d / other : 0;
        Lo += e;
        Hi -= e;
        if (!(q > 0)) return;
        const long double f = ((Hi - Lo) / q - other) / 2;
        OtherLo -= f;
        OtherHi += f;
        return;
    }
    const long double half = Hi / 2 - Lo / 2;
    long double target;
    if (half < MinViewExtent / 2)
        target = MinViewExtent / 2;
    else if (half > MaxViewExtent / 2)
        target = MaxViewExtent / 2;
    else
        return;
    const long double centre = Lo / 2 + Hi / 2;
    Lo = centre - target;
    Hi = centre + target;
    const long double otherHalf = OtherHi / 2 - OtherLo / 2;
    if (!(otherHalf > 0) || !(half > 0)) return;
    long double otherTarget = otherHalf * (target / half);
    if (!std::isfinite(otherTarget)) otherTarget = std::numeric_limits<long double>::max() / 4;
    const long double otherCentre = OtherLo / 2 + OtherHi / 2;
    OtherLo = otherCentre - otherTarget;
    OtherHi = otherCentre + otherTarget;
}

} // namespace

void AdjustViewRect(TViewRect& R, long double PlotWidth, long double PlotHeight, bool MaintainRatio,
                    long double AspectRatio) {
    LimitAxis(R.XMin, R.XMax, R.YMin, R.YMax);
    LimitAxis(R.YMin, R.YMax, R.XMin, R.XMax);
    if (!MaintainRatio || !(PlotWidth > 0) || !(PlotHeight > 0) || !(AspectRatio > 0)) return;
    const long double dx = R.XMax - R.XMin;
    const long double dy = R.YMax - R.YMin;
    if (!(dx > 0) || !(dy > 0)) return;
    const long double m = PlotWidth / PlotHeight * AspectRatio;
    const long double q = dx / dy;
    // A ratio within rounding of the wanted one is kept: widening by a few units in the last
    // place would only move the view's points.
    if (std::fabs(q / m - 1) <=
        ExtentRounding(R.XMin, R.XMax) / dx + ExtentRounding(R.YMin, R.YMax) / dy)
        return;
    if (q > m) {
        const long double e = (dx / m - dy) / 2;
        R.YMin -= e;
        R.YMax += e;
    } else if (q < m) {
        const long double e = (dy * m - dx) / 2;
        R.XMin -= e;
        R.XMax += e;
    }
    // The widening may take the longer side past the largest extent: both sides then shrink
    // about their centres in proportion, so that a second adjustment finds nothing to do.
    const long double w = R.XMax - R.XMin;
    const long double h = R.YMax - R.YMin;
    const bool wider = w >= h;
    const long double longer = wider ? w : h;
    const long double rounding =
        wider ? ExtentRounding(R.XMin, R.XMax) : ExtentRounding(R.YMin, R.YMax);
    if (!(longer > MaxViewExtent + rounding)) return;
    const long double k = MaxViewExtent / longer;
    const long double cx = R.XMin / 2 + R.XMax / 2;
    const long double cy = R.YMin / 2 + R.YMax / 2;
    R.XMin = cx - w * k / 2;
    R.XMax = cx + w * k / 2;
    R.YMin = cy - h * k / 2;
    R.YMax = cy + h * k / 2;
}

long double PixelToWorldX(const TViewRect& View, const TRect& Plot, long double Px) {
    const long double kx = (View.XMax - View.XMin) / (Plot.Right - Plot.Left);
    return View.XMin + (Px - Plot.Left) * kx;
}

long double PixelToWorldY(const TViewRect& View, const TRect& Plot, long double Py) {
    const long double ky = (View.YMax - View.YMin) / (Plot.Bottom - Plot.Top);
    return View.YMin + (Plot.Bottom - Py) * ky;
}

QPoint WorldToPixel(const TViewRect& View, const TRect& Plot, long double x, long double y) {
    constexpr int64_t Limit = 2147483647;
    const long double kx = (View.XMax - View.XMin) / (Plot.Right - Plot.Left);
    const long double ky = (View.YMax - View.YMin) / (Plot.Bottom - Plot.Top);
    const int64_t px = Plot.Left + RoundLimited((x - View.XMin) / kx, Limit);
    const int64_t py = Plot.Bottom - RoundLimited((y - View.YMin) / ky, Limit);
    return QPoint(static_cast<int>(std::clamp<int64_t>(px, -Limit, Limit)),
                  static_cast<int>(std::clamp<int64_t>(py, -Limit, Limit)));
}
