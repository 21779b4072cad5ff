/*
 * Turns formula text into an evaluation chain kept in Builder, and evaluates that chain at one
 * point or over a run of x values. SetText rebuilds only when the text differs from the last one
 * or Dirty is set. Adding a name sets Dirty, and removing names drops the tree, so SetText must
 * run again before Evaluate can give a value. The built-in cells A, B, X and T are members, and
 * every added variable gets a heap cell owned by HeapCells. The tree is always cleared before any
 * cell it may read is freed. LastErrorNode carries the node one evaluation flagged into the next
 * call, which clears it.
 */
#include "expr/TreeParser.h"

#include "expr/ChainEvaluator.h"
#include "expr/ExprText.h"
#include "expr/NodeOperations.h"

#include <algorithm>
#include <cmath>

namespace {

// Only ASCII a–z are raised, and every other byte passes through unchanged.
std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

bool IsLetterOrUnderscore(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The first character must be a letter or underscore, and later ones may also be digits: "X1"
// passes, while "1X" and "" fail.
bool IsIdentifier(std::string_view name) {
    if (name.empty() || !IsLetterOrUnderscore(name[0])) return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [](char c) { return IsLetterOrUnderscore(c) || (c >= '0' && c <= '9'); });
}

} // namespace

TTreeCustomParser::TTreeCustomParser() = default;

// The tree goes first so that no node still refers to a cell that ClearVariables frees.
TTreeCustomParser::~TTreeCustomParser() {
    Builder.ClearTree();
    ClearVariables();
}

bool TTreeCustomParser::IsBuiltInCell(const long double* cell) const {
    return cell == &A || cell == &B || cell == &X || cell == &T;
}

bool TTreeCustomParser::SetText(const std::string& newText) {
    // Text and validity are kept from the last attempt, so a text that failed returns false again
    // without being rebuilt and without raising.
    if (newText == Text && !Dirty) return !Invalid;
    Dirty = false;
    Builder.ClearTree();
    LastErrorNode = nullptr;
    Text = newText;
    if (newText.empty()) {
        Invalid = true; // no tree describes an empty text
        return false;
    }
    try {
        Builder.BuildTree(newText);
        Invalid = Builder.Failed;
    } catch (const Exception& error) {
        Invalid = true;
        Builder.ClearTree();
        // With a handler the error is reported and swallowed; without one it propagates, and the
        // tree is cleared in both cases.
        if (OnError) {
            OnError(*this, error);
            return false;
        }
        throw;
    } catch (...) {
        Invalid = true;
        Builder.ClearTree();
        throw;
    }
    // EvaluateSweep compares this cell with &X to decide whether X must be written between values.
    RegisterOnlyCell = PrepareChain(Builder.First, Builder.ConstantCells());
    return true;
}

void TTreeCustomParser::SetExpression(const std::string& text) {
    SetText(CleanText(text));
}

long double TTreeCustomParser::Evaluate() {
    if (Builder.First == nullptr) return 0;
    // The flag left on a node by the previous call is reset first, so that a stale mark is not
    // read as a new error.
    if (LastErrorNode != nullptr) {
        LastErrorNode->Error = 0;
        LastErrorNode = nullptr;
    }
    Error = false;
    // EvaluateChain sets LastErrorNode to the node that met a domain error, and that turns the
    // result into 0 with Error set.
    long double value = EvaluateChain(Builder.First, LastErrorNode);
    if (LastErrorNode != nullptr) {
        Error = true;
        return 0;
    }
    return value;
}

size_t TTreeCustomParser::EvaluateSweep(const long double* xs, long double* ys, size_t count) {
    if (count == 0) return 0;
    // Without a tree every y is 0, and X ends at the last x, as if each x had been evaluated.
    if (Builder.First == nullptr) {
        std::fill(ys, ys + count, 0.0L);
        X = xs[count - 1];
        return count;
    }
    if (LastErrorNode != nullptr) {
        LastErrorNode->Error = 0;
        LastErrorNode = nullptr;
    }
    Error = false;
    const size_t done =
        EvaluateChainSweep(Builder.First, &X, RegisterOnlyCell == &X, xs, ys, count);
    // With count 5 and done 2, X becomes xs[2], the x that stopped the sweep; with done 5, X
    // becomes xs[4].
    X = xs[done < count ? done : count - 1];
    return done;
}

long double* TTreeCustomParser::SetVariable(const std::string& name, long double value) {
    const std::string upper = UpperCase(name);
    // An existing name only gets its value written, and no rebuild is needed because the tree
    // reads the cell itself.
    if (long double** found = Builder.Variables.Find(upper)) {
        long double* cell = *found;
        *cell = value;
        return cell;
    }
    if (!IsIdentifier(upper)) throw EBadName("Недопустимое имя параметра: " + upper);
    HeapCells.push_back(std::make_unique<long double>(value));
    long double* cell = HeapCells.back().get();
    Builder.Variables.Add(upper, cell);
    // Dirty makes the next SetText with an unchanged text rebuild, so that the new name can be
    // resolved.
    Dirty = true;
    return cell;
}

void TTreeCustomParser::AddBuiltInVariable(const std::string& name, long double* cell) {
    Builder.Variables.Add(name, cell);
}

void TTreeCustomParser::FreeCell(long double* cell) {
    // Built-in cells are members and are never freed; other cells are matched by address, and an
    // unknown address is ignored.
    if (IsBuiltInCell(cell)) return;
    auto owned =
        std::find_if(HeapCells.begin(), HeapCells.end(),
                     [cell](const std::unique_ptr<long double>& p) { return p.get() == cell; });
    if (owned != HeapCells.end()) HeapCells.erase(owned);
}

void TTreeCustomParser::RemoveVariable(const std::string& name) {
    const std::string upper = UpperCase(name);
    if (long double** found = Builder.Variables.Find(upper)) {
        long double* cell = *found;
        Builder.Variables.Remove(upper);
        // The tree may point to the cell: drop it before the cell goes.
        Builder.ClearTree();
        LastErrorNode = nullptr;
        FreeCell(cell);
    }
    // This runs even for an unknown name, leaving Text empty, so a later SetText with the old
    // formula rebuilds it.
    SetExpression("");
}

void TTreeCustomParser::ClearVariables() {
    // Setting Dirty first stops the SetExpression("") below from taking SetText's early return, so
    // Text and Invalid are always reset.
    Dirty = true;
    Builder.ClearTree();
    LastErrorNode = nullptr;
    Builder.Variables.Clear();
    HeapCells.clear();
    SetExpression("");
}

// The built-ins are registered by address, so the chain reads the members directly; E goes through
// SetVariable and gets a heap cell.
TTreeParser::TTreeParser() {
    AddBuiltInVariable("A", &A);
    AddBuiltInVariable("B", &B);
    AddBuiltInVariable("X", &X);
    AddBuiltInVariable("T", &T);
    for (const TFunctionEntry& function : OneArgumentFunctions)
        Builder.Functions.Add(function.Name, function.Operation);
    for (const TFunctionEntry& function : TwoArgumentFunctions)
        Builder.Functions2.Add(function.Name, function.Operation);
    SetVariable("E", EulerNumber);
}

// X is written before evaluating, and it stays set afterwards; a domain error, a non-finite value
// or an EMathError all give an empty result, and other exceptions propagate.
std::optional<long double> DefinedValueAt(TTreeCustomParser& Parser, long double X) {
    Parser.X = X;
    Parser.Error = false;
    try {
        const long double y = Parser.Evaluate();
        if (Parser.Error || !std::isfinite(y)) return std::nullopt;
        return y;
    } catch (const EMathError&) {
        return std::nullopt;
    }
}

// Every other byte is dropped, including spaces and non-ASCII bytes: "sin( x )²" keeps "sin(x)".
std::string CleanText(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        bool keep = c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == '-' ||
                    c == '.' || c == '/' || (c >= '0' && c <= '9') || c == ';' ||
                    (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '^' || c == '_';
        if (keep) kept += c;
    }
    return ConvertDecimalPoint(kept, false);
}
