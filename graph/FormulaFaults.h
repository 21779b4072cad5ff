// Why plotted objects' formulas do not build: one entry per object, and the texts that say it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TFunction;
class TTreeParser;

// An object whose formula does not build, with the engine's message and the cure.
struct TFormulaFault {
    int Index = -1;      // the object's line in the series
    std::string Heading; // «formula», or «caption», y(t) = «formula» for a parametric curve
    std::string Message; // the engine's message, then the cure when one is known; "\n" between
};

// The engine's message when Prepared does not build in Parser, raised or handed to OnError
// (the parser's own OnError is left as it was); "" when it builds or is empty. Also when the
// parser met the same text before and would keep quiet, the message is had again. The parser
// then holds Prepared (with no tree when it failed). Errors other than the engine's are raised.
std::string BuildMessage(TTreeParser& Parser, const std::string& Prepared);

// BuildMessage explained for the user: the engine's message, then the cure for the text the user
// typed (Typed) when one is known, lines separated by "\n", cut when very long. When Prepared
// builds or is empty: why Typed must not be used all the same (DroppedCharacterMessage), or ""
// when it loses nothing but blanks.
std::string WhyNotBuilt(TTreeParser& Parser, const std::string& Prepared, std::string_view Typed);

// Hands object F's prepared formulas to the evaluators (y(t) to ParserY), as painting does
// before it draws; the fault when one of them does not build, then the other is not handed
// over. None when they build, or when a formula is empty (nothing to draw and nothing wrong);
// a formula typed with characters its prepared text drops is a fault even when it builds.
// Never raises: any failure of a build is a fault with its message.
std::optional<TFormulaFault> SetObjectFormulas(const TFunction& F, int Index, TTreeParser& Parser,
                                               TTreeParser& ParserY);

// One object's text: its heading, a colon, and its message on the following lines.
std::string FaultText(const TFormulaFault& Fault);
// The warning mark's text: a title line, then each object's text, a blank line between them
// (the first MaxListedFaults, then how many more); "" for none.
std::string FaultsText(const std::vector<TFormulaFault>& Faults);
inline constexpr size_t MaxListedFaults = 10;

// A text of several lines as one line of the hint line: each line break (also "\r\n") one blank.
std::string OneLine(std::string_view Text);
