/*
 * Converts between code page 1251 and UTF-8 through one table of the characters of the upper 128
 * bytes, indexed for decoding and searched for encoding. NextCodePoint is the single UTF-8
 * decoder, shared by IsValidUtf8 and Utf8ToCp1251, so both accept and reject the same sequences.
 */
#include "graph/model/Cp1251.h"

#include <cstdint>

namespace {

// Characters of the bytes 0x80 … 0xFF.
const char16_t HighHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Decodes one character at Bytes[i]; advances i. False for a malformed sequence.
bool NextCodePoint(std::string_view Bytes, size_t& i, char32_t& code) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(Bytes[k]); };
    const unsigned char lead = byte(i);
    int length;
    char32_t minimum;
    if (lead < 0x80) {
        code = lead;
        ++i;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end fails
    // without reading past Bytes.
    if (Bytes.size() - i < static_cast<size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) return false;
        code = (code << 6) | (next & 0x3F);
    }
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9 and is accepted; E0 80 80 gives 0, below
    // 0x800, so that overlong form fails. i moves only on success.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<size_t>(length);
    return true;
}

// Writes at most three bytes; every value passed comes from ASCII or the char16_t table, so it
// stays below 0x10000.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

bool IsValidUtf8(std::string_view Bytes) {
    size_t i = 0;
    char32_t code;
    while (i < Bytes.size()) {
        if (!NextCodePoint(Bytes, i, code)) return false;
    }
    return true;
}

std::string Cp1251ToUtf8(std::string_view Bytes) {
    std::string out;
    // Only a size hint; a table character may take three bytes.
    out.reserve(Bytes.size() * 2);
    for (char c : Bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{HighHalf[b - 0x80]});
    }
    return out;
}

bool Utf8ToCp1251(std::string_view Text, std::string& Result) {
    // On false, Result holds the part converted so far.
    Result.clear();
    Result.reserve(Text.size());
    size_t i = 0;
    char32_t code;
    while (i < Text.size()) {
        if (!NextCodePoint(Text, i, code)) return false;
        if (code < 0x80) {
            Result += static_cast<char>(code);
            continue;
        }
        int found = -1;
        // Linear search: a code point found at index k becomes byte 0x80 + k, the first match
        // being taken.
        for (int k = 0; k < 128; ++k) {
            if (HighHalf[k] == code) {
                found = k;
                break;
            }
        }
        if (found < 0) return false;
        Result += static_cast<char>(0x80 + found);
    }
    return true;
}
