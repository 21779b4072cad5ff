#include "expr/ExprText.h"

#include "expr/TopLevelScan.h"

#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <vector>

namespace {

// The character at 1-based position p.
inline char At(std::string_view text, int p) {
    return text[static_cast<size_t>(p - 1)];
}

inline int Length(std::string_view text) {
    return static_cast<int>(text.size());
}

// Round to nearest (ties away from zero) as a 64-bit integer; false when out of range.
bool RoundToInt64(long double value, int64_t& result) {
    long double rounded = std::round(value);
    if (!(rounded >= -9223372036854775808.0L && rounded < 9223372036854775808.0L)) return false;
    result = static_cast<int64_t>(rounded);
    return true;
}

} // namespace

bool CheckBrackets(std::string_view text, int& maxDepth, bool& moreOpening) {
    int sum = 0;
    maxDepth = 0;
    for (char c : text) {
        if (c == '(')
            ++sum;
        else if (c == ')')
            --sum;
        if (sum > maxDepth) maxDepth = sum;
    }
    moreOpening = sum > 0;
    return sum == 0;
}

std::string RemoveSpaces(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != ' ') result += c;
    return result;
}

std::string ConvertDecimalPoint(std::string_view text, bool toLocal) {
    const char separator = DecimalSeparator();
    const char from = toLocal ? '.' : separator;
    const char to = toLocal ? separator : '.';
    std::string result(text);
    if (from != to)
        for (char& c : result)
            if (c == from) c = to;
    return result;
}

namespace {

// +1 for ')', -1 for '(', 0 for every other character: the change of the bracket depth seen
// by a scan from right to left.
struct TBracketSteps {
    signed char Step[256] = {};
    constexpr TBracketSteps() {
        Step[static_cast<unsigned char>(')')] = 1;
        Step[static_cast<unsigned char>('(')] = -1;
    }
};
constexpr TBracketSteps BracketSteps;

// The number of bits set in a 16-bit mask (without relying on a popcount instruction).
struct TBitCounts {
    unsigned char Count[256] = {};
    constexpr TBitCounts() {
        for (int i = 1; i < 256; ++i)
            Count[i] = static_cast<unsigned char>((i & 1) + Count[i >> 1]);
    }
    int Of(unsigned mask) const { return Count[mask & 0xFF] + Count[(mask >> 8) & 0xFF]; }
};
constexpr TBitCounts BitCounts;

} // namespace

int FindOpeningBracket(std::string_view text, int p) {
    if (p > Length(text) + 1) p = Length(text) + 1;
    // Texts are often dense with brackets. Sixteen characters at a time: a block with no more
    // `(` than the depth cannot hold the one sought and is passed with the counts of its
    // brackets; in another, only its brackets are stepped through, right to left.
    const unsigned char* const data = reinterpret_cast<const unsigned char*>(text.data());
    int depth = 0;
    int i = p - 1; // the characters before position i + 1 are still to be looked at
    const __m128i opening = _mm_set1_epi8('(');
    const __m128i closing = _mm_set1_epi8(')');
    while (i >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + (i - 16)));
        const unsigned open =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, opening)));
        const unsigned close =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, closing)));
        const int opens = BitCounts.Of(open);
        if (opens <= depth) {
            depth += BitCounts.Of(close) - opens;
        } else {
            for (unsigned brackets = open | close; brackets != 0;) {
                const int bit = 31 - __builtin_clz(brackets);
                brackets &= ~(1u << bit);
                if ((close >> bit) & 1u)
                    ++depth;
                else if (--depth < 0)
                    return i - 16 + bit + 1;
            }
        }
        i -= 16;
    }
    for (; i >= 1; --i) {
        depth += BracketSteps.Step[data[i - 1]];
        if (depth < 0) return i;
    }
    return 0;
}

int FindClosingBracket(std::string_view text, int p) {
    // As FindOpeningBracket, left to right: a block with no more `)` than the depth cannot hold
    // the one sought.
    const unsigned char* const data = reinterpret_cast<const unsigned char*>(text.data());
    const int n = Length(text);
    int depth = 0;
    int i = (p < 0 ? 0 : p) + 1; // the position looked at next
    const __m128i opening = _mm_set1_epi8('(');
    const __m128i closing = _mm_set1_epi8(')');
    while (i + 15 <= n) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + (i - 1)));
        const unsigned open =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, opening)));
        const unsigned close =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, closing)));
        const int closes = BitCounts.Of(close);
        if (closes <= depth) {
            depth += BitCounts.Of(open) - closes;
        } else {
            for (unsigned brackets = open | close; brackets != 0; brackets &= brackets - 1) {
                const int bit = __builtin_ctz(brackets);
                if ((open >> bit) & 1u)
                    ++depth;
                else if (depth == 0)
                    return i + bit;
                else
                    --depth;
            }
        }
        i += 16;
    }
    for (; i <= n; ++i) {
        char c = At(text, i);
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) return i;
            --depth;
        }
    }
    return 0;
}

namespace {

// The bracket jump of the plain scans.
struct TScanOpening {
    int operator()(std::string_view text, int p) const { return FindOpeningBracket(text, p); }
};

} // namespace

int FindLastMulOp(std::string_view text, char& op) {
    return ScanLastMulOp(text, op, TScanOpening());
}

int FindProductSplit(std::string_view text) {
    return ScanProductSplit(text, TScanOpening());
}

int FindSumSplit(std::string_view text, int last) {
    return ScanSumSplit(text, last, TScanOpening());
}

int FindParamSeparator(std::string_view text) {
    int i = Length(text);
    while (i > 1) {
        if (At(text, i) == ';') return i;
        if (At(text, i) == ')') i = FindOpeningBracket(text, i);
        --i;
    }
    // A `)` without its `(` ends the scan below position 1; report that as 0.
    return i < 0 ? 0 : i;
}

bool ReduceOuterBrackets(std::string& text) {
    const int n = Length(text);
    if (n == 0 || At(text, n) != ')' || FindOpeningBracket(text, n) != 1) return false;
    // A further enclosing pair needs a bracket at both ends of the inside. Usually there is
    // none, and the scan above is all the work: the simplifier asks this of every factor.
    if (n < 4 || At(text, 2) != '(' || At(text, n - 1) != ')') return true;
    // One pass pairs every bracket; then count the pairs k that enclose the whole, that is
    // whose `(` at position k matches the `)` at n + 1 - k. No recursion, linear time.
    std::vector<int> opening; // positions of the open `(` so far
    std::vector<int> matchOfClosing(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        char c = At(text, i);
        if (c == '(') {
            opening.push_back(i);
        } else if (c == ')' && !opening.empty()) {
            matchOfClosing[static_cast<size_t>(i)] = opening.back();
            opening.pop_back();
        }
    }
    int pairs = 1;
    while (2 * (pairs + 1) <= n && matchOfClosing[static_cast<size_t>(n - pairs)] == pairs + 1)
        ++pairs;
    if (pairs > 1)
        text =
            text.substr(static_cast<size_t>(pairs - 1), static_cast<size_t>(n - 2 * (pairs - 1)));
    return true;
}

std::string BracketIfSum(std::string_view text) {
    if (FindSumSplit(text, Length(text)) != 0) return "(" + std::string(text) + ")";
    return std::string(text);
}

std::string BracketIfCompound(std::string_view text) {
    char op = '\0';
    if (FindSumSplit(text, Length(text)) != 0 || FindLastMulOp(text, op) != 0)
        return "(" + std::string(text) + ")";
    return std::string(text);
}

std::string CopyRange(std::string_view text, int from, int to) {
    const int n = Length(text);
    if (from < 1) from = 1;
    if (to > n) to = n;
    if (to < from) return std::string();
    return std::string(
        text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1)));
}

void DeleteRange(std::string& text, int from, int to) {
    const int n = Length(text);
    if (from < 1 || from > n || to < from) return;
    if (to > n) to = n;
    text.erase(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

bool MatchAt(std::string_view sub, std::string_view text, int p) {
    if (p < 1 || sub.empty() || text.empty()) return false;
    if (static_cast<size_t>(p - 1) + sub.size() > text.size()) return false;
    return text.compare(static_cast<size_t>(p - 1), sub.size(), sub) == 0;
}

int PosFrom(std::string_view sub, std::string_view text, int from) {
    if (sub.empty()) return 0;
    size_t start = from < 0 ? 0 : static_cast<size_t>(from); // position from + 1, 0-based
    if (start >= text.size()) return 0;
    size_t found = text.find(sub, start);
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::string ExtractToken(std::string_view text, int& pos, std::string_view delimiters) {
    const int n = Length(text);
    if (pos < 1) pos = 1;
    int i = pos;
    while (i <= n && delimiters.find(At(text, i)) == std::string_view::npos)
        ++i;
    std::string token = CopyRange(text, pos, i - 1);
    pos = i <= n ? i + 1 : n + 1;
    return token;
}

std::string BoolToText(bool flag) {
    return flag ? "1" : "0";
}

bool HasShortMantissa(long double x) {
    if (!std::isfinite(x)) return false;
    if (x - std::trunc(x) == 0) return true;
    const std::string text = FormatExponent(x, 18, 4, '.');
    // Characters 10..19 (1-based): significant digits 9..18 of a positive number.
    if (text.size() < 19) return false;
    return text.compare(9, 10, "0000000000") == 0;
}

void RatioToText(bool wholePart, std::string& s, long double num, long double den) {
    s.clear();
    long double c;
    if (den == 1) {
        c = num;
    } else {
        if (den == 0) {
            if (num == 0 || std::isnan(num)) throw EInvalidOp();
            throw EZeroDivide();
        }
        c = num / den;
    }
    if (std::isnan(c)) throw EInvalidOp();
    if (std::isinf(c)) throw EOverflow();
    if (HasShortMantissa(c)) {
        s = FormatGeneral(c, 18, '.');
        return;
    }
    bool whole = num - std::trunc(num) == 0 && den - std::trunc(den) == 0;
    int64_t n64 = 0;
    int64_t d64 = 0;
    // Beyond the 64-bit range there is nothing to reduce: write the ratio as it is.
    if (whole && RoundToInt64(num, n64) && RoundToInt64(den, d64)) {
        int64_t g = Gcd64(n64, d64);
        if (g > 1) {
            num = num / static_cast<long double>(g);
            den = den / static_cast<long double>(g);
        }
        if (wholePart) {
            long double w = std::trunc(num / den);
            num = num - den * w;
            if (w != 0) {
                int64_t w64 = 0;
                RoundToInt64(w, w64);
                s = std::to_string(w64) + "+";
            }
        }
    }
    s += FormatGeneral(num, 15, '.');
    s += "/";
    s += FormatGeneral(den, 15, '.');
}

int64_t Gcd64(int64_t a, int64_t b) {
    // 128-bit intermediates keep P - Q and the remainder free of overflow.
    __int128 p = a > b ? a : b;
    __int128 q = a > b ? b : a;
    while (p != 0 && p != 1 && q != 1) {
        if (q == 0) return static_cast<int64_t>(p);
        __int128 r = (p - q) % q;
        if (r == 0) return static_cast<int64_t>(q);
        p = q;
        q = r;
    }
    return 1;
}

int64_t Lcm64(int64_t a, int64_t b) {
    __int128 g = Gcd64(a, b);
    __int128 product = static_cast<__int128>(a) * b;
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<unsigned __int128>(product / g)));
}
