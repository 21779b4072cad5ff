#include "expr/NodeOperations.h"

namespace {

constexpr long double HalfPi = 1.57079632679489661926L;
constexpr long double TwoPow63 = 9223372036854775808.0L;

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
void Divide(TExprNode* n) {
    if (R(n) == 0)
        n->Error = 1;
    else
        *n->Result = L(n) / R(n);
}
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

// One-argument functions.
void Sin(TExprNode* n) {
    long double x = L(n);
    *n->Result = std::fabs(x) >= TwoPow63 ? 0 : std::sin(x);
}
void Cos(TExprNode* n) {
    long double x = L(n);
    *n->Result = std::fabs(x) >= TwoPow63 ? 0 : std::cos(x);
}
void Tg(TExprNode* n) {
    *n->Result = std::tan(L(n));
}
void Ctg(TExprNode* n) {
    if (L(n) == 0)
        n->Error = 1;
    else
        *n->Result = 1 / std::tan(L(n));
}
void Sinh(TExprNode* n) {
    *n->Result = (std::exp(L(n)) - std::exp(-L(n))) * 0.5L;
}
void Cosh(TExprNode* n) {
    *n->Result = (std::exp(L(n)) + std::exp(-L(n))) * 0.5L;
}
void ArcSin(TExprNode* n) {
    long double x = L(n);
    if (std::fabs(x) > 1)
        n->Error = 1;
    else
        *n->Result = std::atan2(x, std::sqrt(1 - x * x));
}
void ArcCos(TExprNode* n) {
    long double x = L(n);
    if (std::fabs(x) > 1)
        n->Error = 1;
    else
        *n->Result = std::atan2(std::sqrt(1 - x * x), x);
}
void ArcTg(TExprNode* n) {
    *n->Result = std::atan(L(n));
}
void ArcCtg(TExprNode* n) {
    *n->Result = HalfPi - std::atan(L(n));
}
void Ln(TExprNode* n) {
    if (L(n) <= 0)
        n->Error = 1;
    else
        *n->Result = std::log(L(n));
}
void Lg(TExprNode* n) {
    if (L(n) <= 0)
        n->Error = 1;
    else
        *n->Result = std::log10(L(n));
}
void Log2(TExprNode* n) {
    if (L(n) <= 0)
        n->Error = 1;
    else
        *n->Result = std::log2(L(n));
}
void Sqrt(TExprNode* n) {
    if (L(n) < 0)
        n->Error = 1;
    else
        *n->Result = std::sqrt(L(n));
}
void Abs(TExprNode* n) {
    *n->Result = std::fabs(L(n));
}

// Two-argument functions.
void Log(TExprNode* n) {
    if (L(n) <= 0 || R(n) <= 0)
        n->Error = 1;
    else
        *n->Result = std::log2(R(n)) / std::log2(L(n));
}

} // namespace

const TFunctionEntry OneArgumentFunctions[16] = {
    {"SIN", Sin},     {"COS", Cos},       {"TG", Tg},         {"CTG", Ctg},
    {"SINH", Sinh},   {"COSH", Cosh},     {"ARCSIN", ArcSin}, {"ARCCOS", ArcCos},
    {"ARCTG", ArcTg}, {"ARCCTG", ArcCtg}, {"LN", Ln},         {"LG", Lg},
    {"LOG2", Log2},   {"SQR", Square},    {"SQRT", Sqrt},     {"ABS", Abs},
};

const TFunctionEntry TwoArgumentFunctions[3] = {
    {"POWER", Power},
    {"INTPOWER", IntegerPower},
    {"LOG", Log},
};

TNodeOperation KindOperation(uint8_t kind) {
    static const TNodeOperation routines[12] = {
        Nothing, Nothing,      Negate, Add,    Subtract, Multiply,
        Divide,  IntegerPower, Power,  Square, Cube,     FourthPower,
    };
    return kind < 12 ? routines[kind] : nullptr;
}
