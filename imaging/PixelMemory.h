#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/MemberPurger.h"

// Pixel memory: zero-filled heap blocks. One block larger than the
// allocation limit is refused as the device's memory would refuse it, so a
// huge image fails (and purges) instead of exhausting the machine.
struct PixelMemoryDeleter {
    void operator()(uint8_t* bytes) const;
};
using PixelMemory = std::unique_ptr<uint8_t[], PixelMemoryDeleter>;

inline constexpr std::size_t kDefaultPixelAllocationLimit = std::size_t{256} << 20;

// Null when the block cannot be had.
PixelMemory allocatePixelMemory(std::size_t bytes);
std::size_t pixelAllocationLimit();
void setPixelAllocationLimit(std::size_t bytes);
