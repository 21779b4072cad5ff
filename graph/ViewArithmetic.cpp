#include "graph/ViewArithmetic.h"

namespace {

// Brings the extent Lo … Hi of one axis into the limits, and the other axis, OtherLo … OtherHi,
// along in proportion.
void LimitAxis(long double& Lo, long double& Hi, long double& OtherLo, long double& OtherHi) {
    const long double d = Hi - Lo;
    const long double other = OtherHi - OtherLo;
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
