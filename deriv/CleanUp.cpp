#include "deriv/CleanUp.h"

#include "expr/ExprText.h"

#include <utility>
#include <vector>

namespace {

using Range = std::pair<int, int>; // 1-based, inclusive

// The text of `prefix` characters followed by the ranges, given rightmost first.
std::string Assemble(const std::string& text, int prefix, const std::vector<Range>& ranges) {
    std::string result;
    if (prefix > 0) result.assign(text, 0, static_cast<size_t>(prefix));
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        result.append(text, static_cast<size_t>(range->first - 1),
                      static_cast<size_t>(range->second - range->first + 1));
    return result;
}

bool IsMulOp(char c) {
    return c == '*' || c == '/' || c == '^';
}

// Whether the text holds a sign, a 0, and then a sign or the end anywhere, at any level: the
// only shape of a term step 1 deletes. Most texts have none and are passed by one plain scan.
bool MayHoldZeroTerm(const std::string& text) {
    const size_t n = text.size();
    for (size_t i = text.find('0', 1); i != std::string::npos; i = text.find('0', i + 1))
        if ((text[i - 1] == '+' || text[i - 1] == '-') &&
            (i + 1 == n || text[i + 1] == '+' || text[i + 1] == '-'))
            return true;
    return false;
}

// Step 1. A deletion never changes what lies left of the scan, so the kept ranges are
// collected and the text is put together once.
void DeleteZeroTerms(std::string& text) {
    if (!MayHoldZeroTerm(text)) return;
    std::vector<Range> kept; // rightmost first
    int keepEnd = static_cast<int>(text.size());
    int a = keepEnd;
    bool deleted = false;
    while (a > 0) {
        const int b = FindSumSplit(text, a);
        if (b > 0 && a == b + 1 && text[static_cast<size_t>(b)] == '0') {
            if (keepEnd > a) kept.push_back({a + 1, keepEnd});
            keepEnd = b - 1;
            deleted = true;
        }
        a = b - 1;
    }
    if (deleted) text = Assemble(text, keepEnd, kept);
}

// Step 2. Again only what lies left of the scan is read, except the one character after a
// trailing 0, which is the first character kept right of it.
void DeleteTrailingFactors(std::string& text) {
    // The first factor looked at is one character long only when one of the last two
    // characters is an operator; otherwise step 2 ends at once.
    const size_t n = text.size();
    if (n >= 2 && !IsMulOp(text[n - 1]) && !IsMulOp(text[n - 2])) return;
    const std::string_view view = text;
    std::vector<Range> kept; // right of b, rightmost first
    int b = static_cast<int>(text.size());
    bool deleted = false;
    while (b > 0) {
        // A factor that ends in `)` holds at least its bracket pair: longer than one character,
        // it ends step 2 without a scan over the group.
        if (text[static_cast<size_t>(b - 1)] == ')') break;
        char op = '\0';
        int c = FindLastMulOp(view.substr(0, static_cast<size_t>(b)), op);
        if (c <= 0) break; // no operator left: the rest stays as it is
        const int length = b - c;
        if (length > 1) break;
        const char f = length == 1 ? text[static_cast<size_t>(c)] : '\0';
        if (f == '1') {
            deleted = true;
        } else if (f == '0' && text[static_cast<size_t>(c - 1)] == '*' &&
                   (kept.empty() || !IsMulOp(text[static_cast<size_t>(kept.back().first - 1)]))) {
            c = FindSumSplit(text, c);
            if (c == 0) c = 1;
            deleted = true;
        } else {
            kept.push_back({c, b});
        }
        b = c - 1;
    }
    if (deleted) text = Assemble(text, b > 0 ? b : 0, kept);
}

} // namespace

void CleanUpText(std::string& text) {
    DeleteZeroTerms(text);
    DeleteTrailingFactors(text);
    if (text.empty()) {
        text = "0";
        return;
    }
    if (text[0] == '0' && text.size() > 1) {
        if (text[1] == '-')
            text.erase(0, 1);
        else if (text[1] == '+')
            text.erase(0, 2);
    }
}
