#pragma once

#include <cstdint>

namespace platform {

// The handheld's C library random generator: a 32-bit linear congruential
// state of which each draw answers 15 bits (0 to kRandomMax). Ours rather
// than the host's rand(), whose range and sequence differ between systems:
// a seed must replay the same draws everywhere. One state for the program,
// user-interface thread only.
inline constexpr int32_t kRandomMax = 32767;

void seedRandom(uint32_t seed);
int32_t nextRandom();

}  // namespace platform
