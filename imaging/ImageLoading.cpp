/*
 * Turns BMP bytes and decoder output into new IntImages. readBmp reads the file and info headers
 * with little-endian helpers, checks each field against the byte count before using it, builds a
 * colour table for indexed depths and copies the pixel rows in. decodeImage runs the platform
 * decoder, retrying once after a purge, and reorders each decoded triple into the image's byte
 * order. The two public entries only choose between these readers: imageFromFileData by its flag,
 * and loadImageFile by the extension it finds in the path, after mapping the file.
 */
#include "imaging/ImageLoading.h"

#include <cstring>
#include <optional>
#include <span>

#include "host/MappedFile.h"
#include "imaging/IntImage.h"
#include "imaging/PaletteTable.h"
#include "imaging/PixelMemory.h"
#include "platform/ImageDecoder.h"
#include "values/String.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// The colour table, or the three bit-field masks, begins right after both headers, at byte 54. It
// is also the least data readBmp accepts, because every header field it reads ends before it (the
// last, at 46, ends at 50).
constexpr std::size_t kTableOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::size_t kMaxPathLength = 260;

// Little-endian, as the BMP headers store their fields: the low byte comes first.
uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t read32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool supportedDepth(uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

IntImage* readBmp(const uint8_t* bytes, std::size_t size, Value owner) {
    // The two signature bytes must open the data before any field is read.
    if (size < kTableOffset || bytes[0] != 0x42 || bytes[1] != 0x4D) return nullptr;
    const uint32_t pixelOffset = read32(bytes + 10);
    const auto width = static_cast<int32_t>(read32(bytes + 18));
    const auto storedHeight = static_cast<int32_t>(read32(bytes + 22));
    const uint32_t bits = read16(bytes + 28);
    const uint32_t compression = read32(bytes + 30);
    const uint32_t coloursUsed = read32(bytes + 46);
    // Only uncompressed rows (0) and bit fields (3) are read. With bit fields, only the 16-bit
    // masks are looked at.
    if (compression != 0 && compression != 3) return nullptr;
    if (!supportedDepth(bits)) return nullptr;
    // Positive heights are stored bottom-up, negative ones top-down.
    const bool topDown = storedHeight < 0;
    // The height is negated in 64 bits, so the most negative int32 cannot overflow. Its magnitude
    // then fails the dimension check.
    const int64_t height = topDown ? -int64_t{storedHeight} : storedHeight;
    if (width <= 0 || width > kMaxBmpDimension || height <= 0 || height > kMaxBmpDimension) {
        return nullptr;
    }

    uint32_t count = 0;
    uint32_t words[256];
    if (bits <= 8) {
        // A count of 0 asks for the full table of the depth: 2 entries for 1 bit, 16 for 4 bits,
        // 256 for 8 bits. Larger counts are cut to 256 to fit words, and the bound check below
        // covers the cut count.
        count = coloursUsed != 0 ? coloursUsed : 1u << bits;
        if (count > 256) count = 256;
        if (kTableOffset + std::size_t{4} * count > size) return nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* entry = bytes + kTableOffset + 4 * i;
            // Each table entry is stored blue, green, red, reserved. It is packed as 0xRRGGBB with
            // the top byte set to 0xFF.
            words[i] = 0xFF000000u | uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
        }
    }
    auto depthCode = static_cast<int32_t>(bits);
    if (bits == 16 && compression == 3) {
        if (kTableOffset + 12 > size) return nullptr;
        const uint8_t* masks = bytes + kTableOffset;
        // The 5-6-5 masks give depth code -16, which the fast-path table reads as k565. Any other
        // masks keep 16, which is read as k555.
        if (read32(masks) == 0xF800 && read32(masks + 4) == 0x07E0 && read32(masks + 8) == 0x001F) {
            depthCode = -16;
        }
    }
    // Rows are padded to whole 4-byte words. A 3-pixel 24-bit row is 72 bits, and (72 + 31) / 32 *
    // 4 gives 12 bytes. Working in 64 bits keeps width times bits, and rowBytes times height, from
    // overflowing at the 16384 limit.
    const uint64_t rowBytes = (uint64_t{bits} * static_cast<uint64_t>(width) + 31) / 32 * 4;
    const uint64_t pixelBytes = rowBytes * static_cast<uint64_t>(height);
    // The offset is checked first, so size - pixelOffset cannot wrap below zero.
    if (pixelOffset > size || pixelBytes > size - pixelOffset) return nullptr;

    IntImage* image =
        newImage(width, static_cast<int32_t>(height), depthCode, 0, 0, std::move(owner));
    if (image == nullptr) return nullptr;
    // An image that got no pixel memory is freed and the read answers null.
    if (!image->hasPixels()) {
        image->destroy(kDestroyFree);
        return nullptr;
    }
    // Depths above 8 bits intern an empty table (count 0). The palette is set only when interning
    // answers one.
    if (Palette* palette = paletteTable().internPalette(words, count)) image->palette = palette;
    const uint8_t* pixels = bytes + pixelOffset;
    if (topDown) {
        for (int32_t y = 0; y < image->height; ++y) {
            // Top-down file row y is copied into image row y. The whole-block copy below relies
            // instead on the image's bottom-first layout.
            std::memcpy(image->rowAddress(y), pixels + rowBytes * static_cast<uint64_t>(y),
                        static_cast<std::size_t>(rowBytes));
        }
    } else {
        // The image's memory is laid out as the file's rows: bottom row first.
        std::memcpy(image->bits, pixels, static_cast<std::size_t>(pixelBytes));
    }
    return image;
}

std::optional<platform::DecodedImage> decodeWithRetry(std::span<const uint8_t> bytes) {
    std::optional<platform::DecodedImage> decoded = platform::decodeImage(bytes);
    if (!decoded) {
        // A failed decode may be one for want of memory: purge and try once more.
        if (MemberPurger* purger = memberPurger()) purger->purgeMembers(kDecoderPurgeBytes);
        decoded = platform::decodeImage(bytes);
    }
    return decoded;
}

IntImage* decodeImage(std::span<const uint8_t> bytes, Value owner) {
    const std::optional<platform::DecodedImage> decoded = decodeWithRetry(bytes);
    if (!decoded) return nullptr;
    IntImage* image =
        newLoadedImage(decoded->width, decoded->height, 24, nullptr, 0, std::move(owner));
    if (image == nullptr) return nullptr;
    if (!image->hasPixels()) {
        image->destroy(kDestroyFree);
        return nullptr;
    }
    const uint8_t* from = decoded->rgb.data();
    // The decoded rgb bytes are read as 3 per pixel, packed with no row padding, while each
    // destination row is found through rowAddress.
    for (int32_t y = 0; y < image->height; ++y) {
        uint8_t* to = image->rowAddress(y);
        for (int32_t x = 0; x < image->width; ++x, from += 3, to += 3) {
            // Device-independent bitmaps store blue, green, red.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return image;
}

bool contains(const String& path, const char* extension) {
    // offset answers 0 when the extension is absent. A match anywhere in the path counts, so a
    // path holding both ".bmp" and ".png" is read as a BMP, because ".bmp" is tested first.
    return String::offset(path, String(extension)) != 0;
}

}  // namespace

IntImage* imageFromFileData(const uint8_t* bytes, std::size_t count, bool decoderFlag,
                            Value owner) {
    if (bytes == nullptr) return nullptr;
    // A count of 0 still reaches the readers, which refuse data shorter than their headers.
    if (decoderFlag) return decodeImage({bytes, count}, std::move(owner));
    return readBmp(bytes, count, std::move(owner));
}

IntImage* loadImageFile(const String& path, Value owner) {
    if (static_cast<std::size_t>(path.length()) > kMaxPathLength) return nullptr;
    const bool bmp = contains(path, ".bmp");
    if (!bmp && !contains(path, ".jpg") && !contains(path, ".png") && !contains(path, ".gif")) {
        return nullptr;
    }
    MappedFile file;
    if (!file.open(path.view())) return nullptr;
    // The pixels are copied out of the mapping into the new image, so the file can be unmapped
    // when file leaves scope.
    const auto size = static_cast<std::size_t>(file.viewEnd - file.viewStart);
    if (bmp) return readBmp(file.viewStart, size, std::move(owner));
    return decodeImage({file.viewStart, size}, std::move(owner));
}
