// The evaluator of formulas in x, t and named parameters, and the cleaning of typed formula text.
#pragma once

#include "expr/ExprTree.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TTreeCustomParser;

// Receives a build error instead of its being raised (see TTreeCustomParser::OnError).
using TParserErrorEvent = std::function<void(TTreeCustomParser& sender, const Exception& error)>;

// Holds one formula's evaluation chain, rebuilt only when the text or the set of names changes.
// The built-in cells A, B, X and T live in the object: callers may keep their addresses and
// write them directly. Not copyable or movable (the chain points into the object).
class TTreeCustomParser {
public:
    TTreeCustomParser();
    virtual ~TTreeCustomParser();
    TTreeCustomParser(const TTreeCustomParser&) = delete;
    TTreeCustomParser& operator=(const TTreeCustomParser&) = delete;

    bool Error = false; // the last Evaluate met a domain error
    long double A = 0;
    long double B = 0;
    long double X = 0;
    long double T = 0;
    std::string Text; // the formula text the current tree was built from
    TTreeExprBuilder Builder;
    bool Invalid = false; // the last build failed
    bool Dirty = false;   // names changed since the last build: the next SetText rebuilds
    TParserErrorEvent OnError;

    // Builds the tree for newText unless it is built already (same text, no name change);
    // true when a usable tree exists. A build error is handed to OnError (then false) or
    // raised (EBracketsError, ESyntaxError); after a failure the same text returns false at once.
    bool SetText(const std::string& newText);

    // SetText(CleanText(text)), the result ignored.
    void SetExpression(const std::string& text);

    // The formula's value for the current variable values. A domain error (ln of a negative
    // number, division by zero in `/`) gives 0 with Error true. Floating-point faults raise
    // EOverflow, EZeroDivide or EInvalidOp and never come back as an infinite or NaN value.
    // Without a tree: 0, Error untouched. Allocates nothing.
    long double Evaluate();

    // The values at each x of xs in turn, into ys: the same as setting X and calling Evaluate
    // for each, up to the first x where Evaluate would give a domain error or raise. Returns the
    // index of that x (count when there is none); X then holds it (else the last x), so that
    // Evaluate() gives its outcome, and the caller may go on after it. Error is false after it.
    // Faster than Evaluate one x at a time: when the formula reads X only through the register
    // that holds it (see ChainEvaluator.h), X is not even written between the values.
    size_t EvaluateSweep(const long double* xs, long double* ys, size_t count);

    // Sets a variable (name matched without regard to case), adding it when new (then Dirty);
    // returns its cell. An invalid identifier raises EBadName with "Недопустимое имя параметра: "
    // and the name in capitals.
    long double* SetVariable(const std::string& name, long double value);

    // Removes a variable (the built-in cells stay in the object) and drops the formula.
    void RemoveVariable(const std::string& name);

    // Removes every variable, the built-in names too, and drops the formula.
    void ClearVariables();

protected:
    // Registers a variable whose cell the parser does not own (the built-in A, B, X, T).
    void AddBuiltInVariable(const std::string& name, long double* cell);

private:
    bool IsBuiltInCell(const long double* cell) const;
    void FreeCell(long double* cell);

    std::vector<std::unique_ptr<long double>> HeapCells; // cells of the added variables
    TExprNode* LastErrorNode = nullptr;            // whose Error byte the next Evaluate clears
    const long double* RegisterOnlyCell = nullptr; // what PrepareChain returned
};

// The parser of the program's formula language: variables A, B, X, T and E (= e), sixteen
// functions of one argument and POWER, INTPOWER and LOG of two.
class TTreeParser : public TTreeCustomParser {
public:
    TTreeParser();
};

// The formula's value at X (written into Parser's X cell), or none where it is undefined: a
// domain error, a floating-point fault, or a value that is no finite number.
std::optional<long double> DefinedValueAt(TTreeCustomParser& Parser, long double X);

// Keeps only ( ) * + , - . / digits ; letters ^ _ of the text, then turns the user's decimal
// separator into a point.
std::string CleanText(std::string_view text);
