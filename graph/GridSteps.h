// The arithmetic of grid steps, axis number texts and pixel rounding; no drawing.
#pragma once

#include <cstdint>
#include <string>

// Nearest integer (ties to even) of v, limited to −Limit … Limit; 0 for a value that is no
// number.
int64_t RoundLimited(long double v, int64_t Limit);

// v truncated towards zero, limited as above.
int64_t TruncLimited(long double v, int64_t Limit);

// The step of the horizontal grid lines for c = 1e6 × (pixels per unit) / (text height),
// rounded: starting at 1e6, divided alternately by 2 and 5 while the spacing scale s
// (2, 10, 20, 100, …) stays below c. Never above 1e6.
long double HorizontalGridStep(int64_t c);

// The step of the horizontal axis numbers for d = 1e6 × (pixels per unit) / (label width),
// rounded: the smallest of 1e6, 5e5, 1e5, … whose spacing still exceeds the label.
long double NumberStepX(int64_t d);

// An axis number: fixed-point with FracPartLen + 1 decimals, at most 16 significant digits
// (further digits written as zeros), the given separator, no sign for a value that shows as 0;
// a value of 1e16 or more in exponent form (1E30).
std::string AxisNumberText(long double v, int FracPartLen, char Separator);

// The decimals that tell apart the multiples of a grid step (0.05 → 2, 0.5 → 1, 5 → 0); steps
// finer than 1e-30 count as needing 31.
int StepDecimals(long double Step);

// The largest FracPartLen the program offers: axis numbers show 1 to 9 decimals.
constexpr int MaxFracPartLen = 8;

// The sample label whose width is the room for axis numbers: seven '8', ',' and
// FracPartLen + 1 further '8'.
std::string SampleLabel(int FracPartLen);
