/*
 * Computes derivatives of formula text by recursive rewriting. DiffSum splits a sum into signed
 * terms, DiffTerm picks a rule for each term, and DiffOperator, DiffByExponent and DiffCall write
 * the product, quotient, power and function rules as new text, each tidied by CleanUpText. The
 * rules add their input and output to a shared work count and run under a depth guard, so
 * oversized work ends in ETooComplex. InternalDerivative prepares one text, builds a bracket index
 * for the scans to reuse, and turns each exception into a typed failure. Orders repeats that step
 * for higher orders and stops early on "0" or on a repeated text.
 */
#include "deriv/Derivative.h"

#include "deriv/CleanUp.h"
#include "deriv/DerivLimits.h"
#include "deriv/DisplayForm.h"
#include "deriv/ExprRewrite.h"
#include "deriv/FunctionNames.h"
#include "deriv/OrderHistory.h"
#include "expr/ExprText.h"
#include "expr/TopLevelScan.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

// Shared by the exception raised for ABS and by Fail, so both give the same reason.
const char* const AbsoluteValueMessage =
    "Не могу дифференцировать функцию содержащую абсолютную величину";

namespace {

// Raised by the rule for ABS.
class EAbsoluteValue : public Exception {
public:
    EAbsoluteValue() : Exception(AbsoluteValueMessage) {}
};

} // namespace

// The bracket pairs of one text, so that the scans of its parts jump over a bracket group at
// once instead of reading it again at every level of the rules.
class TBracketIndex {
public:
    // Pairs the brackets with a stack in one pass; a `)` with no open `(` keeps -1, so a lookup
    // for it falls back to the scan.
    explicit TBracketIndex(std::string_view text)
        : Begin(text.data()), Size(text.size()), OpeningOf(text.size(), -1) {
        std::vector<int> open;
        for (size_t i = 0; i < Size; ++i) {
            if (text[i] == '(') {
                open.push_back(static_cast<int>(i));
            } else if (text[i] == ')' && !open.empty()) {
                OpeningOf[i] = open.back();
                open.pop_back();
            }
        }
    }

    // FindOpeningBracket(view, p), read from the pairs when the view lies in the indexed text
    // and p holds a `)` with its `(`. A backward scan from a `)` meets its own `(` first (what
    // lies between is balanced), or finds nothing when that `(` lies before the view.
    int Opening(std::string_view view, int p) const {
        // The view is recognised as part of the indexed text by its address: the scans pass
        // substrings of that one text, while texts built by the rules lie elsewhere and take the
        // plain scan.
        const auto at = reinterpret_cast<uintptr_t>(view.data());
        const auto begin = reinterpret_cast<uintptr_t>(Begin);
        if (at < begin || at - begin + view.size() > Size || p < 1 ||
            p > static_cast<int>(view.size()))
            return FindOpeningBracket(view, p);
        const size_t offset = at - begin;
        const int m = OpeningOf[offset + static_cast<size_t>(p) - 1];
        if (m < 0) return FindOpeningBracket(view, p);
        // Positions in the view are 1-based. Example: text "(A)+B", view the whole text, p=3:
        // OpeningOf[2] is 0 and the offset is 0, giving 0-0+1=1. When the `(` lies before the
        // view's start, 0 stands for not found.
        return m >= static_cast<int>(offset) ? m - static_cast<int>(offset) + 1 : 0;
    }

private:
    const char* Begin;
    size_t Size;
    std::vector<int> OpeningOf; // for each `)`, the position of its `(`; -1 elsewhere
};

namespace {

// FindOpeningBracket through the index when there is one.
int Opening(const TBracketIndex* index, std::string_view text, int p) {
    // Without an index, that is outside InternalDerivative, every lookup scans.
    return index != nullptr ? index->Opening(text, p) : FindOpeningBracket(text, p);
}

// The bracket jump of the scans through the index.
struct TIndexedOpening {
    const TBracketIndex* Index;
    int operator()(std::string_view text, int p) const { return Opening(Index, text, p); }
};

int SumSplit(const TBracketIndex* index, std::string_view text, int last) {
    return ScanSumSplit(text, last, TIndexedOpening{index});
}

int ProductSplit(const TBracketIndex* index, std::string_view text) {
    return ScanProductSplit(text, TIndexedOpening{index});
}

// Clamps the 1-based inclusive range to the text; a range that ends before it starts gives an
// empty view. Example: Range("ABC", 2, 9) is "BC".
std::string_view Range(std::string_view text, int from, int to) {
    if (from < 1) from = 1;
    if (to > static_cast<int>(text.size())) to = static_cast<int>(text.size());
    if (to < from) return {};
    return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

bool IsEnclosed(const TBracketIndex* index, std::string_view text) {
    const int n = static_cast<int>(text.size());
    // A text counts as enclosed only if its last `)` closes its first `(`: "(A)*(B)" starts and
    // ends with brackets, but its last `)` opens at 5, so it is not enclosed.
    return n >= 2 && text.front() == '(' && text.back() == ')' && Opening(index, text, n) == 1;
}

// The text inside all bracket pairs that enclose the whole of it.
std::string Inside(std::string_view text) {
    std::string t(text);
    if (ReduceOuterBrackets(t)) StripOuterPair(t);
    return t;
}

// The text inside all bracket pairs that enclose the whole of the enclosed text t, as a view
// into t (what Inside gives, without a copy).
std::string_view InsideEnclosed(const TBracketIndex* index, std::string_view t) {
    // Precondition: t is enclosed. Each pass strips one pair, so "((A))" gives "A".
    do
        t = t.substr(1, t.size() - 2);
    while (IsEnclosed(index, t));
    return t;
}

void Append(std::string& text, std::string_view piece) {
    text.append(piece.data(), piece.size());
}

bool HasSum(std::string_view text) {
    // True when a top-level sign splits the text into terms.
    return FindSumSplit(text, static_cast<int>(text.size())) != 0;
}

// Appends BracketIfSum(piece) without a temporary.
void AppendBracketIfSum(std::string& text, std::string_view piece) {
    // Brackets keep a sum intact where it becomes a factor: "A+B" written after `*` becomes
    // "(A+B)".
    if (HasSum(piece)) {
        text += '(';
        Append(text, piece);
        text += ')';
    } else {
        Append(text, piece);
    }
}

// The two arguments a and b of a call NAME(a;b), from the call without its name.
std::pair<std::string, std::string> Arguments(std::string_view call) {
    // p is the position of the `;` in the unbracketed inside: for "(A;B)" the inside is "A;B" and
    // p=2, which gives "A" and "B".
    const std::string inside = Inside(call);
    const int p = FindParamSeparator(inside);
    return {CopyRange(inside, 1, p - 1), CopyRange(inside, p + 1, static_cast<int>(inside.size()))};
}

// The number exponent of INTPOWER as a power's exponent: truncated toward zero, bracketed when
// negative.
std::string TruncatedExponent(const std::string& exponent) {
    long double value = 0;
    ReadNumber(exponent, value);
    if (!std::isfinite(value)) throw EOverflow();
    // A non-finite value is refused with EOverflow first. Example: "-2.7" truncates to -2 and
    // gives "(-2)"; "0.5" truncates to 0, and writing 0.0 when the whole part is zero keeps a
    // negative zero from showing.
    const long double whole = std::trunc(value);
    const std::string number = FormatGeneral(whole == 0 ? 0.0L : whole, 18, '.');
    return whole < 0 ? "(" + number + ")" : number;
}

// The outer derivative `written` times the inner derivative.
std::string ChainRule(std::string written, const std::string& inner) {
    // A constant inner part makes the whole derivative "0", and an inner derivative 1 leaves the
    // outer one unmultiplied; otherwise `*inner` is appended, bracketed if it is a sum.
    if (inner == "0") return "0";
    if (inner == "1") return written;
    written.reserve(written.size() + inner.size() + 3);
    written += '*';
    AppendBracketIfSum(written, inner);
    return written;
}

} // namespace

void TDerivative::Spend(size_t characters) {
    // Each call adds 16 on top of its characters, so even empty pieces use up the limit; the
    // default kind of ETooComplex is cxTooLarge.
    Work += characters + 16;
    if (Work > WorkLimit) throw ETooComplex();
}

std::string TDerivative::DiffSum(std::string_view s) {
    Spend(s.size());
    // The derivatives of the terms, rightmost first, each with the sign before it ('\0' for
    // the first term without one) and whether it needs brackets.
    struct Piece {
        char Sign;
        bool Bracketed;
        std::string Text;
    };
    std::vector<Piece> pieces;
    size_t length = 0;
    // Terms are found from the right end: SumSplit gives the position of the sign before the last
    // term up to a, or 0 when none is left. Example: "X+Y-2" splits first at the `-` (position 4)
    // with term "2", then at the `+` (position 2) with term "Y", then gives 0, leaving "X" as the
    // unsigned first term.
    int a = static_cast<int>(s.size());
    int b = SumSplit(Brackets, s, a);
    while (b > 0) {
        std::string d = DiffTerm(Range(s, b + 1, a));
        const bool bracketed = HasSum(d);
        length += 1 + d.size() + (bracketed ? 2 : 0);
        // The length is summed before anything is joined, so an oversized sum fails early, and the
        // sum is the exact size reserved below.
        if (length > MaxTextLength) throw ETooComplex();
        pieces.push_back({s[static_cast<size_t>(b - 1)], bracketed, std::move(d)});
        a = b - 1;
        b = SumSplit(Brackets, s, a);
    }
    // When the text starts with a sign, that sign belongs to the first term, which the loop has
    // already taken; only an unsigned start is left to do here.
    if (s.empty() || (s[0] != '+' && s[0] != '-')) {
        std::string d = DiffTerm(Range(s, 1, a));
        const bool bracketed = HasSum(d);
        length += d.size() + (bracketed ? 2 : 0);
        pieces.push_back({'\0', bracketed, std::move(d)});
    }
    std::string out;
    // A lone unsigned term that needs no brackets is moved out as it is, with no joining.
    if (pieces.size() == 1 && pieces[0].Sign == '\0' && !pieces[0].Bracketed) {
        out = std::move(pieces[0].Text); // one term: its derivative as it is
        CleanUpText(out);
        return out;
    }
    out.reserve(length);
    // The terms were collected rightmost first, so reading them in reverse restores their order.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (piece->Sign != '\0') out += piece->Sign;
        if (piece->Bracketed) out += '(';
        out += piece->Text;
        if (piece->Bracketed) out += ')';
    }
    CleanUpText(out);
    return out;
}

std::string TDerivative::DiffTerm(std::string_view t) {
    // The guard counts this level against MaxRecursionDepth; every rule recurses through DiffTerm,
    // so each level of nesting passes here.
    TDepthGuard guard(Depth);
    Spend(t.size());
    std::string result;
    int index = 0;
    // The order of the checks matters: a term wrapped whole in brackets is a sum of its own, a
    // call is tried before the number and variable tests, and only what is left is split at an
    // operator. A rest with no operator and no `(` after a name, such as another identifier Y, has
    // derivative "0".
    if (IsEnclosed(Brackets, t)) {
        result = DiffSum(InsideEnclosed(Brackets, t));
    } else if (FindFunctionCall(t, index)) {
        result = DiffCall(t, index);
    } else if (IsNumber(t)) {
        result = "0";
    } else if (t == VarName) {
        result = "1";
    } else {
        // p is the 1-based position of the operator that splits t, and the parts on either side go
        // to DiffOperator. Example: "2*X" splits at 2 into "2" and "X".
        const int p = ProductSplit(Brackets, t);
        if (p > 0)
            result = DiffOperator(Range(t, 1, p - 1), Range(t, p + 1, static_cast<int>(t.size())),
                                  t[static_cast<size_t>(p - 1)]);
        else if (const size_t open = t.find('('); open != std::string_view::npos && open > 0)
            // A name called with an argument that the rules do not know: its derivative is
            // not 0, it is unknown.
            throw Exception("Производная функции " + std::string(t.substr(0, open)) +
                            " не известна программе");
        else
            result = "0";
    }
    // The result is checked, tidied and only then charged, so a long output counts toward the work
    // as much as a long input does.
    if (result.size() > MaxTextLength) throw ETooComplex();
    CleanUpText(result);
    Spend(result.size());
    return result;
}

std::string TDerivative::DiffOperator(std::string_view left, std::string_view right, char op) {
    const std::string d1 = DiffTerm(left);
    std::string text;
    // A '+' that would stand first is dropped; the text is put together in one buffer.
    bool plusDropped = false;
    // Product: d1*right, then +left*d2, skipping factors 1 and parts whose derivative is 0.
    // Example: "2*X" has d1 "0", so nothing is written, and d2 "1", so the `+` is dropped and the
    // text is "2". Quotient: the same with `-`, bracketed and divided by right^2. Example: "1/X"
    // gives "(-1)/X^2".
    if (op == '*' || op == '/') {
        const std::string d2 = DiffTerm(right);
        const bool quotient = op == '/';
        const bool second = d2 != "0";
        text.reserve(d1.size() + d2.size() + 2 * (left.size() + right.size()) + 16);
        if (quotient && second) text += '(';
        if (d1 == "1") {
            Append(text, right);
        } else if (d1 != "0") {
            AppendBracketIfSum(text, d1);
            text += '*';
            Append(text, right);
        }
        if (second) {
            // With nothing written before it, the `+` is left out, and plusDropped stops the final
            // step from removing a leading `+` that belongs to left itself.
            if (!quotient && text.empty())
                plusDropped = true;
            else
                text += quotient ? '-' : '+';
            Append(text, left);
            if (d2 != "1") {
                text += '*';
                AppendBracketIfSum(text, d2);
            }
            if (quotient) text += ')';
        }
        if (quotient && !text.empty()) {
            text += '/';
            Append(text, right);
            text += "^2";
        }
    } else {
        // Power: right*left^(right-1)*d1, plus the exponent's part from DiffByExponent. Example:
        // for "X^3", d1 is "1" and ExponentMinusOne("3") is "^2", giving "3*X^2"; the exponent 3
        // has derivative 0, so nothing is added.
        if (d1 != "0") {
            Append(text, right);
            text += '*';
            Append(text, left);
            text += ExponentMinusOne(right);
            if (d1 != "1") {
                text += '*';
                AppendBracketIfSum(text, d1);
            }
        }
        const std::string d3 = DiffByExponent(left, right);
        if (d3 != "0") {
            if (text.empty())
                plusDropped = true;
            else
                text += '+';
            text += d3;
        }
    }
    if (text.empty()) return "0";
    if (!plusDropped && text[0] == '+') text.erase(0, 1);
    return text;
}

std::string TDerivative::ExponentMinusOne(std::string_view exponent) {
    // Example: "3" gives "^2"; "2" gives "", so X^2 becomes 2*X; "(0.5)" reads as 0.5 and gives
    // "^(-0.5)". An exponent that is not a number, such as N, gives "^(N-1)". Numbers are written
    // with 15 significant digits, and negative ones are bracketed.
    const std::string e = Inside(exponent);
    long double value = 0;
    if (!ReadNumber(e, value)) return "^(" + e + "-1)";
    const long double v = value - 1;
    if (!std::isfinite(v)) throw EOverflow();
    if (v == 1) return "";
    const std::string number = FormatGeneral(v, 15, '.');
    if (v < 0) return "^(" + number + ")";
    return "^" + number;
}

std::string TDerivative::DiffByExponent(std::string_view base, std::string_view exponent) {
    // The exponent's part of a power's derivative: base^exponent*Ln(base)*exponent'. A constant
    // exponent returns "0" at once, a derivative 1 adds no factor, and base E needs no Ln.
    // Example: "2^X" gives "2^X*Ln(2)".
    std::string d = BracketIfSum(DiffTerm(exponent));
    if (d == "0") return "0";
    d = d == "1" ? std::string() : "*" + d;
    std::string b(base);
    if (b != "E") {
        // A base that still sits in one bracket pair after the reduction lends those brackets to
        // Ln; otherwise a pair is added.
        const bool enclosed = ReduceOuterBrackets(b);
        d = "*Ln" + (enclosed ? b : "(" + b + ")") + d;
    }
    std::string result = b;
    result += '^';
    Append(result, exponent);
    result += d;
    return result;
}

std::string TDerivative::DiffCall(std::string_view text, int index) {
    // u is the call without its name: for "SIN(X^2)", u is "(X^2)". The shared tail drops u's
    // outer brackets to take the inner derivative.
    const std::string_view u =
        text.substr(std::strlen(FunctionNames[static_cast<size_t>(index)].Name));
    const std::string us(u);
    std::string written;
    switch (index) {
    // Sqrt and Sqr go through the power rule with exponents 0.5 and 2, and an empty result becomes
    // "0".
    case fnSqrt: {
        std::string d = DiffOperator(u, "(0.5)", '^');
        return d.empty() ? "0" : d;
    }
    case fnSqr: {
        std::string d = DiffOperator(u, "2", '^');
        return d.empty() ? "0" : d;
    }
    // Log(a;b) is differentiated as LN(b)/LN(a) by the quotient rule.
    case fnLog: {
        const auto [a, b] = Arguments(u);
        std::string d = DiffOperator("LN(" + b + ")", "LN(" + a + ")", '/');
        return d.empty() ? "0" : d;
    }
    case fnPower: {
        const auto [a, b] = Arguments(u);
        // BracketIfCompound keeps each argument a single operand of `^`.
        std::string d = DiffOperator(BracketIfCompound(a), BracketIfCompound(b), '^');
        return d.empty() ? "0" : d;
    }
    case fnIntPower: {
        // u^n with n truncated toward zero as the evaluator does: a number n is truncated here.
        // Otherwise n is constant between the jumps of its truncation, and the derivative is
        // trunc(n)*u^(trunc(n)-1)*u', written with calls the evaluator knows: trunc(n) is
        // Log2(IntPower(2;n)), and u^(trunc(n)-1) is IntPower(u;n-1) wherever trunc(n) is not 0.
        const auto [a, b] = Arguments(u);
        long double exponent = 0;
        // Example: IntPower(X;3.9) is differentiated as X^3.
        if (ReadNumber(b, exponent)) {
            std::string d = DiffOperator(BracketIfCompound(a), TruncatedExponent(b), '^');
            return d.empty() ? "0" : d;
        }
        return ChainRule("Log2(IntPower(2;" + b + "))*IntPower(" + a + ";" + b + "-1)", DiffSum(a));
    }
    case fnAbs:
        throw EAbsoluteValue();
    case fnCos:
        // The remaining functions write the outer derivative at u, and the shared tail multiplies
        // it by u's derivative. Example: SIN(X^2) writes "Cos(X^2)", and the inner "2*X" makes
        // "Cos(X^2)*2*X".
        written = "(-Sin" + us + ")";
        break;
    case fnSin:
        written = "Cos" + us;
        break;
    case fnCtg:
        written = "(-1)/(Sin" + us + ")^2";
        break;
    case fnTg:
        written = "1/(Cos" + us + ")^2";
        break;
    case fnLg:
        written = "Lg(e)*1/" + us;
        break;
    case fnLn:
        written = "1/" + us;
        break;
    case fnArcSin:
        written = "1/Sqrt(1-Sqr" + us + ")";
        break;
    case fnArcCos:
        written = "(-1)/Sqrt(1-Sqr" + us + ")";
        break;
    case fnArcTg:
        written = "1/(1+Sqr" + us + ")";
        break;
    case fnArcCtg:
        written = "(-1)/(1+Sqr" + us + ")";
        break;
    case fnSinh:
        written = "Cosh" + us;
        break;
    case fnCosh:
        written = "Sinh" + us;
        break;
    case fnLog2:
        written = "1/(" + us + "*Ln(2))";
        break;
    default:
        return "0";
    }
    return ChainRule(std::move(written), DiffSum(Range(u, 2, static_cast<int>(u.size()) - 1)));
}

void TDerivative::CleanUp(std::string& text) {
    CleanUpText(text);
}

std::string TDerivative::ToDisplayForm(std::string_view text) {
    return ::ToDisplayForm(text);
}

std::string TDerivative::ReplaceIdentifier(std::string_view text, std::string_view oldName,
                                           std::string_view newName) {
    return ::ReplaceIdentifier(text, oldName, newName);
}

TDeriveResult TDerivative::Fail(TDeriveFailure failure, std::string reason) {
    // Some kinds have a fixed reason, and some fall back to a default when none is given. The
    // failure is stored for LastFailure and LastFailureText and returned, and Fail(dfNone) clears
    // both, which each entry does first.
    switch (failure) {
    case dfNone:
        break;
    case dfAbsoluteValue:
        reason = AbsoluteValueMessage;
        break;
    case dfTooLarge:
        reason = "Производная слишком велика: её текст или работа над ней превысили предел";
        break;
    case dfTooDeep:
        reason = "Формула вложена слишком глубоко: больше " + std::to_string(MaxNestingDepth) +
                 " уровней скобок или " + std::to_string(MaxRecursionDepth) +
                 " уровней правил дифференцирования";
        break;
    case dfOutOfMemory:
        reason = "Не хватило памяти для производной";
        break;
    case dfOther:
        if (reason.empty()) reason = "Производная не может быть образована";
        break;
    case dfNotBuilt:
        if (reason.empty()) reason = "Формула не строится";
        break;
    }
    Failure = failure;
    FailureText = reason;
    TDeriveResult result;
    result.Failure = failure;
    result.Reason = std::move(reason);
    return result;
}

TDeriveResult TDerivative::InternalDerivative(std::string_view text) {
    // The input is brought to upper case with no spaces, as the rules expect.
    std::string t = RemoveSpaces(UpperAscii(text));
    try {
        // The length and nesting checks run before any recursion, so a text too deep for the stack
        // is refused up front.
        if (t.size() > MaxTextLength) return Fail(dfTooLarge);
        switch (CheckNesting(t)) {
        case nsSound:
            break;
        case nsTooDeep:
            return Fail(dfTooDeep);
        case nsUnsound:
            return Fail(dfOther, "Неправильная скобочная структура");
        }
        Depth = 0;
        // The index holds addresses inside t, so Brackets is cleared on both exits before t is
        // overwritten or goes away; otherwise later lookups would read a freed buffer.
        const TBracketIndex brackets(t);
        Brackets = &brackets;
        try {
            t = DiffSum(t);
        } catch (...) {
            Brackets = nullptr;
            throw;
        }
        Brackets = nullptr;
    } catch (const ETooComplex& error) {
        return Fail(error.Kind == cxTooDeep ? dfTooDeep : dfTooLarge);
    } catch (const EAbsoluteValue&) {
        return Fail(dfAbsoluteValue);
    } catch (const Exception& error) {
        return Fail(dfOther, error.Message);
    } catch (const std::bad_alloc&) {
        return Fail(dfOutOfMemory);
    } catch (const std::exception&) {
        return Fail(dfOther);
    }
    // The simplification shares the call's limit. Only its size errors become failures, and other
    // exceptions pass to the caller. Its work is added afterwards, so the rules and the
    // simplification together must stay within WorkLimit. The text is upper-cased again because
    // the rule templates write names in mixed case.
    if (UseSimplify) {
        try {
            Simplifier.WorkLimit = WorkLimit;
            t = Simplifier.SimplifySum(UpperAscii(t), false);
        } catch (const ETooComplex& error) {
            return Fail(error.Kind == cxTooDeep ? dfTooDeep : dfTooLarge);
        }
        Work += Simplifier.Work();
        if (Work > WorkLimit) return Fail(dfTooLarge);
    }
    return {std::move(t)};
}

TDeriveResult TDerivative::DifferentiateInternal(std::string_view text) {
    // Clearing first means a success leaves no earlier reason, and an all-space text gives an
    // empty result with no failure.
    Fail(dfNone);
    if (RemoveSpaces(text).empty()) return {};
    // Work restarts here for each first derivative. InternalDerivative never resets it, which lets
    // Orders count all orders together.
    Work = 0;
    return InternalDerivative(text);
}

TDeriveResult TDerivative::FirstOrder(std::string_view text) {
    TDeriveResult result = DifferentiateInternal(text);
    // Only a successful, non-empty internal text is turned into display form.
    if (!result.Failed() && !result.Text.empty()) result.Text = ToDisplayForm(result.Text);
    return result;
}

TDeriveResult TDerivative::Orders(std::string_view text, int order) {
    Fail(dfNone);
    if (order < 1) order = 1;
    std::string current = RemoveSpaces(UpperAscii(text));
    if (current.empty()) return {};
    // Work is reset once for all orders, and each order first pays OrderOverhead, so even a short
    // text that keeps changing reaches the limit. With the default 2^26 and 4096 per order, at
    // most 16384 orders run.
    Work = 0;
    TOrderHistory history;
    // Order 0 is the input itself, so a derivative that returns to the input is recognised as
    // well.
    history.Record(current, 0);
    for (int k = 1; k <= order; ++k) {
        TDeriveResult next;
        try {
            Spend(OrderOverhead);
            next = InternalDerivative(current);
        } catch (const ETooComplex&) {
            return Fail(dfTooLarge); // the work of all orders together ran out
        }
        if (next.Failed()) return next;
        if (next.Text == "0") return {ToDisplayForm(next.Text)}; // every higher order is 0 too
        const int earlier = history.Record(next.Text, k);
        // Example: if order 4 repeats order 0 and order 10 is asked for, the period is 4 and the
        // target is 0+(10-4)%4=2, whose text is already recorded.
        if (earlier >= 0) {
            // Order k repeats order `earlier`: the orders go round with period k - earlier.
            const int period = k - earlier;
            const int target = earlier + (order - k) % period;
            return {ToDisplayForm(history.Text(target))};
        }
        current = std::move(next.Text);
    }
    // The loop ended without a repeat, so current is the requested order.
    return {ToDisplayForm(current)};
}

TDeriveResult TDerivative::Differentiate(std::string_view text, int order) {
    // Orders also raises an order below 1 to 1, so an order of 0 gives the first derivative on
    // either path.
    return order <= 1 ? FirstOrder(text) : Orders(text, order);
}

std::string TDerivative::DeriveInternal(std::string_view text) {
    // This and the other string entries map a failure to DerivativeErrorMarker through ShownText,
    // while LastFailure keeps the reason.
    return ShownText(DifferentiateInternal(text));
}

std::string TDerivative::Derive(std::string_view text) {
    return ShownText(FirstOrder(text));
}

std::string TDerivative::DeriveOrder(std::string_view text, int order) {
    return ShownText(Orders(text, order));
}

std::string TDerivative::FirstDerivative() {
    return Derive(SourceFormula);
}

std::string TDerivative::Tangent() {
    return TangentText(SourceFormula);
}

namespace {

// F0+D0*(X-X0) for the formula `text` and the derivative d0 in display form.
std::string TangentThrough(std::string_view text, const std::string& varName,
                           const std::string& derivative) {
    // F0 is the formula with the variable renamed to X0, and D0 is the derivative renamed the same
    // way. Example: X^2 with derivative 2*X gives X0^2 and 2*X0, so the line is X0^2+2*X0*(X-X0)
    // in display form. A derivative with a top-level sum is bracketed so the product covers all of
    // it.
    const std::string x0 = varName + "0";
    const std::string f0 = ToDisplayForm(ReplaceIdentifier(UpperAscii(text), varName, x0));
    const std::string d0 = ReplaceIdentifier(derivative, varName, x0);
    return f0 + "+" + BracketIfSum(d0) + "*(" + varName + "-" + varName + "0)";
}

} // namespace

std::string TDerivative::TangentText(std::string_view text) {
    Fail(dfNone);
    if (text.empty()) return std::string();
    return TangentThrough(text, VarName, Derive(text));
}

TDeriveResult TDerivative::TangentLine(std::string_view text) {
    Fail(dfNone);
    if (text.empty()) return {};
    TDeriveResult derivative = FirstOrder(text);
    if (derivative.Failed()) return derivative;
    return {TangentThrough(text, VarName, derivative.Text)};
}
