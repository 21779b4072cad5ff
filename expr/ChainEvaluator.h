// The walk along a node chain that computes a formula, and the detection of floating-point faults.
#pragma once

#include "expr/ExprTree.h"

// A node whose operand is the result of the node just before it takes that value from a register
// instead of its cell, and a result whose only consumer is the next node is not written to its
// cell at all: most of a chain's stores and loads of 80-bit values disappear, while the nodes,
// their order and their cells stay as built. TExprNode::Hints holds, for the walk, the node's
// kind, where its operands come from and whether its result is kept, as one switch value.

// Sets every node's Operation by kind (kinds 12 and 13 keep theirs) and its Hints.
void PrepareChain(TExprNode* first);

// Computes the chain of a prepared tree. A domain error stops the walk: errorNode is the node
// that reported it (its Error set) and the result is 0; otherwise errorNode is nil. A result
// that is not finite raises EOverflow, EZeroDivide or EInvalidOp, as the status flags of a
// careful re-run of the walk tell.
long double EvaluateChain(TExprNode* first, TExprNode*& errorNode);

// The same walk node by node through the cells and each node's Operation, testing the
// floating-point status flags after each; slower, and the reference for EvaluateChain.
long double EvaluateChainCarefully(TExprNode* first, TExprNode*& errorNode);
