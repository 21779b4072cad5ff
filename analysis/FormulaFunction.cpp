/*
 * Builds a formula of x into an expression parser, with the given parameters bound as variables,
 * and tries to build a second parser for its symbolic derivative. Typed text is checked for
 * dropped characters and cleaned first. Any failure to derive leaves the object without a
 * derivative instead of failing construction. Value and Slope both evaluate through
 * DefinedValueAt.
 */
#include "analysis/FormulaFunction.h"

#include "deriv/Derivative.h"
#include "expr/FormulaAdvice.h"
#include "expr/TreeParser.h"
#include "platform/core/Exception.h"

#include <cmath>

namespace {

// Used for both parsers, so the function and its derivative see the same parameter values.
std::unique_ptr<TTreeParser> MakeParser(const TParameterValues& Parameters) {
    auto parser = std::make_unique<TTreeParser>();
    for (const auto& [name, value] : Parameters)
        parser->SetVariable(name, value);
    return parser;
}

} // namespace

TFormulaFunction::TFormulaFunction(const std::string& Formula, const TParameterValues& Parameters,
                                   TFormulaText Text)
    : Function(MakeParser(Parameters)) {
    // What is left without a dropped character would be another function ("x²-1" would be x-1).
    if (Text == TFormulaText::Typed)
        if (std::string lost = DroppedCharacterMessage(Formula); !lost.empty())
            throw Exception(lost);
    const std::string text = Text == TFormulaText::Typed ? CleanText(Formula) : Formula;
    if (!Function->SetText(text)) throw Exception("Формула пуста");
    try {
        TDerivative derivative;
        std::string slope = derivative.DeriveInternal(text);
        // An empty result or the error marker means the differentiator gave up, so the object
        // keeps no derivative.
        if (slope.empty() || slope == DerivativeErrorMarker) return;
        auto parser = MakeParser(Parameters);
        if (!parser->SetText(slope)) return;
        Derivative = std::move(parser);
        FDerivativeText = std::move(slope);
    } catch (const Exception&) {
        // No derivative: extrema are then bracketed on the function's values alone.
    }
}

TFormulaFunction::~TFormulaFunction() = default;

std::optional<long double> TFormulaFunction::Value(long double X) {
    return DefinedValueAt(*Function, X);
}

std::optional<long double> TFormulaFunction::Slope(long double X) {
    // Without a derivative, Slope yields none at every X.
    if (!Derivative) return std::nullopt;
    return DefinedValueAt(*Derivative, X);
}
