/*
 * Reads and writes the text of list-file fields. ParseIntegerField is the one integer parser;
 * ParseIntField and ParseFlagField narrow its 64-bit result and ParseColorField wraps it into 32
 * bits, while ColorField writes colours in the "$" form these parsers read back.
 */
#include "graph/model/FieldText.h"

#include <limits>

std::string TrimField(std::string_view Text) {
    size_t first = 0;
    size_t last = Text.size();
    // Bytes 0x80 and above are kept, as they compare unsigned; an all-blank text gives an empty
    // string.
    while (first < last && static_cast<unsigned char>(Text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(Text[last - 1]) <= ' ')
        --last;
    return std::string(Text.substr(first, last - first));
}

bool ParseIntegerField(std::string_view Text, int64_t& Value) {
    size_t i = 0;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
        negative = Text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < Text.size() && Text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < Text.size() && Text[i] == '0' &&
               (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // An empty text, or a sign or prefix with no digits after it ("-", "0x", "$"), fails here.
    if (i >= Text.size()) return false;
    // Hexadecimal may use all 64 bits (as $FFFFFFFFFFFFFFFF for -1); decimal stays in range.
    const uint64_t limit = base == 16 ? std::numeric_limits<uint64_t>::max()
                           : negative ? uint64_t{1} << 63
                                      : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        // Checked before multiplying, so magnitude never wraps: "9223372036854775808" fails, while
        // "-9223372036854775808" passes under its limit of 2^63.
        if (magnitude > (limit - digit) / base) return false;
        magnitude = magnitude * base + digit;
    }
    // Negated in unsigned arithmetic before the cast: "-$10" gives -16 and "$FFFFFFFFFFFFFFFF"
    // gives -1.
    Value = static_cast<int64_t>(negative ? uint64_t{0} - magnitude : magnitude);
    return true;
}

bool ParseIntField(std::string_view Text, int& Value) {
    int64_t wide;
    if (!ParseIntegerField(Text, wide)) return false;
    // Once parsing succeeded, "$", "x" or "X" can only be a prefix, so finding one marks
    // hexadecimal; a negative hex text such as "-$1" is already signed and is left as it is.
    const bool hex = Text.find_first_of("$xX") != std::string_view::npos;
    // A hexadecimal text of 32 bits reads as the signed value of those bits ($FFFFFFFF is -1).
    if (hex && wide >= 0 && wide <= int64_t{0xFFFFFFFF})
        wide = static_cast<int32_t>(static_cast<uint32_t>(wide));
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    Value = static_cast<int>(wide);
    return true;
}

bool ParseColorField(std::string_view Text, TColor& Value) {
    int64_t wide;
    if (!ParseIntegerField(Text, wide) || wide < std::numeric_limits<int32_t>::min() ||
        wide > int64_t{0xFFFFFFFF})
        return false;
    // Negative values wrap: -1 becomes 0xFFFFFFFF.
    Value = static_cast<TColor>(wide);
    return true;
}

std::string ColorField(TColor Value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Digits are prepended from the low nibble up, so zero yields none and is padded to $000000;
    // 0x1000000 keeps all seven digits.
    for (TColor v = Value; v != 0; v >>= 4)
        hex.insert(hex.begin(), digits[v & 0xF]);
    if (hex.size() < 6) hex.insert(0, 6 - hex.size(), '0');
    return "$" + hex;
}

bool ParseFlagField(std::string_view Text, bool& Value) {
    int number;
    if (!ParseIntField(Text, number)) return false;
    // Read as by ParseIntField, so hexadecimal is accepted too; 256 gives false, its low byte
    // being zero.
    Value = (number & 0xFF) != 0;
    return true;
}
