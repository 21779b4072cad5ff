// What the parameter records need of the graph: value cells in its evaluators and a notification.
#pragma once

#include <string>

class TParameterHost {
public:
    virtual ~TParameterHost() = default;

    // The value cell of Name in the f(x) and x(t) evaluator (Which 0) or the y(t) evaluator
    // (any other Which), created when new; raises EBadName for a name that is no identifier.
    virtual long double* SetParameter(int Which, const std::string& Name, long double Value) = 0;

    // Removes Name from both evaluators.
    virtual void RemoveParameter(const std::string& Name) = 0;

    // The parameters changed: a value, range, expression or position, or the list itself. Called
    // once per change of the list (once per update bracket); Redraw when the picture may show it
    // (a value changed or a parameter was deleted), and then the graph repaints at once.
    virtual void NotifyParametersChanged(bool Redraw) = 0;
};
