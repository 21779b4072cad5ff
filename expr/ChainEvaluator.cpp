#include "expr/ChainEvaluator.h"

#include "expr/NodeOperations.h"
#include "platform/core/Exception.h"

#include <cassert>
#include <cfenv>
#include <cfloat>
#include <cmath>

namespace {

inline bool IsFunctionKind(uint8_t kind) {
    return kind == nkFunction || kind == nkFunction2;
}

inline bool IsFinite(long double value) {
    return std::fabs(value) <= LDBL_MAX;
}

// Where a node's operands come from.
enum OperandSource : uint8_t {
    SourceCells = 0,             // both from their cells
    SourceLeftFromPrevious = 1,  // the left one is the previous node's result, still in hand
    SourceRightFromPrevious = 2, // the right one is
};

[[noreturn]] void RaiseFault(long double value, int flags) {
    if (flags & FE_INVALID) throw EInvalidOp();
    if (flags & FE_DIVBYZERO) throw EZeroDivide();
    if (flags & FE_OVERFLOW) throw EOverflow();
    if (std::isnan(value)) throw EInvalidOp();
    throw EOverflow();
}

} // namespace

void PrepareChain(TExprNode* first) {
    TExprNode* previous = nullptr;
    for (TExprNode* node = first; node != nullptr; node = node->Next) {
        assert((node->Next == nullptr || node->Next == node + 1) && "the chain lies contiguously");
        if (!IsFunctionKind(node->Kind)) node->Operation = KindOperation(node->Kind);
        uint8_t source = SourceCells;
        if (previous != nullptr && node->Kind >= nkNegate && !IsFunctionKind(node->Kind)) {
            if (node->Left == previous->Result)
                source = SourceLeftFromPrevious;
            else if (node->Right == previous->Result)
                source = SourceRightFromPrevious;
        }
        node->Hints = static_cast<uint8_t>(node->Kind * 6 + source * 2);
        previous = node;
    }
    for (TExprNode* node = first; node != nullptr; node = node->Next) {
        bool consumedNext = node->Next != nullptr && (node->Next->Hints % 6) / 2 != SourceCells;
        if (!consumedNext) node->Hints |= 1;
    }
}

// The step of one node for each combination of kind, operand source and keeping of the result.
// `value` enters as the previous node's result and leaves as this node's.
#define CURVANA_STEP(kind, source, keep, body)                                                     \
    case (kind)*6 + (source)*2 + (keep): {                                                         \
        [[maybe_unused]] const long double left =                                                  \
            (source) == SourceLeftFromPrevious ? value : *node->Left;                              \
        [[maybe_unused]] const long double right =                                                 \
            (source) == SourceRightFromPrevious ? value : *node->Right;                            \
        body;                                                                                      \
        if (!IsFinite(value)) [[unlikely]]                                                         \
            return EvaluateChainCarefully(first, errorNode);                                       \
        if (keep) *node->Result = value;                                                           \
        break;                                                                                     \
    }
#define CURVANA_STEPS(kind, body)                                                                  \
    CURVANA_STEP(kind, SourceCells, 0, body)                                                       \
    CURVANA_STEP(kind, SourceCells, 1, body)                                                       \
    CURVANA_STEP(kind, SourceLeftFromPrevious, 0, body)                                            \
    CURVANA_STEP(kind, SourceLeftFromPrevious, 1, body)                                            \
    CURVANA_STEP(kind, SourceRightFromPrevious, 0, body)                                           \
    CURVANA_STEP(kind, SourceRightFromPrevious, 1, body)

long double EvaluateChain(TExprNode* first, TExprNode*& errorNode) {
    errorNode = nullptr;
    long double value = 0;
    // The builder lays the chain out contiguously: the walk steps through memory.
    for (TExprNode* node = first;; ++node) {
        switch (node->Hints) {
        case nkVariable * 6:
        case nkVariable * 6 + 1:
        case nkConstant * 6:
        case nkConstant * 6 + 1:
            value = *node->Result;
            break;
            CURVANA_STEPS(nkNegate, value = -left)
            CURVANA_STEPS(nkAdd, value = left + right)
            CURVANA_STEPS(nkSubtract, value = left - right)
            CURVANA_STEPS(nkMultiply, value = left * right)
            CURVANA_STEPS(nkDivide, if (right == 0) goto domainError; value = left / right)
            CURVANA_STEPS(nkIntPower, value = IntPower(left, IntPowerExponent(right)))
            CURVANA_STEPS(nkPower, if (!PowerValue(left, right, value)) goto domainError)
            CURVANA_STEPS(nkSquare, value = left * left)
            CURVANA_STEPS(nkCube, value = left * left * left)
            CURVANA_STEPS(nkFourthPower, value = (left * left) * (left * left))
        default:
            node->Error = 0;
            node->Operation(node);
            if (node->Error) goto domainError;
            value = *node->Result;
            if (!IsFinite(value)) [[unlikely]]
                return EvaluateChainCarefully(first, errorNode);
            break;
        }
        if (node->Next == nullptr) return value;
        continue;
    domainError:
        node->Error = 1;
        errorNode = node;
        return 0;
    }
}

#undef CURVANA_STEPS
#undef CURVANA_STEP

long double EvaluateChainCarefully(TExprNode* first, TExprNode*& errorNode) {
    errorNode = nullptr;
    long double value = 0;
    for (TExprNode* node = first; node != nullptr; node = node->Next) {
        node->Error = 0;
        std::feclearexcept(FE_ALL_EXCEPT);
        node->Operation(node);
        const int flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
        if (node->Error) {
            errorNode = node;
            return 0;
        }
        value = *node->Result;
        if (!IsFinite(value)) RaiseFault(value, flags);
    }
    return value;
}
