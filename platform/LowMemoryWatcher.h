#pragma once

#include <cstdint>

namespace platform {

class EventSource;

// Watches the memory the system has left and posts the low-memory message
// when it falls under a threshold, the way the device's system warns its
// programs. One warning per fall: it is posted again only after the memory
// has risen back to the threshold, so a program that cannot free enough is
// not told to unload everything over and over.
class LowMemoryWatcher {
  public:
    // 64 MiB: the movie's members and sounds need a few MiB, so a desktop
    // with less than this left is about to swap or to refuse allocations.
    static constexpr int32_t kDefaultThresholdBytes = 64 * 1024 * 1024;
    // Reading the system's figure costs a file read, so not on every pass.
    static constexpr uint32_t kCheckPeriodMs = 1000;

    explicit LowMemoryWatcher(EventSource& events, int32_t thresholdBytes = kDefaultThresholdBytes)
        : events_(events), thresholdBytes_(thresholdBytes) {}

    // Called by the main loop with the clock in milliseconds; reads the
    // available memory on the first call and then once a period.
    void check(uint32_t nowMs);

  private:
    EventSource& events_;
    int32_t thresholdBytes_;
    bool checked_ = false;
    bool warned_ = false;
    uint32_t lastCheckMs_ = 0;
};

}  // namespace platform
