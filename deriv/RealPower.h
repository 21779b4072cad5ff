// Base raised to a real exponent, faults raised as the platform's floating-point exceptions.
#pragma once

// 1 for the exponent 0; 0 for the base 0 and a positive exponent; repeated squaring for whole
// exponents up to 2147483647 in magnitude (the reciprocal for negative ones); otherwise
// exp(exponent * ln base). A negative base with any other exponent raises EInvalidOp, the base 0
// with a negative exponent EZeroDivide, a result beyond the extended range EOverflow.
long double RealPower(long double base, long double exponent);
