/*
 * Holds the routines that evaluate expression nodes. Each reads the values that the node's Left
 * and Right point to and writes the one Result points to, or sets Error on a domain failure and
 * leaves Result alone. KindOperation selects a routine by node kind, the two function tables pair
 * upper-case names with routines, and FunctionIdOf maps a routine back to its TFunctionId by table
 * position.
 */
#include "expr/NodeOperations.h"

namespace {

inline long double L(const TExprNode* node) {
    return *node->Left;
}
inline long double R(const TExprNode* node) {
    return *node->Right;
}

void Nothing(TExprNode*) {}
void Negate(TExprNode* n) {
    *n->Result = -L(n);
}
void Add(TExprNode* n) {
    *n->Result = L(n) + R(n);
}
void Subtract(TExprNode* n) {
    *n->Result = L(n) - R(n);
}
void Multiply(TExprNode* n) {
    *n->Result = L(n) * R(n);
}
// A zero divisor sets Error instead of producing an infinity.
void Divide(TExprNode* n) {
    if (R(n) == 0)
        n->Error = 1;
    else
        *n->Result = L(n) / R(n);
}
// The exponent is truncated toward zero, so a right value of 2.9 raises to the power 2.
void IntegerPower(TExprNode* n) {
    *n->Result = IntPower(L(n), IntPowerExponent(R(n)));
}
void Power(TExprNode* n) {
    long double value = 0;
    if (PowerValue(L(n), R(n), value))
        *n->Result = value;
    else
        n->Error = 1;
}
void Square(TExprNode* n) {
    *n->Result = L(n) * L(n);
}
void Cube(TExprNode* n) {
    *n->Result = L(n) * L(n) * L(n);
}
void FourthPower(TExprNode* n) {
    long double x = L(n);
    *n->Result = (x * x) * (x * x);
}

// The function routines: the value functions applied to the node's cells.
template <bool (*Value)(long double, long double&)> void OneArgument(TExprNode* n) {
    long double result = 0;
    if (Value(L(n), result))
        *n->Result = result;
    else
        n->Error = 1;
}

template <bool (*Value)(long double, long double, long double&)> void TwoArguments(TExprNode* n) {
    long double result = 0;
    if (Value(L(n), R(n), result))
        *n->Result = result;
    else
        n->Error = 1;
}

} // namespace

namespace F = FunctionValue;

// The order must match TFunctionId, because FunctionIdOf turns the index into the id. SQR uses
// Square directly rather than a FunctionValue wrapper.
const TFunctionEntry OneArgumentFunctions[16] = {
    {"SIN", OneArgument<F::Sin>},       {"COS", OneArgument<F::Cos>},
    {"TG", OneArgument<F::Tg>},         {"CTG", OneArgument<F::Ctg>},
    {"SINH", OneArgument<F::Sinh>},     {"COSH", OneArgument<F::Cosh>},
    {"ARCSIN", OneArgument<F::ArcSin>}, {"ARCCOS", OneArgument<F::ArcCos>},
    {"ARCTG", OneArgument<F::ArcTg>},   {"ARCCTG", OneArgument<F::ArcCtg>},
    {"LN", OneArgument<F::Ln>},         {"LG", OneArgument<F::Lg>},
    {"LOG2", OneArgument<F::Log2>},     {"SQR", Square},
    {"SQRT", OneArgument<F::Sqrt>},     {"ABS", OneArgument<F::Abs>},
};

const TFunctionEntry TwoArgumentFunctions[3] = {
    {"POWER", Power},
    {"INTPOWER", IntegerPower},
    {"LOG", TwoArguments<F::Log>},
};

// The second table's ids follow fnPower, so INTPOWER at index 1 maps to fnPower + 1, which is
// fnIntPower. A routine in neither table, such as a kind routine, gives fnNone.
TFunctionId FunctionIdOf(TNodeOperation operation) {
    for (int i = 0; i < 16; ++i)
        if (OneArgumentFunctions[i].Operation == operation) return static_cast<TFunctionId>(i);
    for (int i = 0; i < 3; ++i)
        if (TwoArgumentFunctions[i].Operation == operation)
            return static_cast<TFunctionId>(fnPower + i);
    return fnNone;
}

TNodeOperation KindOperation(uint8_t kind) {
    // Kinds 0 and 1 share Nothing, and any kind of 12 or more gets nullptr.
    static const TNodeOperation routines[12] = {
        Nothing, Nothing,      Negate, Add,    Subtract, Multiply,
        Divide,  IntegerPower, Power,  Square, Cube,     FourthPower,
    };
    return kind < 12 ? routines[kind] : nullptr;
}
