#include "expr/ExprTree.h"

#include "expr/ExprText.h"
#include "platform/core/NumberText.h"

#include <cmath>
#include <vector>

const char* const TooLongFormulaMessage =
    "Слишком длинное выражение: формула длиннее 4194304 символов не обрабатывается";

namespace {

const char* const SyntaxMessage = "Синтаксическая ошибка. Невозможно распознать выражение:\r\n";
const char* const EmptyOperandMessage =
    "Синтаксическая ошибка. Невозможно распознать выражение:\r\n'";
const char* const MissingClosingMessage =
    "Неправильная скобочная структура: не хватает закрывающей скобки";
const char* const MissingOpeningMessage =
    "Неправильная скобочная структура: не хватает открывающей скобки";
const char* const MissingSeparatorMessage = "Ощибка в записи функции содержащей два параметра: не "
                                            "найден разделитель параметров (;)";

constexpr long double Pi = 3.14159265358979323851L;

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// What a scan of a range already found out, so that its sub-ranges need not scan again: this
// keeps the build linear on long sums, products and power chains.
enum RangeFacts : uint8_t {
    NoSumOperator = 1,     // a sum scan of the range finds nothing
    NoProductOperator = 2, // the range has no top-level `*` or `/` (a `^` it may have)
};

// One operand still to be built: the characters [Low, High) of the prepared text, and the cell
// pointer that receives its value (nil for the whole formula).
struct PendingOperand {
    int Low;
    int High;
    long double** Slot;
    uint8_t Facts;
};

// The prepared formula text with the tables that make each grammar test O(1).
class FormulaText {
public:
    explicit FormulaText(std::string text) : Text(std::move(text)) {
        const int n = static_cast<int>(Text.size());
        Match.assign(static_cast<size_t>(n), -1);
        DigitsEnd.assign(static_cast<size_t>(n) + 1, n);
        std::vector<int> open;
        for (int i = 0; i < n; ++i) {
            if (Text[static_cast<size_t>(i)] == '(') {
                open.push_back(i);
            } else if (Text[static_cast<size_t>(i)] == ')' && !open.empty()) {
                Match[static_cast<size_t>(i)] = open.back();
                open.pop_back();
            }
        }
        for (int i = n - 1; i >= 0; --i)
            DigitsEnd[static_cast<size_t>(i)] =
                IsDigit(Text[static_cast<size_t>(i)]) ? DigitsEnd[static_cast<size_t>(i) + 1] : i;
    }

    char operator[](int i) const { return Text[static_cast<size_t>(i)]; }
    int Length() const { return static_cast<int>(Text.size()); }
    std::string_view View(int low, int high) const {
        return std::string_view(Text).substr(static_cast<size_t>(low),
                                             static_cast<size_t>(high - low));
    }

    // The `(` matching the `)` at i as a scan confined to [low, ...) finds it; -1 when none.
    int Opening(int i, int low) const {
        int m = Match[static_cast<size_t>(i)];
        return m >= low ? m : -1;
    }

    // The first position at or after i that is not a digit.
    int EndOfDigits(int i) const { return DigitsEnd[static_cast<size_t>(i)]; }

    // True when [low, high) is a number of the grammar (without conversion).
    bool IsNumber(int low, int high) const {
        int i = low;
        if (i < high && ((*this)[i] == '+' || (*this)[i] == '-')) ++i;
        if (i < high && (*this)[i] == 'E') return false;
        int digitsEnd = i < high ? EndOfDigits(i) : i;
        if (digitsEnd > high) digitsEnd = high;
        bool mantissa = digitsEnd > i;
        i = digitsEnd;
        if (i < high && (*this)[i] == '.') {
            mantissa = true;
            ++i;
            if (i < high) {
                int end = EndOfDigits(i);
                i = end > high ? high : end;
            }
        }
        if (!mantissa) return false;
        if (i < high && (*this)[i] == 'E') {
            ++i;
            if (i < high && ((*this)[i] == '+' || (*this)[i] == '-')) ++i;
            if (i >= high || !IsDigit((*this)[i])) return false;
            int end = EndOfDigits(i);
            i = end > high ? high : end;
        }
        return i == high;
    }

    // FindSumSplit on [low, high): index of the operator sign, -1 when none.
    int SumSplit(int low, int high) const {
        int i = high - 1;
        while (i >= low) {
            if ((*this)[i] == ')') {
                i = Opening(i, low);
                if (i < 0) return -1;
            }
            char c = (*this)[i];
            if (c == '+' || c == '-') {
                bool exponentSign =
                    i >= low + 2 && (*this)[i - 1] == 'E' && IsDigit((*this)[i - 2]);
                if (!exponentSign) return i;
            }
            --i;
        }
        return -1;
    }

    // FindLastMulOp on [low, high): index of the rightmost top-level `*`, `/` or `^`, or -1.
    int LastMulOp(int low, int high) const {
        int i = high - 1;
        while (i >= low) {
            if ((*this)[i] == ')') {
                i = Opening(i, low);
                if (i < 0) return -1;
            }
            char c = (*this)[i];
            if (c == '*' || c == '/' || c == '^') return i;
            --i;
        }
        return -1;
    }

    // FindProductSplit on [low, high); with noProduct the range is known to hold no top-level
    // `*` or `/`, so the rightmost `^` is the answer.
    int ProductSplit(int low, int high, bool noProduct) const {
        const int first = LastMulOp(low, high);
        if (noProduct) return first;
        int p = first;
        while (p >= 0 && (*this)[p] == '^')
            p = LastMulOp(low, p);
        return p >= 0 ? p : first;
    }

    // FindParamSeparator on [low, high) as a 1-based position within the range.
    int ParamSeparator(int low, int high) const {
        int i = high - low; // 1-based
        while (i > 1) {
            int at = low + i - 1;
            if ((*this)[at] == ';') return i;
            if ((*this)[at] == ')') {
                int m = Opening(at, low);
                i = m < 0 ? 0 : m - low + 1;
            }
            --i;
        }
        return i < 0 ? 0 : i;
    }

private:
    std::string Text;
    std::vector<int> Match;     // for each `)`, its `(` by the usual stack pairing; -1 otherwise
    std::vector<int> DigitsEnd; // for each position, the end of the run of digits starting there
};

// Upper case (a-z only), blanks removed, the user's decimal separator made a point.
std::string PrepareText(std::string_view text) {
    std::string result = ConvertDecimalPoint(RemoveSpaces(text), false);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

// The value of a text that FormulaText::IsNumber accepted; false beyond the extended range.
bool NumberValue(std::string_view text, long double& value) {
    bool hasDigit = false;
    for (char c : text) {
        if (c == 'E') break;
        hasDigit = hasDigit || IsDigit(c);
    }
    if (!hasDigit) { // a lone point, possibly signed and with an exponent, is 0
        value = 0;
        return true;
    }
    long double result = 0;
    if (!ParseReal(text, result, '.')) return false;
    value = result;
    return true;
}

void BuildChain(TTreeExprBuilder& builder, const FormulaText& text,
                std::vector<TExprNode*>& visited);
TNodeKind PowerKindOfNumber(long double value);
TNodeKind PowerKindOf(const FormulaText& text, int low, int high);

} // namespace

bool TryConstant(std::string_view text, long double& value) {
    if (text == "PI") {
        value = Pi;
        return true;
    }
    if (text == "-PI") {
        value = -Pi;
        return true;
    }
    if (text.empty()) return false;
    FormulaText formula{std::string(text)};
    if (!formula.IsNumber(0, static_cast<int>(text.size()))) return false;
    return NumberValue(text, value);
}

TNodeKind PowerKind(std::string_view exponentText) {
    long double value = 0;
    if (!TryConstant(exponentText, value)) return nkPower;
    return PowerKindOfNumber(value);
}

namespace {

TNodeKind PowerKindOfNumber(long double value) {
    if (!(value >= -2147483648.0L && value <= 2147483647.0L) || value != std::trunc(value))
        return nkPower;
    switch (static_cast<int>(value)) {
    case 2:
        return nkSquare;
    case 3:
        return nkCube;
    case 4:
        return nkFourthPower;
    default:
        return nkIntPower;
    }
}

// PowerKind of the exponent [low, high) of the prepared text, without copying it (a right-nested
// power chain would otherwise copy the rest of the text at every level).
TNodeKind PowerKindOf(const FormulaText& text, int low, int high) {
    long double value = 0;
    if (low >= high || !text.IsNumber(low, high) || !NumberValue(text.View(low, high), value))
        return nkPower; // PI is a number too, but not a whole one
    return PowerKindOfNumber(value);
}

} // namespace

TTreeExprBuilder::TTreeExprBuilder() : Variables(true), Functions(false), Functions2(false) {}

TTreeExprBuilder::~TTreeExprBuilder() {
    ClearTree();
}

long double* TTreeExprBuilder::NewCell(long double value) {
    Cells.push_back(value);
    return &Cells.back();
}

TExprNode* TTreeExprBuilder::NewNode(uint8_t kind) {
    Nodes.emplace_back();
    TExprNode* node = &Nodes.back();
    node->Kind = kind;
    return node;
}

void TTreeExprBuilder::ClearTree() {
    // Nodes and their cells live in the builder's own storage; variables' cells never do.
    Nodes.clear();
    Chain.clear();
    Cells.clear();
    Constants.clear();
    First = nullptr;
}

void TTreeExprBuilder::LayOutChain(const std::vector<TExprNode*>& reversedChain) {
    Chain.clear();
    Chain.reserve(reversedChain.size() + 1);
    for (auto node = reversedChain.rbegin(); node != reversedChain.rend(); ++node)
        Chain.push_back(**node);
    const size_t length = Chain.size();
    for (size_t i = 0; i < length; ++i)
        Chain[i].Next = i + 1 < length ? &Chain[i + 1] : nullptr;
    Chain.emplace_back(); // the end mark after the last node, outside the chain
    Nodes.clear();
    First = length == 0 ? nullptr : Chain.data();
}

void TTreeExprBuilder::BuildTree(std::string_view source) {
    Failed = false;
    if (First != nullptr) ClearTree();
    try {
        if (source.size() > MaxFormulaLength) throw ESyntaxError(TooLongFormulaMessage);
        const FormulaText text(PrepareText(source));
        int maxDepth = 0;
        bool moreOpening = false;
        if (!CheckBrackets(text.View(0, text.Length()), maxDepth, moreOpening))
            throw EBracketsError(moreOpening ? MissingClosingMessage : MissingOpeningMessage);
        std::vector<TExprNode*> visited;
        BuildChain(*this, text, visited);
        LayOutChain(visited);
    } catch (const EMathParserError&) {
        Failed = true;
        ClearTree();
        throw;
    }
}

namespace {

// Builds the operands depth first, each node before its left operand and that before its right
// operand (the order in which the recursive definition meets them, so the same error is reported
// first), with an explicit stack instead of recursion. `visited` gets the nodes in that order;
// the chain is that order reversed: for every node, the nodes of its right operand, then those
// of its left operand, then the node.
void BuildChain(TTreeExprBuilder& builder, const FormulaText& text,
                std::vector<TExprNode*>& visited) {
    std::vector<PendingOperand> pending;
    pending.push_back({0, text.Length(), nullptr, 0});
    while (!pending.empty()) {
        PendingOperand operand = pending.back();
        pending.pop_back();
        int low = operand.Low;
        int high = operand.High;
        uint8_t facts = operand.Facts;
        long double** slot = operand.Slot;

        TExprNode* node = nullptr;
        int leftLow = 0, leftHigh = 0, rightLow = 0, rightHigh = 0;
        uint8_t leftFacts = 0, rightFacts = 0;
        bool hasRight = false;
        for (;;) { // runs again only after a leading `+`
            if (low >= high) throw ESyntaxError(EmptyOperandMessage);
            while (low < high && text[high - 1] == ')' && text.Opening(high - 1, low) == low) {
                ++low;
                --high;
                facts = 0;
            }
            const std::string_view view = text.View(low, high);
            long double value = 0;
            bool isConstant = view == "PI" || view == "-PI" ||
                              (low < high && text.IsNumber(low, high) && NumberValue(view, value));
            if (isConstant) {
                if (view == "PI")
                    value = Pi;
                else if (view == "-PI")
                    value = -Pi;
                if (slot == nullptr) {
                    node = builder.NewNode(nkConstant);
                    node->Result = builder.NewCell(value);
                    visited.push_back(node);
                } else {
                    *slot = builder.NewCell(value);
                    builder.AddConstantCell(*slot);
                }
                break;
            }
            if (long double* const* cell = low < high ? builder.Variables.Find(view) : nullptr) {
                if (slot == nullptr) {
                    node = builder.NewNode(nkVariable);
                    node->Result = *cell;
                    visited.push_back(node);
                } else {
                    *slot = *cell;
                }
                break;
            }
            int p = (facts & NoSumOperator) ? -1 : text.SumSplit(low, high);
            if (p > low) {
                node = builder.NewNode(text[p] == '+' ? nkAdd : nkSubtract);
                leftLow = low, leftHigh = p, leftFacts = 0;
                rightLow = p + 1, rightHigh = high, rightFacts = NoSumOperator;
                hasRight = true;
            } else if (p == low) {
                ++low;
                facts |= NoSumOperator;
                if (text[p] == '+') continue;
                node = builder.NewNode(nkNegate);
                leftLow = low, leftHigh = high, leftFacts = NoSumOperator;
            } else if (p = text.ProductSplit(low, high, facts & NoProductOperator); p >= 0) {
                char op = text[p];
                leftLow = low, leftHigh = p;
                rightLow = p + 1, rightHigh = high;
                if (op == '^') {
                    leftFacts = rightFacts = NoSumOperator | NoProductOperator;
                    node = builder.NewNode(PowerKindOf(text, p + 1, high));
                    hasRight = node->Kind == nkIntPower || node->Kind == nkPower;
                } else {
                    leftFacts = NoSumOperator;
                    rightFacts = NoSumOperator | NoProductOperator;
                    node = builder.NewNode(op == '*' ? nkMultiply : nkDivide);
                    hasRight = true;
                }
            } else if (int a =
                           low < high && text[high - 1] == ')' ? text.Opening(high - 1, low) : -1;
                       a > low) {
                std::string_view name = text.View(low, a);
                if (const TNodeOperation* f = builder.Functions.Find(name)) {
                    node = builder.NewNode(nkFunction);
                    node->Operation = *f;
                    leftLow = a + 1, leftHigh = high - 1, leftFacts = 0;
                } else if (const TNodeOperation* g = builder.Functions2.Find(name)) {
                    int separator = text.ParamSeparator(a + 1, high - 1);
                    if (separator == 1) throw ESyntaxError(MissingSeparatorMessage);
                    node = builder.NewNode(nkFunction2);
                    node->Operation = *g;
                    leftLow = a + 1, leftHigh = a + separator, leftFacts = 0;
                    rightLow = a + separator + 1, rightHigh = high - 1, rightFacts = 0;
                    if (leftHigh < leftLow) // the separator scan ended at position 0
                        leftHigh = leftLow;
                    if (rightLow > rightHigh) rightLow = rightHigh;
                    hasRight = true;
                }
            }
            if (node == nullptr) throw ESyntaxError(SyntaxMessage + std::string(view));
            node->Result = builder.NewCell(0);
            if (slot != nullptr) *slot = node->Result;
            visited.push_back(node);
            if (hasRight) pending.push_back({rightLow, rightHigh, &node->Right, rightFacts});
            pending.push_back({leftLow, leftHigh, &node->Left, leftFacts});
            break;
        }
    }
}

} // namespace
