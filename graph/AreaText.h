// The texts of a shaded area: the sentence of the status line and the coordinates strip's
// short form.
#pragma once

#include "analysis/Integrate.h"

#include <string>

// "площадь на [a; b] = v" with v to 15 significant digits, followed by
// " (над осью p, под осью n)" when the curve lies on both sides of the axis; an inaccurate
// value is written "v ± e" with the digits the error leaves; a divergent integral gives
// "площадь на [a; b]: интеграл расходится около x = w", an undefined one
// "площадь на [a; b]: функция не определена около x = w". The ends as given, to 15 digits.
std::string AreaStatusText(long double A, long double B, const TIntegral& Integral, char Separator);

// "площадь на [a; b] вычисляется…", for an integral that takes long.
std::string AreaPendingStatusText(long double A, long double B, char Separator);
// The strip's text over the shading meanwhile.
inline constexpr const char* AreaPendingText = "площадь вычисляется…";

// "площадь = v" with v to 10 significant digits (or "v ± e"), "интеграл расходится" or
// "интеграл не определён".
std::string AreaStripText(const TIntegral& Integral, char Separator);
