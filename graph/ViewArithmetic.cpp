#include "graph/ViewArithmetic.h"

#include <cmath>
#include <limits>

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
        long double e;
        if (d < MinViewExtent)
            e = -(MinViewExtent - d) / 2;
        else if (d > MaxViewExtent)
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
    if (q > m) {
        const long double e = (dx / m - dy) / 2;
        R.YMin -= e;
        R.YMax += e;
    } else if (q < m) {
        const long double e = (dy * m - dx) / 2;
        R.XMin -= e;
        R.XMax += e;
    }
}

long double PixelToWorldX(const TViewRect& View, const TRect& Plot, long double Px) {
    const long double kx = (View.XMax - View.XMin) / (Plot.Right - Plot.Left);
    return View.XMin + (Px - Plot.Left) * kx;
}

long double PixelToWorldY(const TViewRect& View, const TRect& Plot, long double Py) {
    const long double ky = (View.YMax - View.YMin) / (Plot.Bottom - Plot.Top);
    return View.YMin + (Plot.Bottom - Py) * ky;
}
