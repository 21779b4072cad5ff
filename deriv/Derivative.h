// Derivatives of formula text by rewriting rules: any order, simplified on request, and the
// tangent line at x0.
#pragma once

#include "deriv/DerivLimits.h"
#include "deriv/DeriveResult.h"
#include "deriv/SumSimplifier.h"

#include <cstddef>
#include <string>
#include <string_view>

class TBracketIndex;

// The message of the rule for ABS (the reason of dfAbsoluteValue).
extern const char* const AbsoluteValueMessage;

// Differentiates with respect to VarName. Only the exact identifier X is the variable; every
// other identifier is a constant, and a call of a name outside FunctionNames has no derivative
// (dfOther).
// Internal texts are upper case (the rule templates write names in mixed case; each entry
// raises its input to upper case first). Work, text length and nesting are bounded
// (DerivLimits.h): a derivative beyond them fails with dfTooLarge or dfTooDeep.
// Differentiate and TangentLine give the typed result; Derive, DeriveOrder, DeriveInternal and
// TangentText are the same work with a failure written as the error marker.
class TDerivative {
public:
    std::string VarName = "X";
    std::string SourceFormula; // the prepared text of the selected function
    bool UseSimplify = false;  // simplify every derivative further
    // The work one call may do, all orders and their simplification together, before it fails
    // with dfTooLarge; MaxDeriveWork unless set lower (the fuzzer does, since its instrumented
    // build runs many times slower).
    size_t WorkLimit = MaxDeriveWork;

    // The derivative of the given order (below 1 counts as 1) in display form, or why there is
    // none; "" for an empty text. Each order is taken from the internal text of the one before;
    // once an order is "0" or repeats an earlier text, the rest follows without more work.
    // Errors of the extra simplification are raised, as by Derive.
    TDeriveResult Differentiate(std::string_view text, int order = 1);
    // The first derivative in internal form (Steps 1 to 4 of Derive), or why there is none.
    TDeriveResult DifferentiateInternal(std::string_view text);
    // The tangent line F0+D0*(X-X0) as TangentText builds it, or why there is none (then no
    // line is built around the failed derivative).
    TDeriveResult TangentLine(std::string_view text);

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

    // Why the last call failed, and the reason as a Russian sentence ("" for dfNone).
    TDeriveFailure LastFailure() const { return Failure; }
    const std::string& LastFailureText() const { return FailureText; }

private:
    // Steps 1 to 4 of one order: the internal derivative, or why there is none.
    TDeriveResult InternalDerivative(std::string_view text);
    TDeriveResult FirstOrder(std::string_view text);
    TDeriveResult Orders(std::string_view text, int order);
    void Spend(size_t characters);
    // Records why there is no derivative; returns that failure.
    TDeriveResult Fail(TDeriveFailure failure, std::string reason = std::string());

    TSumSimplifier Simplifier;
    size_t Work = 0; // characters through the rules since Derive or DeriveOrder began
    int Depth = 0;   // recursion of DiffTerm
    TDeriveFailure Failure = dfNone;
    std::string FailureText;
    // The bracket pairs of the text InternalDerivative works on, while it does (else nil).
    const TBracketIndex* Brackets = nullptr;
};
