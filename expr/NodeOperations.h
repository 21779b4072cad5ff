// The arithmetic of every node kind and of the formula language's functions, with their domains.
#pragma once

#include "expr/ExprTree.h"

#include <cmath>
#include <cstdint>

// The routine that Operation holds for a node kind 0..11 (kinds 0 and 1 do nothing); nil for
// the function kinds, whose routine comes with the function's name.
TNodeOperation KindOperation(uint8_t kind);

// The functions of the formula language, in the order of the tables below.
enum TFunctionId : uint8_t {
    fnSin,
    fnCos,
    fnTg,
    fnCtg,
    fnSinh,
    fnCosh,
    fnArcSin,
    fnArcCos,
    fnArcTg,
    fnArcCtg,
    fnLn,
    fnLg,
    fnLog2,
    fnSqr,
    fnSqrt,
    fnAbs, // one argument
    fnPower,
    fnIntPower,
    fnLog, // two arguments
    fnCount,
    fnNone = 255,
};

// A function of the formula language and its routine.
struct TFunctionEntry {
    const char* Name;
    TNodeOperation Operation;
};

// The id of a function routine of the tables below; fnNone for any other routine.
TFunctionId FunctionIdOf(TNodeOperation operation);

// SIN, COS, TG, CTG, SINH, COSH, ARCSIN, ARCCOS, ARCTG, ARCCTG, LN, LG, LOG2, SQR, SQRT, ABS.
extern const TFunctionEntry OneArgumentFunctions[16];
// POWER, INTPOWER, LOG.
extern const TFunctionEntry TwoArgumentFunctions[3];

// e as the formula language's variable E starts.
constexpr long double EulerNumber = 2.7182818284590452356L;

// The exponent of an integer power: truncated toward zero, clamped to the 32-bit range.
inline int32_t IntPowerExponent(long double value) {
    if (!(value > -2147483648.0L)) return INT32_MIN;
    if (!(value < 2147483647.0L)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// base^n by repeated squaring, lowest bit first; the reciprocal for n < 0; 1 for n = 0. The
// base is not squared past the highest bit, so a power that fits never overflows on the way.
inline long double IntPower(long double base, int32_t n) {
    uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    long double result = 1;
    while (m != 0) {
        if (m & 1u) result *= base;
        m >>= 1;
        if (m != 0) base *= base;
    }
    return n < 0 ? 1 / result : result;
}

// The power node: false on a domain error (base <= 0 with an exponent that has a fractional
// part or exceeds 2147483647), else result := base^e.
inline bool PowerValue(long double base, long double e, long double& result) {
    const bool whole = e == std::trunc(e);
    if (base <= 0 && (!whole || e > 2147483647.0L)) return false;
    if (e == 0)
        result = 1;
    else if (base == 0 && e > 0)
        result = 0;
    else if (whole && std::fabs(e) <= 2147483647.0L)
        result = IntPower(base, static_cast<int32_t>(e));
    else
        result = std::exp(e * std::log(base));
    return true;
}

constexpr long double HalfPi = 1.57079632679489661926L;

// The values of the functions. Each returns false on a domain error (then `result` is left
// alone) and otherwise sets `result`.
namespace FunctionValue {

// The library's sin, cos and tan reduce any finite argument exactly (not only below 2^63, as
// the x87 unit's own instructions do).
inline bool Sin(long double x, long double& result) {
    result = std::sin(x);
    return true;
}
inline bool Cos(long double x, long double& result) {
    result = std::cos(x);
    return true;
}
// sin x and cos x at once, each equal to the bit to what Sin and Cos give (the library computes
// them with the same reduction and kernels): returns one and writes the other to `other`.
inline long double SinKeepingCos(long double x, long double& other) {
    long double sin, cos;
    ::sincosl(x, &sin, &cos);
    other = cos;
    return sin;
}
inline long double CosKeepingSin(long double x, long double& other) {
    long double sin, cos;
    ::sincosl(x, &sin, &cos);
    other = sin;
    return cos;
}
inline bool Tg(long double x, long double& result) {
    result = std::tan(x);
    return true;
}
inline bool Ctg(long double x, long double& result) {
    if (x == 0) return false;
    result = 1 / std::tan(x);
    return true;
}
inline bool Sinh(long double x, long double& result) {
    result = (std::exp(x) - std::exp(-x)) * 0.5L;
    return true;
}
inline bool Cosh(long double x, long double& result) {
    result = (std::exp(x) + std::exp(-x)) * 0.5L;
    return true;
}
inline bool ArcSin(long double x, long double& result) {
    if (std::fabs(x) > 1) return false;
    result = std::atan2(x, std::sqrt(1 - x * x));
    return true;
}
inline bool ArcCos(long double x, long double& result) {
    if (std::fabs(x) > 1) return false;
    result = std::atan2(std::sqrt(1 - x * x), x);
    return true;
}
inline bool ArcTg(long double x, long double& result) {
    result = std::atan(x);
    return true;
}
inline bool ArcCtg(long double x, long double& result) {
    result = HalfPi - std::atan(x);
    return true;
}
inline bool Ln(long double x, long double& result) {
    if (x <= 0) return false;
    result = std::log(x);
    return true;
}
inline bool Lg(long double x, long double& result) {
    if (x <= 0) return false;
    result = std::log10(x);
    return true;
}
inline bool Log2(long double x, long double& result) {
    if (x <= 0) return false;
    result = std::log2(x);
    return true;
}
inline bool Sqr(long double x, long double& result) {
    result = x * x;
    return true;
}
inline bool Sqrt(long double x, long double& result) {
    if (x < 0) return false;
    result = std::sqrt(x);
    return true;
}
inline bool Abs(long double x, long double& result) {
    result = std::fabs(x);
    return true;
}
inline bool Power(long double x, long double y, long double& result) {
    return PowerValue(x, y, result);
}
inline bool IntPower(long double x, long double y, long double& result) {
    result = ::IntPower(x, IntPowerExponent(y));
    return true;
}
// The logarithm of y to the base x.
inline bool Log(long double x, long double y, long double& result) {
    if (x <= 0 || y <= 0) return false;
    result = std::log2(y) / std::log2(x);
    return true;
}

} // namespace FunctionValue
