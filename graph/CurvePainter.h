// The curves: y = f(x) sampled once per pixel column, parametric curves sampled in steps of t.
#pragma once

#include "graph/ViewRect.h"
#include "graph/model/Color.h"
#include "graph/model/Series.h"
#include "platform/qt/Canvas.h"

class TTreeCustomParser;

// Draws the formula that Parser holds as y = f(x) over the plot area Plot (all four edges
// inside): X runs from XMin in steps of one column's width; a sample that is undefined, raises
// or is no number breaks the line. Leaves the canvas' clip rectangle cleared.
// With Breaks, neighbouring samples that jump by more than the plot area's height, or by an
// isolated step far steeper than the samples around it, are examined by halving between them:
// where the function blows up, jumps or is undefined in between, the two sides are not joined
// and each runs on to the last value it takes; where it is only steep, they are joined as
// before. Beside an undefined sample the line runs on to the edge of the function's domain
// (sqrt(x) meets the x axis). Without a break to show, the pixels are those without Breaks.
void DrawFunctionLine(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                      TTreeCustomParser& Parser, TColor Color, bool Breaks = false);

// Draws the curve (x(t), y(t)) of the formulas that Parser and ParserY hold, for t from MinT
// in steps of (|MinT| + |MaxT|) / PointCount while t < MaxT + step. Nothing is drawn for a
// PointCount below 1; at most PointCount + 2 samples are taken. Breaks as for DrawFunctionLine,
// in t: neighbouring points farther apart than the plot area's larger side, or an isolated step
// far longer than its neighbours, are examined by halving t.
void DrawParametricCurve(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                         TTreeCustomParser& Parser, TTreeCustomParser& ParserY,
                         const TParamFunc& Range, TColor Color, bool Breaks = false);
