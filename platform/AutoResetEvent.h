#pragma once

#include <condition_variable>
#include <mutex>

namespace platform {

// An event that wakes one waiter per signal and resets itself: signals that
// arrive while nobody waits are kept as one. Closing it makes every wait,
// present and future, fail, so a thread blocked on it can end.
class AutoResetEvent {
  public:
    void set();
    // Blocks until the event is set (answers true, the event reset again) or
    // closed (answers false).
    bool wait();
    void close();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
    bool closed_ = false;
};

}  // namespace platform
