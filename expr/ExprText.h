// Text routines on formula text: brackets, top-level operators, separators, fields and ratios.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Positions are 1-based (1..n for a text of length n); a position result of 0 means "not found".
// Formula text reaching the scanning routines is upper case, without blanks, with the point as
// decimal separator; only a capital E is taken for a number's exponent letter. The scans go from
// right to left and jump over bracket groups, so they see only top-level characters; a `)`
// without its `(` ends a scan as if nothing had been found. TopLevelScan.h holds the three
// operator scans with another way to jump over a bracket group.

// ---- Formula text ----

// True when the text holds as many `(` as `)`. MaxDepth is the deepest running count of open
// brackets; MoreOpening tells that `(` outnumber `)`. Only totals count: ")x(" passes.
bool CheckBrackets(std::string_view text, int& maxDepth, bool& moreOpening);

// The text with every blank (character 32) deleted; other white space stays.
std::string RemoveSpaces(std::string_view text);

// toLocal: every point becomes the user's decimal separator; otherwise every user's separator
// becomes a point.
std::string ConvertDecimalPoint(std::string_view text, bool toLocal);

// Position of the `(` matching the `)` at p, 0 when there is none.
int FindOpeningBracket(std::string_view text, int p);

// Position of the `)` matching the `(` at p, 0 when there is none.
int FindClosingBracket(std::string_view text, int p);

// Position of the rightmost top-level `*`, `/` or `^`, with op set to it; 0 and op = '\0' when
// there is none.
int FindLastMulOp(std::string_view text, char& op);

// Position of the rightmost top-level `*` or `/`; failing that, of the rightmost top-level `^`;
// 0 when there is none (2^3*4 splits at `*`, 2^3^2 at the second `^`).
int FindProductSplit(std::string_view text);

// Position of the rightmost top-level `+` or `-` at or before `last` that is an operator, not
// the sign of a number's exponent (the `-` of 2.5E-3); 0 when there is none. A sign at position 1
// is found like any other.
int FindSumSplit(std::string_view text, int last);

// Position of the rightmost top-level `;` at position 2 or later; 1 when there is none; the
// length (0 or 1) for a text shorter than 2.
int FindParamSeparator(std::string_view text);

// True when one bracket pair encloses the whole text; further pairs that also enclose the whole
// are then removed so that exactly one is left ("((x+1))" becomes "(x+1)"). False and the text
// unchanged otherwise ("(x)+(y)").
bool ReduceOuterBrackets(std::string& text);

// "(" + text + ")" when the text has a top-level sum operator, else the text.
std::string BracketIfSum(std::string_view text);

// "(" + text + ")" when the text has a top-level sum, product or power operator, else the text.
std::string BracketIfCompound(std::string_view text);

// ---- General ----

// Characters from..to inclusive; positions past the end are ignored, to < from gives "".
std::string CopyRange(std::string_view text, int from, int to);

// Deletes the characters from..to inclusive; nothing happens when from lies outside the text or
// to < from.
void DeleteRange(std::string& text, int from, int to);

// True when sub occurs in text at position p, byte for byte; false when p < 1, either text is
// empty, or sub would run past the end.
bool MatchAt(std::string_view sub, std::string_view text, int p);

// The first position greater than `from` where sub occurs in text; 0 when sub is empty or there
// is none.
int PosFrom(std::string_view sub, std::string_view text, int from);

// The characters from pos up to the first of `delimiters` at or after pos (or to the end); pos
// is left just after that delimiter, or at n + 1 when the end was reached.
std::string ExtractToken(std::string_view text, int& pos, std::string_view delimiters);

// "1" or "0".
std::string BoolToText(bool flag);

// True when x is whole or needs at most 8 significant digits (for a negative x the window of
// tested digits is shifted by one: digits 8..17 must be zero).
bool HasShortMantissa(long double x);

// s := num/den as formula text with a point: a short decimal ("2.5"), a fraction reduced by the
// greatest common divisor ("1/3"), with wholePart a mixed form ("3+1/3"). den = 0 raises
// EZeroDivide (EInvalidOp for 0/0); a quotient beyond the extended range raises EOverflow.
void RatioToText(bool wholePart, std::string& s, long double num, long double den);

// Euclid's algorithm on signed numbers as the ratio routines use it: the result can be negative
// (Gcd64(-2, 6) = -2) and is 1 when either argument is 1. Meant for non-zero arguments.
int64_t Gcd64(int64_t a, int64_t b);

// (a * b) div Gcd64(a, b) in wrapping 64-bit arithmetic. Meant for non-zero arguments.
int64_t Lcm64(int64_t a, int64_t b);
