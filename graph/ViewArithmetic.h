// The view on the plot area: adjustment to the size limits and the aspect ratio, pixel to world.
#pragma once

#include "graph/ViewRect.h"
#include "platform/qt/PixelRect.h"

#include <QPoint>

// The smallest and the largest width and height of a view, in world units.
inline constexpr long double MinViewExtent = 1e-8L;
inline constexpr long double MaxViewExtent = 1e6L;
// Relative differences of sizes and ratios this small are rounding: a side this close to a limit
// is on it, a ratio this close to the wanted one is it.
inline constexpr long double ViewSlack = 1e-9L;

// How much of the extent Lo … Hi may be rounding: ViewSlack of it, or a few units in the last
// place of its larger edge where those are more (a view far from the origin).
long double ExtentRounding(long double Lo, long double Hi);

// Brings the width and then the height of any finite R (however wide) into MinViewExtent …
// MaxViewExtent around its centre, keeping its ratio; then, when MaintainRatio, widens the shorter
// side around its centre so that one x unit per pixel equals AspectRatio y units per pixel on a
// plot area of PlotWidth × PlotHeight pixels (the differences right − left and bottom − top). A
// plot area without extent, or a ratio that is not positive, leaves the aspect alone.
void AdjustViewRect(TViewRect& R, long double PlotWidth, long double PlotHeight, bool MaintainRatio,
                    long double AspectRatio);

// World coordinates of a pixel on the plot area Plot (left L, top T, right R, bottom B, XMax on
// column R and YMax on row T) showing View.
long double PixelToWorldX(const TViewRect& View, const TRect& Plot, long double Px);
long double PixelToWorldY(const TViewRect& View, const TRect& Plot, long double Py);

// The pixel of a world point on the plot area Plot showing View (rounded, ties to even), kept
// within the range of int.
QPoint WorldToPixel(const TViewRect& View, const TRect& Plot, long double x, long double y);
