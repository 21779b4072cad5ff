// Single points where a formula stops being defined while it is defined all around them
// ((x-1/3)/(x-1/3) at 1/3, sin(x-c)/(x-c) at c): no sampling meets them unless told where, so
// they are looked for among the zeros of the formula's parts.
#pragma once

#include "analysis/FormulaFunction.h"
#include "analysis/SpecialPoints.h"

#include <string>
#include <vector>

// The parts of a cleaned formula text that may vanish where the formula is undefined: each
// divisor (the factor after a "/") and each argument of a function, as texts.
std::vector<std::string> VanishingParts(const std::string& Text);

// The points of [A, B] where F (the formula Formula with Parameters) is undefined at a zero of
// one of its vanishing parts, or at a number beside one; ordered, each once. The zeros are
// searched with Settings, each part as a formula of its own.
std::vector<long double> IsolatedUndefinedPoints(const std::string& Formula,
                                                 const TParameterValues& Parameters,
                                                 const TRealFunction& F, long double A,
                                                 long double B, const TScanSettings& Settings);
