// Definite integrals of real functions to the precision of long double: double-exponential
// (tanh-sinh) quadrature on the pieces between the function's sign changes and singular points.
#pragma once

#include "analysis/Refine.h"

#include <vector>

enum class TIntegralStatus {
    // Value holds the integral to about 17 significant digits, give or take the rounding of
    // F's values (some units of LDBL_EPSILON times the integral of |F|).
    Done,
    Inaccurate, // Value holds the best estimate; Error says how far off it may be
    Divergent,  // the integral does not exist: F grows too fast near Where
    Undefined,  // the integral does not exist: F is undefined on a stretch around Where
};

struct TIntegral {
    TIntegralStatus Status = TIntegralStatus::Done;
    // The integral from A to B (negative of the one from B to A when A > B); 0 unless Done or
    // Inaccurate.
    long double Value = 0;
    long double Error = 0; // estimate of |Value - exact|
    // The integrals of max(F, 0) (>= 0) and min(F, 0) (<= 0) over the interval between A and B,
    // whatever their order: the areas above and below the x axis. Their sum is |Value|. They are
    // exact where the search found every sign change (the pieces between the points below are
    // integrated apart); a piece with an unseen sign change counts to the side of its sum.
    long double Positive = 0;
    long double Negative = 0;
    // The points between min(A, B) and max(A, B) where F changes sign (its roots, and its poles
    // and jumps across zero), ordered.
    std::vector<long double> SignChanges;
    // Divergent: the point where F grows too fast; Undefined: a point where F is undefined on a
    // stretch.
    long double Where = 0;
    long long Evaluations = 0; // calls of F
};

struct TIntegrateSettings {
    // The interval is first sampled in this many equal cells to find the sign changes, the
    // peaks of |F| and the points where F is undefined; each is located to the resolution of
    // long double, and the quadrature runs on the pieces between them.
    int Cells = 256;
    // Calls of F the whole integral may take; past them the result is Inaccurate.
    long long MaxEvaluations = 3000000;
};

// The integral of F from A to B (finite numbers with a finite difference; otherwise Undefined at
// A). F may be undefined at single points (a removable gap, an integrable singularity), but not
// on a stretch. An end of a piece where |F| grows like |x - e|^p with p <= -0.99 is counted as
// divergent (1/x, 1/x^2, 1/(x*ln(x)) at 0), and so is a stretch where F's values overflow
// (e^(1/x) near 0); slower growth (1/sqrt(x), ln(x)) is integrated.
// Long double has no numbers closer to a singular end e other than 0 than ulp(e): the last
// stretch before such an end is integrated by a model of F as a power of the distance times a
// parabola, fitted where the numbers resolve it (1/sqrt(1-x^2) at 1); where F grows otherwise
// (ln(1-x)/sqrt(1-x)), the part closer than the numbers reach is estimated, about sqrt(ulp(e))
// for a square root, and the result is Inaccurate.
// A stretch out of F's domain narrower than a scan cell and missed by every node, and waves
// finer than the scan between two of its points that cancel in every sum, go unnoticed.
TIntegral Integrate(const TRealFunction& F, long double A, long double B,
                    const TIntegrateSettings& Settings = {});
