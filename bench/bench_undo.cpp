// Undo's cost in a list of a thousand functions: recording one edit, and what a repaint of the
// graph costs with the recorder beside it against the same repaint without one.
#include "app/ToolLinks.h"
#include "app/UndoRecorder.h"
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "tests/app/AppTestDoubles.h"

#include <QApplication>
#include <QUndoStack>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// The main window's graph with a thousand functions and a hundred parameters, and optionally
// the recorder.
struct TBigWork {
    explicit TBigWork(bool Recording) {
        Graph->setGeometry(0, 0, 640, 480);
        ApplyMainGraphSettings(*Graph);
        {
            TSeriesUpdate update(Graph->Series());
            for (int i = 0; i < TSeries::Capacity; ++i)
                AddFunction(Graph->Series(), "sin(x*" + std::to_string(i) + ")+a*x^2-b",
                            static_cast<TColor>(i));
        }
        {
            TParameterUpdate update(Params);
            for (int i = 0; i < 100; ++i)
                Params.AddParameter("p" + std::to_string(i), -10, 10, i / 3.0L);
        }
        Main.show();
        QApplication::processEvents();
        if (Recording)
            Recorder = std::make_unique<TUndoRecorder>(*Graph, Params, Selection, Main, Errors);
    }
    ~TBigWork() { Recorder.reset(); }

    QWidget Main;
    TGraph* Graph = new TGraph(&Main);
    TParameterList Params{*Graph};
    TFakeSelection Selection; // nothing selected
    TRecordingErrors Errors;
    std::unique_ptr<TUndoRecorder> Recorder;
};

// One formula edited (not timed), then recorded as a step (timed): what every edit of the user
// costs the recorder. The goal is at most 0.1 ms.
void BM_RecordOneEdit(benchmark::State& State) {
    TBigWork work(true);
    TFunction& edited = work.Graph->Series().GetItem(500);
    int round = 0;
    for (auto _ : State) {
        State.PauseTiming();
        edited.SetFormula(0, ++round % 2 ? "x" : "x^2");
        State.ResumeTiming();
        work.Recorder->Flush();
    }
    if (work.Recorder->Stack().count() == 0) State.SkipWithError("nothing was recorded");
}
BENCHMARK(BM_RecordOneEdit)->Unit(benchmark::kMicrosecond);

// One parameter's value moved, then recorded: a slider step, merged into the drag's step.
void BM_RecordOneParameterStep(benchmark::State& State) {
    TBigWork work(true);
    // Hidden, so the repaint that follows a value is no part of the measure.
    work.Main.hide();
    const int index = work.Params.IndexOfName("p50");
    int round = 0;
    for (auto _ : State) {
        State.PauseTiming();
        work.Params.SetValue(index, ++round % 7);
        State.ResumeTiming();
        work.Recorder->Flush();
    }
}
BENCHMARK(BM_RecordOneParameterStep)->Unit(benchmark::kMicrosecond);

// A repaint of the shown picture, with the recorder (range 1) and without (range 0): the
// recorder adds nothing to it.
void BM_Repaint(benchmark::State& State) {
    TBigWork work(State.range(0) != 0);
    work.Graph->repaint();
    for (auto _ : State) {
        work.Graph->repaint();
        QCoreApplication::processEvents();
    }
    if (work.Recorder && work.Recorder->Stack().count() != 0)
        State.SkipWithError("a repaint was recorded");
}
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
