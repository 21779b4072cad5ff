// The view rectangle of the graph and the mapping between world and pixel coordinates.
#include "graph/Graph.h"

#include "graph/GridSteps.h"
#include "graph/ViewArithmetic.h"

#include <algorithm>
#include <cmath>
#include <utility>

void TGraph::SetView(const TViewRect& R) {
    // Empty or non-finite extents are ignored, so the view always keeps a finite, nonzero width
    // and height.
    if (R.XMin == R.XMax || R.YMin == R.YMax) return;
    if (!std::isfinite(R.XMin) || !std::isfinite(R.XMax) || !std::isfinite(R.YMin) ||
        !std::isfinite(R.YMax))
        return;
    FModel.View = R;
    // Reversed bounds are swapped, keeping XMin below XMax and YMin below YMax.
    if (FModel.View.XMin > FModel.View.XMax) std::swap(FModel.View.XMin, FModel.View.XMax);
    if (FModel.View.YMin > FModel.View.YMax) std::swap(FModel.View.YMin, FModel.View.YMax);
    // The picture is marked stale before the signal, and Paint then repaints synchronously.
    FNeedsRender = true;
    emit ViewChanged();
    Paint();
}

void TGraph::AdjustView(TViewRect& R) const {
    // Uses the plot area of the picture drawn last, not one for the new size.
    AdjustViewRect(R, FPlotRect.Right - FPlotRect.Left, FPlotRect.Bottom - FPlotRect.Top,
                   FModel.MaintainRatio, FModel.AspectRatio);
}

long double TGraph::UnitsPerPixelX() const {
    // Example: a view from 0 to 10 over a plot area 500 pixels wide gives 0.02 units per pixel.
    return (FModel.View.XMax - FModel.View.XMin) / (FPlotRect.Right - FPlotRect.Left);
}

long double TGraph::UnitsPerPixelY() const {
    return (FModel.View.YMax - FModel.View.YMin) / (FPlotRect.Bottom - FPlotRect.Top);
}

long double TGraph::PixelToWorldX(int px) const {
    return ::PixelToWorldX(FModel.View, FPlotRect, px);
}

long double TGraph::PixelToWorldY(int py) const {
    return ::PixelToWorldY(FModel.View, FPlotRect, py);
}

QPoint TGraph::WorldToPixel(long double x, long double y) const {
    return ::WorldToPixel(FModel.View, FPlotRect, x, y);
}
