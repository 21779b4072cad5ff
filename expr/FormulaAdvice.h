// The cure for the common slips in a formula that does not build, told in one line.
#pragma once

#include <string>
#include <string_view>

// One Russian line naming the likely cure for a formula that failed to build with the engine's
// message EngineMessage, or empty when no common slip is recognised. Typed is the formula as the
// user typed it (UTF-8). The slips, in the order they are looked for: a Cyrillic letter (the
// formula keeps only Latin letters, so "sin(х)" with the Russian х loses its argument), "**" for
// a power, a function name of other programs (tan, cot, atan, arctan, asin, acos, exp, log with
// one argument), a missing "*" ("3cos(x)", "2x", ")("), and a formula that ends too early ("2*").
std::string FormulaAdvice(std::string_view Typed, std::string_view EngineMessage);

// The engine's message with the advice as a second line when there is one.
std::string ExplainedBuildError(std::string_view Typed, std::string_view EngineMessage);
