/*
 * Computes a real power. Whole exponents use repeated squaring and all others use exp and log.
 * NaN, infinite or undefined results become EInvalidOp, EZeroDivide or EOverflow.
 */
#include "deriv/RealPower.h"

#include "platform/core/Exception.h"

#include <cmath>

namespace {

long double IntPower(long double base, long long n) {
    const bool reciprocal = n < 0;
    unsigned long long bits = static_cast<unsigned long long>(reciprocal ? -n : n);
    long double result = 1;
    long double factor = base;
    while (bits != 0) {
        if (bits & 1) result *= factor;
        bits >>= 1;
        // Squares only while bits remain, which skips a square that no later bit would use.
        if (bits != 0) factor *= factor;
    }
    if (std::isinf(result)) throw EOverflow();
    if (reciprocal) {
        // Example: 0^-2 arrives here with result 0, so it raises EZeroDivide instead of returning
        // an infinite reciprocal.
        if (result == 0) throw EZeroDivide();
        result = 1 / result;
    }
    return result;
}

} // namespace

long double RealPower(long double base, long double exponent) {
    if (std::isnan(base) || std::isnan(exponent)) throw EInvalidOp();
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    // Whole exponents go to IntPower, so (-2)^3 gives -8 even though the log of a negative base
    // has no value.
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L)
        return IntPower(base, static_cast<long long>(exponent));
    if (base < 0) throw EInvalidOp();
    if (base == 0) throw EZeroDivide();
    long double result = std::exp(exponent * std::log(base));
    if (std::isnan(result)) throw EInvalidOp();
    if (std::isinf(result)) throw EOverflow();
    return result;
}
