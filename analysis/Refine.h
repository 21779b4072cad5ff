// Refinement of a bracket to the precision of long double: Brent's root finder on a sign change
// and Brent's minimiser on a bracketed extremum, both tolerant of points where the function is
// undefined.
#pragma once

#include <functional>
#include <optional>

// A real function that may be undefined at some points.
using TRealFunction = std::function<std::optional<long double>(long double X)>;

// The end of a root search.
struct TRootBracket {
    bool Found = false; // a bracket could be narrowed to the resolution of long double
    // The other members hold the bracket reached so far also when Found is false.
    long double X = 0;  // the end of the final bracket where |F| is smaller
    long double FX = 0; // F there
    long double Lo = 0; // the final bracket, Lo < Hi, F of opposite signs or one of them 0
    long double Hi = 0;
    long double FLo = 0;
    long double FHi = 0;
};

// A point strictly between A < B, or A when they are neighbours: zero between ends of opposite
// signs, the geometric middle between ends far apart in magnitude, else the arithmetic one; so a
// bisection reaches neighbouring numbers in a bounded number of steps, near zero as well.
long double Middle(long double A, long double B);

// Golden-section search for the smallest value of G on [A, B] (HUGE_VALL where G has none), until
// the inner points meet or MaxSteps: the bracket [A, B] reached and its two inner points with
// their values, X1 ≤ X2. An inner point that would leave the bracket is taken by Middle instead.
struct TGoldenBracket {
    long double A = 0, B = 0;
    long double X1 = 0, G1 = 0;
    long double X2 = 0, G2 = 0;
};
TGoldenBracket GoldenMinimum(const std::function<long double(long double)>& G, long double A,
                             long double B, int MaxSteps);

// Narrows [A, B] (A < B; FA and FB of opposite signs, or one of them zero) around a point where F
// changes sign: inverse quadratic and secant steps where they make progress, halving where they
// do not, until the bracket is two neighbouring numbers or F vanishes (or a few hundred steps
// narrowed it towards zero). A point where F is undefined is answered by halving; Found is
// false when the middle is undefined as well: the sign change is then a gap in F's domain, or
// a pole whose values overflowed.
// Whether the bracket holds a root, a pole or a jump is the caller's judgement on FLo and FHi.
TRootBracket FindSignChange(const TRealFunction& F, long double A, long double B, long double FA,
                            long double FB);

// The extremum of F inside [A, B] as Brent's golden-section and parabolic search finds it
// (Maximum: the largest value), or none when F is undefined at every probe. X's precision is
// about the square root of long double's (its value's is full).
struct TExtremum {
    long double X = 0;
    long double FX = 0;
};
std::optional<TExtremum> FindExtremum(const TRealFunction& F, long double A, long double B,
                                      bool Maximum);
