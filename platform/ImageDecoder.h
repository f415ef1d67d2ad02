#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// Our stand-in for the device's image decompression library: GIF, PNG and
// JPEG data decoded to 24-bit pixels (by stb_image; only platform/ sees it).

// The decoder's size limits, as the device's library was asked for them.
inline constexpr int32_t kMaxDecodedWidth = 4096;
inline constexpr int32_t kMaxDecodedHeight = 4096;

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    // Red, green, blue bytes per pixel, the top row first, rows without padding.
    std::vector<uint8_t> rgb;
};

// Nothing when the bytes are not a GIF, PNG or JPEG image, their size lies
// outside 1..kMaxDecodedWidth x 1..kMaxDecodedHeight (checked before any
// pixel is decoded), or decoding fails.
std::optional<DecodedImage> decodeImage(std::span<const uint8_t> bytes);

}  // namespace platform
