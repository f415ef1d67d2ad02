#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// The program's sense of time: a millisecond tick count, a finer counter for
// frame timing, and a way to wait. Everything that reads the time goes
// through the installed clock, so tests can drive time by hand.
class Clock {
  public:
    virtual ~Clock() = default;

    // Milliseconds from a monotonic source; wraps modulo 2^32.
    virtual uint32_t tickCount() = 0;
    // Ticks per second of the high-resolution counter; 0 when there is none.
    virtual int64_t counterFrequency() = 0;
    // The high-resolution counter; meaningless when counterFrequency() is 0.
    virtual int64_t counter() = 0;
    // Waits at least ms milliseconds; 0 only gives up the rest of the time slice.
    virtual void sleep(uint32_t ms) = 0;
};

// The machine's monotonic clock; its counter counts nanoseconds.
class SystemClock final : public Clock {
  public:
    uint32_t tickCount() override;
    int64_t counterFrequency() override;
    int64_t counter() override;
    void sleep(uint32_t ms) override;
};

// A clock that moves only when told to. Sleeping advances it instead of
// waiting, so code that waits for time to pass finishes at once in tests.
// Its state is atomic because a test may read it from a worker thread.
class ManualClock final : public Clock {
  public:
    static constexpr int64_t kDefaultFrequency = 1'000'000;

    explicit ManualClock(uint32_t tickCount = 0) : tickCount_(tickCount) {}

    uint32_t tickCount() override { return tickCount_.load(); }
    int64_t counterFrequency() override { return frequency_.load(); }
    int64_t counter() override { return counter_.load(); }
    void sleep(uint32_t ms) override { advance(ms); }

    void setTickCount(uint32_t ms) { tickCount_.store(ms); }
    void setCounter(int64_t ticks) { counter_.store(ticks); }
    // 0 makes the counter absent.
    void setFrequency(int64_t ticksPerSecond) { frequency_.store(ticksPerSecond); }
    // Moves the tick count by ms and the counter by the same span in its ticks.
    void advance(uint32_t ms);

  private:
    std::atomic<uint32_t> tickCount_;
    std::atomic<int64_t> counter_{0};
    std::atomic<int64_t> frequency_{kDefaultFrequency};
};

// The clock the program uses; the system clock unless another is installed.
Clock& programClock();

// Installs clock as the program's clock (null puts the system clock back) and
// answers the one it replaces. The caller keeps ownership.
Clock* installClock(Clock* clock);

// Installs a clock for the life of a scope, then puts the previous one back.
class ScopedClock {
  public:
    explicit ScopedClock(Clock& clock) : previous_(installClock(&clock)) {}
    ~ScopedClock() { installClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

  private:
    Clock* previous_;
};

}  // namespace platform
