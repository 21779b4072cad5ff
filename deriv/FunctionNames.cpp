/*
 * Fills the function table. Row 0 is an empty placeholder, so each later row number equals its
 * TFunctionIndex value; each row holds the internal name, the display name and the argument count.
 */
#include "deriv/FunctionNames.h"

const std::array<TFunctionName, FunctionCount + 1> FunctionNames = {{
    {"", "", 0},
    {"COS", "Cos", 1},
    {"SIN", "Sin", 1},
    {"CTG", "Ctg", 1},
    {"TG", "Tg", 1},
    {"SQRT", "Sqrt", 1},
    {"SQR", "Sqr", 1},
    {"LOG", "Log", 2},
    {"LG", "Lg", 1},
    {"LN", "Ln", 1},
    {"ARCSIN", "ArcSin", 1},
    {"ARCCOS", "ArcCos", 1},
    {"ARCTG", "ArcTg", 1},
    {"ARCCTG", "ArcCtg", 1},
    {"ABS", "Abs", 1},
    {"SINH", "Sinh", 1},
    {"COSH", "Cosh", 1},
    {"LOG2", "Log2", 1},
    {"POWER", "Power", 2},
    {"INTPOWER", "IntPower", 2},
}};
