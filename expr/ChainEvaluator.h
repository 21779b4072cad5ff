// The walk along a node chain that computes a formula, and the detection of floating-point faults.
#pragma once

#include "expr/ExprTree.h"

#include <cstddef>
#include <vector>

// The walk keeps to the chain's order and nodes, but not every value goes through a cell: storing
// an 80-bit value costs about ten cycles, more than most steps. A node whose operand is the
// result of the node just before it takes that value from a register; a result used further on
// goes to one held register when no library call lies in between (the x87 registers do not
// survive calls), else to its cell; the last result is returned, not stored. The variable read
// most often is loaded once into a register (again after each library call), and numbers that a
// float holds exactly are loaded from the node in one short step. TExprNode::Hints
// holds, for the walk, the node's kind or function, where its operands come from and where its
// result goes, as one switch value.

// Sets every node's Operation by kind (kinds 12 and 13 keep theirs), its Hints, Constant and
// Partner, and marks the end: the chain must lie contiguously, followed by one more node (as the
// builder lays it out). constantCells are the cells of the formula's numbers (TTreeExprBuilder::
// ConstantCells): their values must not change while the chain is in use. Returns the cell of
// the variable that every step reads through the register (see EvaluateChainSweep), or nil.
const long double* PrepareChain(TExprNode* first,
                                const std::vector<const long double*>& constantCells = {});

// Computes the chain of a prepared tree. A domain error stops the walk: errorNode is the node
// that reported it (its Error set) and the result is 0; otherwise errorNode is nil. When a step
// overflowed, divided by zero or met an invalid operation (the x87 status word after the walk,
// a finiteness test after each library function), the careful walk below runs instead and
// raises EOverflow, EZeroDivide or EInvalidOp at the first step whose result is not finite.
long double EvaluateChain(TExprNode* first, TExprNode*& errorNode);

// The chain's values for the values xs of the variable whose cell is given, into ys, the same
// as writing each into the cell and calling EvaluateChain, up to the first value where that
// would report a domain error or a fault: returns its index (count when there is none), and the
// caller evaluates that value alone. inRegister, when PrepareChain returned this cell, spares
// writing the cell (it then holds an earlier value). The x87 exception flags raised by a value
// that faulted stay up: EvaluateChain on that value then takes the careful walk, which raises.
size_t EvaluateChainSweep(TExprNode* first, long double* cell, bool inRegister,
                          const long double* xs, long double* ys, size_t count);

// The same walk node by node through the cells and each node's Operation, testing the
// floating-point status flags after each; slower, and the reference for EvaluateChain.
long double EvaluateChainCarefully(TExprNode* first, TExprNode*& errorNode);
