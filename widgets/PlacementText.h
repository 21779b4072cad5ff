// The text of a stored window rectangle, "[left,top,right,bottom]".
#pragma once

#include <string>
#include <string_view>

// Right and Bottom lie one past the window: Right = Left + width.
struct TBoundsRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TBoundsRect&, const TBoundsRect&) = default;
};

// Reads "[l,t,r,b]" over Default: enclosing brackets are dropped; each field is the text up
// to the next ",", trimmed, cut to 10 characters and read as a decimal integer with an optional
// sign; a field that does not read keeps Default's value. Reading stops where a field lacks
// its ","; that field and the ones after it keep Default's values. Bottom takes the rest.
TBoundsRect ParseBoundsRect(std::string_view Text, const TBoundsRect& Default);

// "[l,t,r,b]".
std::string BoundsRectText(const TBoundsRect& Rect);
