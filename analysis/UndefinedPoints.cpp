/*
 * Finds the single points where a formula has no value by cutting its text into parts that may
 * vanish there, then searching each part's zeros. GroupEnd, PrimaryEnd and FactorEnd scan the text
 * without parsing it, so they can find where a divisor ends. VanishingParts collects the distinct
 * divisor and argument texts. IsolatedUndefinedPoints turns each part into a formula of its own
 * and finds its zeros as intersections with the constant zero. It keeps only the zeros, or their
 * neighbouring numbers, at which F gives no value.
 */
#include "analysis/UndefinedPoints.h"

#include "expr/TreeParser.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace {

bool NameChar(char C) {
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_';
}

// The end of the bracketed group opening at Text[I] (one past its ")"), or the text's end.
size_t GroupEnd(const std::string& Text, size_t I) {
    // Depth counts open brackets, and the group ends at the ")" that brings it back to zero, so
    // nested groups are skipped: in "(a(b))c" from 0 the result is 6. An unclosed group runs to
    // the text's end.
    int depth = 0;
    for (; I < Text.size(); ++I) {
        if (Text[I] == '(') ++depth;
        if (Text[I] == ')' && --depth == 0) return I + 1;
    }
    return Text.size();
}

// The end of the operand starting at Text[I]: a number, a name, a call or a bracketed group.
size_t PrimaryEnd(const std::string& Text, size_t I) {
    if (I >= Text.size()) return I;
    if (Text[I] == '(') return GroupEnd(Text, I);
    if (std::isdigit(static_cast<unsigned char>(Text[I])) || Text[I] == '.') {
        while (I < Text.size() &&
               (std::isdigit(static_cast<unsigned char>(Text[I])) || Text[I] == '.'))
            ++I;
        // An exponent: E, a sign perhaps, digits.
        if (I < Text.size() && (Text[I] == 'E' || Text[I] == 'e')) {
            // The exponent is taken only when digits follow, so "1e-3" ends at 4, while "2ex" ends
            // after the 2.
            size_t j = I + 1;
            if (j < Text.size() && (Text[j] == '+' || Text[j] == '-')) ++j;
            if (j < Text.size() && std::isdigit(static_cast<unsigned char>(Text[j]))) {
                while (j < Text.size() && std::isdigit(static_cast<unsigned char>(Text[j])))
                    ++j;
                I = j;
            }
        }
        return I;
    }
    // A name followed by "(" is a call and runs through its closing bracket: "sin(x)+1" from 0
    // ends at 6.
    while (I < Text.size() && NameChar(Text[I]))
        ++I;
    if (I < Text.size() && Text[I] == '(') return GroupEnd(Text, I);
    return I;
}

// The end of the factor starting at Text[I]: signs, an operand, and powers of it.
size_t FactorEnd(const std::string& Text, size_t I) {
    // Signs are skipped before the operand and after each "^", so in "1/x^-2*y" the divisor is
    // "x^-2" and stops at "*".
    while (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
        ++I;
    I = PrimaryEnd(Text, I);
    while (I < Text.size() && Text[I] == '^') {
        ++I;
        while (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
            ++I;
        I = PrimaryEnd(Text, I);
    }
    return I;
}

} // namespace

std::vector<std::string> VanishingParts(const std::string& Text) {
    std::vector<std::string> parts;
    // Empty texts and repeats are dropped, and parts keep the order in which they were first seen.
    const auto add = [&](std::string part) {
        if (!part.empty() && std::find(parts.begin(), parts.end(), part) == parts.end())
            parts.push_back(std::move(part));
    };
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '/') {
            // Only the factor right after "/" is taken: "a/b*c" gives "b", not "b*c".
            add(Text.substr(i + 1, FactorEnd(Text, i + 1) - (i + 1)));
        } else if (Text[i] == '(' && i > 0 && NameChar(Text[i - 1])) {
            // A call: its arguments, split at the separators of its own level.
            const size_t end = GroupEnd(Text, i);
            int depth = 0;
            size_t from = i + 1;
            // The scan stops before the call's closing bracket, and separators count only at depth
            // zero. The outer loop later reaches nested calls too: "f(a,g(b))" gives "a", "g(b)"
            // and then "b".
            for (size_t j = i + 1; j + 1 < end; ++j) {
                if (Text[j] == '(') ++depth;
                if (Text[j] == ')') --depth;
                if (depth == 0 && (Text[j] == ',' || Text[j] == ';')) {
                    add(Text.substr(from, j - from));
                    from = j + 1;
                }
            }
            if (end > from + 1) add(Text.substr(from, end - 1 - from));
        }
    }
    return parts;
}

std::vector<long double> IsolatedUndefinedPoints(const std::string& Formula,
                                                 const TParameterValues& Parameters,
                                                 const TRealFunction& F, long double A,
                                                 long double B, const TScanSettings& Settings) {
    std::vector<long double> points;
    for (const std::string& part : VanishingParts(CleanText(Formula))) {
        std::unique_ptr<TFormulaFunction> p;
        try {
            // Parsing can fail on a piece the text scan cut wrongly; that part is skipped.
            p = std::make_unique<TFormulaFunction>(part, Parameters, TFormulaText::Prepared);
        } catch (const Exception&) {
            continue; // not a formula of its own (a piece the simple reading cut wrongly)
        }
        // These lambdas hold p by reference and are used only within this pass of the loop, while
        // p lives.
        const TRealFunction value = [&](long double x) { return p->Value(x); };
        TRealFunction slope;
        if (p->HasDerivative()) slope = [&](long double x) { return p->Slope(x); };
        const TRealFunction zero = [](long double) { return std::optional<long double>(0); };
        const TAnalysis zeros = AnalyseIntersections(
            value, slope, zero, slope ? zero : TRealFunction(), A, B, Settings);
        // A zero found on the part may sit one number beside the point where F fails, so both
        // neighbours are tried too. Only points strictly inside (A, B) are kept.
        for (const TSpecialPoint& z : zeros.Points)
            for (const long double x :
                 {z.X, std::nextafter(z.X, -HUGE_VALL), std::nextafter(z.X, HUGE_VALL)})
                if (x > A && x < B && !F(x)) points.push_back(x);
    }
    // Different parts, such as a divisor and a function argument, can share a zero, so points are
    // sorted and repeats are removed.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}
