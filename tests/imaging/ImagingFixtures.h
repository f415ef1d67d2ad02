#pragma once

// Small helpers shared by the imaging tests: images held for the length of
// a test, filled with recognisable or random pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "imaging/IntImage.h"
#include "imaging/PixelRows.h"
#include "imaging/Quad.h"
#include "values/Value.h"

namespace imaging_test {

// Holds a made image and releases it at the end of the test.
struct ImageRef {
    explicit ImageRef(IntImage* image)
        : value(image != nullptr ? Value::adoptObject(image) : Value()), image(image) {}
    IntImage* operator->() const { return image; }
    IntImage* get() const { return image; }
    Value value;
    IntImage* image;
};

inline ImageRef makeImage(int32_t width, int32_t height, int32_t depth, int32_t alphaFlag = 0,
                          int32_t paletteNumber = 0) {
    IntImage* image = newImage(width, height, depth, alphaFlag, paletteNumber, Value());
    EXPECT_NE(image, nullptr);
    return ImageRef(image);
}

// Every byte of the pixel memory from a seeded generator; 5-5-5 pixels keep
// bit 15 clear, as the system writes them.
inline void fillRandom(IntImage* image, uint32_t seed) {
    std::mt19937 rng(seed);
    const std::size_t bytes = static_cast<std::size_t>(image->rowBytes) * image->height;
    for (std::size_t i = 0; i < bytes; ++i)
        image->bits[i] = static_cast<uint8_t>(rng());
    if (image->depthCode == 16) {
        for (std::size_t i = 1; i < bytes; i += 2)
            image->bits[i] &= 0x7F;
    }
}

inline void fillValue(IntImage* image, uint32_t value) {
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x)
            setRawPixel(image, x, y, value);
    }
}

// The image's rows, top first, each rowBytes long.
inline std::vector<uint8_t> pixelBytes(const IntImage* image) {
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < image->height; ++y) {
        const uint8_t* row = image->rowAddress(y);
        bytes.insert(bytes.end(), row, row + image->rowBytes);
    }
    return bytes;
}

inline void copyBytes(IntImage* to, const IntImage* from) {
    std::memcpy(to->bits, from->bits, static_cast<std::size_t>(from->rowBytes) * from->height);
}

inline bool isIndexed(int32_t depth) {
    return depth > 0 && depth <= 8;
}

// 256 colours in distinct 5-5-5 cells, each exactly the expansion of its
// cell, so that unpacking an index and packing it back through the inverse
// table gives the index again.
inline std::vector<uint32_t> distinctCellWords() {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 256; ++i)
        words.push_back(unpackPixel555((i * 127) & 0x7FFF));
    return words;
}

// An indexed image with its own palette of these words.
inline ImageRef makeIndexed(int32_t width, int32_t height, int32_t bits,
                            const std::vector<uint32_t>& words) {
    return ImageRef(newLoadedImage(width, height, bits, words.data(),
                                   static_cast<uint32_t>(words.size()), Value()));
}

// A quad with random corners in (-6, 30) or, when turned, the quad of a
// sw x sh rect 1.5 times as wide, turned by a random angle and flipped at
// random about (12, 12).
inline Quad randomQuad(std::mt19937& rng, int32_t sw, int32_t sh, bool turned) {
    std::uniform_real_distribution<float> coordinate(-6.0f, 30.0f);
    Quad quad;
    for (QuadCorner& corner : quad.corners)
        corner = {coordinate(rng), coordinate(rng)};
    if (turned) {
        buildQuad(quad, 0.0f, 0.0f, static_cast<float>(sw) * 1.5f, static_cast<float>(sh),
                  coordinate(rng) * 12.0f, 0.0f, static_cast<uint8_t>(rng() % 2),
                  static_cast<uint8_t>(rng() % 2), 12, 12);
    }
    return quad;
}

}  // namespace imaging_test
