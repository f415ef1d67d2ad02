#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The system's global memory status: the bytes a program could still take
// without swapping (MemAvailable of /proc/meminfo), clamped to 0..INT32_MAX
// as the device's 32-bit figure was.
int32_t availableMemory();

// Reads the MemAvailable line of a meminfo text: bytes, clamped as above;
// nothing when the line is missing or unreadable.
std::optional<int64_t> memAvailableBytes(std::string_view meminfo);

// Makes availableMemory answer a fixed figure (clamped the same way) for the
// life of a scope, so tests can play low memory. Fakes nest.
class FakeAvailableMemory {
  public:
    explicit FakeAvailableMemory(int64_t bytes);
    ~FakeAvailableMemory();
    FakeAvailableMemory(const FakeAvailableMemory&) = delete;
    FakeAvailableMemory& operator=(const FakeAvailableMemory&) = delete;

  private:
    std::optional<int64_t> previous_;
};

}  // namespace platform
