// A slider drag in the parameters window at full HD: each step computes the parameter from its
// expression and paints the graph on the screen. Beside it the render alone and its floor
// (filling the picture and evaluating the same samples without drawing anything).
#include "app/Dialogs.h"
#include "app/ParametrForm.h"
#include "bench/RenderFloor.h"
#include "expr/TreeParser.h"
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "tests/app/AppTestDoubles.h"
#include "widgets/ErrorBox.h"

#include <QApplication>
#include <QSlider>
#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

// Each formula is shifted by the parameter c.
const char* const Formulas[] = {
    "x^3/50-x",   "sin(x)*3",     "ln(x)*2",   "sqrt(9-x^2)",       "x^2/10-3",   "cos(2*x)*2+1",
    "sqrt(x)*2",  "ln(abs(x))",   "tg(x)",     "x^4/1000-x^2/20+1", "sin(x)/x*5", "sqrt(x+5)-4",
    "arctg(x)*3", "x/3+sin(3*x)", "lg(x^2)*2", "cos(x)*x/3",
};
constexpr int FormulaCount = sizeof(Formulas) / sizeof(Formulas[0]);

// `curves` visible objects using c: one parametric curve of 2000 steps, the rest functions.
void Fill(TGraph& graph, int curves) {
    TFunction& lissajous = graph.Series().Add();
    lissajous.SetColor(0xC06000);
    lissajous.SetFormula(0, "6*sin(3*t)+c");
    lissajous.SetParametric(true);
    lissajous.SetFormula(1, "6*sin(2*t)");
    lissajous.SetMinT(0);
    lissajous.SetMaxT(6.2832L);
    lissajous.SetPointCount(2000);
    for (int i = 1; i < curves; ++i) {
        TFunction& f = graph.Series().Add();
        f.SetColor(static_cast<TColor>(0x203040 * i) & 0xFFFFFF);
        f.SetFormula(0, std::string(Formulas[(i - 1) % FormulaCount]) + "+c");
    }
}

// One step: the slider moves one notch and the picture with the new value reaches the screen.
void BM_SliderStep(benchmark::State& state) {
    const int curves = static_cast<int>(state.range(0));
    TGraph graph;
    ApplyMainGraphSettings(graph);
    graph.resize(Width, Height);
    Fill(graph, curves);
    graph.show();
    TParameterList parameters(graph);
    TRecordingErrors errors;
    TScriptedDialogs dialogs; // every dialog cancelled
    TParametrForm form(nullptr, parameters, graph, errors, dialogs);
    form.AddParameterByName("c");
    parameters.SetExpression("c/10");
    QSlider& slider = *form.findChild<QSlider*>(QStringLiteral("PrmTrack"));
    QApplication::processEvents();

    int position = slider.value();
    int direction = 1;
    int steps = 0;
    const double start = WallMilliseconds();
    const double startCpu = ProcessMilliseconds();
    const double startThread = ThreadMilliseconds();
    for (auto _ : state) {
        if (position + direction > slider.maximum() || position + direction < slider.minimum())
            direction = -direction;
        position += direction;
        slider.setValue(position);
        form.ApplyPendingPosition();
        ++steps;
    }
    const double step = (WallMilliseconds() - start) / steps;
    const double stepCpu = (ProcessMilliseconds() - startCpu) / steps;
    const double stepThread = (ThreadMilliseconds() - startThread) / steps;
    if (graph.NeedsRender() || !errors.Messages.isEmpty() ||
        parameters.Current()->Position != position) {
        state.SkipWithError("the step did not reach the screen");
        return;
    }

    const double renderStart = WallMilliseconds();
    constexpr int RenderRounds = 10;
    for (int r = 0; r < RenderRounds; ++r) {
        graph.Render();
        benchmark::DoNotOptimize(graph.Buffer().constBits());
    }
    const double render = (WallMilliseconds() - renderStart) / RenderRounds;
    const double floor =
        FloorMilliseconds(graph.Series(), graph.PlotRect(), graph.View(), QSize(Width, Height),
                          graph.Parser(), graph.ParserY(), 10);
    // Steps and renders on the wall clock (their threads together); the processor time of all
    // threads per step, and of the calling thread alone.
    state.counters["step_ms"] = step;
    state.counters["step_cpu_ms"] = stepCpu;
    state.counters["step_thread_ms"] = stepThread;
    state.counters["render_ms"] = render;
    state.counters["floor_ms"] = floor;
    state.counters["step/floor"] = step / floor;
}

} // namespace

BENCHMARK(BM_SliderStep)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
