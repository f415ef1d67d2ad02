#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps every run's rate by name (the best of the repetitions) and prints
// one plain line per run.
class RateReporter : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const auto found = run.counters.find("items_per_second");
            if (found == run.counters.end()) continue;
            const std::string& name = run.run_name.function_name;
            double& best = rates[name];
            best = std::max(best, found->second.value);
            std::printf("run %-36s %10.1f Mpixel/s\n", name.c_str(), found->second.value / 1e6);
        }
    }

    // The best rate of a run in Mpixel/s; 0 for a run that did not happen.
    double mpixels(const std::string& name) const {
        const auto found = rates.find(name);
        return found == rates.end() ? 0.0 : found->second / 1e6;
    }

    std::map<std::string, double> rates;  // pixels per second
};
