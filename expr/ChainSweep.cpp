#include "expr/ChainEvaluator.h"

#include "expr/ChainWalk.h"

using namespace chain_walk;

size_t EvaluateChainSweep(TExprNode* first, long double* cell, bool inRegister,
                          const long double* xs, long double* ys, size_t count) {
    if (count == 0) return 0;
    TSweep sweep{cell, inRegister, xs, ys, count, 0};
    TExprNode* errorNode = nullptr;
    Walk<true>(first, errorNode, &sweep);
    return sweep.Index;
}
