// The fourteen functions that the simplifier and the differentiator know, with display names.
#pragma once

#include <array>

struct TFunctionName {
    const char* Name;        // as written in internal text: "ARCTG"
    const char* DisplayName; // as shown to the user: "ArcTg"
    int Arguments;           // 2 only for LOG(a;b), the logarithm of b to the base a
};

// Row indices are 1-based as the differentiator's rules use them; row 0 is unused. Recognition
// tries the rows from the top, so CTG comes before TG and SQRT before SQR.
constexpr int FunctionCount = 14;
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
};
