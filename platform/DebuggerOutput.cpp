#include "platform/DebuggerOutput.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// One lock for the channel: lines from the mixer thread and the
// user-interface thread must not interleave, nor race a capture's end.
std::mutex& outputLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

DebugOutputCapture* activeCapture = nullptr;

}  // namespace

void writeDebuggerOutput(std::string_view bytes) {
    std::lock_guard lock(outputLock());
    if (activeCapture) {
        activeCapture->text_.append(bytes);
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

DebugOutputCapture::DebugOutputCapture() {
    std::lock_guard lock(outputLock());
    previous_ = activeCapture;
    activeCapture = this;
}

DebugOutputCapture::~DebugOutputCapture() {
    std::lock_guard lock(outputLock());
    activeCapture = previous_;
}

std::string DebugOutputCapture::text() const {
    std::lock_guard lock(outputLock());
    return text_;
}

void DebugOutputCapture::clear() {
    std::lock_guard lock(outputLock());
    text_.clear();
}

}  // namespace platform
