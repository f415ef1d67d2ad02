/*
 * Computes, reads and compares the CRC-32 check word that ends a media file. Data shorter than the
 * word gives 0 from both getters and false from the comparison.
 */
#include "platform/MediaCheckWord.h"

#include <zlib.h>

#include <algorithm>

uint32_t mediaCheckWord(const uint8_t* data, std::size_t size) {
    if (data == nullptr || size < kMediaCheckWordSize) {
        return 0;
    }
    // crc32 takes a uInt length: feed large data in pieces.
    uLong crc = crc32(0L, Z_NULL, 0);
    // Only the bytes before the trailing word are summed, so four-byte data gives the CRC of
    // nothing, which is 0.
    std::size_t remaining = size - kMediaCheckWordSize;
    const uint8_t* bytes = data;
    while (remaining > 0) {
        // Pieces of at most 2^30 bytes always fit crc32's uInt length.
        const std::size_t piece = std::min<std::size_t>(remaining, 1u << 30);
        crc = crc32(crc, bytes, static_cast<uInt>(piece));
        bytes += piece;
        remaining -= piece;
    }
    return static_cast<uint32_t>(crc);
}

uint32_t storedMediaCheckWord(const uint8_t* data, std::size_t size) {
    if (data == nullptr || size < kMediaCheckWordSize) {
        return 0;
    }
    const uint8_t* word = data + size - kMediaCheckWordSize;
    return uint32_t{word[0]} | uint32_t{word[1]} << 8 | uint32_t{word[2]} << 16 |
           uint32_t{word[3]} << 24;
}

bool mediaCheckWordMatches(const uint8_t* data, std::size_t size) {
    return data != nullptr && size >= kMediaCheckWordSize &&
           storedMediaCheckWord(data, size) == mediaCheckWord(data, size);
}
