#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/Rounds.h"

// Keeps every run's figures by name and prints one plain line per run, its
// rates in units of scale items per second: a run of rounds' comparison, or
// a timed run's rate (the best of the repetitions).
class RateReporter : public benchmark::BenchmarkReporter {
  public:
    explicit RateReporter(const char* unit = "Mpixel/s", double scale = 1e6, int decimals = 1)
        : unit_(unit), scale_(scale), decimals_(decimals) {}

    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string& name = run.run_name.function_name;
            if (const std::optional<Comparison> comparison = comparisonOf(run)) {
                comparisons_[name] = *comparison;
                std::printf("run %-36s %s\n", name.c_str(), figures(*comparison).c_str());
                continue;
            }
            const auto found = run.counters.find("items_per_second");
            if (found == run.counters.end()) continue;
            double& best = rates[name];
            best = std::max(best, found->second.value);
            std::printf("run %-36s %14.1f %s\n", name.c_str(), found->second.value / scale_, unit_);
        }
    }

    // A run of rounds' figures; null for a run that did not happen.
    const Comparison* comparison(const std::string& name) const {
        const auto found = comparisons_.find(name);
        return found == comparisons_.end() ? nullptr : &found->second;
    }

    // A comparison as a line prints it, the rates in this reporter's unit:
    //   ours=<rate> reference=<rate> ratio=<median> spread=<lower quartile>..<upper quartile>
    std::string figures(const Comparison& c) const {
        char text[160];
        std::snprintf(text, sizeof text, "ours=%.*f reference=%.*f ratio=%.2f spread=%.2f..%.2f",
                      decimals_, c.ours / scale_, decimals_, c.reference / scale_, c.ratio,
                      c.ratioLow, c.ratioHigh);
        return text;
    }

    std::map<std::string, double> rates;  // items per second

  private:
    std::map<std::string, Comparison> comparisons_;
    const char* unit_;
    double scale_;
    int decimals_;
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
