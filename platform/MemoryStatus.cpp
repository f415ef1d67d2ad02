/*
 * Reports the memory the system has left, in bytes clamped to 0..INT32_MAX. The figure is the
 * MemAvailable line of /proc/meminfo when that file can be read and parsed, and otherwise the free
 * physical pages from sysconf. A scoped FakeAvailableMemory overrides the figure and restores the
 * value it replaced when destroyed, so nested fakes unwind in order. The override is a plain
 * global with no lock.
 */
#include "platform/MemoryStatus.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

namespace {

std::optional<int64_t> fakedBytes;

int32_t clampToInt32(int64_t bytes) {
    return static_cast<int32_t>(std::clamp<int64_t>(bytes, 0, INT32_MAX));
}

// Without /proc, the free physical pages are the nearest figure.
int64_t freePhysicalBytes() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Pages beyond INT64_MAX / pageSize would overflow the product, so it saturates instead.
    const int64_t limit = INT64_MAX / pageSize;
    return pages > limit ? INT64_MAX : static_cast<int64_t>(pages) * pageSize;
}

}  // namespace

std::optional<int64_t> memAvailableBytes(std::string_view meminfo) {
    constexpr std::string_view kKey = "MemAvailable:";
    std::size_t at = 0;
    while (at < meminfo.size()) {
        std::size_t end = meminfo.find('\n', at);
        if (end == std::string_view::npos) end = meminfo.size();
        std::string_view line = meminfo.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with(kKey)) continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // The first line with the key decides: with no digits after it, the answer is nothing,
        // even if a later line carries the key too.
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line.front()))) return {};
        // The figure is in kB; a number too long for the int32 range is
        // clamped anyway, so the scan stops adding once it is that large.
        int64_t kilobytes = 0;
        while (!line.empty() && std::isdigit(static_cast<unsigned char>(line.front()))) {
            // Past 2^40 kB, further digits are consumed but ignored, which keeps the product far
            // from int64 overflow while it still clamps to INT32_MAX.
            if (kilobytes < (int64_t{1} << 40)) kilobytes = kilobytes * 10 + (line.front() - '0');
            line.remove_prefix(1);
        }
        return std::clamp<int64_t>(kilobytes * 1024, 0, INT32_MAX);
    }
    return {};
}

int32_t availableMemory() {
    if (fakedBytes) return clampToInt32(*fakedBytes);
    std::ifstream file("/proc/meminfo");
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        if (const std::optional<int64_t> bytes = memAvailableBytes(text.str()))
            return clampToInt32(*bytes);
    }
    return clampToInt32(freePhysicalBytes());
}

FakeAvailableMemory::FakeAvailableMemory(int64_t bytes) : previous_(fakedBytes) {
    fakedBytes = bytes;
}

FakeAvailableMemory::~FakeAvailableMemory() {
    fakedBytes = previous_;
}

}  // namespace platform
