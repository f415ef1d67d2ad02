/*
 * Implements the event with one mutex guarding two flags: set wakes one waiter, wait consumes the
 * signal, and close wakes every waiter so their waits fail.
 */
#include "platform/AutoResetEvent.h"

namespace platform {

void AutoResetEvent::set() {
    {
        std::lock_guard guard(mutex_);
        signalled_ = true;
    }
    changed_.notify_one();
}

bool AutoResetEvent::wait() {
    std::unique_lock guard(mutex_);
    changed_.wait(guard, [this] { return signalled_ || closed_; });
    // Closing wins over a pending signal, so a wait after both set and close still answers false.
    if (closed_) return false;
    signalled_ = false;
    return true;
}

void AutoResetEvent::close() {
    {
        std::lock_guard guard(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

}  // namespace platform
