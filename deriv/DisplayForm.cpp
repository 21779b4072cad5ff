#include "deriv/DisplayForm.h"

#include "deriv/ExprRewrite.h"
#include "deriv/FunctionNames.h"
#include "deriv/TermList.h"
#include "expr/ExprText.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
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

// The order of replacement: a name before every name it holds (ARCSIN before SIN, SINH before
// SIN, INTPOWER before POWER), so that its tail is not taken for the shorter one; then the rest
// in table order (SQRT before SQR, LOG before LG). LOG2 is not among them: the replacement of
// LOG writes it Log2.
constexpr int ReplacementOrder[] = {fnArcSin, fnArcCos, fnArcTg, fnArcCtg,   fnSinh,  fnCosh,
                                    fnCos,    fnSin,    fnCtg,   fnTg,       fnSqrt,  fnSqr,
                                    fnLog,    fnLg,     fnLn,    fnIntPower, fnPower, fnAbs};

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
        for (const char* c = "ABCEGHILNOPQRSTW"; *c != '\0'; ++c)
            Is[static_cast<unsigned char>(*c)] = true;
    }
    bool operator()(char c) const { return Is[static_cast<unsigned char>(c)]; }
};
constexpr TNameLetters IsNameLetter;

// Turns a run of name letters into its display form in place. The replacements of
// ToDisplayForm, made one name after the other over the whole text, never reach across the end
// of such a run (nothing else belongs to a name, and a display name brings no character that
// does), so they may be made run by run; a display name is its name with some letters made
// small, so the run keeps its length.
void DisplayRun(char* run, size_t length) {
    // A run of up to eight letters packed into one number (letters are never 0, so equal
    // numbers are equal texts).
    auto pack = [](const char* text, size_t size) {
        uint64_t key = 0;
        std::memcpy(&key, text, std::min<size_t>(size, sizeof key));
        return key;
    };
    // The names packed, with their displays, in the order of replacement.
    struct TNameKey {
        uint64_t Key;
        const char* Display;
    };
    static const auto names = [&] {
        std::array<TNameKey, std::size(ReplacementOrder)> table;
        for (size_t k = 0; k < table.size(); ++k) {
            const TFunctionName& row = FunctionNames[static_cast<size_t>(ReplacementOrder[k])];
            assert(std::strlen(row.Name) == std::strlen(row.DisplayName));
            table[k] = {pack(row.Name, std::strlen(row.Name)), row.DisplayName};
        }
        return table;
    }();
    if (length < 2) return;
    if (length <= 8) {
        // No name holds another that comes before it in the order: a run that is one name is
        // that name's display.
        const uint64_t key = pack(run, length);
        for (const TNameKey& name : names) {
            if (name.Key == key) {
                std::memcpy(run, name.Display, length);
                return;
            }
        }
    }
    std::string t(run, length);
    for (int row : ReplacementOrder)
        ReplaceAll(t, FunctionNames[static_cast<size_t>(row)].Name,
                   FunctionNames[static_cast<size_t>(row)].DisplayName);
    std::memcpy(run, t.data(), length);
}

} // namespace

std::string ToDisplayForm(std::string_view text) {
    std::string t(text);
    if (t.empty()) return t;
    if (ReduceOuterBrackets(t)) t = t.substr(1, t.size() - 2);
    // One pass over the runs of name letters, in place.
    const size_t n = t.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && !IsNameLetter(t[i]))
            ++i;
        size_t j = i;
        while (j < n && IsNameLetter(t[j]))
            ++j;
        if (j > i) DisplayRun(&t[i], j - i);
        i = j;
    }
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
