/*
 * Takes internal formula text apart for the simplifier and the differentiator. It decides whether
 * a whole text is one call of a table function, one number or one identifier, and sorts a factor
 * of a product into one of these kinds or a bracket group. It also rewrites the signs and brackets
 * of sums and products. Numbers are read by a hand-written scanner; long digit strings are cut to
 * forty significant digits before conversion. A factor that fits no kind raises the general
 * Exception, whose message ends with the factor's text.
 */
#include "deriv/ExprRewrite.h"

#include "deriv/FunctionNames.h"
#include "expr/ExprText.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

const char* const UnrecognisedFactorMessage =
    "Синтаксическая ошибка. Невозможно распознать выражение!: ";

void RaiseUnrecognisedFactor(std::string_view text) {
    std::string message = UnrecognisedFactorMessage;
    message += "\r\n";
    message += text;
    throw Exception(message);
}

bool FindFunctionCall(std::string_view text, int& index) {
    const size_t n = text.size();
    if (n == 0 || text.back() != ')') return false;
    // Rows are tried from 1 up and the first that matches sets index. A candidate needs its name,
    // then `(`, then at least one more character.
    for (int row = 1; row <= FunctionCount; ++row) {
        const char* name = FunctionNames[static_cast<size_t>(row)].Name;
        const size_t length = std::strlen(name);
        if (n <= length + 1 || text.compare(0, length, name) != 0 || text[length] != '(') continue;
        // The bracket that closes at the last character must open right after the name. For
        // SIN(X)*COS(Y), the last `)` opens at COS's bracket and not at position 4, so the text is
        // not a single call.
        if (FindOpeningBracket(text, static_cast<int>(n)) == static_cast<int>(length) + 1) {
            index = row;
            return true;
        }
    }
    return false;
}

bool IsFunctionCall(std::string_view text) {
    int index = 0;
    return FindFunctionCall(text, index);
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The value of sign * 0.digits * 10^exponent10 for a digit string of any length, without
// letting the length of the text decide anything but the value.
long double ComposeNumber(bool negative, const std::string& digits, long long exponent10) {
    // Leading zeros carry no value. For "0012.50" the caller passes digits "001250" and exponent10
    // -2: significant is "1250" and the text converted is "1250E-2", which is 12.5.
    size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return negative ? -0.0L : 0.0L;
    std::string significant = digits.substr(first);
    // Forty digits decide the rounding of an 64-bit mantissa; the rest only move the exponent.
    constexpr size_t KeptDigits = 40;
    if (significant.size() > KeptDigits) {
        // Digits past the fortieth are dropped, not rounded, and the exponent grows by their
        // count, so the value keeps its magnitude.
        exponent10 += static_cast<long long>(significant.size() - KeptDigits);
        significant.resize(KeptDigits);
    }
    // The count of digits in front of the decimal point. Beyond ±6000 the value lies outside the
    // extended range on either side, so no text is built for it.
    const long long magnitude = exponent10 + static_cast<long long>(significant.size());
    const long double infinity = std::numeric_limits<long double>::infinity();
    if (magnitude > 6000) return negative ? -infinity : infinity;
    if (magnitude < -6000) return negative ? -0.0L : 0.0L;
    std::string text = significant + "E" + std::to_string(exponent10);
    long double value = 0;
    if (!ParseReal(text, value, '.')) value = infinity; // beyond the extended range
    return negative ? -value : value;
}

} // namespace

bool ReadNumber(std::string_view text, long double& value) {
    const size_t n = text.size();
    size_t i = 0;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= n || text[i] == 'E' || text[i] == 'e') return false;
    std::string digits;
    while (i < n && IsDigit(text[i]))
        digits += text[i++];
    long long exponent10 = 0;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            digits += text[i++];
            --exponent10;
        }
    }
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        const size_t start = i;
        long long exponent = 0;
        while (i < n && IsDigit(text[i])) {
            // Once the exponent reaches 10^8, further digits are read but not added, so a huge
            // exponent cannot overflow; ComposeNumber then turns the value into infinity or 0.
            if (exponent < 100000000) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (i == start) return false;
        exponent10 += exponentNegative ? -exponent : exponent;
    }
    if (i != n) return false;
    if (exponent10 == 0 && digits.size() <= 18) {
        // A whole number below 10^18: a long double holds it exactly, as the conversion of
        // its text gives it.
        uint64_t whole = 0;
        for (char c : digits)
            whole = whole * 10 + static_cast<uint64_t>(c - '0');
        const long double magnitude = static_cast<long double>(whole);
        value = negative ? -magnitude : magnitude;
        return true;
    }
    // Fractions, exponents and whole numbers of more than 18 digits take the text path.
    value = ComposeNumber(negative, digits, exponent10);
    return true;
}

bool IsNumber(std::string_view text) {
    // The grammar of ReadNumber, which fails on nothing else: the value is not needed.
    const size_t n = text.size();
    size_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= n || text[i] == 'E' || text[i] == 'e') return false;
    while (i < n && IsDigit(text[i]))
        ++i;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
    }
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        const size_t start = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        if (i == start) return false;
    }
    return i == n;
}

bool IsIdentifier(std::string_view text) {
    if (text.empty() || !(IsLetter(text[0]) || text[0] == '_')) return false;
    for (char c : text)
        if (!(IsLetter(c) || IsDigit(c) || c == '_')) return false;
    return true;
}

TFactorKind ClassifyFactor(std::string& text) {
    // The order of the tests decides ambiguous texts. E5 fails IsNumber because its first
    // character is the exponent letter, so it is taken as a name. ReduceOuterBrackets may rewrite
    // the text so that one enclosing pair stays.
    if (ReduceOuterBrackets(text)) return fkBracket;
    if (IsFunctionCall(text)) return fkCall;
    if (IsNumber(text)) return fkNumber;
    if (IsIdentifier(text)) return fkName;
    RaiseUnrecognisedFactor(text);
}

void EnsureLeadingSign(std::string& text) {
    if (text.empty() || (text[0] != '+' && text[0] != '-')) text.insert(text.begin(), '+');
}

void NegateSum(std::string& text) {
    EnsureLeadingSign(text);
    // FindSumSplit gives the 1-based position of the last top-level sign up to the limit. Each
    // sign found is flipped and the search goes on before it. The loop stops once no position of 1
    // or more comes back. For X-Y: the text becomes +X-Y, then +X+Y, and at last -X+Y.
    int i = FindSumSplit(text, static_cast<int>(text.size()));
    while (i >= 1) {
        char& c = text[static_cast<size_t>(i - 1)];
        c = c == '+' ? '-' : '+';
        i = FindSumSplit(text, i - 1);
    }
}

char SignChar(bool negative) {
    return negative ? '-' : '+';
}

void StripOuterPair(std::string& text) {
    if (text.size() >= 2)
        text = text.substr(1, text.size() - 2);
    else
        text.clear();
}

std::string BracketIfProduct(std::string_view text) {
    char op = '\0';
    int p = FindLastMulOp(text, op);
    // A `^` does not count: the search goes on in the text before that operator (p - 1 characters)
    // until a `*` or `/` is found or none is left. For A*X^2 the `^` at 4 leads to A*X, whose `*`
    // at 2 calls for brackets.
    while (op == '^' && p > 0)
        p = FindLastMulOp(text.substr(0, static_cast<size_t>(p - 1)), op);
    if (p > 0) return "(" + std::string(text) + ")";
    return std::string(text);
}
