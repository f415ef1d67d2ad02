#pragma once

#include <cstdint>

namespace platform {

// A rectangle of pixels: left and top inside, right and bottom just
// outside; empty when left >= right or top >= bottom. A plain value for the
// hot paths (clipping, dirty rects, shapes); the script's rect wraps one.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool isEmpty() const { return left >= right || top >= bottom; }
    // right - left and bottom - top, wrapping instead of overflowing.
    int32_t width() const { return wrappingDifference(right, left); }
    int32_t height() const { return wrappingDifference(bottom, top); }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;

  private:
    static int32_t wrappingDifference(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    }
};

}  // namespace platform
