#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "bench/Median.h"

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
