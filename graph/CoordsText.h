// Texts of the coordinates strip and of the function hint.
#pragma once

#include <string>

// "(x; y)" with nine decimals each and the given decimal separator; a value that shows as zero
// has no minus sign.
std::string CoordsText(long double X, long double Y, char Separator);

// A function's name as the strip shows it: a name of more than 33 characters is cut to its
// first 32 characters followed by "...". Characters, not bytes, are counted (UTF-8).
std::string StripName(const std::string& Name);

// A coordinate of the hint: four decimals after rounding to at most 15 significant digits;
// values of 1e15 and more in magnitude in the general format. No minus sign on a shown zero.
std::string HintNumberText(long double Value, char Separator);
