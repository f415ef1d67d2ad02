#pragma once

#include <cstdint>

namespace platform {

// Bits of DisplayProperties::format.
enum DisplayFormat : uint32_t {
    kDisplayDirect = 0x20,     // pixels hold colours, not palette indices
    kDisplayDirect565 = 0x80,  // 16 bits: 5 red, 6 green, 5 blue
};

// How the display's frame buffer is laid out.
struct DisplayProperties {
    uint32_t width;
    uint32_t height;
    int32_t pitchX;  // bytes from one pixel to the next on a row
    int32_t pitchY;  // bytes from one row to the next
    uint32_t bitsPerPixel;
    uint32_t format;  // DisplayFormat bits
};

// The handheld's portrait screen, which the window shows scaled up.
inline constexpr DisplayProperties kVirtualScreen = {
    .width = 240,
    .height = 320,
    .pitchX = 2,
    .pitchY = 240 * 2,
    .bitsPerPixel = 16,
    .format = kDisplayDirect | kDisplayDirect565,
};

// The one handheld whose frame buffer sits at a fixed place: its panel is
// landscape in memory, so a portrait row runs backwards through memory
// columns (x pitch minus one panel row of 320 pixels, y pitch one pixel).
inline constexpr DisplayProperties kFixedFrameBufferScreen = {
    .width = 240,
    .height = 320,
    .pitchX = -640,
    .pitchY = 2,
    .bitsPerPixel = 16,
    .format = kDisplayDirect | kDisplayDirect565,
};

// The properties of the display the program draws on.
inline const DisplayProperties& displayProperties() {
    return kVirtualScreen;
}

}  // namespace platform
