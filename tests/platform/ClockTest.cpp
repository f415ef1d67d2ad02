/*
 * Checks the clock layer. A ManualClock's 32-bit tick count and counter move only when told. The
 * SystemClock sits behind it. programClock answers the clock installed last, or else the system
 * clock.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ManualClock, AdvanceMovesTickCountAndCounterTogether) {
    ManualClock clock(0xFFFF'FFF0u);
    clock.setFrequency(3'000'000);
    clock.setCounter(-5);
    clock.advance(0x20);
    // 0xFFFF'FFF0 plus 0x20 is 2^32 plus 0x10, and a 32-bit count keeps 0x10.
    EXPECT_EQ(clock.tickCount(), 0x10u);  // the tick count wraps
    // The counter gains frequency / 1000 per tick: 32 ticks of 3,000 each.
    EXPECT_EQ(clock.counter(), -5 + 0x20 * 3'000);
    clock.sleep(10);  // sleeping is advancing, not waiting
    EXPECT_EQ(clock.tickCount(), 0x1Au);
    EXPECT_EQ(clock.counter(), -5 + 0x2A * 3'000);
}

TEST(ManualClock, CounterCanBeAbsent) {
    ManualClock clock(100);
    EXPECT_GT(clock.counterFrequency(), 0);
    // With a frequency of 0 there is no counter: it stays 0 while the ticks still advance.
    clock.setFrequency(0);
    EXPECT_EQ(clock.counterFrequency(), 0);
    clock.advance(5);
    EXPECT_EQ(clock.tickCount(), 105u);
    EXPECT_EQ(clock.counter(), 0);
}

TEST(SystemClock, HasACounterAndNeverRunsBackwards) {
    SystemClock clock;
    EXPECT_GT(clock.counterFrequency(), 0);
    const int64_t counter = clock.counter();
    EXPECT_GE(clock.counter(), counter);
}

TEST(ProgramClock, IsTheSystemClockUnlessAnotherIsInstalled) {
    ManualClock outer(1);
    ManualClock inner(2);
    Clock& system = programClock();
    EXPECT_NE(dynamic_cast<SystemClock*>(&system), nullptr);
    {
        ScopedClock useOuter(outer);
        EXPECT_EQ(&programClock(), &outer);
        {
            ScopedClock useInner(inner);
            EXPECT_EQ(&programClock(), &inner);
        }
        EXPECT_EQ(&programClock(), &outer);
    }
    EXPECT_EQ(&programClock(), &system);
    // installClock returns the clock it replaces, and null puts the system clock back.
    EXPECT_EQ(installClock(&outer), &system);
    EXPECT_EQ(installClock(nullptr), &outer);
    EXPECT_EQ(&programClock(), &system);
}

}  // namespace
}  // namespace platform
