// A console reporter that also keeps each benchmark's CPU time per iteration and its counters,
// so that a program can print ratio tables of contenders measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

class TRecordingReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions, the aggregate named here ("min", "median") is kept; a single run is kept
    // as it is.
    explicit TRecordingReporter(std::string Aggregate) : Aggregate(std::move(Aggregate)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            std::string name = run.run_name.str();
            for (const char* option : {"/min_time:", "/repeats:"})
                if (size_t at = name.find(option); at != std::string::npos) name.resize(at);
            const bool kept = run.run_type == Run::RT_Aggregate && run.aggregate_name == Aggregate;
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((!kept && !single) || run.iterations == 0) continue;
            Seconds[name] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            for (const auto& [counter, value] : run.counters)
                Counters[name + "#" + counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // CPU seconds per iteration of the named benchmark; NaN when it did not run.
    double CpuSeconds(const std::string& name) const { return Find(Seconds, name); }
    // A counter of the named benchmark; NaN when it has none of that name.
    double Counter(const std::string& name, const std::string& counter) const {
        return Find(Counters, name + "#" + counter);
    }

private:
    static double Find(const std::map<std::string, double>& values, const std::string& key) {
        auto found = values.find(key);
        return found == values.end() ? NAN : found->second;
    }

    std::string Aggregate;
    std::map<std::string, double> Seconds;
    std::map<std::string, double> Counters;
};
