#include "deriv/DisplayForm.h"

#include "deriv/ExprRewrite.h"
#include "deriv/FunctionNames.h"
#include "deriv/TermList.h"
#include "expr/ExprText.h"

#include <cstring>

namespace {

// Every occurrence of name replaced by display, case-sensitively, left to right.
void ReplaceAll(std::string& text, std::string_view name, std::string_view display) {
    size_t found = text.find(name);
    if (found == std::string::npos) return;
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    while (found != std::string::npos) {
        result.append(text, from, found - from);
        result += display;
        from = found + name.size();
        found = text.find(name, from);
    }
    result.append(text, from, std::string::npos);
    text = std::move(result);
}

// The order of replacement: the arc functions first, so that their tails are not taken for
// TG or SIN, then the rest in table order (SQRT before SQR, LOG before LG).
constexpr int ReplacementOrder[FunctionCount] = {fnArcSin, fnArcCos, fnArcTg, fnArcCtg, fnCos,
                                                 fnSin,    fnCtg,    fnTg,    fnSqrt,   fnSqr,
                                                 fnLog,    fnLg,     fnLn,    fnAbs};

bool Delimits(char c, bool before) {
    if (c == ' ' || c == '*' || c == '+' || c == '-' || c == '/' || c == ';' || c == '^')
        return true;
    return before ? c == '(' : c == ')';
}

} // namespace

std::string UpperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string ToDisplayForm(std::string_view text) {
    std::string t(text);
    if (t.empty()) return t;
    if (ReduceOuterBrackets(t)) t = t.substr(1, t.size() - 2);
    for (int row : ReplacementOrder)
        ReplaceAll(t, FunctionNames[static_cast<size_t>(row)].Name,
                   FunctionNames[static_cast<size_t>(row)].DisplayName);
    return ConvertDecimalPoint(t, true);
}

std::string ReplaceIdentifier(std::string_view text, std::string_view oldName,
                              std::string_view newName) {
    // The text is framed by blanks. An occurrence is replaced when delimiters stand on both
    // sides; the search then goes on behind the replaced one and the character after it.
    std::string s = " " + std::string(text) + " ";
    std::string result;
    result.reserve(s.size());
    size_t copied = 0;
    size_t p = oldName.empty() ? std::string::npos : s.find(oldName);
    while (p != std::string::npos) {
        const size_t end = p + oldName.size();
        const bool whole =
            p > 0 && end < s.size() && Delimits(s[p - 1], true) && Delimits(s[end], false);
        if (whole) {
            result.append(s, copied, p - copied);
            result += newName;
            copied = end;
            p = s.find(oldName, end + 1);
        } else {
            p = s.find(oldName, p + 1);
        }
    }
    result.append(s, copied, std::string::npos);
    const size_t first = result.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = result.find_last_not_of(' ');
    return result.substr(first, last - first + 1);
}
