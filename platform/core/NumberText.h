// Locale-independent conversion between extended reals and text, with our own separator.
#pragma once

#include <string>
#include <string_view>

// Shortest text of at most `digits` significant digits, trailing zeros dropped; exponent form
// (capital E, no plus sign, no leading zeros: 1.5E-7, 1E20) when the decimal exponent is below
// -5 or at least `digits`. Infinities and NaN give "INF", "-INF" and "NAN".
std::string FormatGeneral(long double value, int digits, char separator);

// Fixed-point text with exactly `decimals` digits after the separator (as printf's %.*Lf).
std::string FormatFixed(long double value, int decimals, char separator);

// Exponent form with `digits` significant digits (one before the separator) and at least
// `exponentDigits` exponent digits, the exponent's sign always written: 3.33E+0000.
std::string FormatExponent(long double value, int digits, int exponentDigits, char separator);

// Reads the whole text as a real in the C syntax (sign, digits, `separator`, e/E exponent);
// false for anything else, or when the value is beyond the extended range.
bool ParseReal(std::string_view text, long double& value, char separator = '.');

// As ParseReal, with either "." or "," as the separator (a text with both is no real).
bool ParseRealEitherSeparator(std::string_view text, long double& value);
