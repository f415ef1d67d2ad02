#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Writes Windows BMP files of the kinds the player reads: 1, 4, 8, 16, 24
// and 32 bits per pixel, uncompressed or (16 bits) with 5-6-5 bit fields,
// rows bottom-up or top-down. The authoring tool writes the movie's
// pictures through it and the tests their image fixtures.
struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 8;
    // 0xRRGGBB entries of the colour table (8 bits or fewer).
    std::vector<uint32_t> palette;
    // The colours-used field; 0 means the whole table of 2^bits entries.
    uint32_t coloursUsed = 0;
    // 16 bits only: compression 3 with the masks 0xF800, 0x07E0, 0x001F.
    bool bitFields565 = false;
    // Rows stored top-down (a negative height field).
    bool topDown = false;
};

// The file for width x height stored pixel values, the top row first: palette
// indices, 16-bit words, 0xRRGGBB (24 bits) or 0xAARRGGBB (32 bits).
std::vector<uint8_t> writeBmp(const BmpLayout& layout, std::span<const uint32_t> pixels);

// Where the pixel rows begin in a file that writeBmp made of this layout.
uint32_t bmpPixelOffset(const BmpLayout& layout);
