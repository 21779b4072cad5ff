// The default list at 1920 × 1080: export time and file size of PNG, SVG and PDF, and the time
// of a picture at one and at two device pixels per pixel, aliased and smooth.
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/PictureFiles.h"
#include "graph/model/FunctionListFile.h"
#include "graph/model/Parameters.h"
#include "platform/qt/Canvas.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

constexpr int Width = 1920;
constexpr int Height = 1080;

// The graph with the default list, as curvana-cli render draws it.
struct TDefaultGraph {
    TDefaultGraph() : Parameters(Graph) {
        ApplyMainGraphSettings(Graph);
        LoadFunctionList(DEFAULT_LIST, Graph.Series(), Parameters);
        Graph.resize(Width, Height);
    }
    TGraph Graph;
    TParameterList Parameters;
};

// Arg: the picture kind (pkPng, pkSvg or pkPdf); the whole export, rendering included.
void BM_Export(benchmark::State& state) {
    TDefaultGraph g;
    const int kind = static_cast<int>(state.range(0));
    qsizetype bytes = 0;
    const double start = ThreadMilliseconds();
    for (auto _ : state) {
        g.Graph.Redraw();
        const QByteArray data =
            kind == pkPng ? EncodePng(g.Graph.ExportedPicture()) : g.Graph.VectorPicture(kind);
        bytes = data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["export_ms"] =
        (ThreadMilliseconds() - start) / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(kind == pkPng ? "png" : kind == pkSvg ? "svg" : "pdf");
}

// Args: device pixels per pixel, smooth curves (0 or 1).
void BM_RenderDensity(benchmark::State& state) {
    TDefaultGraph g;
    const int ratio = static_cast<int>(state.range(0));
    g.Graph.SetAntialiasing(state.range(1) != 0);
    QImage picture(Width * ratio, Height * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    const double start = ThreadMilliseconds();
    for (auto _ : state) {
        TCanvas canvas(picture);
        g.Graph.DrawPicture(canvas);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["frame_ms"] =
        (ThreadMilliseconds() - start) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_Export)->Arg(pkPng)->Arg(pkSvg)->Arg(pkPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDensity)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
