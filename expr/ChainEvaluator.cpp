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
constexpr uint16_t ForeignFunctionOpcode = (int{nkFunction} + int{fnCount}) * OpcodesPerBase;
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
    M(base, LeftPrevious, RightNone, body)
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

// True when a float holds the value exactly (and so loads it in one short step).
bool FitsFloat(long double value) {
    if (!(std::fabs(value) <= FLT_MAX)) return false;
    return static_cast<long double>(static_cast<float>(value)) == value;
}

void PrepareChain(TExprNode* first, const std::vector<const long double*>& constantCells) {
    std::vector<TExprNode*> chain;
    for (TExprNode* node = first; node != nullptr; node = node->Next) {
        assert((node->Next == nullptr || node->Next == node + 1) && "the chain lies contiguously");
        if (!IsFunctionKind(node->Kind)) node->Operation = KindOperation(node->Kind);
        chain.push_back(node);
    }
    const size_t n = chain.size();
    std::vector<TFunctionId> functions(n, fnNone);
    std::vector<uint8_t> lefts(n, LeftCell);
    std::vector<uint8_t> rights(n, RightNone);
    std::vector<uint8_t> targets(n, TargetNone);
    std::vector<bool> foreign(n, false);
    std::vector<size_t> consumer(n, n); // index of the node that uses the result
    for (size_t i = 0; i < n; ++i) {
        TExprNode* node = chain[i];
        if (IsFunctionKind(node->Kind)) functions[i] = FunctionIdOf(node->Operation);
        foreign[i] = IsFunctionKind(node->Kind) && functions[i] == fnNone;
        if (node->Kind >= nkNegate && node->Right != nullptr) rights[i] = RightCell;
        if (i > 0 && node->Kind >= nkNegate && !foreign[i]) {
            if (node->Left == chain[i - 1]->Result)
                lefts[i] = LeftPrevious;
            else if (node->Right != nullptr && node->Right == chain[i - 1]->Result)
                rights[i] = RightPrevious;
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
        // Held values enter their consumer as its right operand beside a left one in hand.
        bool canHold = heldUntil <= i && !foreign[c] && chain[c]->Right == chain[i]->Result &&
                       lefts[c] == LeftPrevious;
        canHold = canHold && libraryCallsBefore[c] == libraryCallsBefore[i + 1];
        if (canHold) {
            targets[i] = TargetHeld;
            rights[c] = RightHeld;
            heldUntil = c;
        } else {
            targets[i] = TargetCell;
        }
    }
    // A foreign routine reads its operands from their cells.
    for (size_t i = 1; i < n; ++i)
        if (foreign[i] && targets[i - 1] == TargetNone) targets[i - 1] = TargetCell;

    // Operands still read from cells that no node writes: the numbers of the formula and the
    // variables. The variable read most often is loaded into a register by its first reader
    // and after each library call (which the x87 registers do not survive), and read from
    // there by the others; numbers that a float holds exactly are loaded from the node.
    std::vector<const long double*> results;
    results.reserve(n);
    for (const TExprNode* node : chain)
        results.push_back(node->Result);
    std::sort(results.begin(), results.end());
    std::vector<const long double*> constants(constantCells.begin(), constantCells.end());
    std::sort(constants.begin(), constants.end());
    auto isIn = [](const std::vector<const long double*>& cells, const long double* cell) {
        return std::binary_search(cells.begin(), cells.end(), cell);
    };
    std::vector<std::pair<const long double*, size_t>> reads; // variable cell, count
    for (size_t i = 0; i < n; ++i) {
        if (foreign[i] || chain[i]->Kind < nkNegate) continue;
        for (const long double* cell : {lefts[i] == LeftCell ? chain[i]->Left : nullptr,
                                        rights[i] == RightCell ? chain[i]->Right : nullptr}) {
            if (cell == nullptr || isIn(results, cell) || isIn(constants, cell)) continue;
            auto known = std::find_if(reads.begin(), reads.end(),
                                      [cell](const auto& read) { return read.first == cell; });
            if (known == reads.end())
                reads.emplace_back(cell, 1);
            else
                ++known->second;
        }
    }
    const long double* registerCell = nullptr;
    size_t mostReads = 0;
    for (const auto& [cell, count] : reads)
        if (count > mostReads) registerCell = cell, mostReads = count;
    bool loaded = false; // the register holds the variable at this point of the walk
    for (size_t i = 0; i < n; ++i) {
        TExprNode* node = chain[i];
        if (foreign[i]) loaded = false;
        if (foreign[i] || node->Kind < nkNegate) continue;
        // The sources each operand may take, best first, and the best pair the walk has.
        auto leftOptions = [&](uint8_t* options) {
            int count = 0;
            if (lefts[i] == LeftCell && registerCell != nullptr && node->Left == registerCell)
                options[count++] = loaded ? LeftX : LeftXLoad;
            if (lefts[i] == LeftCell && isIn(constants, node->Left) && FitsFloat(*node->Left))
                options[count++] = LeftConstant;
            options[count++] = lefts[i];
            return count;
        };
        auto rightOptions = [&](uint8_t* options, bool leftLoads) {
            int count = 0;
            if (rights[i] == RightCell && registerCell != nullptr && node->Right == registerCell)
                options[count++] = loaded || leftLoads ? RightX : RightXLoad;
            if (rights[i] == RightCell && isIn(constants, node->Right) && FitsFloat(*node->Right))
                options[count++] = RightConstant;
            options[count++] = rights[i];
            return count;
        };
        const bool library = CallsLibrary(*node, functions[i]);
        uint8_t leftChoice[3], rightChoice[3];
        const int leftCount = leftOptions(leftChoice);
        bool chosen = false;
        for (int l = 0; l < leftCount && !chosen; ++l) {
            const bool leftLoads = leftChoice[l] == LeftX || leftChoice[l] == LeftXLoad;
            const int rightCount = rightOptions(rightChoice, leftLoads);
            for (int r = 0; r < rightCount && !chosen; ++r) {
                if (leftChoice[l] == LeftConstant && rightChoice[r] == RightConstant) continue;
                if (!Sources.Has(library, leftChoice[l], rightChoice[r])) continue;
                lefts[i] = leftChoice[l];
                rights[i] = rightChoice[r];
                chosen = true;
            }
        }
        assert(chosen && "the sources found first are always among the walk's steps");
        if (lefts[i] == LeftConstant) node->Constant = static_cast<float>(*node->Left);
        if (rights[i] == RightConstant) node->Constant = static_cast<float>(*node->Right);
        if (lefts[i] == LeftX || lefts[i] == LeftXLoad || rights[i] == RightX ||
            rights[i] == RightXLoad)
            loaded = true;
        if (library) loaded = false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (foreign[i]) {
            chain[i]->Hints = ForeignFunctionOpcode;
            continue;
        }
        const int base =
            functions[i] != fnNone ? int{nkFunction} + functions[i] : int{chain[i]->Kind};
        chain[i]->Hints = Opcode(base, lefts[i], rights[i], targets[i]);
    }
    if (n > 0) chain[n - 1][1].Hints = EndOpcode; // the builder's end mark after the last node
}

// One case of the walk for a combination of opcode base, operand sources and keeping of the
// result. `value` enters as the previous node's result and leaves as this node's.
#define CURVANA_STEP(base, lsource, rsource, target, body)                                           \
    case Opcode(base, lsource, rsource, target): {                                                   \
        [[maybe_unused]] const long double left = (lsource) == LeftPrevious ? value                  \
                                                  : (lsource) == LeftX      ? x                      \
                                                  : (lsource) == LeftXLoad  ? (x = *node->Left)      \
                                                  : (lsource) == LeftConstant                        \
                                                      ? static_cast<long double>(node->Constant)     \
                                                      : *node->Left;                                 \
        [[maybe_unused]] const long double right = (rsource) == RightNone       ? 0                  \
                                                   : (rsource) == RightPrevious ? value              \
                                                   : (rsource) == RightHeld     ? held               \
                                                   : (rsource) == RightX        ? x                  \
                                                   : (rsource) == RightXLoad    ? (x = *node->Right) \
                                                   : (rsource) == RightConstant                      \
                                                       ? static_cast<long double>(node->Constant)    \
                                                       : *node->Right;                               \
        body;                                                                                        \
        if ((target) == TargetCell) *node->Result = value;                                           \
        if ((target) == TargetHeld) held = value;                                                    \
        break;                                                                                       \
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

long double EvaluateChain(TExprNode* first, TExprNode*& errorNode) {
    namespace F = FunctionValue;
    errorNode = nullptr;
    long double value = 0;
    long double held = 0;
    long double x = 0; // the most read variable (see PrepareChain)
    // The builder lays the chain out contiguously: the walk steps through memory.
    for (TExprNode* node = first;; ++node) {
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
            held = 0;
            x = 0;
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
#undef CURVANA_LIBRARY_STEPS
#undef CURVANA_LIBRARY_STEPS1
#undef CURVANA_STEPS
#undef CURVANA_STEPS1
#undef CURVANA_LEFTS_BESIDE_PREVIOUS
#undef CURVANA_LEFTS
#undef CURVANA_TARGETS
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
