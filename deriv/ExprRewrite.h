// The vocabulary shared by the simplifier and the differentiator for taking formula text apart.
#pragma once

#include <string>
#include <string_view>

// Texts here are in the internal form: upper case, no blanks, the point as decimal separator,
// balanced brackets. Positions are 1-based as in expr/ExprText.h.

// The kind of one factor of a product.
enum TFactorKind : int {
    fkNumber = 0,
    fkName = 1,
    fkCall = 2,
    fkBracket = 3,
};

// The message of a factor that is no number, identifier, bracket group or table call; the
// factor's text follows after a line break.
extern const char* const UnrecognisedFactorMessage;

// Raises the general Exception with UnrecognisedFactorMessage, "\r\n" and the text.
[[noreturn]] void RaiseUnrecognisedFactor(std::string_view text);

// True, with the row of FunctionNames, when the whole text is one call of a table function:
// it begins with the name and "(", and its last character closes that bracket.
bool FindFunctionCall(std::string_view text, int& index);
bool IsFunctionCall(std::string_view text);

// True, with the value, when the whole text is one number: optional sign, at least one more
// character, digits, optional point and digits, optional E (or e) with optional sign and at
// least one digit. A text whose first character after the sign is the exponent letter is not a
// number. Values beyond the extended range read as infinite, below it as 0.
bool ReadNumber(std::string_view text, long double& value);
bool IsNumber(std::string_view text);

// True when the text is an identifier: a Latin letter or `_`, then letters, digits or `_`.
bool IsIdentifier(std::string_view text);

// The kind of one factor. A bracket group keeps exactly one enclosing pair in the caller's text.
// Raises RaiseUnrecognisedFactor for anything else (the empty text included).
TFactorKind ClassifyFactor(std::string& text);

// Prefixes `+` unless the text begins with `+` or `-`.
void EnsureLeadingSign(std::string& text);

// Swaps every top-level sign (the leading one, added when missing, included); signs inside
// brackets and the exponent signs of numbers stay.
void NegateSum(std::string& text);

// '-' for a negative sign, '+' otherwise.
char SignChar(bool negative);

// Deletes the first and the last character (of a text enclosed in one bracket pair).
void StripOuterPair(std::string& text);

// "(" + text + ")" when the text has a top-level `*` or `/` (a denominator behind `/`), else
// the text; a pure power chain such as X^2 stays bare.
std::string BracketIfProduct(std::string_view text);
