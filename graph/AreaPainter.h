// The shading of the area between a curve y = f(x) and the x axis over an interval.
#pragma once

#include "graph/ViewRect.h"
#include "graph/model/Color.h"
#include "platform/qt/Canvas.h"

class TTreeCustomParser;

// Opacity (of 255) of the shading above the x axis and below it: the part that counts negative
// is the paler one.
constexpr int AreaAlphaAbove = 96;
constexpr int AreaAlphaBelow = 40;

// Shades, inside the plot area Plot (all four edges inside), the region between the formula
// that Parser holds and the x axis for x between A and B (either order), in Color: the part
// above the axis at AreaAlphaAbove, the part below at AreaAlphaBelow, blended over what is drawn.
// The curve is sampled at the pixel columns the curve painter uses and at A and B themselves,
// with its crossings of the axis put in between; where it is undefined the shading has a gap.
// Samples far off the picture are held two pixels beyond the plot area. Leaves the canvas' clip
// rectangle cleared.
void DrawArea(TCanvas& Canvas, const TRect& Plot, const TViewRect& View, TTreeCustomParser& Parser,
              long double A, long double B, TColor Color);
