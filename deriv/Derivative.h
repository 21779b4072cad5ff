// Derivatives of formula text by rewriting rules: any order, simplified on request, and the
// tangent line at x0.
#pragma once

#include "deriv/DerivLimits.h"
#include "deriv/SumSimplifier.h"

#include <cstddef>
#include <string>
#include <string_view>

class TBracketIndex;

// The text that stands in place of a derivative that could not be formed.
extern const char* const DerivativeErrorMarker; // "Ошибка"

// The message of the rule for ABS (never shown: Derive turns it into the marker).
extern const char* const AbsoluteValueMessage;

// Why the last Derive, DeriveOrder, DeriveInternal or TangentText gave the error marker.
enum TDeriveFailure : int {
    dfNone = 0,          // it did not
    dfAbsoluteValue = 1, // the formula holds ABS, which has no derivative rule
    dfTooLarge = 2,      // a text or the work outgrew its limit (DerivLimits.h)
    dfTooDeep = 3,       // the bracket nesting or the recursion of the rules outgrew its limit
    dfOutOfMemory = 4,   // an allocation failed
    dfOther = 5,         // another error of the rules (the text says which)
};

// Differentiates with respect to VarName. Only the exact identifier X is the variable; every
// other identifier and every call of a function outside FunctionNames is a constant.
// Internal texts are upper case (the rule templates write names in mixed case; each entry
// raises its input to upper case first). Work, text length and nesting are bounded
// (DerivLimits.h): a derivative beyond them is the error marker.
class TDerivative {
public:
    std::string VarName = "X";
    std::string SourceFormula; // the prepared text of the selected function
    bool UseSimplify = false;  // simplify every derivative further
    // The work one call of Derive, DeriveOrder or TangentText may do, all orders and their
    // simplification together, before it gives the error marker; MaxDeriveWork unless set
    // lower (the fuzzer does, since its instrumented build runs many times slower).
    size_t WorkLimit = MaxDeriveWork;

    // The first derivative in display form, the error marker, or "" for an empty text. Errors
    // of the extra simplification (an unreadable factor, a power without a value) are raised.
    std::string Derive(std::string_view text);
    // The derivative of the given order (below 1 counts as 1), each order taken from the
    // internal text of the one before. Once an order is "0" or repeats an earlier text, the
    // rest follows without more work.
    std::string DeriveOrder(std::string_view text, int order);
    // Steps 1 to 4 of Derive alone: the internal derivative (upper case, point as separator,
    // before the display form), the error marker, or "" for an empty text. Each further order
    // of DeriveOrder is this step applied to the text of the order before.
    std::string DeriveInternal(std::string_view text);
    std::string FirstDerivative();
    std::string Tangent();
    // F0+D0*(X-X0): the formula and its derivative at X0, then the line through that point.
    std::string TangentText(std::string_view text);

    // The rules, on internal text (each raises on failure; Derive catches).
    std::string DiffSum(std::string_view s);
    std::string DiffTerm(std::string_view t);
    std::string DiffOperator(std::string_view left, std::string_view right, char op);
    std::string DiffByExponent(std::string_view base, std::string_view exponent);
    std::string ExponentMinusOne(std::string_view exponent);
    std::string DiffCall(std::string_view text, int index);

    static void CleanUp(std::string& text);
    static std::string ToDisplayForm(std::string_view text);
    static std::string ReplaceIdentifier(std::string_view text, std::string_view oldName,
                                         std::string_view newName);

    // Characters passed through the rules (and the simplifier) by the last Derive or
    // DeriveOrder: the measure that MaxDeriveWork bounds.
    size_t WorkDone() const { return Work; }

    // Why the last call gave the error marker, and the reason as a Russian sentence ("" for
    // dfNone).
    TDeriveFailure LastFailure() const { return Failure; }
    const std::string& LastFailureText() const { return FailureText; }

private:
    // Steps 1 to 4 of one order: the internal derivative, or the marker.
    std::string InternalDerivative(std::string_view text);
    void Spend(size_t characters);
    // Records why the marker is given; returns the marker.
    std::string Fail(TDeriveFailure failure, std::string text = std::string());

    TSumSimplifier Simplifier;
    size_t Work = 0; // characters through the rules since Derive or DeriveOrder began
    int Depth = 0;   // recursion of DiffTerm
    TDeriveFailure Failure = dfNone;
    std::string FailureText;
    // The bracket pairs of the text InternalDerivative works on, while it does (else nil).
    const TBracketIndex* Brackets = nullptr;
};
