// The cure for the common slips in a formula that does not build, told in one line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// One Russian line naming the likely cure for a formula that failed to build with the engine's
// message EngineMessage, or empty when no common slip is recognised. Typed is the formula as the
// user typed it (UTF-8). The slips, in the order they are looked for: a Cyrillic letter (the
// formula keeps only Latin letters, so "sin(х)" with the Russian х loses its argument), another
// character the formula's filter drops ("x$y" reaches the engine as xy), "**" for
// a power, a function name of other programs (tan, cot, atan, arctan, asin, acos, exp, log with
// one argument), a missing "*" ("3cos(x)", "2x", ")("), a decimal comma where the system's
// separator is the point ("2,5*x"), a name the engine does not know (a function's argument
// without brackets, "sinx"; a parameter not added yet), and a formula that ends too early ("2*").
std::string FormulaAdvice(std::string_view Typed, std::string_view EngineMessage);

// The engine's message with the advice as a second line when there is one.
std::string ExplainedBuildError(std::string_view Typed, std::string_view EngineMessage);

// The first character of Typed (UTF-8, the whole sequence; "\uFFFD" for a broken one) that the
// formula's character filter drops and that is not a blank or a control character, or none.
// The filter keeps Latin letters, digits and ( ) * + , - . / ; ^ _.
std::optional<std::string> FirstDroppedCharacter(std::string_view Typed);

// Why a formula must not be used although what is left of it after the character filter may
// build: the filter would drop a character the user typed, so that the formula would mean
// something else ("x²+1" would be x+1, "|x|" would be x, "х+1" with the Russian х would be +1).
// One line naming the character, then the cure when one is known; "" when only blanks and
// control characters are dropped.
std::string DroppedCharacterMessage(std::string_view Typed);
