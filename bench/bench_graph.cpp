// Render time per frame of a full-HD graph against its floor: filling the picture and
// evaluating the same samples without drawing anything.
#include "expr/TreeParser.h"
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/model/Series.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

namespace {

// Milliseconds of processor time of this thread: fair while other programs load the machine.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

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

// The floor: the picture filled and every sample the render takes evaluated, nothing drawn.
double FloorMilliseconds(TGraph& graph, int rounds) {
    QImage picture(Width, Height, QImage::Format_RGB32);
    const TRect plot = graph.PlotRect();
    const TViewRect view = graph.View();
    TTreeParser parser, parserY;
    long double sink = 0;
    const double start = ThreadMilliseconds();
    for (int r = 0; r < rounds; ++r) {
        picture.fill(0xFFE8E8E0);
        for (int i = 0; i < graph.Series().Count(); ++i) {
            const TFunction& f = graph.Series().GetItem(i);
            try {
                if (!f.Parametric()) {
                    parser.SetText(f.Prepared());
                    const long double kx = (view.XMax - view.XMin) / (plot.Right - plot.Left);
                    parser.X = view.XMin;
                    for (int px = plot.Left; px <= plot.Right; ++px) {
                        try {
                            sink += parser.Evaluate();
                        } catch (const std::exception&) {
                        }
                        parser.X += kx;
                    }
                } else {
                    parser.SetText(f.Prepared());
                    parserY.SetText(f.PreparedY());
                    const long double step =
                        (f.ParamFunc().MaxT - f.ParamFunc().MinT) / f.ParamFunc().PointCount;
                    for (int k = 0; k <= f.ParamFunc().PointCount; ++k) {
                        parser.T = parserY.T = f.ParamFunc().MinT + k * step;
                        sink += parser.Evaluate() + parserY.Evaluate();
                    }
                }
            } catch (const std::exception&) {
            }
        }
    }
    benchmark::DoNotOptimize(sink);
    return (ThreadMilliseconds() - start) / rounds;
}

void BM_RenderFrame(benchmark::State& state) {
    const int curves = static_cast<int>(state.range(0));
    TGraph graph;
    ApplyMainGraphSettings(graph);
    graph.resize(Width, Height);
    Fill(graph, curves);
    graph.Render(); // lays out the plot area and adjusts the view
    const double start = ThreadMilliseconds();
    for (auto _ : state) {
        graph.Redraw();
        graph.Render();
        benchmark::DoNotOptimize(graph.Buffer().constBits());
    }
    const double frame = (ThreadMilliseconds() - start) / static_cast<double>(state.iterations());
    const double floor = FloorMilliseconds(graph, 20);
    state.counters["frame_ms"] = frame;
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
