#include "graph/CurveSampler.h"

#include "expr/TreeParser.h"
#include "graph/SamplePool.h"
#include "graph/model/Series.h"

#include <algorithm>
#include <exception>
#include <map>

namespace {

// A long curve is cut into runs of at least this many columns.
constexpr size_t MinColumnsPerRun = 128;
// Enough runs per thread that the threads finish together: the calling thread draws every curve
// as well, and with one run per curve of many it went on alone for the last half millisecond.
constexpr size_t RunsPerThread = 64;
// A thread keeps an evaluator for this many pictures after the last that used it.
constexpr uint64_t KeptFrames = 16;
// A path's room is kept for the next picture up to this many steps.
constexpr size_t MaxKeptSteps = 1 << 16;

} // namespace

// The variables of one of the graph's evaluators, every name with its value (X and T too: a
// formula may read the one its curve does not set). Version changes whenever the names do.
struct TCurveSampler::TVariables {
    std::vector<std::string> Names;
    std::vector<long double> Values;
    uint64_t Version = 0;

    void Take(const TTreeCustomParser& Parser) {
        std::vector<std::string> names;
        Values.clear();
        for (const auto& [name, cell] : Parser.Builder.Variables) {
            names.push_back(name);
            Values.push_back(*cell);
        }
        if (names != Names) {
            Names = std::move(names);
            ++Version;
        }
    }
};

// One thread's evaluators, one per formula text and evaluator kind (0 f(x) and x(t), 1 y(t)).
struct TCurveSampler::TThreadState {
    struct TEntry {
        std::unique_ptr<TTreeParser> Parser;
        std::vector<long double*> Cells; // in the order of TVariables::Names
        uint64_t Version = 0;            // of the names it was built with
        uint64_t Frame = 0;              // when its values were last copied
        bool Usable = false;
    };
    std::map<std::pair<int, std::string>, TEntry> Parsers;
    TPathScratch Scratch;

    // The evaluator of Text with the variables' current values; nullptr when it cannot read it.
    TTreeParser* Get(int Which, const std::string& Text, const TVariables& Vars, uint64_t Frame) {
        TEntry& e = Parsers[{Which, Text}];
        if (!e.Parser || e.Version != Vars.Version) {
            e = TEntry();
            e.Parser = std::make_unique<TTreeParser>();
            e.Version = Vars.Version;
            try {
                for (size_t i = 0; i < Vars.Names.size(); ++i)
                    e.Cells.push_back(e.Parser->SetVariable(Vars.Names[i], Vars.Values[i]));
                e.Usable = e.Parser->SetText(Text);
            } catch (const std::exception&) {
                e.Usable = false;
            }
        } else if (e.Frame != Frame) {
            for (size_t i = 0; i < e.Cells.size(); ++i)
                *e.Cells[i] = Vars.Values[i];
        }
        e.Frame = Frame;
        return e.Usable ? e.Parser.get() : nullptr;
    }

    // Forgets the evaluators that the last pictures up to Frame have not used.
    void Prune(uint64_t Frame) {
        std::erase_if(Parsers,
                      [Frame](const auto& p) { return p.second.Frame + KeptFrames < Frame; });
    }
};

TCurveSampler::TCurveSampler(TSamplePool& Pool) : Pool(Pool) {
    for (unsigned t = 0; t < Pool.Threads(); ++t)
        States.push_back(std::make_unique<TThreadState>());
    for (auto& v : Variables)
        v = std::make_unique<TVariables>();
}

TCurveSampler::~TCurveSampler() {
    // The tasks of a started picture use the evaluators and paths that go with this object.
    if (Pool.Started()) Pool.Finish([](size_t) {});
}

void TCurveSampler::Draw(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                         const TTreeCustomParser& Parser, const TTreeCustomParser& ParserY,
                         const std::vector<const TFunction*>& Curves, bool Breaks) {
    Start(Plot, View, Parser, ParserY, Curves, Breaks);
    Finish(Canvas);
}

void TCurveSampler::Start(const TRect& Plot, const TViewRect& View, const TTreeCustomParser& Parser,
                          const TTreeCustomParser& ParserY,
                          const std::vector<const TFunction*>& Curves, bool Breaks) {
    if (Pool.Started()) Pool.Finish([](size_t) {});
    ++Frame;
    Variables[0]->Take(Parser);
    Variables[1]->Take(ParserY);
    this->Plot = Plot;
    this->View = View;
    this->Breaks = Breaks;
    const bool functions = std::any_of(Curves.begin(), Curves.end(),
                                       [](const TFunction* f) { return !f->Parametric(); });
    Grid = functions ? std::make_unique<TColumnGrid>(Plot, View) : nullptr;
    const size_t columns = Grid ? Grid->Xs.size() : 0;
    Tasks.clear();
    const size_t wanted = Pool.Threads() > 1 ? RunsPerThread * Pool.Threads() : 1;
    const size_t runs = Curves.empty()
                            ? 1
                            : std::clamp<size_t>((wanted + Curves.size() - 1) / Curves.size(), 1,
                                                 std::max<size_t>(columns / MinColumnsPerRun, 1));
    for (const TFunction* f : Curves) {
        if (f->Parametric()) {
            if (f->ParamFunc().PointCount >= 1) Tasks.push_back({f, 0, 0, true});
            continue;
        }
        for (size_t r = 0; r < runs; ++r)
            Tasks.push_back({f, columns * r / runs, columns * (r + 1) / runs, r + 1 == runs});
    }
    if (Paths.size() < Tasks.size()) Paths.resize(Tasks.size());
    for (TCurvePath& path : Paths)
        path.clear();
    Pool.Start(Tasks.size(), [this](size_t Index, unsigned Thread) { Sample(Index, Thread); });
}

void TCurveSampler::Sample(size_t Index, unsigned Thread) {
    const TTask& task = Tasks[Index];
    TThreadState& state = *States[Thread];
    TCurvePath& path = Paths[Index];
    try {
        if (!task.F->Parametric()) {
            if (TTreeParser* p = state.Get(0, task.F->Prepared(), *Variables[0], Frame))
                AppendFunctionPath(*p, *Grid, task.First, task.Last, Breaks, state.Scratch, path);
            return;
        }
        TTreeParser* px = state.Get(0, task.F->Prepared(), *Variables[0], Frame);
        TTreeParser* py = state.Get(1, task.F->PreparedY(), *Variables[1], Frame);
        if (px && py) AppendParametricPath(*px, *py, Plot, View, task.F->ParamFunc(), Breaks, path);
    } catch (const std::exception&) {
        path.clear(); // out of memory: the curve is left out
    }
}

void TCurveSampler::Finish(TCanvas& Canvas) {
    if (!Pool.Started()) return;
    std::unique_ptr<TPathPainter> painter;
    Pool.Finish([&](size_t Index) {
        const TTask& task = Tasks[Index];
        if (!painter)
            painter =
                std::make_unique<TPathPainter>(Canvas, Plot, task.F->Color(), task.F->Parametric());
        painter->Draw(Paths[Index]);
        if (task.LastOfCurve) {
            painter->Finish();
            painter.reset();
        }
    });
    for (TCurvePath& path : Paths)
        if (path.capacity() > MaxKeptSteps) TCurvePath().swap(path);
    for (auto& state : States)
        state->Prune(Frame);
}
