// The cost of a definite integral of a smooth function (the goal: within a millisecond), beside
// the cost of evaluating the same formulas a thousand times each.
#include "analysis/FormulaFunction.h"
#include "analysis/Integrate.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// The smooth integrals of the accuracy table: polynomials, exponentials, trigonometric and
// rational functions, roots and logarithms away from 0, gaussians and narrow peaks.
struct SmoothCase {
    const char* Formula;
    long double A, B;
};
const SmoothCase Cases[] = {
    {"x^2", 0, 1},
    {"x^3-2*x+1", -2, 3},
    {"x^7-x^4+0.5", -1.5L, 1.25L},
    {"(x-1)*(x-2)*(x-3)*(x-4)", 0, 5},
    {"x^10", 0, 2},
    {"e^x", 0, 1},
    {"e^(-x)", 0, 30},
    {"e^(x/3)*x", -10, 10},
    {"sin(x)", 0, 3.14159265358979323846L},
    {"cos(x)", -10, 10},
    {"sin(x)^2", 0, 7},
    {"sin(x)/x", 0.5L, 20},
    {"sin(3*x)*cos(x)", -2, 5},
    {"tg(x)", -1.5L, 1.2L},
    {"arctg(x)", -3, 8},
    {"arcsin(x)", -0.5L, 0.9L},
    {"1/(1+x^2)", -1, 1},
    {"1/(1+x^2)", -100, 100},
    {"x/(x^2+4)", -3, 7},
    {"1/x", 1, 10},
    {"(x^2+1)/(x^3+2)", 0, 4},
    {"ln(x)", 1, 5},
    {"sqrt(x)", 1, 9},
    {"sqrt(1+x^2)", -2, 3},
    {"e^(-x^2)", -1, 1},
    {"e^(-x^2)", -100, 100},
    {"e^(-x^2/2)", -7.5L, 1000},
    {"1/(1+1e4*x^2)", -1, 1},
    {"1/(1+1e4*(x-0.3)^2)", 0, 1},
    {"1/(0.001+x^2)", -2, 1},
    {"abs(x-0.25)", -1, 1},
};
constexpr int Count = sizeof(Cases) / sizeof(Cases[0]);

std::vector<std::unique_ptr<TFormulaFunction>> MakeFunctions() {
    std::vector<std::unique_ptr<TFormulaFunction>> functions;
    for (const SmoothCase& c : Cases)
        functions.push_back(std::make_unique<TFormulaFunction>(c.Formula, TParameterValues{}));
    return functions;
}

// Every smooth integral once per iteration; "per integral" is the mean time of one.
void BM_SmoothIntegrals(benchmark::State& state) {
    auto functions = MakeFunctions();
    long long calls = 0;
    for (auto _ : state) {
        calls = 0;
        for (int i = 0; i < Count; ++i) {
            TFormulaFunction* f = functions[i].get();
            const TIntegral r =
                Integrate([f](long double x) { return f->Value(x); }, Cases[i].A, Cases[i].B);
            benchmark::DoNotOptimize(r.Value);
            calls += r.Evaluations;
        }
    }
    state.counters["per integral"] = benchmark::Counter(
        Count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["calls per integral"] = static_cast<double>(calls) / Count;
}

// The reference: a thousand evaluations of each formula through the same function object.
void BM_ThousandEvaluationsEach(benchmark::State& state) {
    auto functions = MakeFunctions();
    for (auto _ : state) {
        for (int i = 0; i < Count; ++i) {
            TFormulaFunction* f = functions[i].get();
            const TRealFunction value = [f](long double x) { return f->Value(x); };
            const long double step = (Cases[i].B - Cases[i].A) / 1000;
            for (int k = 0; k < 1000; ++k)
                benchmark::DoNotOptimize(value(Cases[i].A + k * step));
        }
    }
    state.counters["per formula"] = benchmark::Counter(
        Count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_SmoothIntegrals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandEvaluationsEach)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
