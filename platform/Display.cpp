/*
 * Keeps a frame buffer in memory for a layout whose pitches may be negative, placing pixel (0, 0)
 * at an offset so that every pixel's address falls inside the buffer. beginDraw and
 * fixedFrameBuffer hand out that origin, and endDraw and update both call the backend's show.
 * pixel reads one stored value, and rgbPixels turns each one into 0xRRGGBB through
 * displayPixelToRgb.
 */
#include "platform/Display.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

int32_t bytesPerPixel(const DisplayProperties& layout) {
    // Rounds up to whole bytes: 16 bits give 2, 24 give 3 and 32 give 4.
    return static_cast<int32_t>((layout.bitsPerPixel + 7) / 8);
}

bool sameLayout(const DisplayProperties& a, const DisplayProperties& b) {
    return a.width == b.width && a.height == b.height && a.pitchX == b.pitchX &&
           a.pitchY == b.pitchY && a.bitsPerPixel == b.bitsPerPixel;
}

}  // namespace

Display::Display(const DisplayProperties& layout) : layout_(layout) {
    // The memory spans the four corners' offsets, whatever the pitches' signs.
    const int64_t lastX = std::max<int64_t>(int64_t{layout.width} - 1, 0);
    const int64_t lastY = std::max<int64_t>(int64_t{layout.height} - 1, 0);
    // With width 240, height 320, pitchX 2 and pitchY -480, the offsets are 0, 478, -153120 and
    // -152642. The buffer then takes 478 + 153120 + 2 = 153600 bytes, and the origin lies at
    // 153120, so the bottom row starts at memory_[0].
    const int64_t offsets[] = {0, lastX * layout.pitchX, lastY * layout.pitchY,
                               lastX * layout.pitchX + lastY * layout.pitchY};
    const int64_t low = *std::min_element(std::begin(offsets), std::end(offsets));
    const int64_t high = *std::max_element(std::begin(offsets), std::end(offsets));
    // A layout with no rows or no columns gets no memory, so beginDraw and fixedFrameBuffer answer
    // null for it.
    const bool empty = layout.width == 0 || layout.height == 0;
    memory_.assign(empty ? 0 : static_cast<std::size_t>(high - low + bytesPerPixel(layout)), 0);
    originOffset_ = static_cast<std::ptrdiff_t>(-low);
}

uint8_t* Display::beginDraw() {
    if (suspended_ || memory_.empty()) return nullptr;
    return memory_.data() + originOffset_;
}

void Display::endDraw() {
    show();
}

uint8_t* Display::fixedFrameBuffer() {
    // Only the dimensions, pitches and depth are compared; the format plays no part.
    if (!sameLayout(layout_, kFixedFrameBufferScreen) || memory_.empty()) return nullptr;
    return memory_.data() + originOffset_;
}

const uint8_t* Display::pixelAddress(int32_t x, int32_t y) const {
    return memory_.data() + originOffset_ + std::ptrdiff_t{y} * layout_.pitchY +
           std::ptrdiff_t{x} * layout_.pitchX;
}

uint32_t Display::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= layout_.width ||
        static_cast<uint32_t>(y) >= layout_.height)
        return 0;
    const uint8_t* at = pixelAddress(x, y);
    uint32_t value = 0;
    // The bytes go to the start of value, which begins at 0, so a 2-byte pixel leaves the other
    // two bytes zero.
    std::memcpy(&value, at, static_cast<std::size_t>(std::min(bytesPerPixel(layout_), 4)));
    return value;
}

std::vector<uint32_t> Display::rgbPixels() const {
    std::vector<uint32_t> rgb;
    rgb.reserve(std::size_t{layout_.width} * layout_.height);
    for (uint32_t y = 0; y < layout_.height; ++y) {
        for (uint32_t x = 0; x < layout_.width; ++x) {
            rgb.push_back(displayPixelToRgb(
                layout_, pixel(static_cast<int32_t>(x), static_cast<int32_t>(y))));
        }
    }
    return rgb;
}

uint32_t displayPixelToRgb(const DisplayProperties& layout, uint32_t value) {
    // Fields widen by repeating their top bits, so full intensity stays full.
    const auto widen = [](uint32_t field, int bits) {
        // For a 5-bit 0x1F this gives (0x1F << 3) | (0x1F >> 2) = 0xFF, and for a 6-bit 0x3F it
        // gives 0xFC | 0x03 = 0xFF.
        return (field << (8 - bits)) | (field >> (2 * bits - 8));
    };
    switch (layout.bitsPerPixel) {
        case 16:
            if (layout.format & kDisplayDirect565) {
                return widen((value >> 11) & 0x1F, 5) << 16 | widen((value >> 5) & 0x3F, 6) << 8 |
                       widen(value & 0x1F, 5);
            }
            // Without the 5-6-5 flag, bit 15 is dropped and each channel takes 5 bits.
            return widen((value >> 10) & 0x1F, 5) << 16 | widen((value >> 5) & 0x1F, 5) << 8 |
                   widen(value & 0x1F, 5);
        case 24:
        case 32:
            return value & 0xFFFFFF;
        // Any other depth converts to black.
        default:
            return 0;
    }
}

GameKeys defaultGameKeys() {
    return {.vkUp = 0x26,
            .vkDown = 0x28,
            .vkLeft = 0x25,
            .vkRight = 0x27,
            .vkA = 0xC3,
            .vkB = 0xC4,
            .vkC = 0xC2,
            .vkStart = 0x86};
}

}  // namespace platform
