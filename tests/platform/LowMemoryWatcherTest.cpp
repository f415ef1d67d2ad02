#include "platform/LowMemoryWatcher.h"

#include <gtest/gtest.h>

#include "platform/EventSource.h"
#include "platform/MemoryStatus.h"

namespace platform {
namespace {

int32_t lowMemoryMessages(HeadlessEventSource& events) {
    int32_t n = 0;
    WindowMessage message;
    while (events.nextMessage(message))
        n += message.kind == MessageKind::kLowMemory;
    return n;
}

TEST(LowMemoryWatcher, WarnsOncePerFallUnderTheThresholdAtItsPeriod) {
    HeadlessEventSource events;
    LowMemoryWatcher watcher(events, 1000);
    struct Step {
        uint32_t now;
        int64_t available;
        int32_t warnings;
    };
    const Step steps[] = {
        {5000, 5000, 0},  // plenty
        {5100, 10, 0},    // low, but the period has not passed
        {6000, 10, 1},    // the fall is reported
        {7000, 10, 0},    // still low: not again
        {8000, 1000, 0},  // back at the threshold
        {9000, 999, 1},   // a new fall
        // The clock wraps: the period is measured across the wrap.
        {0xFFFFFF00u, 5000, 0},
        {0xFFFFFF00u + LowMemoryWatcher::kCheckPeriodMs, 5, 1},
    };
    for (const Step& s : steps) {
        FakeAvailableMemory memory(s.available);
        watcher.check(s.now);
        EXPECT_EQ(lowMemoryMessages(events), s.warnings) << s.now;
    }
}

}  // namespace
}  // namespace platform
