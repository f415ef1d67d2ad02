#include "host/HostSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Clock.h"
#include "platform/DebuggerOutput.h"
#include "platform/InvalidationSink.h"
#include "platform/ProgramFolder.h"
#include "platform/VirtualScreen.h"
#include "platform/Windows1252.h"

HostSystem* hostSystem = nullptr;

namespace {

// The debug log file, -1 while closed. Its lock keeps a line from a worker
// thread whole and away from a closing file.
std::mutex debugLogLock;
int debugLogFile = -1;

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a failing log must not stop the program
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

HostSystem::HostSystem(platform::WindowHandle window, platform::InstanceHandle instance)
    : window(window), instance(instance) {
    platform::Clock& clock = platform::programClock();
    const int64_t ticksPerSecond = clock.counterFrequency();
    if (ticksPerSecond > 0) {
        hasCounter = true;
        frequency = ticksPerSecond;
        counterStart = clock.counter();
        startTick = static_cast<int32_t>(clock.tickCount());
    }
}

HostSystem::~HostSystem() {
    // The global must never point at an ended object.
    if (hostSystem == this) hostSystem = nullptr;
}

void HostSystem::destroy(uint32_t flags) {
    if (flags & 1) {
        delete this;
    } else {
        std::destroy_at(this);
    }
}

int32_t HostSystem::milliseconds() const {
    if (clockHeld_) return heldAt_;
    return static_cast<int32_t>(static_cast<uint32_t>(runningMilliseconds()) - stoodStill_);
}

void HostSystem::holdClock() {
    if (clockHeld_) return;
    heldAt_ = milliseconds();
    clockHeld_ = true;
}

void HostSystem::releaseClock() {
    if (!clockHeld_) return;
    clockHeld_ = false;
    // All the time since the hold is taken out: the clock reads the held
    // millisecond now and counts on from it.
    stoodStill_ = static_cast<uint32_t>(runningMilliseconds()) - static_cast<uint32_t>(heldAt_);
}

int32_t HostSystem::runningMilliseconds() const {
    platform::Clock& clock = platform::programClock();
    if (!hasCounter) return static_cast<int32_t>(clock.tickCount());
    // Wrapping arithmetic throughout: a counter far from its start must give
    // a wrapped clock, never undefined behaviour. The division alone is
    // signed, so a counter behind its start counts back towards zero.
    const uint64_t elapsed =
        static_cast<uint64_t>(clock.counter()) - static_cast<uint64_t>(counterStart);
    const auto scaled = static_cast<int64_t>(elapsed * 1000u);
    const int64_t ms = scaled / frequency;
    return static_cast<int32_t>(static_cast<uint32_t>(startTick) + static_cast<uint32_t>(ms));
}

int32_t HostSystem::clockMilliseconds() {
    if (hostSystem) return hostSystem->milliseconds();
    return static_cast<int32_t>(platform::programClock().tickCount());
}

int32_t HostSystem::screenDepth() {
    const platform::DisplayProperties& display = platform::displayProperties();
    const auto bits = static_cast<int32_t>(display.bitsPerPixel);
    // A negative depth tells the stage the pixels are 5-6-5 rather than 5-5-5.
    if (bits == 16 && (display.format & platform::kDisplayDirect565)) return -16;
    return bits;
}

int32_t HostSystem::screenWidth() {
    return static_cast<int32_t>(platform::displayProperties().width);
}

int32_t HostSystem::screenHeight() {
    return static_cast<int32_t>(platform::displayProperties().height);
}

void HostSystem::openDebugLog() {
    const std::string folder = platform::programFolder();
    std::lock_guard lock(debugLogLock);
    if (debugLogFile != -1) ::close(debugLogFile);
    debugLogFile = -1;
    if (folder.empty()) return;
    const std::string path = folder + "debuglog.txt";
    debugLogFile = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void HostSystem::closeDebugLog() {
    std::lock_guard lock(debugLogLock);
    if (debugLogFile != -1) ::close(debugLogFile);
    debugLogFile = -1;
}

void HostSystem::log(std::string_view text) {
    std::string line = "-- ";
    line.append(text);
    line += "\r\n";
    {
        std::lock_guard lock(debugLogLock);
        if (debugLogFile != -1) writeAll(debugLogFile, line);
    }
    // The file keeps the program's own bytes; the terminal reads UTF-8.
    platform::writeDebuggerOutput(platform::windows1252ToUtf8(line));
}

void HostSystem::invalidate(const platform::PixelRect& rect) {
    if (window) window->invalidate(rect);
}
