/*
 * Turns a stored window rectangle into "[l,t,r,b]" text and back; parsing goes field by field over
 * a default, so a damaged entry keeps Default's values for what does not read.
 */
#include "widgets/PlacementText.h"

#include <charconv>

namespace {

// Drops control characters and blanks at both ends.
std::string_view Trim(std::string_view Text) {
    // Every byte up to the space character counts as blank, so tabs and a carriage return from
    // CRLF line ends go too.
    while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= ' ')
        Text.remove_prefix(1);
    while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ')
        Text.remove_suffix(1);
    return Text;
}

// The field as an integer, or Default when it is not one.
int FieldValue(std::string_view Field, int Default) {
    Field = Trim(Field).substr(0, 10);
    const bool plus = !Field.empty() && Field.front() == '+';
    if (plus) Field.remove_prefix(1);
    // from_chars does not accept '+', so it is removed here; "+-5" would then read as -5, so it is
    // refused.
    if (Field.empty() || (plus && Field.front() == '-')) return Default;
    int value = 0;
    const auto [end, error] = std::from_chars(Field.data(), Field.data() + Field.size(), value);
    // Trailing text, as in "12px", or a value outside int's range gives Default.
    if (error != std::errc() || end != Field.data() + Field.size()) return Default;
    return value;
}

} // namespace

TBoundsRect ParseBoundsRect(std::string_view Text, const TBoundsRect& Default) {
    TBoundsRect rect = Default;
    if (Text.empty()) return rect;
    if (Text.size() >= 2 && Text.front() == '[' && Text.back() == ']')
        Text = Text.substr(1, Text.size() - 2);
    // Each of these three fields needs a comma. For "[1,2]", Left becomes 1 and the search for
    // Top's comma fails, so Top keeps Default's value even though "2" is present.
    for (int* field : {&rect.Left, &rect.Top, &rect.Right}) {
        const size_t comma = Text.find(',');
        if (comma == std::string_view::npos) return rect;
        *field = FieldValue(Text.substr(0, comma), *field);
        Text.remove_prefix(comma + 1);
    }
    rect.Bottom = FieldValue(Text, rect.Bottom);
    return rect;
}

std::string BoundsRectText(const TBoundsRect& Rect) {
    return "[" + std::to_string(Rect.Left) + "," + std::to_string(Rect.Top) + "," +
           std::to_string(Rect.Right) + "," + std::to_string(Rect.Bottom) + "]";
}
