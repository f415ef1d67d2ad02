#include <gtest/gtest.h>

#include "platform/Random.h"

namespace {

TEST(RandomTest, ASeedReplaysTheHandheldsSequence) {
    // The draws of the handheld's C library after a seed of 1, its start.
    platform::seedRandom(1);
    for (const int32_t expected : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(platform::nextRandom(), expected);
    platform::seedRandom(12345);
    const int32_t first = platform::nextRandom();
    platform::seedRandom(12345);
    EXPECT_EQ(platform::nextRandom(), first);
    for (int32_t i = 0; i < 1000; ++i) {
        const int32_t draw = platform::nextRandom();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, platform::kRandomMax);
    }
}

}  // namespace
