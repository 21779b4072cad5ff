/*
 * Builds the size error and checks the two depth bounds: the recursion guard and one pass over the
 * brackets.
 */
#include "deriv/DerivLimits.h"

ETooComplex::ETooComplex(TComplexity kind)
    : Exception("Выражение слишком велико или слишком глубоко вложено для преобразования"),
      Kind(kind) {}

TDepthGuard::TDepthGuard(int& depth) : Depth(depth) {
    // Raising before the increment leaves the count as it was, because a guard whose constructor
    // throws is never destroyed.
    if (Depth >= MaxRecursionDepth) throw ETooComplex(cxTooDeep);
    ++Depth;
}

TNesting CheckNesting(std::string_view text) {
    int depth = 0;
    for (char c : text) {
        if (c == '(') {
            if (++depth > MaxNestingDepth) return nsTooDeep;
        } else if (c == ')') {
            if (--depth < 0) return nsUnsound;
        }
    }
    return depth == 0 ? nsSound : nsUnsound;
}
