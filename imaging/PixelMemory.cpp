/*
 * Hands out zero-filled pixel blocks through calloc and frees them with free. It refuses empty
 * requests and any request above a settable limit held for the whole process.
 */
#include "imaging/PixelMemory.h"

#include <cstdlib>

namespace {
std::size_t allocationLimit = kDefaultPixelAllocationLimit;
}  // namespace

void PixelMemoryDeleter::operator()(uint8_t* bytes) const {
    std::free(bytes);
}

PixelMemory allocatePixelMemory(std::size_t bytes) {
    if (bytes == 0 || bytes > allocationLimit) return PixelMemory();
    return PixelMemory(static_cast<uint8_t*>(std::calloc(bytes, 1)));
}

std::size_t pixelAllocationLimit() {
    return allocationLimit;
}
void setPixelAllocationLimit(std::size_t bytes) {
    allocationLimit = bytes;
}
