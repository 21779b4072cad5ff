// Conversions of the "|"-separated fields of list-file entries.
#pragma once

#include "graph/model/Color.h"

#include <cstdint>
#include <string>
#include <string_view>

// The text without leading and trailing blanks and control characters (bytes up to 32).
std::string TrimField(std::string_view Text);

// A 64-bit integer in decimal or, after "$" or "0x", in hexadecimal, with an optional sign;
// false for anything else or a value beyond 64 bits.
bool ParseIntegerField(std::string_view Text, int64_t& Value);

// A 32-bit signed integer written as above.
bool ParseIntField(std::string_view Text, int& Value);

// A colour: "$" and hexadecimal, or decimal; values from -2^31 to 2^32 - 1 wrap into 32 bits.
bool ParseColorField(std::string_view Text, TColor& Value);

// "$" and the colour in upper-case hexadecimal with at least six digits: 255 gives $0000FF.
std::string ColorField(TColor Value);

// A flag: the low byte of a decimal integer, non-zero for true.
bool ParseFlagField(std::string_view Text, bool& Value);
