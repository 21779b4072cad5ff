// The curves: y = f(x) sampled once per pixel column, parametric curves sampled in steps of t.
#pragma once

#include "graph/ViewRect.h"
#include "graph/model/Color.h"
#include "graph/model/Series.h"
#include "platform/qt/Canvas.h"

#include <cstddef>
#include <vector>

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
// The columns are evaluated a run at a time (TTreeCustomParser::EvaluateSweep).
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

// The same pictures, every sample evaluated on its own through Evaluate and drawn as it comes:
// the reference the sampled paths below are checked against.
void DrawFunctionLinePerPoint(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                              TTreeCustomParser& Parser, TColor Color, bool Breaks = false);
void DrawParametricCurvePerPoint(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                                 TTreeCustomParser& Parser, TTreeCustomParser& ParserY,
                                 const TParamFunc& Range, TColor Color, bool Breaks = false);

// ---- A curve computed apart from its drawing: the steps of its line, found by any thread,
// drawn later in order by TPathPainter. The pixels are those of the functions above.

// A point of the line in pixels, or (Break) the end of a run of joined points.
struct TPathStep {
    int X = 0;
    int Y = 0;
    bool Break = false;
};
using TCurvePath = std::vector<TPathStep>;

// The pixel columns of a plot area and the x that DrawFunctionLine evaluates at each: XMin,
// then one column's width added column by column.
struct TColumnGrid {
    TColumnGrid(const TRect& Plot, const TViewRect& View);
    TRect Plot;
    TViewRect View;
    long double Kx; // world units per column
    long double Ky; // rows per world unit
    std::vector<long double> Xs;
};

// Samples a path computation reuses.
struct TPathScratch {
    std::vector<long double> Ys;
};

// Appends the steps of columns [First, Last) of the function Parser holds (DrawFunctionLine's
// curve): the paths of consecutive column ranges, joined in order, make the whole curve's.
// With Breaks the two columns before First and the one after Last are evaluated as well.
void AppendFunctionPath(TTreeCustomParser& Parser, const TColumnGrid& Grid, size_t First,
                        size_t Last, bool Breaks, TPathScratch& Scratch, TCurvePath& Path);

// Appends the steps of DrawParametricCurve's curve (none for a PointCount below 1).
void AppendParametricPath(TTreeCustomParser& Parser, TTreeCustomParser& ParserY, const TRect& Plot,
                          const TViewRect& View, const TParamFunc& Range, bool Breaks,
                          TCurvePath& Path);

// Draws one curve's line point by point, or from its path given in pieces, in Color over Plot
// (clipped to it): each point is joined to the one before unless a break came between, or both
// lie above the picture, or both below it (Parametric: left of it). Finish sets the last pixel,
// which a segment leaves out, and clears the clip rectangle.
class TPathPainter {
public:
    TPathPainter(TCanvas& Canvas, const TRect& Plot, TColor Color, bool Parametric);
    void Point(int X, int Y);
    void Break() {
        FlushRun();
        HasPrevious = false;
    }
    void Draw(const TCurvePath& Piece);
    void Finish();

private:
    // Draws the run of segments along a row that waits, if any.
    void FlushRun();

    TCanvas& Canvas;
    TColor Color;
    bool Parametric;
    int Height;
    bool Raster; // aliased pixels: segments outside the plot area left out, rows joined
    int PlotTop, PlotBottom;
    bool HasPrevious = false;
    bool PenAtPrevious = false;
    int PrevX = 0;
    int PrevY = 0;
    // Segments along row PrevY from RunFromX to PrevX not yet drawn, the pen at their start
    // or not.
    bool RunOpen = false;
    bool RunPenAtStart = false;
    int RunFromX = 0;
};
