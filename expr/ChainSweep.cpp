#include "expr/ChainEvaluator.h"

#include "expr/ChainWalk.h"

using namespace chain_walk;

namespace {

// The values walked before the x87 status word is tested: a fault among them costs walking them
// again, each value tested.
constexpr size_t BlockLength = 128;

} // namespace

size_t EvaluateChainSweep(TExprNode* first, long double* cell, bool inRegister,
                          const long double* xs, long double* ys, size_t count) {
    // The x87 exception flags are sticky: one test after a block of values tells whether any of
    // them faulted. Flags up before the sweep leave every value to be tested on its own.
    const bool flagsUp = (X87Status(0) & X87Faults) != 0;
    TExprNode* errorNode = nullptr;
    size_t from = 0;
    while (from < count) {
        const size_t end = count - from > BlockLength ? from + BlockLength : count;
        TSweep sweep{cell, inRegister, xs, ys, end, from, flagsUp};
        Walk<true>(first, errorNode, &sweep);
        if (!flagsUp && (X87Status(0) & X87Faults)) {
            // A value of this block faulted: the block again, each value tested, stops at the
            // first one that faulted (or met a domain error before), leaving its flags up.
            asm volatile("fnclex");
            sweep = TSweep{cell, inRegister, xs, ys, end, from, true};
            Walk<true>(first, errorNode, &sweep);
        }
        if (sweep.Index < end) return sweep.Index;
        from = end;
    }
    return count;
}
