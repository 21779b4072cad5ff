// The formula engine's exceptions and the builder that turns formula text into an evaluation chain.
#pragma once

#include "expr/NameList.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// Base of the engine's exceptions; never raised itself.
class EMathParserError : public Exception {
public:
    using Exception::Exception;
};

// Text that matches no rule of the grammar; a two-argument function without its separator.
class ESyntaxError : public EMathParserError {
public:
    using EMathParserError::EMathParserError;
};

// Unbalanced brackets.
class EBracketsError : public EMathParserError {
public:
    using EMathParserError::EMathParserError;
};

// An invalid variable name.
class EBadName : public EMathParserError {
public:
    using EMathParserError::EMathParserError;
};

// Also raised as ESyntaxError: the formula is too long for the engine (see MaxFormulaLength).
extern const char* const TooLongFormulaMessage;

struct TExprNode;

// Computes node->Result from node->Left and node->Right; sets node->Error on a domain error and
// then leaves the result cell unchanged.
using TNodeOperation = void (*)(TExprNode* node);

// The node kinds; the numbers are stable.
enum TNodeKind : uint8_t {
    nkVariable = 0,     // the whole formula is a variable: Result = the variable's cell
    nkConstant = 1,     // the whole formula is a number or PI: Result = a cell with the value
    nkNegate = 2,       // -Left
    nkAdd = 3,          // Left + Right
    nkSubtract = 4,     // Left - Right
    nkMultiply = 5,     // Left * Right
    nkDivide = 6,       // Left / Right
    nkIntPower = 7,     // Left ^ Right, Right a whole number other than 2, 3, 4
    nkPower = 8,        // Left ^ Right, any other exponent
    nkSquare = 9,       // Left ^ 2
    nkCube = 10,        // Left ^ 3
    nkFourthPower = 11, // Left ^ 4
    nkFunction = 12,    // NAME(Left)
    nkFunction2 = 13,   // NAME(Left; Right)
};

// One step of the evaluation chain. Every node's operands are results of nodes earlier in the
// chain (or variable and constant cells), so evaluation is one walk from First along Next.
struct TExprNode {
    long double* Left = nullptr;   // first operand; nil for leaves
    long double* Right = nullptr;  // second operand; nil for nodes with one operand
    long double* Result = nullptr; // where Operation writes; the consumer's Left or Right
    TExprNode* Next = nullptr;     // nil for the last node, whose Result is the formula's value
    TNodeOperation Operation = nullptr;
    uint8_t Kind = 0;  // a TNodeKind
    uint8_t Error = 0; // set by Operation on a domain error
    // The step of the evaluator's walk, filled by the parser (see ChainEvaluator.h).
    uint16_t Hints = 0;
    // A constant operand's value where a float holds it exactly, for the walk's short load
    // (filled with Hints; the cell keeps the value too).
    float Constant = 0;
    // For the walk: the cell where a sin or cos step leaves the value of its partner, cos or sin
    // of the same cell later in the chain (filled with Hints; nil when there is none).
    long double* Partner = nullptr;
};

// Formulas longer than this many bytes are refused with TooLongFormulaMessage (the text of a
// plotted function never comes near it; it bounds the memory one build may take).
constexpr size_t MaxFormulaLength = 4u << 20;

// Builds one formula text into a chain of TExprNode. The owner fills the three name lists; the
// builder only looks names up (without regard to case; the owner stores capitals).
class TTreeExprBuilder {
public:
    TTreeExprBuilder();
    ~TTreeExprBuilder();
    TTreeExprBuilder(const TTreeExprBuilder&) = delete;
    TTreeExprBuilder& operator=(const TTreeExprBuilder&) = delete;

    TNameList<long double*> Variables;    // name -> the variable's cell; duplicates are ignored
    TNameList<TNodeOperation> Functions;  // one-argument functions; duplicates raise
    TNameList<TNodeOperation> Functions2; // two-argument functions; duplicates raise
    TExprNode* First = nullptr;           // first node of the chain; nil when there is no tree
    bool Failed = false;                  // the last BuildTree raised

    // Builds the chain for a formula and sets First. The nodes lie one after another in chain
    // order (Next == this + 1), which lets the evaluator walk them without chasing pointers. the
    // caller has cleared any previous tree. Raises EBracketsError or ESyntaxError (then Failed is
    // true and First stays nil). Works without recursion, in time about linear in the text's
    // length.
    void BuildTree(std::string_view text);

    // Frees every node and every cell the tree owns (never a variable's cell); First := nil.
    void ClearTree();

    // A new cell owned by the tree (freed by ClearTree).
    long double* NewCell(long double value);
    // A new node owned by the tree (freed by ClearTree).
    TExprNode* NewNode(uint8_t kind);
    // Records a cell made by NewCell as the cell of a number of the formula.
    void AddConstantCell(const long double* cell) { Constants.push_back(cell); }
    // The cells of the numbers in the formula: their values never change after the build.
    const std::vector<const long double*>& ConstantCells() const { return Constants; }

private:
    // Lays the nodes out in chain order, given in the reverse of it, and sets First.
    void LayOutChain(const std::vector<TExprNode*>& reversedChain);

    std::deque<TExprNode> Nodes;  // nodes while a build runs
    std::vector<TExprNode> Chain; // the built chain: each node's Next is the node after it
    std::deque<long double> Cells;
    std::vector<const long double*> Constants; // the cells of numbers, among Cells
};

// Reads a whole text as a number of the formula grammar: optional sign, digits, optional point
// and digits (either side may be empty; a lone point is 0), optional E, sign and digits. "PI"
// and "-PI" are numbers too. False for anything else, and for a value beyond the extended range.
bool TryConstant(std::string_view text, long double& value);

// The node kind of a power whose exponent text is given: square, cube, fourth power, integer
// power (another whole number that fits in 32 bits) or power.
TNodeKind PowerKind(std::string_view exponentText);
