/*
 * Converts long doubles to and from text without using the process locale, with a decimal
 * separator the caller chooses. std::to_chars writes every number with '.', and the formatters
 * then swap that dot for the separator. FormatGeneral first turns the value into digits and an
 * exponent with ToScientific, then lays them out itself. Parsing turns the separator back into '.'
 * and passes the text to strtold_l under a C locale that is made once.
 */
#include "platform/core/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// The rounded value as sign, digit string and exponent: digits "123" with exponent 3 stand for
// 1.23 × 10³, that is 1230.
struct Scientific {
    bool negative = false;
    std::string digits; // significant digits without trailing zeros, at least one
    int exponent = 0;   // decimal exponent of the first digit
};

// Rounds to `digits` significant digits through the locale-free std::to_chars.
Scientific ToScientific(long double value, int digits) {
    char buffer[128];
    // The precision counts the digits after the point, hence digits − 1: 1234.5 at 3 digits gives
    // "1.23e+03".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, digits > 0 ? digits - 1 : 0);
    Scientific s;
    if (ec != std::errc()) return s;
    const char* p = buffer;
    if (*p == '-') {
        s.negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') s.digits += *p;
    // std::from_chars accepts a minus sign but not a plus, so a '+' is skipped: "e+03" gives 3 and
    // "e-07" gives −7.
    if (p < end && *p == 'e') std::from_chars(p + 1 + (p[1] == '+'), end, s.exponent);
    while (s.digits.size() > 1 && s.digits.back() == '0')
        s.digits.pop_back();
    return s;
}

std::string NonFinite(long double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

} // namespace

std::string FormatGeneral(long double value, int digits, char separator) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (value == 0) return "0";
    Scientific s = ToScientific(value, digits);
    std::string text = s.negative ? "-" : "";
    // At 6 digits, 1234567 rounds to digits "123457" with exponent 6 and gives "1.23457E6";
    // 0.0000001 has exponent −7 and gives "1E-7".
    if (s.exponent < -5 || s.exponent >= digits) {
        text += s.digits[0];
        if (s.digits.size() > 1) {
            text += separator;
            text.append(s.digits, 1);
        }
        text += 'E';
        text += std::to_string(s.exponent);
        return text;
    }
    if (s.exponent < 0) {
        text += '0';
        text += separator;
        text.append(static_cast<size_t>(-s.exponent - 1), '0');
        text += s.digits;
        return text;
    }
    // 12.5 (digits "125", exponent 1) splits after whole = 2 digits into 12 and 5; 100 (digits
    // "1", exponent 2) is padded out to three places.
    size_t whole = static_cast<size_t>(s.exponent) + 1;
    if (s.digits.size() <= whole) {
        text += s.digits;
        text.append(whole - s.digits.size(), '0');
    } else {
        text.append(s.digits, 0, whole);
        text += separator;
        text.append(s.digits, whole);
    }
    return text;
}

std::string FormatFixed(long double value, int decimals, char separator) {
    if (!std::isfinite(value)) return NonFinite(value);
    char buffer[5200];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return NonFinite(value);
    std::string text(buffer, end);
    for (char& c : text)
        if (c == '.') c = separator;
    return text;
}

std::string FormatExponent(long double value, int digits, int exponentDigits, char separator) {
    if (!std::isfinite(value)) return NonFinite(value);
    char buffer[128];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, digits > 0 ? digits - 1 : 0);
    if (ec != std::errc()) return NonFinite(value);
    std::string mantissa(buffer, end);
    size_t e = mantissa.find('e');
    std::string exponent = mantissa.substr(e + 2);
    char sign = mantissa[e + 1];
    mantissa.resize(e);
    for (char& c : mantissa)
        if (c == '.') c = separator;
    if (exponent.size() < static_cast<size_t>(exponentDigits))
        exponent.insert(0, static_cast<size_t>(exponentDigits) - exponent.size(), '0');
    return mantissa + 'E' + sign + exponent;
}

bool ParseReal(std::string_view text, long double& value, char separator) {
    if (text.empty() || text.size() > 4096) return false;
    std::string copy(text);
    for (char& c : copy) {
        // The separator becomes '.', and any other '.' rejects the text, so "1.5" fails when the
        // separator is ','.
        if (c == separator)
            c = '.';
        else if (c == '.' && separator != '.')
            return false;
        unsigned char u = static_cast<unsigned char>(c);
        bool allowed =
            (u >= '0' && u <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
        if (!allowed) // no blanks, hex, "inf" or "nan"
            return false;
    }
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    errno = 0;
    char* end = nullptr;
    long double result = strtold_l(copy.c_str(), &end, cLocale);
    // The whole text must be consumed: "1e" stops after the "1", and "+" converts nothing, so both
    // fail.
    if (end != copy.c_str() + copy.size()) return false;
    if (!std::isfinite(result)) return false;
    value = result;
    return true;
}

bool ParseRealEitherSeparator(std::string_view text, long double& value) {
    // A comma anywhere makes ',' the separator, so a text that has both fails on its '.'; "1,5"
    // and "1.5" both read as 1.5.
    return ParseReal(text, value, text.find(',') == std::string_view::npos ? '.' : ',');
}
