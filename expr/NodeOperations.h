// The arithmetic of every node kind and of the formula language's functions, with their domains.
#pragma once

#include "expr/ExprTree.h"

#include <cmath>
#include <cstdint>

// The routine that Operation holds for a node kind 0..11 (kinds 0 and 1 do nothing); nil for
// the function kinds, whose routine comes with the function's name.
TNodeOperation KindOperation(uint8_t kind);

// A function of the formula language and its routine.
struct TFunctionEntry {
    const char* Name;
    TNodeOperation Operation;
};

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
