// The function info window's derivative: the time from typing a new order into the order box
// to the derivative shown, through the window's own handlers, and the longest stretch the
// user-interface thread was held meanwhile (the order box's handler and each pass of the event
// loop). The window's one differentiator keeps its memo between runs, as it does in use.
#include "app/Dialogs.h"
#include "app/FuncInfoForm.h"
#include "app/ToolLinks.h"
#include "graph/Graph.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "tests/app/AppTestDoubles.h"
#include "widgets/ErrorBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

const char* const Formulas[] = {"x^x", "sin(x)*ln(x)/(1+x^2)"};

class TSelection : public IFunctionSelection {
public:
    int SelectedIndex() const override { return Index; }
    void SelectIndex(int I) override { Index = I; }
    TColor NextColor() override { return clBlack; }
    int Index = 0;
};

class TPicker : public IParameterPicker {
public:
    void AddParameterByName(const std::string&) override {}
};

// One window showing one formula, and the stopwatch of a change of order.
struct TWindow {
    TGraph Graph;
    TParameterList Params{Graph};
    TSelection Selection;
    TPicker Picker;
    TRecordingErrors Errors;
    TScriptedDialogs Dialogs; // every dialog cancelled
    TFuncInfoForm Form{nullptr, Graph, Selection, Picker, Errors, Dialogs};
    QSpinBox* Order = Form.findChild<QSpinBox*>("seDerOrder");
    bool Shown = false;
    double LongestBlock = 0; // seconds

    TWindow(const char* Formula, bool Simplify) {
        AddFunction(Graph.Series(), Formula, clRed);
        QObject::connect(&Form, &TFuncInfoForm::DerivativeShown, [this] { Shown = true; });
        Form.show();
        Form.ShowFunctionInfo(false);
        WaitShown();
        if (Simplify) {
            QTest::mouseClick(Form.findChild<QCheckBox*>("cbUseSimplify"), Qt::LeftButton);
            WaitShown();
        }
    }

    // Types the order and returns the seconds until its derivative is shown (0 when the box
    // already shows that order).
    double ChangeOrder(int Value) {
        if (Order->value() == Value) return 0;
        Shown = false;
        const auto start = TClock::now();
        Order->selectAll();
        QTest::keyClicks(Order, QString::number(Value));
        Block(start);
        WaitShown();
        return std::chrono::duration<double>(TClock::now() - start).count();
    }

    void WaitShown() {
        // Each pass handles what is queued and returns; the idle time between passes is no
        // block.
        while (!Shown || Form.DerivativePending()) {
            const auto start = TClock::now();
            QApplication::processEvents();
            Block(start);
            if (!Shown) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    void Block(TClock::time_point Start) {
        LongestBlock =
            std::max(LongestBlock, std::chrono::duration<double>(TClock::now() - Start).count());
    }
};

void BM_OrderChange(benchmark::State& State) {
    const int order = static_cast<int>(State.range(1));
    TWindow window(Formulas[State.range(0)], State.range(2) != 0);
    const int other = order == 1 ? 2 : 1;
    window.ChangeOrder(order); // the first run fills the memo
    window.LongestBlock = 0;
    double longestWait = 0;
    for (auto _ : State) {
        window.ChangeOrder(other);
        const double seconds = window.ChangeOrder(order);
        longestWait = std::max(longestWait, seconds);
        State.SetIterationTime(seconds);
    }
    State.counters["longest_ms"] = longestWait * 1000;
    State.counters["ui_block_ms"] = window.LongestBlock * 1000;
}

} // namespace

BENCHMARK(BM_OrderChange)
    ->ArgNames({"formula", "order", "simplify"})
    ->ArgsProduct({{0, 1}, {1, 2, 3, 4, 5, 6}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
