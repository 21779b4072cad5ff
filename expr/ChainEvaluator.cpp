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

// The walk's opcodes: 6 per kind 0..11 and per known function (operand source x keep), then
// one for a function routine of some other owner.
constexpr int FunctionOpcodes = nkFunction * 6;
constexpr uint8_t ForeignFunctionOpcode = FunctionOpcodes + fnCount * 6;
static_assert(ForeignFunctionOpcode < 255, "opcodes fit in a byte");

inline uint8_t Opcode(int base, uint8_t source) {
    return static_cast<uint8_t>(base + source * 2);
}

// The x87 exception flags of the status word: invalid operation, division by zero, overflow.
constexpr unsigned short X87Faults = 0x01 | 0x04 | 0x08;

// The x87 status word. All arithmetic of the walk is x87 arithmetic on long double, and the
// unit's exception flags are sticky, so one look after the walk tells whether any step of it
// overflowed, divided by zero or met an invalid operation.
inline unsigned short X87Status(long double dependsOn) {
    unsigned short status;
    asm volatile("fnstsw %0" : "=a"(status) : "t"(dependsOn));
    return status;
}

[[noreturn]] void RaiseFault(long double value, int flags) {
    std::feclearexcept(FE_ALL_EXCEPT);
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
        const TFunctionId function =
            IsFunctionKind(node->Kind) ? FunctionIdOf(node->Operation) : fnNone;
        const bool foreign = IsFunctionKind(node->Kind) && function == fnNone;
        uint8_t source = SourceCells;
        if (previous != nullptr && node->Kind >= nkNegate && !foreign) {
            if (node->Left == previous->Result)
                source = SourceLeftFromPrevious;
            else if (node->Right != nullptr && node->Right == previous->Result)
                source = SourceRightFromPrevious;
        }
        if (foreign)
            node->Hints = ForeignFunctionOpcode;
        else if (function != fnNone)
            node->Hints = Opcode(FunctionOpcodes + function * 6, source);
        else
            node->Hints = Opcode(node->Kind * 6, source);
        previous = node;
    }
    for (TExprNode* node = first; node != nullptr; node = node->Next) {
        const TExprNode* next = node->Next;
        bool consumedNext = next != nullptr && next->Hints != ForeignFunctionOpcode &&
                            (next->Hints % 6) / 2 != SourceCells;
        // The last result is handed back, not stored: nothing reads it from its cell.
        if (next != nullptr && !consumedNext && node->Hints != ForeignFunctionOpcode)
            node->Hints |= 1; // keep the result in its cell
    }
}

// One case of the walk for a combination of opcode base, operand source and keeping of the
// result. `value` enters as the previous node's result and leaves as this node's.
#define CURVANA_STEP(base, source, keep, arity, body)                                              \
    case (base) + (source)*2 + (keep): {                                                           \
        [[maybe_unused]] const long double left =                                                  \
            (source) == SourceLeftFromPrevious ? value : *node->Left;                              \
        [[maybe_unused]] const long double right = (arity) == 1 ? 0                                \
                                                   : (source) == SourceRightFromPrevious           \
                                                       ? value                                     \
                                                       : *node->Right;                             \
        body;                                                                                      \
        if (keep) *node->Result = value;                                                           \
        break;                                                                                     \
    }
#define CURVANA_STEPS1(base, body)                                                                 \
    CURVANA_STEP(base, SourceCells, 0, 1, body)                                                    \
    CURVANA_STEP(base, SourceCells, 1, 1, body)                                                    \
    CURVANA_STEP(base, SourceLeftFromPrevious, 0, 1, body)                                         \
    CURVANA_STEP(base, SourceLeftFromPrevious, 1, 1, body)
#define CURVANA_STEPS(base, body)                                                                  \
    CURVANA_STEP(base, SourceCells, 0, 2, body)                                                    \
    CURVANA_STEP(base, SourceCells, 1, 2, body)                                                    \
    CURVANA_STEP(base, SourceLeftFromPrevious, 0, 2, body)                                         \
    CURVANA_STEP(base, SourceLeftFromPrevious, 1, 2, body)                                         \
    CURVANA_STEP(base, SourceRightFromPrevious, 0, 2, body)                                        \
    CURVANA_STEP(base, SourceRightFromPrevious, 1, 2, body)
// A known function: its value function on the operands; the library functions report their
// faults in the SSE unit, so their results are tested one by one.
#define CURVANA_FUNCTION(id, call)                                                                 \
    CURVANA_STEPS1(FunctionOpcodes + (id)*6, if (!(call)) goto domainError;                        \
                   if (!IsFinite(value)) [[unlikely]] goto fault)
#define CURVANA_FUNCTION2(id, call)                                                                \
    CURVANA_STEPS(FunctionOpcodes + (id)*6, if (!(call)) goto domainError;                         \
                  if (!IsFinite(value)) [[unlikely]] goto fault)
// A known function computed by x87 arithmetic alone: the status word covers it.
#define CURVANA_X87_FUNCTION(id, call)                                                             \
    CURVANA_STEPS1(FunctionOpcodes + (id)*6, if (!(call)) goto domainError)
#define CURVANA_X87_FUNCTION2(id, call)                                                            \
    CURVANA_STEPS(FunctionOpcodes + (id)*6, if (!(call)) goto domainError)

long double EvaluateChain(TExprNode* first, TExprNode*& errorNode) {
    namespace F = FunctionValue;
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
            CURVANA_STEPS1(nkNegate * 6, value = -left)
            CURVANA_STEPS(nkAdd * 6, value = left + right)
            CURVANA_STEPS(nkSubtract * 6, value = left - right)
            CURVANA_STEPS(nkMultiply * 6, value = left * right)
            CURVANA_STEPS(nkDivide * 6, if (right == 0) goto domainError; value = left / right)
            CURVANA_STEPS(nkIntPower * 6, value = IntPower(left, IntPowerExponent(right)))
            CURVANA_STEPS(nkPower * 6, if (!PowerValue(left, right, value)) goto domainError;
                          if (!IsFinite(value)) [[unlikely]] goto fault)
            CURVANA_STEPS1(nkSquare * 6, value = left * left)
            CURVANA_STEPS1(nkCube * 6, value = left * left * left)
            CURVANA_STEPS1(nkFourthPower * 6, value = (left * left) * (left * left))
            CURVANA_FUNCTION(fnSin, F::Sin(left, value))
            CURVANA_FUNCTION(fnCos, F::Cos(left, value))
            CURVANA_FUNCTION(fnTg, F::Tg(left, value))
            CURVANA_FUNCTION(fnCtg, F::Ctg(left, value))
            CURVANA_FUNCTION(fnSinh, F::Sinh(left, value))
            CURVANA_FUNCTION(fnCosh, F::Cosh(left, value))
            CURVANA_FUNCTION(fnArcSin, F::ArcSin(left, value))
            CURVANA_FUNCTION(fnArcCos, F::ArcCos(left, value))
            CURVANA_FUNCTION(fnArcTg, F::ArcTg(left, value))
            CURVANA_FUNCTION(fnArcCtg, F::ArcCtg(left, value))
            CURVANA_FUNCTION(fnLn, F::Ln(left, value))
            CURVANA_FUNCTION(fnLg, F::Lg(left, value))
            CURVANA_FUNCTION(fnLog2, F::Log2(left, value))
            CURVANA_X87_FUNCTION(fnSqr, F::Sqr(left, value))
            CURVANA_X87_FUNCTION(fnSqrt, F::Sqrt(left, value))
            CURVANA_X87_FUNCTION(fnAbs, F::Abs(left, value))
            CURVANA_FUNCTION2(fnPower, F::Power(left, right, value))
            CURVANA_X87_FUNCTION2(fnIntPower, F::IntPower(left, right, value))
            CURVANA_FUNCTION2(fnLog, F::Log(left, right, value))
        default: // a function routine of another owner, through the cells
            node->Error = 0;
            node->Operation(node);
            if (node->Error) goto domainError;
            value = *node->Result;
            if (!IsFinite(value)) [[unlikely]]
                goto fault;
            break;
        }
        if (node->Next == nullptr) {
            if (X87Status(value) & X87Faults) [[unlikely]]
                goto fault;
            return value;
        }
        continue;
    domainError:
        // A fault earlier in the walk comes first.
        if (X87Status(value) & X87Faults) [[unlikely]]
            goto fault;
        node->Error = 1;
        errorNode = node;
        return 0;
    }
fault:
    // Some step overflowed, divided by zero or met an invalid operation, perhaps without
    // harm to the result (or the flags were up before the walk): the careful walk decides.
    return EvaluateChainCarefully(first, errorNode);
}

#undef CURVANA_X87_FUNCTION2
#undef CURVANA_X87_FUNCTION
#undef CURVANA_FUNCTION2
#undef CURVANA_FUNCTION
#undef CURVANA_STEPS
#undef CURVANA_STEPS1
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
            std::feclearexcept(FE_ALL_EXCEPT);
            return 0;
        }
        value = *node->Result;
        if (!IsFinite(value)) RaiseFault(value, flags);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    return value;
}
