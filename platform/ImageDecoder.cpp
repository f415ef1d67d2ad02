/*
 * Decodes PNG, GIF and JPEG bytes into packed 24-bit RGB, refusing any other format by its leading
 * signature before stb_image sees the data. The size is read from the header first and checked
 * against the limits, so an oversized image is turned away before its pixels are decoded. The
 * decoded buffer is held by a unique_ptr whose deleter hands it back to stb_image's own free.
 */
#include "platform/ImageDecoder.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>

namespace platform {

namespace {

bool startsWith(std::span<const uint8_t> bytes, const char* magic, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// The three formats the device's library took; stb_image reads more, which
// the program must not accept here.
bool isDecoderFormat(std::span<const uint8_t> bytes) {
    return startsWith(bytes, "\x89PNG\r\n\x1a\n", 8) || startsWith(bytes, "GIF87a", 6) ||
           startsWith(bytes, "GIF89a", 6) || startsWith(bytes, "\xFF\xD8\xFF", 3);
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::optional<DecodedImage> decodeImage(std::span<const uint8_t> bytes) {
    // stb_image takes an int length, so a span longer than INT_MAX is refused rather than
    // truncated.
    if (!isDecoderFormat(bytes) || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const auto length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        return std::nullopt;
    }
    if (width < 1 || height < 1 || width > kMaxDecodedWidth || height > kMaxDecodedHeight) {
        return std::nullopt;
    }
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 3));
    // The load reports the size again, and that size, not the header probe's, fixes how many bytes
    // are copied, so it is checked again.
    if (!pixels || width < 1 || height < 1 || width > kMaxDecodedWidth ||
        height > kMaxDecodedHeight) {
        return std::nullopt;
    }
    DecodedImage image;
    image.width = width;
    image.height = height;
    // Asking for 3 channels makes stb_image return 3 bytes per pixel whatever the file holds: a 2
    // x 2 image gives 12 bytes.
    const std::size_t size = std::size_t{3} * static_cast<std::size_t>(width) * height;
    image.rgb.assign(pixels.get(), pixels.get() + size);
    return image;
}

}  // namespace platform
