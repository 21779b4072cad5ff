// The ends of the shaded area as the input box shows and reads them: "a; b".
#pragma once

#include <QString>
#include <utility>

// The box's default for the view's x range [XMin, XMax] shown at UnitsPerPixel: "a; b" with as
// many decimals as tell a pixel apart (none for a pixel of a unit or more, at most 15), trailing
// zeros dropped, in the given decimal separator.
QString AreaBoundsText(long double XMin, long double XMax, long double UnitsPerPixel,
                       char Separator);

// The two finite numbers of an answer "a; b" (blanks around them allowed; without a semicolon
// they may stand apart by blanks alone), each with a point or a comma before its decimals.
// Anything else raises Exception with a Russian message naming the text.
std::pair<long double, long double> AreaBoundsFromAnswer(const QString& Answer);
