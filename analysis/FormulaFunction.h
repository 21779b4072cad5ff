// A formula of x with its symbolic first derivative, evaluated as a real function that may be
// undefined at some points.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TTreeParser;

// Named values of the parameters a formula may use.
using TParameterValues = std::vector<std::pair<std::string, long double>>;

// How a formula's text comes: as typed (cleaned before it is built), or already cleaned (a
// second cleaning would turn the argument commas of LOG(2,X) into points under a comma locale).
enum class TFormulaText { Typed, Prepared };

// One formula built once; each object evaluates on its own, so a worker thread may own one.
class TFormulaFunction {
public:
    // Builds Formula with the given parameters. Raises Exception with
    // the engine's message when the formula does not build, or "Формула пуста" when it is
    // empty. The derivative is formed as well; when the differentiator fails or its result does
    // not build, the function simply has none.
    TFormulaFunction(const std::string& Formula, const TParameterValues& Parameters,
                     TFormulaText Text = TFormulaText::Typed);
    ~TFormulaFunction();
    TFormulaFunction(const TFormulaFunction&) = delete;
    TFormulaFunction& operator=(const TFormulaFunction&) = delete;

    // f(X); none where the formula is undefined or its arithmetic faults (overflow and the like).
    std::optional<long double> Value(long double X);
    bool HasDerivative() const { return Derivative != nullptr; }
    // f'(X) by the symbolic derivative; none where undefined, or without a derivative.
    std::optional<long double> Slope(long double X);
    // The internal text of the derivative, empty without one.
    const std::string& DerivativeText() const { return FDerivativeText; }

private:
    std::unique_ptr<TTreeParser> Function;
    std::unique_ptr<TTreeParser> Derivative;
    std::string FDerivativeText;
};
