#include "platform/LowMemoryWatcher.h"

#include "platform/EventSource.h"
#include "platform/MemoryStatus.h"

namespace platform {

void LowMemoryWatcher::check(uint32_t nowMs) {
    // The clock wraps, so the period is measured modulo 2^32.
    if (checked_ && nowMs - lastCheckMs_ < kCheckPeriodMs) return;
    checked_ = true;
    lastCheckMs_ = nowMs;
    if (availableMemory() >= thresholdBytes_) {
        warned_ = false;
        return;
    }
    if (warned_) return;
    warned_ = true;
    events_.postMessage(plainMessage(MessageKind::kLowMemory));
}

}  // namespace platform
