// The cost of the graph's extras: the special points of the visible functions over a full-HD
// view (each function alone, and with every pair's intersections), and the render with the
// curves' breaks against the plain render.
#include "analysis/FormulaFunction.h"
#include "analysis/SpecialPoints.h"
#include "expr/TreeParser.h"
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/SpecialMarks.h"
#include "graph/model/Series.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ten functions of the kinds a user plots: polynomials, trigonometric functions, logarithms,
// roots, a pole.
const char* const Formulas[] = {
    "x^3/50-x",     "sin(x)*3",  "ln(x)*2",    "sqrt(9-x^2)", "x^2/10-3",
    "cos(2*x)*2+1", "sqrt(x)*2", "ln(abs(x))", "tg(x)",       "x^4/1000-x^2/20+1",
};

// The columns of a full-HD graph's plot area, one scan cell each (as the graph asks).
constexpr int Columns = 1850;

void BM_PointsOfTenFunctions(benchmark::State& state) {
    std::vector<std::unique_ptr<TFormulaFunction>> functions;
    for (const char* f : Formulas)
        functions.push_back(std::make_unique<TFormulaFunction>(f, TParameterValues{}));
    TScanSettings settings;
    settings.Cells = Columns;
    settings.MaxDepth = 8;
    size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (auto& f : functions) {
            TFormulaFunction* p = f.get();
            const TRealFunction value = [p](long double x) { return p->Value(x); };
            TRealFunction slope;
            if (p->HasDerivative()) slope = [p](long double x) { return p->Slope(x); };
            points += AnalyseFunction(value, slope, -17.8L, 17.8L, settings).Points.size();
        }
    }
    state.counters["points"] = static_cast<double>(points);
}

void BM_MarksWithIntersections(benchmark::State& state) {
    TMarkRequest request;
    for (const char* f : Formulas)
        request.Curves.push_back(TMarkCurve{CleanText(f), 0});
    request.XMin = -17.8L;
    request.XMax = 17.8L;
    request.Cells = Columns;
    size_t marks = 0;
    for (auto _ : state)
        marks = FindMarks(request, {})->Points.size();
    state.counters["marks"] = static_cast<double>(marks);
}

void BM_Render(benchmark::State& state) {
    const bool breaks = state.range(0) != 0;
    TGraph graph;
    ApplyMainGraphSettings(graph);
    graph.resize(1920, 1080);
    for (size_t i = 0; i < std::size(Formulas); ++i) {
        TFunction& f = graph.Series().Add();
        f.SetColor(static_cast<TColor>(0x203040 * (i + 1)) & 0xFFFFFF);
        f.SetFormula(0, Formulas[i]);
    }
    graph.SetShowBreaks(breaks);
    graph.Render();
    for (auto _ : state) {
        graph.Redraw();
        graph.Render();
        benchmark::DoNotOptimize(graph.Buffer().constBits());
    }
}

} // namespace

BENCHMARK(BM_PointsOfTenFunctions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarksWithIntersections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
