#pragma once

#include <cstdint>

namespace platform {

// A rectangle of display pixels: left and top inside, right and bottom just
// outside.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace platform
