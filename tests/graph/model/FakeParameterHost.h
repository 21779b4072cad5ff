// A stand-in for the graph: two real evaluators whose cells the parameters write, and counters.
#pragma once

#include "expr/TreeParser.h"
#include "graph/model/ParameterHost.h"

#include <string>
#include <vector>

class FakeParameterHost : public TParameterHost {
public:
    long double* SetParameter(int Which, const std::string& Name, long double Value) override {
        return (Which == 0 ? Parser : ParserY).SetVariable(Name, Value);
    }
    void RemoveParameter(const std::string& Name) override {
        Parser.RemoveVariable(Name);
        ParserY.RemoveVariable(Name);
        Removed.push_back(Name);
    }
    void NotifyParametersChanged(bool Redraw) override {
        ++Notifications;
        Redraws += Redraw;
    }

    // The value of a formula in the first or second evaluator.
    long double Eval(const std::string& Formula, int Which = 0) {
        TTreeParser& parser = Which == 0 ? Parser : ParserY;
        parser.SetText(CleanText(Formula));
        return parser.Evaluate();
    }

    TTreeParser Parser;
    TTreeParser ParserY;
    std::vector<std::string> Removed;
    int Notifications = 0; // every change of the parameters
    int Redraws = 0;       // those the picture may show
};
