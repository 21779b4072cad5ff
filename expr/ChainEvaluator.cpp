#include "expr/ChainEvaluator.h"

#include "expr/NodeOperations.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <cassert>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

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
    SourceRightHeld = 3,         // the left one is the previous result, the right one is held
};

// Where a node's result goes besides the next node.
enum ResultTarget : uint8_t {
    TargetNone = 0, // only the next node uses it (or it is the formula's value)
    TargetCell = 1, // its cell, for a consumer further on
    TargetHeld = 2, // the one held register, for a consumer further on
};

// The walk's opcodes: 12 for each kind 0..11 and each known function (operand source x result
// target), then one for a function routine of some other owner.
constexpr int OpcodesPerBase = 12;
constexpr uint16_t ForeignFunctionOpcode = (int{nkFunction} + int{fnCount}) * OpcodesPerBase;
// The opcode of the end mark that the builder lays out after the last node.
constexpr uint16_t EndOpcode = ForeignFunctionOpcode + 1;

inline uint16_t Opcode(int base, uint8_t source, uint8_t target) {
    return static_cast<uint16_t>(base * OpcodesPerBase + source * 3 + target);
}

// True for a node whose step calls a library function: the x87 registers do not survive the
// call, so no value is held across it.
inline bool CallsLibrary(const TExprNode& node, TFunctionId function) {
    if (node.Kind == nkPower) return true;
    if (node.Kind != nkFunction && node.Kind != nkFunction2) return false;
    return function != fnSqr && function != fnSqrt && function != fnAbs && function != fnIntPower;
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
    std::vector<TExprNode*> chain;
    for (TExprNode* node = first; node != nullptr; node = node->Next) {
        assert((node->Next == nullptr || node->Next == node + 1) && "the chain lies contiguously");
        if (!IsFunctionKind(node->Kind)) node->Operation = KindOperation(node->Kind);
        chain.push_back(node);
    }
    const size_t n = chain.size();
    std::vector<TFunctionId> functions(n, fnNone);
    std::vector<uint8_t> sources(n, SourceCells);
    std::vector<uint8_t> targets(n, TargetNone);
    std::vector<size_t> consumer(n, n); // index of the node that uses the result
    for (size_t i = 0; i < n; ++i) {
        TExprNode* node = chain[i];
        if (IsFunctionKind(node->Kind)) functions[i] = FunctionIdOf(node->Operation);
        const bool foreign = IsFunctionKind(node->Kind) && functions[i] == fnNone;
        if (i > 0 && node->Kind >= nkNegate && !foreign) {
            if (node->Left == chain[i - 1]->Result)
                sources[i] = SourceLeftFromPrevious;
            else if (node->Right != nullptr && node->Right == chain[i - 1]->Result)
                sources[i] = SourceRightFromPrevious;
        }
    }
    // Each result has one consumer. The chain holds, for every node, its right operand's nodes,
    // then its left operand's, then the node: results pile up as on a stack, and a node takes
    // its left operand from the top and its right one from just below.
    {
        std::vector<size_t> pending;
        for (size_t i = 0; i < n; ++i) {
            const TExprNode* node = chain[i];
            if (node->Left != nullptr && !pending.empty() &&
                chain[pending.back()]->Result == node->Left) {
                consumer[pending.back()] = i;
                pending.pop_back();
            }
            if (node->Right != nullptr && !pending.empty() &&
                chain[pending.back()]->Result == node->Right) {
                consumer[pending.back()] = i;
                pending.pop_back();
            }
            pending.push_back(i);
        }
    }
    // Results used further on go to the held register when it is free for their whole span
    // and no library call lies in between; otherwise to their cells.
    std::vector<size_t> libraryCallsBefore(n + 1, 0); // among the nodes before each index
    for (size_t i = 0; i < n; ++i)
        libraryCallsBefore[i + 1] = libraryCallsBefore[i] + CallsLibrary(*chain[i], functions[i]);
    size_t heldUntil = 0; // the held register is busy up to this node index
    for (size_t i = 0; i + 1 < n; ++i) {
        const size_t c = consumer[i];
        if (c >= n || c == i + 1) continue; // the next node takes it (or nobody)
        const bool foreignConsumer = IsFunctionKind(chain[c]->Kind) && functions[c] == fnNone;
        // Held values enter their consumer as its right operand beside a left one in hand.
        bool canHold = heldUntil <= i && !foreignConsumer && chain[c]->Right == chain[i]->Result &&
                       sources[c] == SourceLeftFromPrevious;
        canHold = canHold && libraryCallsBefore[c] == libraryCallsBefore[i + 1];
        if (canHold) {
            targets[i] = TargetHeld;
            sources[c] = SourceRightHeld;
            heldUntil = c;
        } else {
            targets[i] = TargetCell;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        TExprNode* node = chain[i];
        const bool foreign = IsFunctionKind(node->Kind) && functions[i] == fnNone;
        if (foreign) {
            node->Hints = ForeignFunctionOpcode;
            // A foreign routine reads its operands from their cells.
            if (i > 0 && targets[i - 1] == TargetNone) targets[i - 1] = TargetCell;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        TExprNode* node = chain[i];
        if (node->Hints == ForeignFunctionOpcode && IsFunctionKind(node->Kind) &&
            functions[i] == fnNone)
            continue;
        const int base = functions[i] != fnNone ? int{nkFunction} + functions[i] : int{node->Kind};
        node->Hints = Opcode(base, sources[i], targets[i]);
    }
    if (n > 0) chain[n - 1][1].Hints = EndOpcode; // the builder's end mark after the last node
}

// One case of the walk for a combination of opcode base, operand source and keeping of the
// result. `value` enters as the previous node's result and leaves as this node's.
#define CURVANA_STEP(base, source, target, arity, body)                                            \
    case (base)*OpcodesPerBase + (source)*3 + (target): {                                          \
        [[maybe_unused]] const long double left =                                                  \
            ((source) == SourceLeftFromPrevious || (source) == SourceRightHeld) ? value            \
                                                                                : *node->Left;     \
        [[maybe_unused]] const long double right = (arity) == 1                          ? 0       \
                                                   : (source) == SourceRightFromPrevious ? value   \
                                                   : (source) == SourceRightHeld         ? held    \
                                                                                 : *node->Right;   \
        body;                                                                                      \
        if ((target) == TargetCell) *node->Result = value;                                         \
        if ((target) == TargetHeld) held = value;                                                  \
        break;                                                                                     \
    }
#define CURVANA_TARGETS(base, source, arity, body)                                                 \
    CURVANA_STEP(base, source, TargetNone, arity, body)                                            \
    CURVANA_STEP(base, source, TargetCell, arity, body)                                            \
    CURVANA_STEP(base, source, TargetHeld, arity, body)
#define CURVANA_STEPS1(base, body)                                                                 \
    CURVANA_TARGETS(base, SourceCells, 1, body)                                                    \
    CURVANA_TARGETS(base, SourceLeftFromPrevious, 1, body)
#define CURVANA_STEPS(base, body)                                                                  \
    CURVANA_TARGETS(base, SourceCells, 2, body)                                                    \
    CURVANA_TARGETS(base, SourceLeftFromPrevious, 2, body)                                         \
    CURVANA_TARGETS(base, SourceRightFromPrevious, 2, body)                                        \
    CURVANA_TARGETS(base, SourceRightHeld, 2, body)
// A known function: its value function on the operands; the library functions report their
// faults in the SSE unit, so their results are tested one by one. No value is held across a
// library call (see PrepareChain); clearing `held` after it tells the compiler so, which
// spares it saving the register around the call.
#define CURVANA_FUNCTION(id, call)                                                                 \
    CURVANA_STEPS1(int{nkFunction} + int{id}, if (!(call)) goto domainError; held = 0;             \
                   if (!IsFinite(value)) [[unlikely]] goto fault)
#define CURVANA_FUNCTION2(id, call)                                                                \
    CURVANA_STEPS(int{nkFunction} + int{id}, if (!(call)) goto domainError; held = 0;              \
                  if (!IsFinite(value)) [[unlikely]] goto fault)
// A known function computed by x87 arithmetic alone: the status word covers it.
#define CURVANA_X87_FUNCTION(id, call)                                                             \
    CURVANA_STEPS1(int{nkFunction} + int{id}, if (!(call)) goto domainError)
#define CURVANA_X87_FUNCTION2(id, call)                                                            \
    CURVANA_STEPS(int{nkFunction} + int{id}, if (!(call)) goto domainError)

long double EvaluateChain(TExprNode* first, TExprNode*& errorNode) {
    namespace F = FunctionValue;
    errorNode = nullptr;
    long double value = 0;
    long double held = 0;
    // The builder lays the chain out contiguously: the walk steps through memory.
    for (TExprNode* node = first;; ++node) {
        switch (node->Hints) {
        case nkVariable* OpcodesPerBase:
        case nkConstant* OpcodesPerBase:
            value = *node->Result;
            break;
            CURVANA_STEPS1(nkNegate, value = -left)
            CURVANA_STEPS(nkAdd, value = left + right)
            CURVANA_STEPS(nkSubtract, value = left - right)
            CURVANA_STEPS(nkMultiply, value = left * right)
            CURVANA_STEPS(nkDivide, if (right == 0) goto domainError; value = left / right)
            CURVANA_STEPS(nkIntPower, value = IntPower(left, IntPowerExponent(right)))
            CURVANA_STEPS(nkPower, if (!PowerValue(left, right, value)) goto domainError; held = 0;
                          if (!IsFinite(value)) [[unlikely]] goto fault)
            CURVANA_STEPS1(nkSquare, value = left * left)
            CURVANA_STEPS1(nkCube, value = left * left * left)
            CURVANA_STEPS1(nkFourthPower, value = (left * left) * (left * left))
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
        case EndOpcode: // past the last node
            if (X87Status(value) & X87Faults) [[unlikely]]
                goto fault;
            return value;
        default: // a function routine of another owner, through the cells
            node->Error = 0;
            node->Operation(node);
            if (node->Error) goto domainError;
            value = *node->Result;
            if (!IsFinite(value)) [[unlikely]]
                goto fault;
            break;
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
