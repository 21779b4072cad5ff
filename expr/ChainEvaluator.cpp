#include "expr/ChainEvaluator.h"

#include "expr/NodeOperations.h"
#include "platform/core/Exception.h"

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
        if (!IsFunctionKind(node->Kind)) node->Operation = KindOperation(node->Kind);
        uint8_t hints = 0;
        if (previous != nullptr && node->Kind >= nkNegate && !IsFunctionKind(node->Kind)) {
            if (node->Left == previous->Result)
                hints = nhLeftFromPrevious;
            else if (node->Right == previous->Result)
                hints = nhRightFromPrevious;
        }
        node->Hints = hints;
        previous = node;
    }
    for (TExprNode* node = first; node != nullptr; node = node->Next) {
        bool consumedNext = node->Next != nullptr &&
                            (node->Next->Hints & (nhLeftFromPrevious | nhRightFromPrevious)) != 0;
        if (!consumedNext) node->Hints |= nhKeepResult;
    }
}

long double EvaluateChain(TExprNode* first, TExprNode*& errorNode) {
    errorNode = nullptr;
    long double value = 0;
    TExprNode* node = first;
    for (; node != nullptr; node = node->Next) {
        const uint8_t hints = node->Hints;
        const long double previous = value;
#define LEFT ((hints & nhLeftFromPrevious) ? previous : *node->Left)
#define RIGHT ((hints & nhRightFromPrevious) ? previous : *node->Right)
        switch (node->Kind) {
        case nkVariable:
        case nkConstant:
            value = *node->Result;
            break;
        case nkNegate:
            value = -LEFT;
            break;
        case nkAdd:
            value = LEFT + RIGHT;
            break;
        case nkSubtract:
            value = LEFT - RIGHT;
            break;
        case nkMultiply:
            value = LEFT * RIGHT;
            break;
        case nkDivide: {
            const long double divisor = RIGHT;
            if (divisor == 0) goto domainError;
            value = LEFT / divisor;
            break;
        }
        case nkIntPower:
            value = IntPower(LEFT, IntPowerExponent(RIGHT));
            break;
        case nkPower:
            if (!PowerValue(LEFT, RIGHT, value)) goto domainError;
            break;
        case nkSquare: {
            const long double x = LEFT;
            value = x * x;
            break;
        }
        case nkCube: {
            const long double x = LEFT;
            value = x * x * x;
            break;
        }
        case nkFourthPower: {
            const long double x = LEFT;
            value = (x * x) * (x * x);
            break;
        }
        default:
            node->Error = 0;
            node->Operation(node);
            if (node->Error) goto domainError;
            value = *node->Result;
            break;
        }
#undef LEFT
#undef RIGHT
        if (!IsFinite(value)) [[unlikely]]
            return EvaluateChainCarefully(first, errorNode);
        if (hints & nhKeepResult) *node->Result = value;
    }
    return value;

domainError:
    node->Error = 1;
    errorNode = node;
    return 0;
}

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
