// Special points of real functions on an interval: roots (sign changes, touching zeros, ends of
// the domain), local extrema, poles, jumps and holes, and the points where two functions meet.
#pragma once

#include "analysis/Refine.h"

#include <optional>
#include <utility>
#include <vector>

// A hole is a single point where the function is undefined while both sides meet (sin(x)/x at
// 0): Y is the value they meet at.
enum class TPointKind { Root, Minimum, Maximum, Intersection, Pole, Jump, Hole };

// "root", "min", "max", "intersection", "pole", "jump", "hole".
const char* PointKindName(TPointKind Kind);

struct TSpecialPoint {
    TPointKind Kind = TPointKind::Root;
    long double X = 0;
    long double Y = 0; // the function's value at X (a hole's limit); 0 for roots, poles and jumps
};

// How finely the interval is searched.
struct TScanSettings {
    // The interval is first sampled in this many equal cells: special points at least one cell
    // apart from each other are all found.
    int Cells = 10000;
    // Where the samples of a cell (values and slopes) allow hidden points, the cell is halved,
    // at most this many times over.
    int MaxDepth = 10;
    // Evaluations the halving may spend over the whole interval.
    long long ExtraEvaluations = 200000;
    // Whether every cell, also one whose ends' values and slopes look plain, has its
    // middle sampled to confirm them: ends can agree with a plain curve while the function
    // turns one and a half times between them.
    bool ConfirmEveryCell = false;
};

// The I-th of the Cells + 1 points of the base grid over [A, B] (the last one is B itself).
// Callers that keep values at these points may hand them out again without evaluating.
long double ScanGridPoint(long double A, long double B, int Cells, int I);

// A function's values and slopes at the base grid's points, taken once and handed to several
// analyses with the same interval and settings: the intersections of one function with many
// others then cost no new evaluations there. A slope is the symbolic one where known, else a
// difference quotient (Estimated).
struct TGridSamples {
    struct TPoint {
        std::optional<long double> Value, Slope;
        bool Estimated = false;
    };
    long double A = 0, B = 0;
    int Cells = 0;
    std::vector<TPoint> Points; // Cells + 1
};
TGridSamples SampleGrid(const TRealFunction& F, const TRealFunction& Slope, long double A,
                        long double B, const TScanSettings& Settings = {});

struct TAnalysis {
    std::vector<TSpecialPoint> Points; // ordered by X
    // Stretches [first; second] where the function still changed faster than the finest halving
    // could follow (oscillation, noise), or where the evaluation budget ran out: points there may
    // be missing. Ordered by x, not overlapping, each inside [A, B]; empty when every point of
    // the kinds above was looked for to the end.
    std::vector<std::pair<long double, long double>> Unresolved;
};

// The roots, extrema, poles, jumps and holes of F on [A, B] (A < B; otherwise nothing). Slope is
// F's derivative where known (empty, or undefined at a point, stands for "unknown": extrema are
// then located on F's values). A root is a point where F is zero, or where it changes sign
// between neighbouring numbers, or where it touches zero as closely as its values can tell; an
// end of F's domain where F tends to zero is a root too. A point where F is undefined or where
// it changes sign without passing zero (a pole, a jump) is never a root.
// Grid, when given for the same A, B and cells, stands for F's and Slope's values on the grid.
// LoneUndefined (ordered) names points where F may be undefined while defined all around them:
// each that lies inside a cell is looked at as a sample.
TAnalysis AnalyseFunction(const TRealFunction& F, const TRealFunction& Slope, long double A,
                          long double B, const TScanSettings& Settings = {},
                          const TGridSamples* Grid = nullptr,
                          const std::vector<long double>& LoneUndefined = {});

// The points of [A, B] where F and G meet, as intersections with Y = F(X); slopes as above.
TAnalysis AnalyseIntersections(const TRealFunction& F, const TRealFunction& FSlope,
                               const TRealFunction& G, const TRealFunction& GSlope, long double A,
                               long double B, const TScanSettings& Settings = {},
                               const TGridSamples* FGrid = nullptr,
                               const TGridSamples* GGrid = nullptr);
