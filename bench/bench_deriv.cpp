// Symbolic derivatives of orders 1 to 6, ours (plain and simplified) against GiNaC (diff, and
// diff followed by normal): time per order, each order taken from the one before, and length.
#include "bench/RecordingReporter.h"
#include "deriv/Derivative.h"
#include "platform/core/DecimalSeparator.h"

#include <benchmark/benchmark.h>
#include <ginac/ginac.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every formula is derived up to this order, both in Prepare and in the registration loop.
constexpr int MaxOrder = 6;

struct Formula {
    const char* Text; // as a user types it
    // Builds, over the symbol it is given, the GiNaC expression of the same function as Text.
    GiNaC::ex (*Build)(const GiNaC::symbol& x);
};

// A single symbol serves for building and for diff. GiNaC symbols that share a name but are
// different objects are different variables, so differentiating by another one would give zero.
const GiNaC::symbol X("x");

const Formula Formulas[] = {
    {"x^x", [](const GiNaC::symbol& x) { return GiNaC::pow(x, x); }},
    {"sin(x)*ln(x)/(1+x^2)",
     [](const GiNaC::symbol& x) { return GiNaC::sin(x) * GiNaC::log(x) / (1 + GiNaC::pow(x, 2)); }},
    {"x^3", [](const GiNaC::symbol& x) { return GiNaC::pow(x, 3); }},
    {"arctg(x)*sqrt(x)", [](const GiNaC::symbol& x) { return GiNaC::atan(x) * GiNaC::sqrt(x); }},
};

// The order matters: the two values before GinacDiff are ours, which main tells apart with c <=
// Simplified, and the values index ContenderNames.
enum Contender { Plain, Simplified, GinacDiff, GinacNormal, ContenderCount };
const char* const ContenderNames[ContenderCount] = {"ours", "ours+simplify", "ginac-diff",
                                                    "ginac-diff+normal"};

// The input of every order (the text or expression of the order before) and the length of the
// result, computed once before timing.
struct Orders {
    std::vector<std::string> Ours[2];  // index 0 is the formula itself, k the order k
    std::vector<size_t> OursLength[2]; // display length of order k
    std::vector<GiNaC::ex> Ginac[2];   // plain diff, diff + normal
    std::vector<size_t> GinacLength[2];
};

// Length of the expression in GiNaC's default printed form, the GiNaC counterpart of our display
// length.
size_t PrintedLength(const GiNaC::ex& e) {
    std::ostringstream out;
    out << e;
    return out.str().size();
}

// Builds two chains per formula, one without and one with simplification. Each order is derived
// from the entry before it, and lengths are recorded along the way, with 0 at index 0. In the
// GiNaC chain with normal, the normalised expression feeds the next diff.
Orders Prepare(const Formula& formula) {
    Orders orders;
    for (int simplify = 0; simplify < 2; ++simplify) {
        TDerivative d;
        d.UseSimplify = simplify != 0;
        orders.Ours[simplify].push_back(formula.Text);
        orders.OursLength[simplify].push_back(0);
        for (int k = 1; k <= MaxOrder; ++k) {
            const std::string next = d.DeriveInternal(orders.Ours[simplify].back());
            orders.Ours[simplify].push_back(next);
            orders.OursLength[simplify].push_back(TDerivative::ToDisplayForm(next).size());
        }
        GiNaC::ex e = formula.Build(X);
        orders.Ginac[simplify].push_back(e);
        orders.GinacLength[simplify].push_back(0);
        for (int k = 1; k <= MaxOrder; ++k) {
            e = e.diff(X);
            if (simplify) e = e.normal();
            orders.Ginac[simplify].push_back(e);
            orders.GinacLength[simplify].push_back(PrintedLength(e));
        }
    }
    return orders;
}

// Filled in main before any case is registered; the cases and the table look entries up by formula
// text.
std::map<std::string, Orders> Prepared;

void Ours(benchmark::State& state, const Formula& formula, int order, bool simplify) {
    // Index order - 1 holds the order before, so order 1 starts from the formula itself. The timed
    // work includes ToDisplayForm.
    const std::string& input =
        Prepared[formula.Text].Ours[simplify][static_cast<size_t>(order - 1)];
    for (auto _ : state) {
        // A new object each time: its memo of simplified texts must not carry the answer over.
        TDerivative d;
        d.UseSimplify = simplify;
        std::string result = TDerivative::ToDisplayForm(d.DeriveInternal(input));
        benchmark::DoNotOptimize(result);
    }
}

void Ginac(benchmark::State& state, const Formula& formula, int order, bool normal) {
    // The bool picks chain 1, whose inputs were normalised, for the normal contender.
    const GiNaC::ex& input = Prepared[formula.Text].Ginac[normal][static_cast<size_t>(order - 1)];
    for (auto _ : state) {
        GiNaC::ex result = input.diff(X);
        if (normal) result = result.normal();
        benchmark::DoNotOptimize(result);
    }
}

// For example "ours/x^3/2". The reporter keys results by this name once it cuts the min_time and
// repeats parts, so PrintTable finds them through the same call.
std::string CaseName(Contender who, const Formula& formula, int order) {
    return std::string(ContenderNames[who]) + "/" + formula.Text + "/" + std::to_string(order);
}

// Milliseconds of processor time per iteration of a case: the least over the repetitions, which
// other work on a shared machine disturbs least.
double Time(const TRecordingReporter& reporter, const std::string& name) {
    // Gives NaN when the case did not run, for instance when a filter left it out; the table then
    // prints nan.
    return reporter.CpuSeconds(name) * 1e3;
}

void PrintTable(const TRecordingReporter& reporter) {
    std::printf("\nTimes in ms per order (each order from the one before), lengths in characters.\n"
                "plain = ours without simplification vs GiNaC diff; simpl = ours with "
                "UseSimplify vs GiNaC diff+normal.\n");
    // A time ratio above 1 means ours is slower than GiNaC, and a length ratio above 1 means ours
    // is longer.
    for (const Formula& formula : Formulas) {
        const Orders& orders = Prepared[formula.Text];
        std::printf("\n%s\n%5s %10s %10s %10s %10s %9s %9s %9s %9s %9s %9s %9s %9s\n", formula.Text,
                    "order", "ours", "ours+s", "ginac", "ginac+n", "t plain", "t simpl", "len ours",
                    "len ours+s", "len ginac", "len g+n", "l plain", "l simpl");
        for (int k = 1; k <= MaxOrder; ++k) {
            const double plain = Time(reporter, CaseName(Plain, formula, k));
            const double simpl = Time(reporter, CaseName(Simplified, formula, k));
            const double diff = Time(reporter, CaseName(GinacDiff, formula, k));
            const double normal = Time(reporter, CaseName(GinacNormal, formula, k));
            const double lenPlain =
                static_cast<double>(orders.OursLength[0][static_cast<size_t>(k)]);
            const double lenSimpl =
                static_cast<double>(orders.OursLength[1][static_cast<size_t>(k)]);
            const double lenDiff =
                static_cast<double>(orders.GinacLength[0][static_cast<size_t>(k)]);
            const double lenNormal =
                static_cast<double>(orders.GinacLength[1][static_cast<size_t>(k)]);
            std::printf("%5d %10.4f %10.4f %10.4f %10.4f %9.2f %9.2f %9.0f %9.0f %9.0f %9.0f %9.2f "
                        "%9.2f\n",
                        k, plain, simpl, diff, normal, plain / diff, simpl / normal, lenPlain,
                        lenSimpl, lenDiff, lenNormal, lenPlain / lenDiff, lenSimpl / lenNormal);
        }
        const double simpl6 = Time(reporter, CaseName(Simplified, formula, MaxOrder));
        const double plain6 = Time(reporter, CaseName(Plain, formula, MaxOrder));
        const double normal6 = Time(reporter, CaseName(GinacNormal, formula, MaxOrder));
        std::printf("order %d against GiNaC diff+normal (goal at most 5): plain %.2f, "
                    "simplified %.2f\n",
                    MaxOrder, plain6 / normal6, simpl6 / normal6);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Set before anything is derived, so Prepare and the timed runs work under the same setting.
    SetDecimalSeparator('.');
    for (const Formula& formula : Formulas)
        Prepared[formula.Text] = Prepare(formula);
    for (const Formula& formula : Formulas) {
        for (int k = 1; k <= MaxOrder; ++k) {
            for (int who = 0; who < ContenderCount; ++who) {
                const Contender c = static_cast<Contender>(who);
                // Our cases get the simplify flag and GiNaC cases the normal flag;
                // RegisterBenchmark passes these extra arguments to the function on each run.
                auto* b = c <= Simplified
                              ? benchmark::RegisterBenchmark(CaseName(c, formula, k).c_str(), Ours,
                                                             formula, k, c == Simplified)
                              : benchmark::RegisterBenchmark(CaseName(c, formula, k).c_str(), Ginac,
                                                             formula, k, c == GinacNormal);
                // Each case runs five repetitions, and a "min" statistic is computed over their
                // per-repetition times. Only aggregates appear on the console.
                b->Repetitions(5)
                    ->ComputeStatistics("min",
                                        [](const std::vector<double>& v) {
                                            return *std::min_element(v.begin(), v.end());
                                        })
                    ->DisplayAggregatesOnly(true)
                    ->MinTime(0.02)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    // The name must match the statistic registered above. With repetitions, the reporter keeps
    // only that aggregate, so any other name would leave every time NaN.
    TRecordingReporter reporter("min");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after all runs, when every recorded time is available.
    PrintTable(reporter);
    benchmark::Shutdown();
    return 0;
}
