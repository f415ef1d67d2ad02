#include "platform/Random.h"

namespace platform {

namespace {
// The C library starts as if seeded with 1.
uint32_t state = 1;
}  // namespace

void seedRandom(uint32_t seed) {
    state = seed;
}

int32_t nextRandom() {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

}  // namespace platform
