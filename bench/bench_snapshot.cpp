// Undo's cost per check: the work copied and compared, and put back, for a list at the series'
// capacity.
#include "app/model/WorkSnapshot.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "tests/graph/model/FakeParameterHost.h"

#include <benchmark/benchmark.h>

namespace {

struct TBigWork {
    TBigWork() {
        for (int i = 0; i < TSeries::Capacity; ++i)
            AddFunction(Series, "sin(x*" + std::to_string(i) + ")+a*x^2-b", static_cast<TColor>(i));
        for (int i = 0; i < 100; ++i)
            Params.AddParameter("p" + std::to_string(i), -10, 10, i / 3.0L);
    }
    FakeParameterHost Host;
    TParameterList Params{Host};
    TSeries Series;
};

// What every check does: capture, compare with the last state (equal: nothing to record).
void BM_CaptureAndCompare(benchmark::State& State) {
    TBigWork work;
    const TWorkSnapshot last = TWorkSnapshot::Capture(work.Series, work.Params, {});
    for (auto _ : State) {
        const TWorkSnapshot now = TWorkSnapshot::Capture(work.Series, work.Params, {});
        benchmark::DoNotOptimize(now == last);
    }
}
BENCHMARK(BM_CaptureAndCompare)->Unit(benchmark::kMicrosecond);

// An undo of one edited formula in that list.
void BM_RestoreOneEdit(benchmark::State& State) {
    TBigWork work;
    const TWorkSnapshot before = TWorkSnapshot::Capture(work.Series, work.Params, {});
    for (auto _ : State) {
        work.Series.GetItem(500).SetFormula(0, "x");
        before.Restore(work.Series, work.Params);
    }
}
BENCHMARK(BM_RestoreOneEdit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
