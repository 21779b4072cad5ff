// The functions that the simplifier and the differentiator know, with display names.
#pragma once

#include <array>

struct TFunctionName {
    const char* Name;        // as written in internal text: "ARCTG"
    const char* DisplayName; // as shown to the user: "ArcTg"
    // 2 for LOG(a;b), the logarithm of b to the base a, and for POWER(a;b) and INTPOWER(a;b),
    // a raised to b (to b truncated toward zero); 1 for the others
    int Arguments;
};

// Row indices are 1-based as the differentiator's rules use them; row 0 is unused. Recognition
// tries the rows from the top, so CTG comes before TG and SQRT before SQR. A display name is its
// name with some letters made small.
constexpr int FunctionCount = 19;
extern const std::array<TFunctionName, FunctionCount + 1> FunctionNames;

// Row indices of the table.
enum TFunctionIndex : int {
    fnCos = 1,
    fnSin = 2,
    fnCtg = 3,
    fnTg = 4,
    fnSqrt = 5,
    fnSqr = 6,
    fnLog = 7,
    fnLg = 8,
    fnLn = 9,
    fnArcSin = 10,
    fnArcCos = 11,
    fnArcTg = 12,
    fnArcCtg = 13,
    fnAbs = 14,
    fnSinh = 15,
    fnCosh = 16,
    fnLog2 = 17,
    fnPower = 18,
    fnIntPower = 19,
};
