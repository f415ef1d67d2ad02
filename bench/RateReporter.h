#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Keeps every run's rate by name (the best of the repetitions) and prints
// one plain line per run, in units of scale items per second.
class RateReporter : public benchmark::BenchmarkReporter {
  public:
    explicit RateReporter(const char* unit = "Mpixel/s", double scale = 1e6)
        : unit_(unit), scale_(scale) {}

    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const auto found = run.counters.find("items_per_second");
            if (found == run.counters.end()) continue;
            const std::string& name = run.run_name.function_name;
            double& best = rates[name];
            best = std::max(best, found->second.value);
            std::printf("run %-36s %14.1f %s\n", name.c_str(), found->second.value / scale_, unit_);
        }
    }

    // The best rate of a run in Mpixel/s; 0 for a run that did not happen.
    double mpixels(const std::string& name) const {
        const auto found = rates.find(name);
        return found == rates.end() ? 0.0 : found->second / 1e6;
    }

    std::map<std::string, double> rates;  // items per second

  private:
    const char* unit_;
    double scale_;
};

// Registers a timed run of body, counting items per pass, repeated so the
// reporter can take the best of the runs.
inline void registerRateRun(const std::string& name, std::function<void()> body,
                            int64_t itemsPerPass) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [body, itemsPerPass](benchmark::State& state) {
                                     for (auto _ : state)
                                         body();
                                     state.SetItemsProcessed(state.iterations() * itemsPerPass);
                                 })
        ->MinTime(0.2)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false);
}
