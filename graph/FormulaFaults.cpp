/*
 * Turns formulas of plotted objects that fail to build into texts for the user. BuildMessage hands
 * a prepared formula to a TTreeParser while TErrorCapture routes the parser's OnError into a local
 * string, and restores the old handler on any exit. WhyNotBuilt adds the explanation for what the
 * user typed and bounds its length. SetObjectFormulas runs this over an object's one or two
 * formulas and packs the first failure into a TFormulaFault with a heading. FaultsText joins such
 * faults for the warning mark.
 */
#include "graph/FormulaFaults.h"

#include "expr/FormulaAdvice.h"
#include "expr/TreeParser.h"
#include "graph/model/Series.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// A formula quoted in a heading keeps this many bytes; a message this many: a tooltip of a
// megabyte would stall the screen, and the start says what is wrong.
constexpr size_t MaxQuotedFormula = 120;
constexpr size_t MaxMessage = 1000;

// The first Limit bytes of a UTF-8 text, never ending inside a character, and "…" when cut.
std::string Cut(std::string_view Text, size_t Limit) {
    if (Text.size() <= Limit) return std::string(Text);
    size_t end = Limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls at the start of a
    // character; Text[end] is readable because the size exceeds Limit. Example: "ab" followed by a
    // two-byte character, Limit 3: Text[3] is a continuation byte, so end becomes 2 and "ab…" is
    // returned.
    while (end > 0 && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(Text.substr(0, end)) + "…";
}

// Line breaks as "\n" alone.
std::string PlainBreaks(std::string_view Text) {
    std::string result;
    result.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\r') {
            result += '\n';
            // A "\r\n" pair yields one "\n"; a lone '\r' becomes "\n" as well.
            if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
        } else {
            result += Text[i];
        }
    }
    return result;
}

std::string Quoted(std::string_view Formula) {
    return "«" + Cut(Formula, MaxQuotedFormula) + "»";
}

// Restores the parser's own error handler however the build ends.
class TErrorCapture {
public:
    // The lambda holds Message by reference, so Message must outlive the capture; BuildMessage
    // declares its string before the capture for this reason.
    TErrorCapture(TTreeParser& Parser, std::string& Message)
        : Parser(Parser), Saved(std::exchange(Parser.OnError, {})) {
        Parser.OnError = [&Message](TTreeCustomParser&, const Exception& Error) {
            Message = Error.Message;
        };
    }
    ~TErrorCapture() { Parser.OnError = std::move(Saved); }
    TErrorCapture(const TErrorCapture&) = delete;
    TErrorCapture& operator=(const TErrorCapture&) = delete;

private:
    TTreeParser& Parser;
    TParserErrorEvent Saved;
};

} // namespace

std::string BuildMessage(TTreeParser& Parser, const std::string& Prepared) {
    if (Prepared.empty()) return {};
    std::string message;
    TErrorCapture capture(Parser, message);
    if (Parser.SetText(Prepared)) return {};
    if (message.empty()) {
        // The same text failed before and the parser answered at once: build it again.
        Parser.Dirty = true;
        if (Parser.SetText(Prepared)) return {};
    }
    // A failure that reported no message still gets a fixed generic text, so a non-empty result
    // always means the formula did not build.
    return message.empty() ? std::string("Формула не строится") : message;
}

std::string WhyNotBuilt(TTreeParser& Parser, const std::string& Prepared, std::string_view Typed) {
    const std::string message = BuildMessage(Parser, Prepared);
    // An empty message means Prepared built or was empty; only the typed text can still show a
    // fault then.
    if (message.empty()) return DroppedCharacterMessage(Typed);
    // The line breaks are normalised before the cut, so MaxMessage counts the bytes of the final
    // text.
    return Cut(PlainBreaks(ExplainedBuildError(Typed, message)), MaxMessage);
}

std::optional<TFormulaFault> SetObjectFormulas(const TFunction& F, int Index, TTreeParser& Parser,
                                               TTreeParser& ParserY) {
    const bool parametric = F.Parametric();
    // An empty formula is not a fault unless the typed text loses characters that its prepared
    // text drops.
    if ((F.Prepared().empty() || (parametric && F.PreparedY().empty())) &&
        !F.DropsTypedCharacters())
        return std::nullopt;
    // Painting goes on after any failure of one object's build.
    const auto why = [](TTreeParser& P, const std::string& Text, const std::string& Typed) {
        // Any std::exception raised by the build becomes the fault's message, so one object's
        // failure cannot stop the painting of the others.
        try {
            return WhyNotBuilt(P, Text, Typed);
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    };
    std::string message = why(Parser, F.Prepared(), F.Formula());
    bool second = false;
    // y(t) is tried only when x(t) produced no message, so after an x(t) fault ParserY keeps its
    // earlier text.
    if (message.empty() && parametric) {
        message = why(ParserY, F.PreparedY(), F.FormulaY());
        second = true;
    }
    if (message.empty()) return std::nullopt;
    const std::string& typed = second ? F.FormulaY() : F.Formula();
    TFormulaFault fault;
    fault.Index = Index;
    if (!parametric) {
        fault.Heading = Quoted(typed);
    } else {
        // Example: caption "c" with a failing y(t) gives the heading «c», y(t) = «formula».
        if (!F.Caption().empty()) fault.Heading = Quoted(F.Caption()) + ", ";
        fault.Heading += (second ? "y(t) = " : "x(t) = ") + Quoted(typed);
    }
    fault.Message = std::move(message);
    return fault;
}

std::string FaultText(const TFormulaFault& Fault) {
    return Fault.Heading + ":\n" + Fault.Message;
}

std::string FaultsText(const std::vector<TFormulaFault>& Faults) {
    if (Faults.empty()) return {};
    std::string text = Faults.size() == 1 ? "Формула не строится, график не нарисован:"
                                          : "Формулы не строятся, графики не нарисованы:";
    const size_t listed = std::min(Faults.size(), MaxListedFaults);
    for (size_t i = 0; i < listed; ++i)
        text += (i == 0 ? "\n" : "\n\n") + FaultText(Faults[i]);
    // Example: 13 faults list the first 10, then a closing line with the count 3 of those left
    // out.
    if (Faults.size() > listed) text += "\n\n… и ещё " + std::to_string(Faults.size() - listed);
    return text;
}

std::string OneLine(std::string_view Text) {
    std::string result = PlainBreaks(Text);
    for (char& c : result)
        if (c == '\n') c = ' ';
    return result;
}
