// The view rectangle of the graph and the mapping between world and pixel coordinates.
#include "graph/Graph.h"

#include "graph/GridSteps.h"
#include "graph/ViewArithmetic.h"

#include <algorithm>
#include <cmath>
#include <utility>

void TGraph::SetView(const TViewRect& R) {
    if (R.XMin == R.XMax || R.YMin == R.YMax) return;
    if (!std::isfinite(R.XMin) || !std::isfinite(R.XMax) || !std::isfinite(R.YMin) ||
        !std::isfinite(R.YMax))
        return;
    FView = R;
    if (FView.XMin > FView.XMax) std::swap(FView.XMin, FView.XMax);
    if (FView.YMin > FView.YMax) std::swap(FView.YMin, FView.YMax);
    FNeedsRender = true;
    emit ViewChanged();
    Paint();
}

void TGraph::AdjustView(TViewRect& R) const {
    AdjustViewRect(R, FPlotRect.Right - FPlotRect.Left, FPlotRect.Bottom - FPlotRect.Top,
                   FMaintainRatio, FAspectRatio);
}

long double TGraph::UnitsPerPixelX() const {
    return (FView.XMax - FView.XMin) / (FPlotRect.Right - FPlotRect.Left);
}

long double TGraph::UnitsPerPixelY() const {
    return (FView.YMax - FView.YMin) / (FPlotRect.Bottom - FPlotRect.Top);
}

long double TGraph::PixelToWorldX(int px) const {
    return ::PixelToWorldX(FView, FPlotRect, px);
}

long double TGraph::PixelToWorldY(int py) const {
    return ::PixelToWorldY(FView, FPlotRect, py);
}

QPoint TGraph::WorldToPixel(long double x, long double y) const {
    constexpr int64_t Limit = 2147483647;
    const int64_t px = FPlotRect.Left + RoundLimited((x - FView.XMin) / UnitsPerPixelX(), Limit);
    const int64_t py = FPlotRect.Bottom - RoundLimited((y - FView.YMin) / UnitsPerPixelY(), Limit);
    return QPoint(static_cast<int>(std::clamp<int64_t>(px, -Limit, Limit)),
                  static_cast<int>(std::clamp<int64_t>(py, -Limit, Limit)));
}
