#include "deriv/DisplayForm.h"

#include "deriv/ExprRewrite.h"
#include "deriv/FunctionNames.h"
#include "deriv/TermList.h"
#include "expr/ExprText.h"

#include <array>
#include <cstring>
#include <utility>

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

namespace {

// The letters the table's names are written with.
struct TNameLetters {
    bool Is[256] = {};
    constexpr TNameLetters() {
        for (const char* c = "ABCGILNOQRST"; *c != '\0'; ++c)
            Is[static_cast<unsigned char>(*c)] = true;
    }
    bool operator()(char c) const { return Is[static_cast<unsigned char>(c)]; }
};
constexpr TNameLetters IsNameLetter;

// Appends a run of name letters in display form. The replacements of ToDisplayForm, made one
// name after the other over the whole text, never reach across the end of such a run (nothing
// else belongs to a name, and a display name brings no character that does), so they may be
// made run by run.
void AppendDisplayRun(std::string& out, std::string_view run) {
    if (run.size() >= 2) {
        // The names and their displays in the order of replacement, measured once.
        static const auto names = [] {
            std::array<std::pair<std::string_view, std::string_view>, FunctionCount> table;
            for (size_t k = 0; k < table.size(); ++k) {
                const TFunctionName& row = FunctionNames[static_cast<size_t>(ReplacementOrder[k])];
                table[k] = {row.Name, row.DisplayName};
            }
            return table;
        }();
        for (const auto& [name, display] : names) {
            // No name holds another that comes before it in the order: a run that is one
            // name is that name's display.
            if (name[0] == run[0] && run == name) {
                out += display;
                return;
            }
        }
        std::string t(run);
        for (int row : ReplacementOrder)
            ReplaceAll(t, FunctionNames[static_cast<size_t>(row)].Name,
                       FunctionNames[static_cast<size_t>(row)].DisplayName);
        out += t;
        return;
    }
    out.append(run.data(), run.size());
}

} // namespace

std::string ToDisplayForm(std::string_view text) {
    std::string t(text);
    if (t.empty()) return t;
    if (ReduceOuterBrackets(t)) t = t.substr(1, t.size() - 2);
    // One pass: what lies between runs of name letters is copied as it is.
    std::string out;
    out.reserve(t.size());
    const size_t n = t.size();
    size_t i = 0;
    while (i < n) {
        size_t j = i;
        while (j < n && !IsNameLetter(t[j]))
            ++j;
        out.append(t, i, j - i);
        i = j;
        while (j < n && IsNameLetter(t[j]))
            ++j;
        if (j > i) AppendDisplayRun(out, std::string_view(t).substr(i, j - i));
        i = j;
    }
    return ConvertDecimalPoint(out, true);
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
