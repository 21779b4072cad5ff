/*
 * Simplifies one product term. ParseProduct splits the text at top-level `*`, `/` and `^` into a
 * numerator and a denominator half, each with a numeric coefficient and lists of names, calls,
 * bracket groups and powers. MergeFactors then regroups equal factors of both halves into one
 * power each, FoldPowers evaluates numeric powers and unpacks exponents of 1, and BuildText writes
 * coefficient and letters back as text; Simplify runs these in this order. The term's sign lives
 * in Negative, not in the text. Inner sums, call arguments and exponents go back to the owning
 * TSumSimplifier through SimplifySum.
 */
#include "deriv/MonomSimplify.h"

#include "deriv/ExprRewrite.h"
#include "deriv/FunctionNames.h"
#include "deriv/RealPower.h"
#include "deriv/SumSimplifier.h"
#include "expr/ExprText.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <cmath>
#include <vector>

namespace {

std::string_view Prefix(std::string_view text, int p) {
    return text.substr(0, p > 0 ? static_cast<size_t>(p) : 0);
}

// Joins the pieces, last first, with the separator between them.
std::string JoinBackwards(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string result;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (piece != pieces.rbegin()) result += separator;
        result += *piece;
    }
    return result;
}

// A number, possibly in one enclosing bracket pair.
bool ReadBracketedNumber(std::string_view text, long double& value) {
    // A number holds no brackets, so when the inside of a first `(` and a last `)` reads as a
    // number, that pair encloses the text: no scan for the matching bracket is needed.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        return ReadNumber(text.substr(1, text.size() - 2), value);
    return ReadNumber(text, value);
}

// A whole number, possibly in brackets: the exponents by which a power of a power may be
// multiplied out without changing its value for a negative base.
bool IsWholeNumber(std::string_view text) {
    // Every enclosing pair is peeled, so ((2)) counts as whole; 2.5 and texts that are no number
    // do not.
    while (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        text = text.substr(1, text.size() - 2);
    long double value = 0;
    return ReadNumber(text, value) && std::isfinite(value) && std::trunc(value) == value;
}

void CheckValue(long double value) {
    if (std::isnan(value)) throw EInvalidOp();
    if (std::isinf(value)) throw EOverflow();
}

// The kinds of the records MergeFactors collects.
enum TMergeKind : int { mkName, mkCall, mkBracket, mkPower };

// Half is the index into Halves the factor came from; Exponent is used only for mkPower records
// and holds the power's exponent text.
struct TFactorRecord {
    int Half;
    TMergeKind Kind;
    std::string Exponent; // for a power
};

} // namespace

TMonomSimplify::TMonomSimplify(TSumSimplifier& simplifier, bool negative, bool wholePart)
    : Negative(negative), WholePart(wholePart), Simplifier(simplifier) {}

std::unique_ptr<TMonomSimplify> SimplifyTerm(TSumSimplifier& simplifier, std::string_view term,
                                             bool negative, bool wholePart) {
    auto m = std::make_unique<TMonomSimplify>(simplifier, negative, wholePart);
    m->Simplify(std::string(term));
    return m;
}

// MergeFactors needs every factor of both halves already parsed. FoldPowers works on the powers
// MergeFactors leaves. BuildText reads the final coefficients and lists.
void TMonomSimplify::Simplify(std::string text) {
    ParseProduct(std::move(text), Numerator);
    MergeFactors();
    FoldPowers();
    BuildText(true);
}

void TMonomSimplify::ParseProduct(std::string text, int half) {
    if (text.empty()) RaiseUnrecognisedFactor("");
    // The length of every text parsed, nested ones included, is passed to the simplifier's Spend.
    Simplifier.Spend(text.size());
    int p = 0;
    do {
        char op = '\0';
        p = FindLastMulOp(text, op);
        const bool powerChain = op == '^';
        // For a power chain the walk skips every `^` to reach the `*` or `/` in front of the whole
        // chain. For 2*X/Y^3 the last operator is the `^` at 6; the search in 2*X/Y finds the `/`
        // at 4, so Y^3 goes whole to AddPower, in the other half. Then X (a name) and 2 (a number)
        // follow.
        while (op == '^' && p > 0)
            p = FindLastMulOp(Prefix(text, p - 1), op);
        std::string factor = CopyRange(text, p + 1, static_cast<int>(text.size()));
        const char before = p > 0 ? text[static_cast<size_t>(p - 1)] : '*';
        // Only the operator directly in front of a factor counts. A `/` swaps the two halves
        // (indices 0 and 1), so A/B/C puts both B and C in the denominator.
        const int h = before == '/' ? 1 - half : half;
        if (powerChain) {
            AddPower(std::move(factor), h);
        } else {
            switch (ClassifyFactor(factor)) {
            case fkNumber:
                MulNumber(factor, h);
                break;
            case fkName:
                Halves[h].Names.Add(std::move(factor), NoPayload{});
                break;
            case fkCall:
                AddCall(factor, h);
                break;
            case fkBracket:
                AddBracket(std::move(factor), h);
                break;
            }
        }
        // The factor and its operator are cut off; the next round looks at what stands before
        // them.
        if (p > 0) text.resize(static_cast<size_t>(p - 1));
    } while (p > 0);
}

void TMonomSimplify::MultiplyCoef(int half, long double factor) {
    long double product = Halves[half].Coef * factor;
    // The product is checked before it is stored, so a NaN or an infinite product leaves the
    // coefficient as it was.
    CheckValue(product);
    Halves[half].Coef = product;
}

void TMonomSimplify::MulNumber(std::string_view text, int half) {
    long double value = 0;
    // ClassifyFactor has already accepted the text as a number, so the result of ReadNumber is not
    // checked.
    ReadNumber(text, value);
    MultiplyCoef(half, value);
}

void TMonomSimplify::AbsorbLeadingSign(std::string& text) {
    if (!text.empty() && text[0] == '-') {
        Negative = !Negative;
        text.erase(0, 1);
    }
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
}

void TMonomSimplify::AddBracket(std::string text, int half) {
    std::string inner = text.substr(1, text.size() - 2);
    // Without a top-level sign past the first character, the group is just a product: for (-X*Y)
    // the minus goes to Negative and X*Y is parsed into this half.
    if (FindSumSplit(inner, static_cast<int>(inner.size())) < 2) {
        AbsorbLeadingSign(inner);
        ParseProduct(std::move(inner), half);
        return;
    }
    std::string s = Simplifier.SimplifySum(inner, WholePart);
    const int split = FindSumSplit(s, static_cast<int>(s.size()));
    // The simplified sum may have shrunk to a product (split 0) or a signed product (split 1),
    // which is parsed in place. Only a true sum stays a bracket factor.
    if (split == 0) {
        ParseProduct(std::move(s), half);
    } else if (split == 1) {
        AbsorbLeadingSign(s);
        ParseProduct(std::move(s), half);
    } else {
        Halves[half].Brackets.Add("(" + s + ")", NoPayload{});
    }
}

void TMonomSimplify::AddCall(std::string_view text, int half) {
    const size_t open = text.find('(');
    const std::string name(text.substr(0, open));
    const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    std::string argument;
    int index = 0;
    // ClassifyFactor has already found this text to be a call, so index is set to its row.
    FindFunctionCall(text, index);
    if (FunctionNames[static_cast<size_t>(index)].Arguments == 1) {
        argument = Simplifier.SimplifySum(inside, WholePart);
    } else {
        // The separator splits the inside into the two arguments by 1-based position. Each
        // argument is simplified on its own, and the call is rebuilt as its key, so equal calls
        // meet in MergeFactors.
        const int p = FindParamSeparator(inside);
        argument = Simplifier.SimplifySum(CopyRange(inside, 1, p - 1), WholePart) + ";" +
                   Simplifier.SimplifySum(CopyRange(inside, p + 1, static_cast<int>(inside.size())),
                                          WholePart);
    }
    Halves[half].Calls.Add(name + "(" + argument + ")", NoPayload{});
}

void TMonomSimplify::RefuseDeepChain(std::string_view base,
                                     const std::vector<std::string>& exponents) {
    // Each exponent that is not whole (but the leftmost) makes the chain before it a bracketed
    // base, simplified one level deeper, which reads that part of the chain again.
    size_t levels = 0;
    size_t work = 0;
    size_t prefix = base.size(); // length of the chain before the exponent looked at
    // Index 0 of exponents is the rightmost one. For X^A^B^2, exponents is [2, B, A]. At j = 2 the
    // chain is X^A (prefix 3) and B is not whole, so levels is 1 and work is 3. At j = 1 the chain
    // is X^A^B, and 2 is whole and is skipped.
    for (size_t j = exponents.size(); j-- > 1;) {
        // exponents[j - 1] stands after the chain base^...^exponents[j]
        prefix += exponents[j].size() + 1;
        if (IsWholeNumber(exponents[j - 1])) continue;
        ++levels;
        work += prefix;
    }
    // Both limits are checked before any bracketed base is built and simplified.
    if (levels > static_cast<size_t>(MaxRecursionDepth)) throw ETooComplex(cxTooDeep);
    if (work > Simplifier.WorkLimit) throw ETooComplex(cxTooLarge);
}

void TMonomSimplify::AddPower(std::string text, int half) {
    const std::string factor = text;
    // 1. The exponents from the right: base^E1^...^Ek is base^(E1*...*Ek) when E2..Ek are whole.
    std::vector<std::string> exponents; // Ek first
    char op = '\0';
    // The chain is taken apart from the right, so exponents ends up rightmost first and text keeps
    // the base.
    int p = FindLastMulOp(text, op);
    while (p > 0) {
        exponents.push_back(CopyRange(text, p + 1, static_cast<int>(text.size())));
        if (exponents.back().empty()) RaiseUnrecognisedFactor(factor);
        text.resize(static_cast<size_t>(p - 1));
        p = FindLastMulOp(text, op);
    }
    if (text.empty()) RaiseUnrecognisedFactor(factor);
    RefuseDeepChain(text, exponents);
    // (u^a)^b is u^(a*b) only for a whole b. Up to the rightmost exponent after the first one
    // that is not whole, the chain becomes a bracketed base.
    for (size_t i = 0; i + 1 < exponents.size(); ++i) {
        // The leftmost exponent (the last index) is never tested. For X^A^B^2 with B not whole,
        // the base becomes (X^A) and exponents keeps [2, B]: the power is (X^A)^(B*2).
        if (IsWholeNumber(exponents[i])) continue;
        std::string inner = text;
        for (size_t j = exponents.size(); j-- > i + 1;)
            inner += "^" + exponents[j];
        text = "(" + inner + ")";
        exponents.resize(i + 1);
        break;
    }
    // One less than the number of exponents joined by `*`; above zero the joined exponent is a
    // product that must be simplified.
    int count = static_cast<int>(exponents.size()) - 1;
    std::string exps = JoinBackwards(exponents, "*");

    // 2. A bracketed base is simplified; powers standing in it are lifted out when every outer
    // exponent is whole, since (u^a)^b = u^(a*b) holds for a negative u only then.
    std::string base = std::move(text);
    if (ReduceOuterBrackets(base)) {
        StripOuterPair(base);
        std::string s = BracketIfSum(Simplifier.SimplifySum(base, WholePart));
        std::vector<std::string> lifted; // the rightmost first
        std::string_view rest = s;
        bool blocked = false;
        // Trailing top-level powers of the simplified base are collected. For (X^2)^3 the base
        // simplifies to X^2, lifted is [2] and rest is X. Any `*` or `/` in the base blocks the
        // lift.
        int q = FindLastMulOp(rest, op);
        while (q > 0) {
            if (op != '^') {
                blocked = true;
                break;
            }
            lifted.push_back(std::string(rest.substr(static_cast<size_t>(q))));
            rest = Prefix(rest, q - 1);
            q = FindLastMulOp(rest, op);
        }
        bool wholeOuter = true;
        for (const std::string& e : exponents)
            wholeOuter = wholeOuter && IsWholeNumber(e);
        // A lift needs every outer exponent whole. Otherwise, or when blocked, the simplified base
        // stays in brackets; with nothing to lift it stands bare, as BracketIfSum left it.
        if (blocked || (!lifted.empty() && !wholeOuter)) {
            base = "(" + s + ")";
        } else if (!lifted.empty()) {
            base = std::string(rest);
            exps = JoinBackwards(lifted, "*") + "*" + exps;
            ++count;
        } else {
            base = std::move(s);
        }
    }

    // 3. A compound exponent is simplified; a single plain one is taken as written.
    const bool enclosed = ReduceOuterBrackets(exps);
    // After the lift in the example above, count is 1 and 2*3 is simplified to one exponent. A
    // result that still has a top-level operator is bracketed so it can stand after `^`.
    if (enclosed || count > 0) {
        if (enclosed) StripOuterPair(exps);
        exps = BracketIfSum(Simplifier.SimplifySum(exps, WholePart));
        if (FindLastMulOp(exps, op) != 0) exps = "(" + exps + ")";
    }
    // The base is the key; equal bases of this half thus meet in MergeFactors.
    Halves[half].Powers.Add(std::move(base), std::move(exps));
}

void TMonomSimplify::MergeFactors() {
    // One list keyed by factor text, filled from both halves; then the halves are emptied and
    // refilled group by group below.
    TermList<TFactorRecord> all;
    for (int h = Denominator; h <= Numerator; ++h) {
        TMonomHalf& half = Halves[h];
        for (auto& e : half.Names)
            all.Add(e.first, TFactorRecord{h, mkName, {}});
        for (auto& e : half.Calls)
            all.Add(e.first, TFactorRecord{h, mkCall, {}});
        for (auto& e : half.Brackets)
            all.Add(e.first, TFactorRecord{h, mkBracket, {}});
        for (auto& e : half.Powers)
            all.Add(e.first, TFactorRecord{h, mkPower, e.second});
        half.Names.Clear();
        half.Calls.Clear();
        half.Brackets.Clear();
        half.Powers.Clear();
    }

    // Each round takes the first key and every following entry with the same key, erasing them,
    // until the list is empty.
    while (!all.Empty()) {
        const std::string key = all.begin()->first;
        std::vector<std::string> numPieces; // each put in front of the ones before
        std::vector<std::string> denPieces;
        int n = 0;
        bool hasDen = false;
        TMergeKind kind = mkPower;
        auto entry = all.begin();
        while (entry != all.end() && entry->first == key) {
            const TFactorRecord& record = entry->second;
            // Plain occurrences count +1 in the numerator and -1 in the denominator; kind
            // remembers how to put the factor back.
            if (record.Kind != mkPower) {
                kind = record.Kind;
                n += record.Half == Numerator ? 1 : -1;
            } else {
                std::string t = record.Exponent;
                if (!t.empty() && t[0] == '(' && ReduceOuterBrackets(t)) StripOuterPair(t);
                long double value = 0;
                // A numerator power with a numeric exponent of 0 or less is treated like an
                // occurrence in the denominator.
                if (record.Half == Numerator && ReadNumber(t, value) && value <= 0) hasDen = true;
                if (t.empty() || (t[0] != '+' && t[0] != '-')) t.insert(t.begin(), '+');
                (record.Half == Numerator ? numPieces : denPieces).push_back(std::move(t));
            }
            if (record.Half == Denominator) hasDen = true;
            entry = all.Erase(entry);
        }
        std::string numExp = JoinBackwards(numPieces, "");
        std::string denExp = JoinBackwards(denPieces, "");

        bool toNum = true;
        std::string exp;
        if (!numExp.empty() || !denExp.empty()) {
            // The exponent goes to the numerator unless the denominator's text is at least
            // three characters longer.
            toNum = numExp.size() + 3 > denExp.size();
            if (toNum && denExp.size() > 1) NegateSum(denExp);
            if (!toNum && numExp.size() > 1) NegateSum(numExp);
            exp = numExp + denExp;
        } else {
            // Without powers, the count alone decides the side, and its size becomes the exponent.
            toNum = n >= 0;
            n = n < 0 ? -n : n;
        }
        // With a denominator occurrence, the numerator keeps one extra power and the factor stays
        // once below. For X^2/X, n is -1 and becomes 0, leaving X^2 over X.
        if (toNum && hasDen) n += 1;
        if (n != 0) {
            // When the exponent belongs to the denominator, plain numerator occurrences count
            // against it. So a positive n is subtracted there, and a negative n in the numerator
            // as well.
            const bool minus = !exp.empty() && ((toNum && n < 0) || (!toNum && n > 0));
            exp += minus ? '-' : '+';
            exp += std::to_string(n < 0 ? -n : n);
        }
        exp = Simplifier.SimplifySum(exp, WholePart);
        long double value = 0;
        // An exponent of 0 or less moves the factor to the other half. For X/X^2 the exponent is
        // -2, plus n raised to 2; when that sum comes to 0, the factor moves to the denominator
        // with 0 + 1 = 1, giving 1/X.
        if (ReadNumber(exp, value) && value <= 0) {
            toNum = !toNum;
            value = -value;
            if (hasDen) value += 1;
            CheckValue(value);
            exp = FormatGeneral(value, 15, '.');
        }
        exp = BracketIfCompound(exp);
        Halves[toNum ? Numerator : Denominator].Powers.Add(key, exp);

        // toNum is read after a possible flip, so a factor moved to the denominator is not added
        // again.
        if (hasDen && toNum) {
            // The denominator keeps the factor once; the numerator's exponent was raised by one.
            TMonomHalf& den = Halves[Denominator];
            switch (kind) {
            case mkName:
                den.Names.Add(key, NoPayload{});
                break;
            case mkCall:
                den.Calls.Add(key, NoPayload{});
                break;
            case mkBracket:
                den.Brackets.Add(key, NoPayload{});
                break;
            case mkPower: {
                std::string k = key;
                // A power key is a base text, so it is classified again: a numeric base multiplies
                // the denominator's coefficient instead of being listed.
                switch (ClassifyFactor(k)) {
                case fkNumber: {
                    long double number = 0;
                    ReadNumber(k, number);
                    MultiplyCoef(Denominator, number);
                    break;
                }
                case fkName:
                    den.Names.Add(std::move(k), NoPayload{});
                    break;
                case fkCall:
                    den.Calls.Add(std::move(k), NoPayload{});
                    break;
                case fkBracket:
                    den.Brackets.Add(std::move(k), NoPayload{});
                    break;
                }
                break;
            }
            }
        }
    }
}

void TMonomSimplify::FoldPowers() {
    for (int h = Denominator; h <= Numerator; ++h) {
        TermList<std::string>& powers = Halves[h].Powers;
        size_t j = 0;
        auto entry = powers.begin();
        while (j < powers.Count()) {
            const std::string base = entry->first;
            const std::string exponent = entry->second;
            long double b = 0;
            long double e = 0;
            // A numeric base and exponent are evaluated with RealPower. The result goes into the
            // coefficient only when HasShortMantissa accepts it; its sign goes to Negative.
            if (ReadBracketedNumber(base, b) && ReadBracketedNumber(exponent, e)) {
                const long double x = RealPower(b, e);
                if (HasShortMantissa(x)) {
                    entry = powers.Erase(entry);
                    MultiplyCoef(h, std::fabs(x));
                    if (x < 0) Negative = !Negative;
                    continue;
                }
            }
            // A power to 1 is replaced by its base, parsed as a product into the same half, so X^1
            // becomes the name X again and a bracketed base is split up.
            if (exponent == "1") {
                entry = powers.Erase(entry);
                const size_t before = powers.Count();
                ParseProduct(base, h);
                // When parsing added powers to this list, entry is set again to the j-th entry,
                // after the ones already kept.
                if (powers.Count() != before)
                    entry = std::next(powers.begin(), static_cast<long>(j));
                continue;
            }
            ++j;
            ++entry;
        }
    }
}

std::string TMonomSimplify::HalfText(int half) const {
    const TMonomHalf& h = Halves[half];
    std::string text;
    auto append = [&text](const std::string& piece) {
        if (!text.empty()) text += '*';
        text += piece;
    };
    // Each half is written in a fixed order: names, powers, calls, brackets, all joined by `*`.
    for (const auto& e : h.Names)
        append(e.first);
    for (const auto& e : h.Powers)
        append(e.first + "^" + e.second);
    for (const auto& e : h.Calls)
        append(e.first);
    for (const auto& e : h.Brackets)
        append(e.first);
    return text;
}

std::string TMonomSimplify::BuildText(bool withLetters) {
    const long double num = std::fabs(Halves[Numerator].Coef);
    const long double den = std::fabs(Halves[Denominator].Coef);
    // A whole numerator below 10^17 over a denominator of 1 is written directly: 6 over 1 gives
    // "6". Any other ratio goes through RatioToText.
    if (den == 1 && num < 1e17L && std::trunc(num) == num)
        CoefText = std::to_string(static_cast<long long>(num)); // what RatioToText writes
    else
        RatioToText(WholePart, CoefText, num, den);
    if (withLetters) {
        Letters = HalfText(Numerator);
        const std::string den = HalfText(Denominator);
        if (!den.empty()) Letters += "/" + BracketIfProduct(den);
    }
    // A zero coefficient wipes the letters: the term is 0.
    if (CoefText == "0") Letters.clear();
    if (Letters.empty()) return CoefText;
    CoefText = BracketIfSum(CoefText);
    // An empty numerator half leaves Letters starting with `/`, so the coefficient stands in front
    // of it: 3 and /X give 3/X, and 1 gives 1/X.
    if (Letters[0] == '/') return CoefText + Letters;
    if (CoefText == "1") return Letters;
    return CoefText + "*" + Letters;
}

// For whole nonzero values below 2^63 in size, the least common multiple: 4 and 6 give 12. For any
// other pair, such as a zero or a fraction, the plain product.
long double CommonDenominator(long double a, long double b) {
    constexpr long double Limit = 9223372036854775808.0L; // 2^63: the product stays in 128 bits
    const bool whole = std::trunc(a) == a && std::trunc(b) == b;
    if (whole && a != 0 && b != 0 && std::fabs(a) < Limit && std::fabs(b) < Limit) {
        const int64_t x = static_cast<int64_t>(std::llround(a));
        const int64_t y = static_cast<int64_t>(std::llround(b));
        const __int128 g = Gcd64(x, y);
        if (g != 0) {
            const __int128 lcm = static_cast<__int128>(x) * y / g;
            if (lcm >= INT64_MIN && lcm <= INT64_MAX)
                return static_cast<long double>(static_cast<int64_t>(lcm));
            return static_cast<long double>(lcm);
        }
    }
    // Fractions, zeros and values of 2^63 or more fall back to a*b.
    return a * b;
}

void AddCoefficients(TMonomSimplify& target, const TMonomSimplify& source) {
    long double tn = target.Halves[Numerator].Coef;
    long double td = target.Halves[Denominator].Coef;
    long double sn = source.Halves[Numerator].Coef;
    const long double sd = source.Halves[Denominator].Coef;
    // A zero denominator is refused before any division.
    if (td == 0 || sd == 0) throw EZeroDivide();
    if (target.Negative) tn = -tn;
    if (source.Negative) sn = -sn;
    long double e = 0;
    // When HasShortMantissa accepts both quotients, they are added as numbers and the denominator
    // becomes 1. Otherwise the sum is taken over a common denominator: if 1/3 and 1/6 go this way,
    // f is 6 and e is 1*2 + 1*1 = 3, giving 3/6.
    if (HasShortMantissa(tn / td) && HasShortMantissa(sn / sd)) {
        e = tn / td + sn / sd;
        target.Halves[Denominator].Coef = 1;
    } else {
        const long double f = CommonDenominator(td, sd);
        CheckValue(f);
        target.Halves[Denominator].Coef = f;
        e = tn * (f / std::fabs(td)) + sn * (f / std::fabs(sd));
    }
    CheckValue(e);
    // The sum's magnitude goes to the numerator and its sign to Negative; source is not changed.
    target.Halves[Numerator].Coef = std::fabs(e);
    target.Negative = e < 0;
}
