/*
 * Implements the system clock over std::chrono::steady_clock and the manual clock's advance, and
 * keeps the program's clock as an atomic pointer. programClock reads that pointer and falls back
 * to a system clock made on first use. installClock swaps the pointer and reports the system clock
 * when nothing was installed, so ScopedClock can put back whatever installClock returned.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SystemClock& systemClock() {
    // Never destroyed, so code running at exit can still read the time.
    static SystemClock* clock = new SystemClock;
    return *clock;
}

std::atomic<Clock*> installedClock{nullptr};

}  // namespace

uint32_t SystemClock::tickCount() {
    // Nanoseconds divided by 1,000,000 give milliseconds, and the cast keeps their low 32 bits, so
    // the count wraps after 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(steadyNanoseconds()) / 1'000'000u);
}

int64_t SystemClock::counterFrequency() {
    return 1'000'000'000;
}

int64_t SystemClock::counter() {
    return steadyNanoseconds();
}

void SystemClock::sleep(uint32_t ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ManualClock::advance(uint32_t ms) {
    tickCount_.fetch_add(ms);
    // Unsigned, so a huge frequency wraps the counter instead of overflowing.
    const uint64_t ticks =
        static_cast<uint64_t>(ms) * static_cast<uint64_t>(frequency_.load()) / 1000u;
    counter_.store(static_cast<int64_t>(static_cast<uint64_t>(counter_.load()) + ticks));
}

Clock& programClock() {
    Clock* clock = installedClock.load();
    return clock ? *clock : systemClock();
}

Clock* installClock(Clock* clock) {
    Clock* previous = installedClock.exchange(clock);
    return previous ? previous : &systemClock();
}

}  // namespace platform
