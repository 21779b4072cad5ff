// Loading and saving function lists with many parameters into the real graph: the goal is
// 100 000 parameters loaded within a second.
#include "graph/Graph.h"
#include "graph/model/FunctionListFile.h"
#include "graph/model/Parameters.h"
#include "platform/core/KeyCollation.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Points at the temporary folder owned by main. It is valid only while main's folder exists, which
// covers every benchmark run.
QTemporaryDir* Folder = nullptr;

// A list file of Count parameters k0, k1 …, in the order the program saves them (its list
// order) or shuffled, as a hand-made file may have them.
const std::string& ListFile(int Count, bool Shuffled) {
    // Caches one path per count and order, so each file is written once and reused by later
    // repetitions and benchmarks. An empty path means the file is not made yet.
    static std::map<std::pair<int, bool>, std::string> made;
    std::string& path = made[{Count, Shuffled}];
    if (!path.empty()) return path;
    std::vector<std::string> names;
    for (int i = 0; i < Count; ++i)
        names.push_back("k" + std::to_string(i));
    // The fixed seed gives the same shuffled order on every run. The unshuffled names are sorted
    // with CompareKeys, the list order the program saves in.
    if (Shuffled)
        std::shuffle(names.begin(), names.end(), std::mt19937(12345));
    else
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return CompareKeys(a, b) < 0; });
    // One function refers to k1. Each parameter line repeats its name and a value cycling through
    // 0…6 (i % 7).
    std::string text = "[Functions]\r\nf0=0|sin(x)*k1|$0000FF|1\r\n[Parametrs]\r\n";
    for (int i = 0; i < Count; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        text += "p" + std::to_string(i) + "=" + name + "|" + std::to_string(i % 7) + "|-10|10|" +
                name + "|" + std::to_string(i % 7) + "\r\n";
    }
    // Each count and order gets a file of its own in the temporary folder.
    path =
        Folder->filePath(QStringLiteral("list-%1-%2.ini").arg(Count).arg(Shuffled)).toStdString();
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

void BM_LoadParameters(benchmark::State& state, bool Shuffled) {
    const int count = static_cast<int>(state.range(0));
    const std::string& path = ListFile(count, Shuffled);
    for (auto _ : state) {
        // Building and destroying the graph and parameter list fall outside the timing, so only
        // LoadFunctionList is measured.
        state.PauseTiming();
        {
            TGraph graph;
            TParameterList parameters(graph);
            state.ResumeTiming();
            LoadFunctionList(path, graph.Series(), parameters);
            state.PauseTiming();
            // After loading, the list must hold count + 2 entries. A shortfall marks the run as
            // failed instead of timing a partial load.
            if (parameters.Count() != count + 2) state.SkipWithError("parameters were lost");
        }
        state.ResumeTiming();
    }
    state.counters["parameters"] = count;
}

void BM_SaveParameters(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TGraph graph;
    TParameterList parameters(graph);
    // The graph is loaded once outside the loop. Each iteration saves the same parameters over the
    // same saved.ini.
    LoadFunctionList(ListFile(count, false), graph.Series(), parameters);
    const std::string out = Folder->filePath(QStringLiteral("saved.ini")).toStdString();
    for (auto _ : state)
        SaveFunctionList(out, graph.Series(), parameters);
    state.counters["parameters"] = count;
}

} // namespace

// The iteration counts are fixed, since each load of 100 000 parameters is long: three in saved
// order, one when shuffled.
BENCHMARK_CAPTURE(BM_LoadParameters, in_saved_order, false)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadParameters, shuffled, true)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SaveParameters)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // The offscreen platform lets the application start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The folder and the files made in it last until main returns, after every benchmark has
    // finished.
    QTemporaryDir folder;
    Folder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
