#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps every run's rate by name (the best of the repetitions) and prints
// one plain line per run, in units of scale items per second.
class CollectingReporter : public benchmark::BenchmarkReporter {
  public:
    CollectingReporter(const char* unit, double scale) : unit_(unit), scale_(scale) {}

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

    std::map<std::string, double> rates;  // items per second

  private:
    const char* unit_;
    double scale_;
};
