// The evaluator's walk along a prepared chain, shared by the single evaluation and the sweep
// (each is compiled in a translation unit of its own: in one unit together the compiler keeps
// the walk's values in memory instead of registers). Internal to the evaluator.
#pragma once

#include "expr/ChainEvaluator.h"
#include "expr/NodeOperations.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace chain_walk {

inline bool IsFunctionKind(uint8_t kind) {
    return kind == nkFunction || kind == nkFunction2;
}

inline bool IsFinite(long double value) {
    return std::fabs(value) <= LDBL_MAX;
}

// Where a node's left operand comes from.
enum LeftSource : uint8_t {
    LeftCell = 0,     // its cell
    LeftPrevious = 1, // the previous node's result, still in hand
    LeftX = 2,        // the register that holds the chain's most read variable (see PrepareChain)
    LeftXLoad = 3,    // its cell, and the value goes to that register for later nodes
    LeftConstant = 4, // the node's Constant
    LeftSourceCount = 5,
};

// Where a node's right operand comes from.
enum RightSource : uint8_t {
    RightNone = 0, // the node has one operand
    RightCell = 1,
    RightPrevious = 2,
    RightHeld = 3, // the one held register (the left operand then is the previous result)
    RightX = 4,
    RightXLoad = 5,
    RightConstant = 6,
    RightSourceCount = 7,
};

// Where a node's result goes besides the next node.
enum ResultTarget : uint8_t {
    TargetNone = 0, // only the next node uses it (or it is the formula's value)
    TargetCell = 1, // its cell, for a consumer further on
    TargetHeld = 2, // the one held register, for a consumer further on
};

// The walk's opcodes: one for each opcode base (the kinds 0..11, then each known function) and
// combination of operand sources and result target, then one for a function routine of some
// other owner.
constexpr int OpcodesPerBase = int{LeftSourceCount} * int{RightSourceCount} * 3;
// The bases past the known functions: sin or cos of a cell that no node writes (a variable or a
// number) whose partner, cos or sin of the same cell, comes later in the chain: one library call
// gives both values, and the partner's step takes the one kept.
constexpr int SinKeepingCosBase = int{nkFunction} + int{fnCount};
constexpr int CosKeepingSinBase = SinKeepingCosBase + 1;
constexpr int KeptPartnerBase = SinKeepingCosBase + 2;
constexpr uint16_t ForeignFunctionOpcode = (KeptPartnerBase + 1) * OpcodesPerBase;
// The opcode of the end mark that the builder lays out after the last node.
constexpr uint16_t EndOpcode = ForeignFunctionOpcode + 1;

constexpr uint16_t Opcode(int base, int left, int right, int target) {
    return static_cast<uint16_t>(base * OpcodesPerBase + (left * RightSourceCount + right) * 3 +
                                 target);
}

// The operand sources the walk has steps for, as M(base, left, right, body) for each: for steps
// of x87 arithmetic the combinations the formulas of plots use most, for library calls (whose
// time is the call's) the plain ones. A larger set of steps makes the compiler keep the walk's
// values in memory instead of registers, which costs more than it saves.
#define CURVANA_LIBRARY_UNARY_SOURCES(M, base, body)                                               \
    M(base, LeftCell, RightNone, body)                                                             \
    M(base, LeftPrevious, RightNone, body)                                                         \
    M(base, LeftXLoad, RightNone, body)
#define CURVANA_LIBRARY_BINARY_SOURCES(M, base, body)                                              \
    M(base, LeftCell, RightCell, body)                                                             \
    M(base, LeftPrevious, RightCell, body)                                                         \
    M(base, LeftCell, RightPrevious, body)                                                         \
    M(base, LeftPrevious, RightHeld, body)
#define CURVANA_UNARY_SOURCES(M, base, body)                                                       \
    M(base, LeftCell, RightNone, body)                                                             \
    M(base, LeftPrevious, RightNone, body)                                                         \
    M(base, LeftX, RightNone, body)                                                                \
    M(base, LeftXLoad, RightNone, body)
#define CURVANA_BINARY_SOURCES(M, base, body)                                                      \
    M(base, LeftCell, RightCell, body)                                                             \
    M(base, LeftPrevious, RightCell, body)                                                         \
    M(base, LeftCell, RightPrevious, body)                                                         \
    M(base, LeftPrevious, RightHeld, body)                                                         \
    M(base, LeftPrevious, RightConstant, body)                                                     \
    M(base, LeftConstant, RightPrevious, body)                                                     \
    M(base, LeftConstant, RightX, body)                                                            \
    M(base, LeftConstant, RightXLoad, body)                                                        \
    M(base, LeftX, RightConstant, body)                                                            \
    M(base, LeftXLoad, RightConstant, body)                                                        \
    M(base, LeftPrevious, RightX, body)                                                            \
    M(base, LeftPrevious, RightXLoad, body)                                                        \
    M(base, LeftX, RightPrevious, body)                                                            \
    M(base, LeftXLoad, RightPrevious, body)                                                        \
    M(base, LeftCell, RightX, body)                                                                \
    M(base, LeftCell, RightXLoad, body)                                                            \
    M(base, LeftX, RightCell, body)                                                                \
    M(base, LeftXLoad, RightCell, body)

// Whether the walk has a step for a combination of operand sources, for x87 arithmetic or for a
// library call.
class TSourceTable {
public:
    constexpr TSourceTable() {
#define CURVANA_ALLOW(library, left, right, body) Allowed[library][left][right] = true;
        CURVANA_UNARY_SOURCES(CURVANA_ALLOW, 0, 0)
        CURVANA_BINARY_SOURCES(CURVANA_ALLOW, 0, 0)
        CURVANA_LIBRARY_UNARY_SOURCES(CURVANA_ALLOW, 1, 0)
        CURVANA_LIBRARY_BINARY_SOURCES(CURVANA_ALLOW, 1, 0)
#undef CURVANA_ALLOW
    }
    constexpr bool Has(bool library, uint8_t left, uint8_t right) const {
        return Allowed[library][left][right];
    }

private:
    bool Allowed[2][LeftSourceCount][RightSourceCount] = {};
};
constexpr TSourceTable Sources;

// True for a node whose step calls a library function: the x87 registers do not survive the
// call, so no value is held across it.
inline bool CallsLibrary(const TExprNode& node, TFunctionId function, bool keptPartner = false) {
    if (keptPartner) return false;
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

// One case of the walk for a combination of opcode base, operand sources and keeping of the
// result. `value` enters as the previous node's result and leaves as this node's.
#define CURVANA_STEP(base, lsource, rsource, target, body)                                         \
    case Opcode(base, lsource, rsource, target): {                                                 \
        [[maybe_unused]] const long double left =                                                  \
            (lsource) == LeftPrevious   ? value                                                    \
            : (lsource) == LeftX        ? x                                                        \
            : (lsource) == LeftXLoad    ? (x = *XSource(node->Left))                               \
            : (lsource) == LeftConstant ? static_cast<long double>(node->Constant)                 \
                                        : *node->Left;                                             \
        [[maybe_unused]] const long double right =                                                 \
            (rsource) == RightNone       ? 0                                                       \
            : (rsource) == RightPrevious ? value                                                   \
            : (rsource) == RightHeld     ? held                                                    \
            : (rsource) == RightX        ? x                                                       \
            : (rsource) == RightXLoad    ? (x = *XSource(node->Right))                             \
            : (rsource) == RightConstant ? static_cast<long double>(node->Constant)                \
                                         : *node->Right;                                           \
        body;                                                                                      \
        if ((target) == TargetCell) *node->Result = value;                                         \
        if ((target) == TargetHeld) held = value;                                                  \
        break;                                                                                     \
    }
#define CURVANA_TARGETS(base, lsource, rsource, body)                                              \
    CURVANA_STEP(base, lsource, rsource, TargetNone, body)                                         \
    CURVANA_STEP(base, lsource, rsource, TargetCell, body)                                         \
    CURVANA_STEP(base, lsource, rsource, TargetHeld, body)
#define CURVANA_STEPS1(base, body) CURVANA_UNARY_SOURCES(CURVANA_TARGETS, base, body)
#define CURVANA_STEPS(base, body) CURVANA_BINARY_SOURCES(CURVANA_TARGETS, base, body)
#define CURVANA_LIBRARY_STEPS1(base, body)                                                         \
    CURVANA_LIBRARY_UNARY_SOURCES(CURVANA_TARGETS, base, body)
#define CURVANA_LIBRARY_STEPS(base, body)                                                          \
    CURVANA_LIBRARY_BINARY_SOURCES(CURVANA_TARGETS, base, body)
// The first of a paired sin and cos: it reads a cell that no node writes (see PrepareChain).
#define CURVANA_PAIRED_STEPS(base, body)                                                           \
    CURVANA_TARGETS(base, LeftCell, RightNone, body)                                               \
    CURVANA_TARGETS(base, LeftXLoad, RightNone, body)
// A known function: its value function on the operands; the library functions report their
// faults in the SSE unit, so their results are tested one by one. No value is held across a
// library call (see PrepareChain); clearing `held` and `x` after it tells the compiler so,
// which spares it saving the registers around the call.
#define CURVANA_FUNCTION(id, call)                                                                 \
    CURVANA_LIBRARY_STEPS1(int{nkFunction} + int{id}, if (!(call)) goto domainError; held = 0;     \
                           x = 0; if (!IsFinite(value)) [[unlikely]] goto fault)
#define CURVANA_FUNCTION2(id, call)                                                                \
    CURVANA_LIBRARY_STEPS(int{nkFunction} + int{id}, if (!(call)) goto domainError; held = 0;      \
                          x = 0; if (!IsFinite(value)) [[unlikely]] goto fault)
// A known function computed by x87 arithmetic alone: the status word covers it.
#define CURVANA_X87_FUNCTION(id, call)                                                             \
    CURVANA_STEPS1(int{nkFunction} + int{id}, if (!(call)) goto domainError)
#define CURVANA_X87_FUNCTION2(id, call)                                                            \
    CURVANA_STEPS(int{nkFunction} + int{id}, if (!(call)) goto domainError)

// A sweep of the walk over several values of the register's variable (see EvaluateChainSweep).
struct TSweep {
    long double* Cell;     // the variable's cell, written for each value unless InRegister
    bool InRegister;       // every step reads the variable through the register
    const long double* Xs; // the values
    long double* Ys;       // the results
    size_t End;            // the walk returns before this value
    size_t Index;          // the value being evaluated
    // The x87 status word is tested after each value; otherwise only a domain error or a library
    // function's fault stops the walk, and the caller tests the status word after it.
    bool Checked;
};

// The walk, once (Sweep false, `sweep` nil) or for the values of a sweep up to sweep->End: then
// it returns at the first value whose quick walk meets a domain error or a fault, sweep->Index
// telling which, and leaves the rest to the caller.
template <bool Sweep> long double Walk(TExprNode* first, TExprNode*& errorNode, TSweep* sweep) {
    namespace F = FunctionValue;
    errorNode = nullptr;
    long double value = 0;
    long double held = 0;
    long double x = 0; // the most read variable (see PrepareChain)
    // Where the register's variable is loaded from: its cell, or the sweep's value.
    const long double* sweepX = nullptr;
    if constexpr (Sweep) {
        if (sweep->InRegister)
            sweepX = sweep->Xs + sweep->Index;
        else
            *sweep->Cell = sweep->Xs[sweep->Index];
    }
    auto XSource = [&](const long double* cell) {
        if constexpr (Sweep)
            return sweepX != nullptr ? sweepX : cell;
        else
            return cell;
    };
    // The builder lays the chain out contiguously: the walk steps through memory.
    for (TExprNode* node = first;;) {
        switch (node->Hints) {
        case Opcode(nkVariable, LeftCell, RightNone, TargetNone):
        case Opcode(nkConstant, LeftCell, RightNone, TargetNone):
            value = *node->Result;
            break;
            CURVANA_STEPS1(nkNegate, value = -left)
            CURVANA_STEPS(nkAdd, value = left + right)
            CURVANA_STEPS(nkSubtract, value = left - right)
            CURVANA_STEPS(nkMultiply, value = left * right)
            CURVANA_STEPS(nkDivide, if (right == 0) goto domainError; value = left / right)
            CURVANA_STEPS(nkIntPower, value = IntPower(left, IntPowerExponent(right)))
            CURVANA_LIBRARY_STEPS(nkPower, if (!PowerValue(left, right, value)) goto domainError;
                                  held = 0; x = 0; if (!IsFinite(value)) [[unlikely]] goto fault)
            CURVANA_STEPS1(nkSquare, value = left * left)
            CURVANA_STEPS1(nkCube, value = left * left * left)
            CURVANA_STEPS1(nkFourthPower, value = (left * left) * (left * left))
            CURVANA_PAIRED_STEPS(SinKeepingCosBase, value = F::SinKeepingCos(left, *node->Partner);
                                 held = 0; x = 0; if (!IsFinite(value)) [[unlikely]] goto fault)
            CURVANA_PAIRED_STEPS(CosKeepingSinBase, value = F::CosKeepingSin(left, *node->Partner);
                                 held = 0; x = 0; if (!IsFinite(value)) [[unlikely]] goto fault)
            CURVANA_TARGETS(KeptPartnerBase, LeftCell, RightNone, value = *node->Result)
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
            if (!Sweep || sweep->Checked)
                if (X87Status(value) & X87Faults) [[unlikely]]
                    goto fault;
            if constexpr (Sweep) {
                sweep->Ys[sweep->Index] = value;
                if (++sweep->Index == sweep->End) return value;
                if (sweep->InRegister)
                    sweepX = sweep->Xs + sweep->Index;
                else
                    *sweep->Cell = sweep->Xs[sweep->Index];
                node = first; // the next value, from the first node
                continue;
            } else {
                return value;
            }
        case ForeignFunctionOpcode: // a function routine of another owner, through the cells
            node->Error = 0;
            node->Operation(node);
            if (node->Error) goto domainError;
            value = *node->Result;
            held = 0;
            x = 0;
            if (!IsFinite(value)) [[unlikely]]
                goto fault;
            break;
        default: // PrepareChain gives every node one of the steps above
            __builtin_unreachable();
        }
        ++node;
        continue;
    domainError:
        // A fault earlier in the walk comes first.
        if (X87Status(value) & X87Faults) [[unlikely]]
            goto fault;
        if constexpr (Sweep) return 0; // the caller evaluates this value alone
        node->Error = 1;
        errorNode = node;
        return 0;
    }
fault:
    if constexpr (Sweep) return 0; // the caller evaluates this value alone
    // Some step overflowed, divided by zero or met an invalid operation, perhaps without
    // harm to the result (or the flags were up before the walk): the careful walk decides.
    return EvaluateChainCarefully(first, errorNode);
}

#undef CURVANA_X87_FUNCTION2
#undef CURVANA_X87_FUNCTION
#undef CURVANA_FUNCTION2
#undef CURVANA_FUNCTION
#undef CURVANA_LIBRARY_STEPS
#undef CURVANA_PAIRED_STEPS
#undef CURVANA_LIBRARY_STEPS1
#undef CURVANA_STEPS
#undef CURVANA_STEPS1
#undef CURVANA_LEFTS_BESIDE_PREVIOUS
#undef CURVANA_LEFTS
#undef CURVANA_TARGETS
#undef CURVANA_STEP

} // namespace chain_walk
