// Evaluation throughput of the formula engine against hand-written long double code and muparser.
//
// Each benchmark iteration is one sweep of 1920 samples: ours through TTreeCustomParser::
// EvaluateSweep (the values of x from an array, as native code and muparser take them).
// After the runs a table gives ns per evaluation, ours/native, ours/muparser, ns per node and
// the geometric mean of the ratios.
#include "bench/RecordingReporter.h"
#include "expr/TreeParser.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Samples = 1920;
constexpr long double ParameterA = 1.5L;
constexpr long double ParameterB = -0.75L;

using NativeFunction = long double (*)(long double x, long double a, long double b);

struct Formula {
    const char* Ours;
    const char* MuParser;
    NativeFunction Native;
    long double From;
    long double To;
};

// The formulas of the table, written for each contender. The sweeps stay where the formula is
// defined, so every contender computes the same values.
const Formula Formulas[] = {
    {"sin(x)*a", "sin(x)*a", [](long double x, long double a, long double) { return sinl(x) * a; },
     -10, 10},
    {"x^3-2*x+1", "x^3-2*x+1",
     [](long double x, long double, long double) { return x * x * x - 2 * x + 1; }, -3, 3},
    {"sqrt(1-x^2)", "sqrt(1-x^2)",
     [](long double x, long double, long double) { return sqrtl(1 - x * x); }, -1, 1},
    {"ln(x)/x", "ln(x)/x", [](long double x, long double, long double) { return logl(x) / x; },
     0.01L, 10},
    {"sin(x)^2+cos(x)^2", "sin(x)^2+cos(x)^2",
     [](long double x, long double, long double) {
         long double s = sinl(x), c = cosl(x);
         return s * s + c * c;
     },
     -10, 10},
    {"a*x^4+b*x^3-x^2+5*x-7", "a*x^4+b*x^3-x^2+5*x-7",
     [](long double x, long double a, long double b) {
         long double x2 = x * x;
         return a * (x2 * x2) + b * (x2 * x) - x2 + 5 * x - 7;
     },
     -3, 3},
    {"arctg(x)+sin(2*x)*cos(3*x)/(1+x^2)", "atan(x)+sin(2*x)*cos(3*x)/(1+x^2)",
     [](long double x, long double, long double) {
         return atanl(x) + sinl(2 * x) * cosl(3 * x) / (1 + x * x);
     },
     -5, 5},
};

// Each sample is From + (To − From)·i / 1919, so the first is exactly From and the last is To. For
// −10…10 the step is 20/1919 ≈ 0.0104. The product is taken before the division.
std::vector<long double> SweepOf(const Formula& formula) {
    std::vector<long double> xs(Samples);
    for (int i = 0; i < Samples; ++i)
        xs[static_cast<size_t>(i)] =
            formula.From + (formula.To - formula.From) * i / static_cast<long double>(Samples - 1);
    return xs;
}

// Counts the compiled formula's nodes by walking the list from Builder.First along Next. An empty
// list gives 0.
int NodeCount(const TTreeParser& parser) {
    int count = 0;
    for (const TExprNode* node = parser.Builder.First; node != nullptr; node = node->Next)
        ++count;
    return count;
}

void Ours(benchmark::State& state, const Formula& formula) {
    TTreeParser parser;
    parser.A = ParameterA;
    parser.B = ParameterB;
    parser.SetText(CleanText(formula.Ours));
    const std::vector<long double> xs = SweepOf(formula);
    std::vector<long double> out(Samples);
    // Every pass of the while loop advances i by at least one, because a sample the sweep stops on
    // is taken by Evaluate. So the loop ends even if EvaluateSweep returns 0.
    for (auto _ : state) {
        // A plot's sweep: an x where the formula is undefined or faults is evaluated alone.
        size_t i = 0;
        while (i < xs.size()) {
            i += parser.EvaluateSweep(&xs[i], &out[i], xs.size() - i);
            if (i < xs.size()) out[i++] = parser.Evaluate();
        }
        // These keep the stores into out from being dropped as unused, so the sweep's work stays
        // in the timed loop.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // PrintTable reads this counter back under the name "ours/<formula>" to get ns per node.
    state.counters["nodes"] = NodeCount(parser);
}

void Native(benchmark::State& state, const Formula& formula) {
    const std::vector<long double> xs = SweepOf(formula);
    std::vector<long double> out(Samples);
    long double a = ParameterA;
    long double b = ParameterB;
    for (auto _ : state) {
        // Passing a and b through DoNotOptimize makes the compiler treat them as unknown, so it
        // cannot fold the parameters into the native code as constants.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        for (int i = 0; i < Samples; ++i)
            out[static_cast<size_t>(i)] = formula.Native(xs[static_cast<size_t>(i)], a, b);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// muparser works in double: the parameters and each long double sample are converted, and x is
// read through the address bound by DefineVar. So writing x before every Eval selects the sample.
void MuParser(benchmark::State& state, const Formula& formula) {
    double x = 0;
    double a = static_cast<double>(ParameterA);
    double b = static_cast<double>(ParameterB);
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.DefineVar("a", &a);
    parser.DefineVar("b", &b);
    parser.SetExpr(formula.MuParser);
    const std::vector<long double> xs = SweepOf(formula);
    std::vector<double> out(Samples);
    for (auto _ : state) {
        for (int i = 0; i < Samples; ++i) {
            x = static_cast<double>(xs[static_cast<size_t>(i)]);
            out[static_cast<size_t>(i)] = parser.Eval();
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// Checks that the three contenders agree before anything is timed.
bool ContendersAgree() {
    bool agree = true;
    for (const Formula& formula : Formulas) {
        TTreeParser ours;
        ours.A = ParameterA;
        ours.B = ParameterB;
        ours.SetText(CleanText(formula.Ours));
        double x = 0, a = static_cast<double>(ParameterA), b = static_cast<double>(ParameterB);
        mu::Parser mu;
        mu.DefineVar("x", &x);
        mu.DefineVar("a", &a);
        mu.DefineVar("b", &b);
        mu.SetExpr(formula.MuParser);
        const std::vector<long double> xs = SweepOf(formula);
        std::vector<long double> swept(xs.size());
        // The sweep over the whole array must handle all 1920 samples. Otherwise swept has no
        // values to check, so the check gives up at once.
        if (ours.EvaluateSweep(xs.data(), swept.data(), xs.size()) != xs.size()) {
            std::printf("ours stops early on %s\n", formula.Ours);
            return false;
        }
        for (size_t k = 0; k < xs.size(); ++k) {
            const long double sample = xs[k];
            // X is set before Evaluate, so the single evaluation and muparser's Eval see the same
            // sample.
            ours.X = sample;
            x = static_cast<double>(sample);
            long double value = ours.Evaluate();
            // The first 10 bytes are compared bitwise. The sweep must therefore give exactly the
            // bits of a single evaluation, not just a close value.
            if (std::memcmp(&value, &swept[k], 10) != 0) {
                std::printf("sweep differs on %s at x=%Lg\n", formula.Ours, sample);
                return false;
            }
            long double native = formula.Native(sample, ParameterA, ParameterB);
            double other = mu.Eval();
            // The tolerance scales with 1 + |native|. At native = 100 ours may be off by 1.01e-13,
            // and muparser (double) by 1.01e-7.
            long double scale = 1 + std::fabs(native);
            if (ours.Error || std::fabs(value - native) > 1e-15L * scale ||
                std::fabs(static_cast<long double>(other) - native) > 1e-9L * scale) {
                std::printf("disagree on %s at x=%Lg: ours %Lg native %Lg muparser %g\n",
                            formula.Ours, sample, value, native, other);
                // A disagreement stops only this formula's samples, so the remaining formulas are
                // still checked and reported. A sweep mismatch returns at once.
                agree = false;
                break;
            }
        }
    }
    return agree;
}

// The tables take the least CPU time per iteration over the repetitions: the machine may be busy
// with other work, and CPU time and the minimum keep the ratios steady.
void PrintTable(const TRecordingReporter& reporter) {
    std::printf("\n%-36s %9s %9s %9s %6s %9s %12s %13s\n", "formula (ns per evaluation)", "ours",
                "native", "muparser", "nodes", "ns/node", "ours/native", "ours/muparser");
    double logNative = 0, logMu = 0;
    int count = 0;
    for (const Formula& formula : Formulas) {
        auto time = [&](const char* who) {
            // The name must match the one registered in main; the muparser row is also keyed by
            // formula.Ours. The CPU seconds per iteration are scaled by 1e9 / 1920. For example,
            // 38.4 µs gives 20 ns per evaluation.
            return reporter.CpuSeconds(std::string(who) + "/" + formula.Ours) * 1e9 / Samples;
        };
        double ours = time("ours"), native = time("native"), mu = time("muparser");
        double nodeCount = reporter.Counter(std::string("ours/") + formula.Ours, "nodes");
        std::printf("%-36s %9.2f %9.2f %9.2f %6.0f %9.2f %12.2f %13.2f\n", formula.Ours, ours,
                    native, mu, nodeCount, ours / nodeCount, ours / native, ours / mu);
        // A row whose ratio is infinite or NaN, such as one with a zero time, is left out of the
        // means so it cannot spoil them.
        if (std::isfinite(ours / native) && std::isfinite(ours / mu)) {
            // The geometric mean is exp of the mean of the logs. Ratios 2 and 8 give exp((ln 2 +
            // ln 8) / 2) = 4.
            logNative += std::log(ours / native);
            logMu += std::log(ours / mu);
            ++count;
        }
    }
    // Without a usable row there is no mean, and the division by count is avoided.
    if (count > 0)
        std::printf("%-36s %9s %9s %9s %6s %9s %12.2f %13.2f\n", "geometric mean", "", "", "", "",
                    "", std::exp(logNative / count), std::exp(logMu / count));
}

} // namespace

int main(int argc, char** argv) {
    // Nothing is timed unless all contenders agree, and the exit status is then 1.
    if (!ContendersAgree()) return 1;
    for (const Formula& formula : Formulas) {
        using Runner = void (*)(benchmark::State&, const Formula&);
        // The prefixes form the names that PrintTable looks up, for example "native/x^3-2*x+1".
        const std::pair<const char*, Runner> contenders[] = {
            {"ours/", Ours}, {"native/", Native}, {"muparser/", MuParser}};
        // Each benchmark runs 7 repetitions of at least 0.05 s each. Only the aggregates are
        // shown, among them "min", the least value over the repetitions.
        for (const auto& [who, run] : contenders)
            benchmark::RegisterBenchmark((who + std::string(formula.Ours)).c_str(), run, formula)
                ->Repetitions(7)
                ->ComputeStatistics("min",
                                    [](const std::vector<double>& v) {
                                        return *std::min_element(v.begin(), v.end());
                                    })
                ->DisplayAggregatesOnly(true)
                ->MinTime(0.05);
    }
    // Command-line flags are parsed here, after registration and before any run.
    benchmark::Initialize(&argc, argv);
    // "min" is the name of the statistic registered above, the one the table's CPU times come
    // from.
    TRecordingReporter reporter("min");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The table is printed after all runs, since it reads the times and counters the reporter
    // recorded.
    PrintTable(reporter);
    benchmark::Shutdown();
    return 0;
}
