// A full-HD frame with a shaded area under one curve against the same frame without it, and
// the one integration when the area is set.
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/model/Series.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// Milliseconds of processor time of this thread: fair while other programs load the machine.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Milliseconds per render of the graph as it is.
double FrameMilliseconds(TGraph& Graph, int Rounds) {
    const double start = ThreadMilliseconds();
    for (int i = 0; i < Rounds; ++i) {
        Graph.Redraw();
        Graph.Render();
        benchmark::DoNotOptimize(Graph.Buffer().constBits());
    }
    return (ThreadMilliseconds() - start) / Rounds;
}

// The area over the whole view under a curve that crosses the axis often, antialiased or not
// (state.range(0)); frame_ratio is the frame with the area over the frame without it.
void BM_AreaFrame(benchmark::State& state) {
    TGraph graph;
    ApplyMainGraphSettings(graph);
    graph.resize(1920, 1080);
    graph.SetAntialiasing(state.range(0) != 0);
    for (const char* formula : {"sin(3*x)*3", "x^2/10-3"}) {
        TFunction& f = graph.Series().Add();
        f.SetColor(0x0000C0);
        f.SetFormula(0, formula);
    }
    graph.Render();
    double with = 0, without = 0, integrate = 0;
    for (auto _ : state) {
        graph.SetArea(std::nullopt);
        without += FrameMilliseconds(graph, 5);
        const double start = ThreadMilliseconds();
        graph.SetArea(TAreaRequest{0, graph.View().XMin, graph.View().XMax});
        integrate += ThreadMilliseconds() - start;
        with += FrameMilliseconds(graph, 5);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = with / n;
    state.counters["plain_frame_ms"] = without / n;
    state.counters["frame_ratio"] = with / without;
    state.counters["integrate_ms"] = integrate / n;
}

} // namespace

BENCHMARK(BM_AreaFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
