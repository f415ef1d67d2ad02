#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The end-to-end suite's whole test, as the whole-game benchmarks play it:
// its script, the seed its answers were made for, and the folder of the
// media file the build writes.
inline const std::string kWholeTestScript = ORVEL_WHOLE_TEST_SCRIPT;
inline constexpr uint32_t kWholeTestSeed = 17;

inline std::string mediaFolder() {
    const std::string path = ORVEL_MEDIA_FILE;
    return path.substr(0, path.rfind('/') + 1);
}

// Wall-clock milliseconds since start.
inline double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The median of the rounds' figures (the mean of the middle two for an even
// count), the figure the whole-game benchmarks print; the best goes beside it.
inline double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    const size_t half = figures.size() / 2;
    return figures.size() % 2 == 1 ? figures[half] : (figures[half - 1] + figures[half]) / 2;
}
