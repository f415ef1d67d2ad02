#pragma once

// Row routines between the stored pixel layouts and the 32-bit working layout.
//
// The working layout is one 32-bit word per pixel, 0xAARRGGBB, stored little-endian (bytes blue,
// green, red, alpha). Every routine handles one row of n pixels: it keeps no state, does not clip,
// does not allocate and cannot fail; n <= 0 writes nothing. The caller guarantees that every row
// holds the pixels the routine reads and writes, and that every table has the size stated here:
//   colour table         the palette's entries, working words; 2 entries for 1-bit rows, 16 for
//                        4-bit rows, 256 for 8-bit rows (indexed by the stored pixel value)
//   16-bit colour table  table555 or table565 of the source palette, same sizes as above
//   inverse table        32768 bytes, indexed by the 5-5-5 form of a colour
// 16-bit rows are 2-byte aligned, 32-bit rows 4-byte aligned; 1-, 4-, 8- and 24-bit rows are bytes.
//
// 1-bit rows take a first-bit mask: the bit of the row's first pixel in its byte (0x80 for the
// leftmost pixel of a byte, down to 0x01). 4-bit rows take a first-nibble mask: 0xF0 when the first
// pixel is the high nibble, 0x0F when it is the low one.
//
// Stretched rows take a 16.16 position and step: output pixel i reads source column
// (position + i x step) >> 16, counted from the first pixel of the byte the row argument addresses.
// The sum is formed in 64 bits, so no position/step pair can overflow.

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the working layout is little-endian");

// ---- Channel arithmetic -------------------------------------------------------------------------

// Widens a 5- or 6-bit field to a byte by repeating its top bits below it (31 -> 255, 1 -> 8).
template <int Bits>
constexpr uint32_t expandChannel(uint32_t field) {
    static_assert(Bits == 5 || Bits == 6);
    if constexpr (Bits == 5) {
        return (field << 3) | (field >> 2);
    } else {
        return (field << 2) | (field >> 4);
    }
}

// Moves byte d towards byte s by w/256: d + ((s - d) x w >> 8), signed product, arithmetic shift,
// so the quotient rounds toward minus infinity. w = 255 stops one short of s when d = 0, s = 255.
constexpr int32_t mixChannel(int32_t d, int32_t s, int32_t w) {
    return d + (((s - d) * w) >> 8);
}

// Truncating packs of a working word (alpha dropped).
constexpr uint16_t packPixel555(uint32_t word) {
    return static_cast<uint16_t>(((word >> 9) & 0x7C00) | ((word >> 6) & 0x03E0) |
                                 ((word >> 3) & 0x001F));
}
constexpr uint16_t packPixel565(uint32_t word) {
    return static_cast<uint16_t>(((word >> 8) & 0xF800) | ((word >> 5) & 0x07E0) |
                                 ((word >> 3) & 0x001F));
}

// Expanding unpacks into a working word with alpha 255.
constexpr uint32_t unpackPixel555(uint32_t v) {
    return 0xFF000000u | (expandChannel<5>((v >> 10) & 0x1F) << 16) |
           (expandChannel<5>((v >> 5) & 0x1F) << 8) | expandChannel<5>(v & 0x1F);
}
constexpr uint32_t unpackPixel565(uint32_t v) {
    return 0xFF000000u | (expandChannel<5>((v >> 11) & 0x1F) << 16) |
           (expandChannel<6>((v >> 5) & 0x3F) << 8) | expandChannel<5>(v & 0x1F);
}

// ---- Packed pixels ------------------------------------------------------------------------------

// Pixel x of a row of 1-, 2- or 4-bit pixels; a byte holds its first pixel in its high bits.
constexpr uint32_t packedPixel(const uint8_t* row, int64_t x, int32_t bits) {
    const int64_t bit = x * bits;
    const int shift = 8 - bits - static_cast<int>(bit & 7);
    return (row[bit >> 3] >> shift) & ((1u << bits) - 1);
}
constexpr void setPackedPixel(uint8_t* row, int64_t x, int32_t bits, uint32_t value) {
    const int64_t bit = x * bits;
    const int shift = 8 - bits - static_cast<int>(bit & 7);
    const uint32_t mask = ((1u << bits) - 1) << shift;
    uint8_t& byte = row[bit >> 3];
    byte = static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

// n copies of a 16-bit pixel from row (which need not be 4-byte aligned).
void fillRow16(uint8_t* row, uint16_t pixel, int32_t n);

// ---- Unpack rows: stored layout -> working row --------------------------------------------------

void unpackRow1(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors,
                uint32_t firstBit);
void unpackRow4(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors,
                uint32_t firstNibble);
void unpackRow8(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors);
void unpackRow555(uint32_t* dst, const uint16_t* src, int32_t n);
void unpackRow565(uint32_t* dst, const uint16_t* src, int32_t n);
void unpackRow24(uint32_t* dst, const uint8_t* src, int32_t n);
// Also the pack into 32-bit rows. The rows may overlap.
void copyRow32(uint32_t* dst, const uint32_t* src, int32_t n);

// ---- Stretched unpack rows ----------------------------------------------------------------------

void scaleRow1(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors,
               int32_t position, int32_t step);
void scaleRow4(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors,
               int32_t position, int32_t step);
void scaleRow8(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors,
               int32_t position, int32_t step);
void scaleRow555(uint32_t* dst, const uint16_t* src, int32_t n, int32_t position, int32_t step);
void scaleRow565(uint32_t* dst, const uint16_t* src, int32_t n, int32_t position, int32_t step);
void scaleRow24(uint32_t* dst, const uint8_t* src, int32_t n, int32_t position, int32_t step);
void scaleRow32(uint32_t* dst, const uint32_t* src, int32_t n, int32_t position, int32_t step);

// ---- Stretched mask rows (maskStartX, maskStepX) ------------------------------------------------

// Writes a 1-bit row whose first pixel is bit 0x80 of dst[0]; bits past n keep their values.
void scaleMaskRow1(uint8_t* dst, const uint8_t* src, int32_t n, int32_t position, int32_t step);
void scaleMaskRow8(uint8_t* dst, const uint8_t* src, int32_t n, int32_t position, int32_t step);

// ---- Pack rows: working row -> stored layout (copyRow32 serves 32-bit rows) ---------------------

void packRow8(uint8_t* dst, const uint32_t* src, int32_t n, const uint8_t* inverse);
void packRow555(uint16_t* dst, const uint32_t* src, int32_t n);
void packRow565(uint16_t* dst, const uint32_t* src, int32_t n);
void packRow24(uint8_t* dst, const uint32_t* src, int32_t n);

// ---- Direct 16-bit rows (the 16-bit driver) -----------------------------------------------------

void unpackRow1To16(uint16_t* dst, const uint8_t* src, int32_t n, const uint16_t* table,
                    uint32_t firstBit);
void unpackRow4To16(uint16_t* dst, const uint8_t* src, int32_t n, const uint16_t* table,
                    uint32_t firstNibble);
void unpackRow8To16(uint16_t* dst, const uint8_t* src, int32_t n, const uint16_t* table);
void convertRow555To565(uint16_t* dst, const uint16_t* src, int32_t n);
void convertRow565To555(uint16_t* dst, const uint16_t* src, int32_t n);
void convertRow24To555(uint16_t* dst, const uint8_t* src, int32_t n);
void convertRow24To565(uint16_t* dst, const uint8_t* src, int32_t n);
// The source pixel where (source AND 0x7FFF) differs from key (a 5-5-5 colour); else dst stays.
void keyCopyRow555(uint16_t* dst, const uint16_t* src, uint32_t key, int32_t n);
// The source pixel where it differs from key (a 5-6-5 colour); else dst stays.
void keyCopyRow565(uint16_t* dst, const uint16_t* src, uint32_t key, int32_t n);
// Mask-copy rows: a clear mask bit writes the source pixel, a set bit keeps the destination.
void maskCopyRow16(uint16_t* dst, const uint16_t* src, const uint8_t* mask, uint32_t firstBit,
                   int32_t n);
void maskCopyRow8To16(uint16_t* dst, const uint8_t* src, const uint8_t* mask, uint32_t firstBit,
                      int32_t n, const uint16_t* table);
void maskCopyRow8(uint8_t* dst, const uint8_t* src, const uint8_t* mask, uint32_t firstBit,
                  int32_t n);
// 5-6-5 onto 5-6-5 through an 8-bit mask row: 0 writes the source, 255 keeps the destination,
// between mixes with weight 255 - m.
void maskBlendRow16(uint16_t* dst, const uint16_t* src, const uint8_t* mask, int32_t n);
