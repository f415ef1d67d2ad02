#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/Median.h"

// Our side and its reference timed in alternating rounds of one run. A
// change in the machine's speed between two separate runs lands in their
// ratio; within a round it falls on both sides alike, so the median of the
// rounds' ratios holds from run to run. In each round each side does as
// many passes as fill about kHalfRoundSeconds, and the sides take turns to
// go first, so that neither always starts on caches the other left behind.

inline constexpr int kRounds = 101;
inline constexpr double kHalfRoundSeconds = 0.005;

// The figures of one comparison: each side's median rate over the rounds,
// in items per second, and the median of the rounds' ratios (ours over the
// reference) between its quartiles.
struct Comparison {
    double ours = 0.0;
    double reference = 0.0;
    double ratio = 0.0;
    double ratioLow = 0.0;
    double ratioHigh = 0.0;
};

// This thread's CPU time in seconds: the machine is shared, and the time a
// side waits for its core is not its work.
inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double secondsOf(const std::function<void()>& pass, int64_t passes) {
    const double start = threadSeconds();
    for (int64_t i = 0; i < passes; ++i)
        pass();
    return threadSeconds() - start;
}

// The passes that take about half a round, from runs doubled until they
// last long enough to time (which also warms the side's caches).
inline int64_t passesPerHalfRound(const std::function<void()>& pass) {
    int64_t passes = 1;
    double seconds = secondsOf(pass, passes);
    while (seconds < kHalfRoundSeconds / 4) {
        passes *= 2;
        seconds = secondsOf(pass, passes);
    }
    const double fill = static_cast<double>(passes) * kHalfRoundSeconds / seconds;
    return std::max<int64_t>(1, std::llround(fill));
}

// The median of the figures with their quartiles, the medians of the halves
// below and above it.
struct Spread {
    double low, middle, high;
};
inline Spread spreadOf(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    const auto half = static_cast<std::ptrdiff_t>(figures.size() / 2);
    if (half == 0) return {figures[0], figures[0], figures[0]};
    return {median(std::vector<double>(figures.begin(), figures.begin() + half)), median(figures),
            median(std::vector<double>(figures.end() - half, figures.end()))};
}

// The counters a run of rounds hands its reporter.
inline constexpr const char* kOursRate = "ours_rate";
inline constexpr const char* kReferenceRate = "reference_rate";
inline constexpr const char* kRatio = "ratio";
inline constexpr const char* kRatioLow = "ratio_low";
inline constexpr const char* kRatioHigh = "ratio_high";

// Times ours against reference in the run's rounds, inside a benchmark
// registered through registerRounds; itemsPerPass counts a pass's work.
inline void timeRounds(benchmark::State& state, const std::function<void()>& ours,
                       const std::function<void()>& reference, int64_t itemsPerPass) {
    const std::function<void()>* sides[2] = {&ours, &reference};
    const int64_t passes[2] = {passesPerHalfRound(ours), passesPerHalfRound(reference)};
    std::vector<double> rates[2];
    std::vector<double> ratios;
    int first = 0;
    for (auto _ : state) {
        double rate[2];
        for (const int side : {first, 1 - first}) {
            const double seconds = secondsOf(*sides[side], passes[side]);
            rate[side] = static_cast<double>(passes[side] * itemsPerPass) / seconds;
            rates[side].push_back(rate[side]);
        }
        ratios.push_back(rate[0] / rate[1]);
        first = 1 - first;
    }
    const Spread ratio = spreadOf(ratios);
    state.counters[kOursRate] = median(rates[0]);
    state.counters[kReferenceRate] = median(rates[1]);
    state.counters[kRatio] = ratio.middle;
    state.counters[kRatioLow] = ratio.low;
    state.counters[kRatioHigh] = ratio.high;
}

// Registers a run of rounds whose body sets up its sides and calls
// timeRounds with them.
inline void registerRounds(const std::string& name, std::function<void(benchmark::State&)> body) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(body))->Iterations(kRounds);
}

// Registers a run of rounds of two sides that need no set-up of their own.
inline void registerRounds(const std::string& name, std::function<void()> ours,
                           std::function<void()> reference, int64_t itemsPerPass) {
    registerRounds(name, [ours, reference, itemsPerPass](benchmark::State& state) {
        timeRounds(state, ours, reference, itemsPerPass);
    });
}

// The figures of a run of rounds; none for any other run.
inline std::optional<Comparison> comparisonOf(const benchmark::BenchmarkReporter::Run& run) {
    const auto counter = [&run](const char* name) { return run.counters.at(name).value; };
    if (run.counters.find(kRatio) == run.counters.end()) return std::nullopt;
    return Comparison{counter(kOursRate), counter(kReferenceRate), counter(kRatio),
                      counter(kRatioLow), counter(kRatioHigh)};
}
