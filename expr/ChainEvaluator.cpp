#include "expr/ChainEvaluator.h"

#include "expr/ChainWalk.h"
#include "expr/NodeOperations.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <cassert>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using namespace chain_walk;

[[noreturn]] void RaiseFault(long double value, int flags) {
    std::feclearexcept(FE_ALL_EXCEPT);
    if (flags & FE_INVALID) throw EInvalidOp();
    if (flags & FE_DIVBYZERO) throw EZeroDivide();
    if (flags & FE_OVERFLOW) throw EOverflow();
    if (std::isnan(value)) throw EInvalidOp();
    throw EOverflow();
}

// True when a float holds the value exactly (and so loads it in one short step).
bool FitsFloat(long double value) {
    if (!(std::fabs(value) <= FLT_MAX)) return false;
    return static_cast<long double>(static_cast<float>(value)) == value;
}

} // namespace

const long double* PrepareChain(TExprNode* first,
                                const std::vector<const long double*>& constantCells) {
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
    std::vector<const long double*> results;
    results.reserve(n);
    for (const TExprNode* node : chain)
        results.push_back(node->Result);
    std::sort(results.begin(), results.end());
    auto isIn = [](const std::vector<const long double*>& cells, const long double* cell) {
        return std::binary_search(cells.begin(), cells.end(), cell);
    };
    // sin and cos of the same cell that no node writes: the first of the two computes both, the
    // second takes the kept value. Pairs do not overlap (one value is kept at a time).
    std::vector<int> pairBase(n, -1); // the opcode base of a paired node
    {
        std::unordered_map<const long double*, size_t> open[2]; // of sin, of cos: the latest
        size_t pairedUntil = 0;                                 // the last pair's second node
        bool anyPair = false;
        for (size_t i = 0; i < n; ++i) {
            TExprNode* node = chain[i];
            node->Partner = nullptr;
            if (functions[i] != fnSin && functions[i] != fnCos) continue;
            if (node->Left == nullptr || isIn(results, node->Left)) continue;
            const int own = functions[i] == fnCos;
            auto partner = open[1 - own].find(node->Left);
            if (partner != open[1 - own].end() && (!anyPair || partner->second > pairedUntil)) {
                pairBase[partner->second] = own ? SinKeepingCosBase : CosKeepingSinBase;
                chain[partner->second]->Partner = node->Result;
                pairBase[i] = KeptPartnerBase;
                pairedUntil = i;
                anyPair = true;
                open[1 - own].erase(partner);
            } else {
                open[own][node->Left] = i;
            }
        }
    }
    std::vector<bool> library(n);
    for (size_t i = 0; i < n; ++i)
        library[i] = CallsLibrary(*chain[i], functions[i], pairBase[i] == KeptPartnerBase);
    // Results used further on go to the held register when it is free for their whole span
    // and no library call lies in between; otherwise to their cells.
    std::vector<size_t> libraryCallsBefore(n + 1, 0); // among the nodes before each index
    for (size_t i = 0; i < n; ++i)
        libraryCallsBefore[i + 1] = libraryCallsBefore[i] + library[i];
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
    std::vector<const long double*> constants(constantCells.begin(), constantCells.end());
    std::sort(constants.begin(), constants.end());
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
        // The kept partner of a sin or cos reads no operand.
        if (pairBase[i] == KeptPartnerBase) continue;
        // A library call loses the register: its step may load the variable, not read it.
        const bool callsLibrary = library[i];
        // The sources each operand may take, best first, and the best pair the walk has.
        auto leftOptions = [&](uint8_t* options) {
            int count = 0;
            if (lefts[i] == LeftCell && registerCell != nullptr && node->Left == registerCell)
                options[count++] = loaded && !callsLibrary ? LeftX : LeftXLoad;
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
        uint8_t leftChoice[3], rightChoice[3];
        const int leftCount = leftOptions(leftChoice);
        bool chosen = false;
        for (int l = 0; l < leftCount && !chosen; ++l) {
            const bool leftLoads = leftChoice[l] == LeftX || leftChoice[l] == LeftXLoad;
            const int rightCount = rightOptions(rightChoice, leftLoads);
            for (int r = 0; r < rightCount && !chosen; ++r) {
                if (leftChoice[l] == LeftConstant && rightChoice[r] == RightConstant) continue;
                if (!Sources.Has(callsLibrary, leftChoice[l], rightChoice[r])) continue;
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
        if (callsLibrary) loaded = false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (foreign[i]) {
            chain[i]->Hints = ForeignFunctionOpcode;
            continue;
        }
        const int base = pairBase[i] >= 0         ? pairBase[i]
                         : functions[i] != fnNone ? int{nkFunction} + functions[i]
                                                  : int{chain[i]->Kind};
        chain[i]->Hints = Opcode(base, lefts[i], rights[i], targets[i]);
    }
    if (n > 0) chain[n - 1][1].Hints = EndOpcode; // the builder's end mark after the last node
    // Whether every read of the register's variable goes through the register.
    for (size_t i = 0; i < n && registerCell != nullptr; ++i) {
        const TExprNode* node = chain[i];
        if ((lefts[i] == LeftCell && node->Left == registerCell &&
             pairBase[i] != KeptPartnerBase) ||
            (rights[i] == RightCell && node->Right == registerCell) ||
            (node->Kind < nkNegate && node->Result == registerCell))
            registerCell = nullptr;
    }
    return registerCell;
}

long double EvaluateChain(TExprNode* first, TExprNode*& errorNode) {
    return Walk<false>(first, errorNode, nullptr);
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
            std::feclearexcept(FE_ALL_EXCEPT);
            return 0;
        }
        value = *node->Result;
        if (!IsFinite(value)) RaiseFault(value, flags);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    return value;
}
