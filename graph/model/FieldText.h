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

// An entry of a list file that was not read whole: its text as it stood, and the entry the
// program gave for what it read. Saving writes the old text again while the object still gives
// that entry, so the fields it could not read are not lost.
struct TKeptEntry {
    std::string Text; // empty: nothing kept
    std::string ReadAs;

    // The text to write for an object whose entry is now Current.
    const std::string& TextFor(const std::string& Current) const {
        return !Text.empty() && Current == ReadAs ? Text : Current;
    }
};

// A flag: the low byte of a decimal integer, non-zero for true.
bool ParseFlagField(std::string_view Text, bool& Value);
