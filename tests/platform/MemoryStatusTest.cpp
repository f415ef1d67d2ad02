/*
 * Checks the free-memory figure in three ways. First, the parser that takes the MemAvailable field
 * out of meminfo text and turns kB into bytes capped at INT32_MAX. Then the machine's own reading.
 * Last, FakeAvailableMemory, whose figure availableMemory reports, clamped to the range
 * 0..INT32_MAX, while the fake is in scope.
 */
#include "platform/MemoryStatus.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform {
namespace {

TEST(MemoryStatus, ReadsMemAvailableInBytesClampedToInt32) {
    struct Case {
        const char* meminfo;
        std::optional<int64_t> bytes;
    };
    // 2097151 kB is 2147482624 bytes, which is INT32_MAX − 1023. 2097152 kB is 2^31 bytes, one
    // past INT32_MAX, so it is clamped. A missing field, a value that is not a number, and a name
    // that only ends in MemAvailable all give nullopt.
    const Case cases[] = {
        {"MemTotal:  8000 kB\nMemFree:  10 kB\nMemAvailable:    1234 kB\nBuffers: 5 kB\n",
         1234 * 1024},
        {"MemAvailable:\t0 kB\n", 0},
        {"MemAvailable: 2097151 kB", INT32_MAX - 1023},
        {"MemAvailable: 2097152 kB\n", INT32_MAX},                  // 2 GiB: one byte too many
        {"MemAvailable: 99999999999999999999999 kB\n", INT32_MAX},  // never overflows
        {"MemTotal: 8000 kB\nMemFree: 10 kB\n", std::nullopt},      // an old kernel
        {"MemAvailable: lots\n", std::nullopt},
        {"XMemAvailable: 5 kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memAvailableBytes(c.meminfo), c.bytes) << c.meminfo;
}

TEST(MemoryStatus, TheMachinesFigureIsRead) {
    const int32_t bytes = availableMemory();
    EXPECT_GT(bytes, 0);  // a running machine always has some
}

TEST(MemoryStatus, AFakeFigureHoldsForItsScopeAndNests) {
    {
        FakeAvailableMemory low(4096);
        EXPECT_EQ(availableMemory(), 4096);
        {
            // 2^40 bytes is clamped down to INT32_MAX and −5 up to 0, and the latest fake in scope
            // is the one read; when the block ends, the outer 4096 shows again.
            FakeAvailableMemory huge(int64_t{1} << 40);
            EXPECT_EQ(availableMemory(), INT32_MAX);
            FakeAvailableMemory negative(-5);
            EXPECT_EQ(availableMemory(), 0);
        }
        EXPECT_EQ(availableMemory(), 4096);
    }
}

}  // namespace
}  // namespace platform
