// Render time per frame of a full-HD graph against its floor: filling the picture and
// evaluating the same samples one at a time on one thread without drawing anything.
#include "bench/RenderFloor.h"
#include "expr/TreeParser.h"
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/model/Series.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

// Polynomials, trigonometric functions, logarithms and square roots with undefined parts.
const char* const Formulas[] = {
    "x^3/50-x",   "sin(x)*3",     "ln(x)*2",   "sqrt(9-x^2)",       "x^2/10-3",   "cos(2*x)*2+1",
    "sqrt(x)*2",  "ln(abs(x))",   "tg(x)",     "x^4/1000-x^2/20+1", "sin(x)/x*5", "sqrt(x+5)-4",
    "arctg(x)*3", "x/3+sin(3*x)", "lg(x^2)*2", "cos(x)*x/3",
};
constexpr int FormulaCount = sizeof(Formulas) / sizeof(Formulas[0]);

// The graph with `curves` visible objects: one parametric curve of 2000 steps, the rest
// ordinary functions.
void Fill(TGraph& graph, int curves) {
    graph.Series().Clear();
    TFunction& lissajous = graph.Series().Add();
    lissajous.SetColor(0xC06000);
    lissajous.SetFormula(0, "6*sin(3*t)");
    lissajous.SetParametric(true);
    lissajous.SetFormula(1, "6*sin(2*t)");
    lissajous.SetMinT(0);
    lissajous.SetMaxT(6.2832L);
    lissajous.SetPointCount(2000);
    for (int i = 1; i < curves; ++i) {
        TFunction& f = graph.Series().Add();
        f.SetColor(static_cast<TColor>(0x203040 * i) & 0xFFFFFF);
        f.SetFormula(0, Formulas[(i - 1) % FormulaCount]);
    }
}

void BM_RenderFrame(benchmark::State& state) {
    const int curves = static_cast<int>(state.range(0));
    TGraph graph;
    ApplyMainGraphSettings(graph);
    graph.resize(Width, Height);
    Fill(graph, curves);
    graph.Render(); // lays out the plot area and adjusts the view
    const double start = WallMilliseconds();
    const double startCpu = ProcessMilliseconds();
    const double startThread = ThreadMilliseconds();
    for (auto _ : state) {
        graph.Redraw();
        graph.Render();
        benchmark::DoNotOptimize(graph.Buffer().constBits());
    }
    const double iterations = static_cast<double>(state.iterations());
    const double frame = (WallMilliseconds() - start) / iterations;
    const double frameCpu = (ProcessMilliseconds() - startCpu) / iterations;
    const double frameThread = (ThreadMilliseconds() - startThread) / iterations;
    TTreeParser parser, parserY;
    const double floor = FloorMilliseconds(graph.Series(), graph.PlotRect(), graph.View(),
                                           QSize(Width, Height), parser, parserY, 20);
    // The frame on the wall clock (its threads together); the processor time of all threads, and
    // of the calling thread alone (which draws, and samples while no curve is ready to draw).
    state.counters["frame_ms"] = frame;
    state.counters["frame_cpu_ms"] = frameCpu;
    state.counters["frame_thread_ms"] = frameThread;
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = frame / floor;
}

} // namespace

BENCHMARK(BM_RenderFrame)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
