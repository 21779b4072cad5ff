#include "graph/CoordsText.h"

#include "platform/core/NumberText.h"

#include <cmath>

namespace {

// Fixed-point text whose minus sign goes when every digit shown is zero: a coordinate a hair
// below zero reads as zero, not "-0.000000000".
std::string UnsignedZeroFixed(long double Value, int Decimals, char Separator) {
    std::string text = FormatFixed(Value, Decimals, Separator);
    if (!text.empty() && text[0] == '-' &&
        text.find_first_not_of(std::string("0") + Separator, 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

// Byte length of the first Count characters of a UTF-8 text (all of it when shorter).
std::size_t PrefixBytes(const std::string& Text, std::size_t Count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < Text.size() && n < Count; ++n) {
        ++i;
        while (i < Text.size() && (static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

std::size_t CharacterCount(const std::string& Text) {
    std::size_t n = 0;
    for (unsigned char c : Text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

std::string CoordsText(long double X, long double Y, char Separator) {
    return "(" + UnsignedZeroFixed(X, 9, Separator) + "; " + UnsignedZeroFixed(Y, 9, Separator) +
           ")";
}

std::string StripName(const std::string& Name) {
    if (CharacterCount(Name) <= 33) return Name;
    return Name.substr(0, PrefixBytes(Name, 32)) + "...";
}

std::string HintNumberText(long double Value, char Separator) {
    if (!std::isfinite(Value) || std::fabs(Value) >= 1e15L)
        return FormatGeneral(Value, 15, Separator);
    long double rounded = Value;
    ParseReal(FormatGeneral(Value, 15, '.'), rounded, '.');
    return UnsignedZeroFixed(rounded, 4, Separator);
}
