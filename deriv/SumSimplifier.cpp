/*
 * Scans a signed sum from right to left and simplifies each term. A lone bracketed sum is spliced
 * back into the scan, and terms with equal letter parts have their coefficients added. One
 * TSumSimplifier carries the memo and work counter through nested calls, and only the outermost
 * call (Depth 0) resets the counter and checks the nesting.
 */
#include "deriv/SumSimplifier.h"

#include "deriv/DerivLimits.h"
#include "deriv/ExprRewrite.h"
#include "deriv/MonomSimplify.h"
#include "deriv/TermList.h"
#include "expr/ExprText.h"

#include <memory>
#include <vector>

std::string SimplifySum(std::string_view text, bool wholePart) {
    TSumSimplifier simplifier;
    return simplifier.SimplifySum(text, wholePart);
}

std::string TSumSimplifier::SimplifySum(std::string_view text, bool wholePart) {
    if (text.size() > MaxTextLength) throw ETooComplex();
    if (Depth == 0) {
        TermWork = 0;
        switch (CheckNesting(text)) {
        case nsSound:
            break;
        case nsTooDeep:
            throw ETooComplex(cxTooDeep);
        case nsUnsound:
            RaiseUnrecognisedFactor(text);
        }
    }
    // The memo is consulted before any term work, so a remembered text spends no work.
    if (const std::string* known = Remembered.Find(text, wholePart)) return *known;
    std::string result;
    {
        TDepthGuard guard(Depth);
        result = SimplifyAnew(std::string(text), wholePart);
    }
    Remembered.Store(text, wholePart, result);
    return result;
}

void TSumSimplifier::Spend(size_t characters) {
    TermWork += characters + 64;
    if (TermWork > WorkLimit) throw ETooComplex();
}

std::string TSumSimplifier::SimplifyAnew(std::string text, bool wholePart) {
    TermList<std::unique_ptr<TMonomSimplify>> terms;
    EnsureLeadingSign(text);
    int a = static_cast<int>(text.size());
    // After EnsureLeadingSign, text[b - 1] is read as the term's sign, and a = b - 1 ends the next
    // search just before it.
    int b = FindSumSplit(text, a);
    while (b > 0) {
        const std::string_view term =
            std::string_view(text).substr(static_cast<size_t>(b), static_cast<size_t>(a - b));
        Spend(term.size());
        std::unique_ptr<TMonomSimplify> m =
            SimplifyTerm(*this, term, text[static_cast<size_t>(b - 1)] == '-', wholePart);
        const std::string& letters = m->Letters;
        const bool loneBracket = m->CoefText == "1" && letters.size() >= 3 && letters[0] == '(' &&
                                 FindClosingBracket(letters, 1) == static_cast<int>(letters.size());
        if (loneBracket) {
            // A bracketed sum standing alone dissolves into this sum; the scan goes on through
            // its terms. What lay right of the term is taken already and is dropped.
            std::string inner = letters.substr(1, letters.size() - 2);
            if (m->Negative)
                NegateSum(inner);
            else
                EnsureLeadingSign(inner);
            // Example: "+x+(a-b)" has the bracket term at b=3. The text becomes "+x+a-b", b
            // becomes 7, and a = 6 resumes the scan at the new end.
            text.resize(static_cast<size_t>(b - 1));
            text += inner;
            if (text.size() > MaxTextLength) throw ETooComplex();
            b += static_cast<int>(inner.size());
        } else {
            std::string key = letters;
            terms.Add(std::move(key), std::move(m));
        }
        a = b - 1;
        b = FindSumSplit(text, a);
    }

    std::vector<std::string> pieces; // in list order; the result reads them backwards
    size_t length = 0;
    auto entry = terms.begin();
    while (entry != terms.end()) {
        TMonomSimplify& m = *entry->second;
        auto next = std::next(entry);
        // Sorting puts equal keys side by side, and exact comparison decides which ones merge,
        // because CompareKeys may collate different keys as equal.
        while (next != terms.end() && next->first == m.Letters) {
            AddCoefficients(m, *next->second);
            next = terms.Erase(next);
        }
        std::string t = m.BuildText(false);
        if (t != "0") {
            length += t.size() + 1;
            if (length > MaxTextLength) throw ETooComplex();
            pieces.push_back(SignChar(m.Negative) + t);
        }
        entry = next;
    }
    std::string result;
    result.reserve(length);
    // Reading the pieces backwards puts the terms in descending letter order.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        result += *piece;
    // When every term cancelled to "0", no pieces remain and the sum is "0".
    if (result.empty()) return "0";
    if (result[0] == '+') result.erase(0, 1);
    return result;
}
