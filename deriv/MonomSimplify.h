// One term under simplification: numbers into a coefficient, equal factors into powers.
#pragma once

#include "deriv/TermList.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSumSimplifier;

// Indices of TMonomSimplify::Halves.
constexpr int Denominator = 0;
constexpr int Numerator = 1;

// One half of a term (numerator or denominator).
struct TMonomHalf {
    long double Coef = 1;         // the product of the numbers met in this half
    TermList<NoPayload> Names;    // identifiers
    TermList<std::string> Powers; // base -> exponent text
    TermList<NoPayload> Calls;    // calls of table functions, arguments simplified
    TermList<NoPayload> Brackets; // bracketed sums, simplified, with their brackets
};

// A term taken apart and put together again. Nested sums (bracket contents, arguments, bases,
// exponents) go back to the TSumSimplifier that made the term.
class TMonomSimplify {
public:
    TMonomSimplify(TSumSimplifier& simplifier, bool negative, bool wholePart);

    TMonomHalf Halves[2];
    bool Negative;
    std::string Letters;  // the term without its coefficient: the key of like terms
    std::string CoefText; // the coefficient as formula text
    bool WholePart;       // for RatioToText and every nested simplification

    // ParseProduct(text, Numerator), MergeFactors, FoldPowers, BuildText(true).
    void Simplify(std::string text);
    // Distributes the factors of a product into the halves (a factor behind `/` into the other).
    void ParseProduct(std::string text, int half);
    void MulNumber(std::string_view text, int half);
    void AddBracket(std::string text, int half);
    void AddCall(std::string_view text, int half);
    void AddPower(std::string text, int half);
    // Raises ETooComplex when simplifying the power chain base^exponents (the rightmost
    // exponent first) would surely pass the recursion or work bounds (DerivLimits.h), before
    // any of that work (and its memory) is spent.
    void RefuseDeepChain(std::string_view base, const std::vector<std::string>& exponents);
    // Combines equal factors of both halves into one power each.
    void MergeFactors();
    // Evaluates numeric powers with short values; dissolves the exponent 1.
    void FoldPowers();
    // The term's text without its sign; sets CoefText and, when asked, Letters.
    std::string BuildText(bool withLetters);

private:
    void AbsorbLeadingSign(std::string& text);
    void MultiplyCoef(int half, long double factor);
    std::string HalfText(int half) const;

    TSumSimplifier& Simplifier;
};

// A new term on which Simplify has run.
std::unique_ptr<TMonomSimplify> SimplifyTerm(TSumSimplifier& simplifier, std::string_view term,
                                             bool negative, bool wholePart);

// Adds source's signed coefficient into target's.
void AddCoefficients(TMonomSimplify& target, const TMonomSimplify& source);

// The least common multiple when both are whole numbers, else their product.
long double CommonDenominator(long double a, long double b);
