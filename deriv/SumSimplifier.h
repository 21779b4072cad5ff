// The simplifier's entry: a sum split into terms, each term collected, like terms added up.
#pragma once

#include "deriv/DerivLimits.h"
#include "deriv/SimplifyMemo.h"

#include <string>
#include <string_view>

// Rewrites a sum in internal form into an equivalent collected text, "0" when nothing is left.
// Terms stand in descending order of their letter parts. Raises the general Exception with
// UnrecognisedFactorMessage for a factor it cannot read (a call of SINH, an empty operand),
// EInvalidOp, EZeroDivide or EOverflow for a numeric power or coefficient without a value, and
// ETooComplex for a text beyond the bounds of DerivLimits.h.
std::string SimplifySum(std::string_view text, bool wholePart);

// The same with a memo kept between calls: one object can serve many calls (every order of a
// derivative); each nested sum is simplified once per distinct text, so the cost stays near
// linear in the nesting depth.
class TSumSimplifier {
public:
    std::string SimplifySum(std::string_view text, bool wholePart);

    // The work one top-level call may do before it raises ETooComplex (characters of terms,
    // each term counted with a fixed overhead); MaxSimplifyWork unless set lower.
    size_t WorkLimit = MaxSimplifyWork;

    // Characters of terms and products taken apart since the current top-level call began.
    size_t Work() const { return TermWork; }
    // Counts work of the current call; raises ETooComplex beyond WorkLimit.
    void Spend(size_t characters);
    const TSimplifyMemo& Memo() const { return Remembered; }

private:
    std::string SimplifyAnew(std::string text, bool wholePart);

    TSimplifyMemo Remembered;
    int Depth = 0;
    size_t TermWork = 0;
};
