/*
 * Moves rows of pixels between stored forms and 32-bit working words: 1-, 4- and 8-bit indexed
 * bytes, 16-bit 5-5-5 and 5-6-5 halves, 24-bit B,G,R bytes and 32-bit words. Rows are either
 * copied straight or stretched by a 16.16 fixed-point start position and step. Direct 16-bit paths
 * skip the working form, and keyed, masked and blended copies write over a destination row.
 * Indexed rows read through colour tables the caller supplies, while packing to 8 bits goes
 * through an inverse table. Vector helpers from rowdetail handle groups of four (Lanes) or eight
 * (LaneHalves) pixels, and scalar loops finish each row.
 */
#include "imaging/PixelRows.h"

#include <cstddef>
#include <cstring>

#include "imaging/PixelRowsInternal.h"

using rowdetail::clearBitLanes;
using rowdetail::forClearMaskBits;
using rowdetail::from555;
using rowdetail::from565;
using rowdetail::kLanes;
using rowdetail::kPlanarPixels;
using rowdetail::LaneHalves;
using rowdetail::Lanes;
using rowdetail::loadByteHalves;
using rowdetail::loadHalves;
using rowdetail::loadPixels;
using rowdetail::lowHalvesOf;
using rowdetail::mapHalvesRow;
using rowdetail::mapRow;
using rowdetail::mixPlanar;
using rowdetail::mixWord;
using rowdetail::Planar;
using rowdetail::planarFromStored;
using rowdetail::select;
using rowdetail::storedFromPlanar;
using rowdetail::storeHalves;
using rowdetail::storePixels;
using rowdetail::to555;
using rowdetail::to565;
using rowdetail::unpackEight;
using rowdetail::updateHalvesRow;
using rowdetail::updateRow;
using rowdetail::whereTrue;
using rowdetail::workingFromPlanar;

namespace {

// 1-bit rows into either working or 16-bit pixels: the part byte the row starts in, then whole
// bytes, then the bits of the last byte.
template <class Pixel>
void unpackBits(Pixel* dst, const uint8_t* src, int32_t n, const Pixel* table, uint32_t firstBit) {
    // firstBit is the mask of the first pixel's bit in the first byte, and 0x80 means the row
    // starts on a byte boundary. Example: with firstBit 0x10 and n 10, the first byte gives five
    // pixels from bits 0x10 down to 0x01. The whole-byte loop then does nothing, and the next byte
    // gives the last five pixels from its top bit down.
    if (n <= 0) return;
    const Pixel c0 = table[0];
    const Pixel c1 = table[1];
    if (firstBit != 0x80) {
        const uint32_t b = *src++;
        for (uint32_t bit = firstBit; bit != 0 && n > 0; bit >>= 1, --n) {
            *dst++ = (b & bit) != 0 ? c1 : c0;
        }
    }
    // Within a whole byte, pixel k is bit 7 - k, so the most significant bit comes first.
    for (; n >= 8; n -= 8, dst += 8) {
        const uint32_t b = *src++;
        for (int k = 0; k < 8; ++k) {
            dst[k] = ((b << k) & 0x80) != 0 ? c1 : c0;
        }
    }
    // Only the top n bits of the last byte are read; its lower bits belong past the row.
    if (n > 0) {
        const uint32_t b = *src;
        for (int k = 0; k < n; ++k) {
            dst[k] = ((b << k) & 0x80) != 0 ? c1 : c0;
        }
    }
}

// 4-bit rows: a row that starts on a low nibble takes it first, then whole bytes.
template <class Pixel>
void unpackNibbles(Pixel* dst, const uint8_t* src, int32_t n, const Pixel* table,
                   uint32_t firstNibble) {
    if (n <= 0) return;
    // Any value other than 0xF0 means the first pixel is the low nibble of the first byte.
    if (firstNibble != 0xF0) {
        *dst++ = table[*src++ & 0x0F];
        --n;
    }
    for (; n >= 2; n -= 2, dst += 2) {
        const uint32_t b = *src++;
        dst[0] = table[b >> 4];
        dst[1] = table[b & 0x0F];
    }
    // An odd pixel left at the end is the high nibble of the next byte.
    if (n > 0) *dst = table[*src >> 4];
}

// Source column of each output pixel of a stretched row, formed in 64 bits.
template <class Body>
void forColumns(int32_t n, int32_t position, int32_t step, Body body) {
    // position and step are 16.16 fixed point, and the source column is the integer part. Example:
    // position 0x8000 and step 0x18000 (1.5) read columns 0, 2, 3, 5 and so on. Summing in 64 bits
    // keeps long rows or large steps from overflowing.
    int64_t pos = position;
    for (int32_t i = 0; i < n; ++i, pos += step) {
        body(i, static_cast<std::ptrdiff_t>(pos >> 16));
    }
}

// Stretched 32-bit rows: four columns gathered at a time, then converted together.
template <class Word, class Convert>
void scaleWords(uint32_t* dst, const Word* src, int32_t n, int32_t position, int32_t step,
                Convert convert) {
    int64_t pos = position;
    int32_t i = 0;
    // convert is applied to a whole Lanes group here and to single words in the tail loop, so it
    // must accept both.
    for (; n - i >= kLanes; i += kLanes) {
        const uint32_t a = src[pos >> 16];
        const uint32_t b = src[(pos + step) >> 16];
        const uint32_t c = src[(pos + 2 * int64_t{step}) >> 16];
        const uint32_t d = src[(pos + 3 * int64_t{step}) >> 16];
        pos += 4 * int64_t{step};
        storePixels(dst + i, convert(Lanes{a, b, c, d}));
    }
    for (; i < n; ++i, pos += step) {
        dst[i] = convert(uint32_t{src[pos >> 16]});
    }
}

template <bool Is565>
uint32_t unpackWord16(uint32_t v) {
    return Is565 ? from565(v) : from555(v);
}

template <bool Is565>
void unpackWords16(uint32_t* dst, const uint16_t* src, int32_t n) {
    int32_t i = 0;
    // Eight halves are loaded and unpacked together; fewer than eight left over go one by one.
    for (; n - i >= kPlanarPixels; i += kPlanarPixels) {
        unpackEight<Is565>(dst + i, loadHalves(src + i));
    }
    for (; i < n; ++i) {
        dst[i] = unpackWord16<Is565>(src[i]);
    }
}

// Stretched 16-bit rows: eight columns gathered, then unpacked together. A step of one column
// is the plain unpack from the first column.
template <bool Is565>
void scaleWords16(uint32_t* dst, const uint16_t* src, int32_t n, int32_t position, int32_t step) {
    // With a step of exactly one column, the fraction of the position never changes which column
    // is read, so the row is a plain unpack from column position >> 16.
    if (step == 0x10000) {
        unpackWords16<Is565>(dst, src + (position >> 16), n);
        return;
    }
    int64_t pos = position;
    int32_t i = 0;
    if (step == 0x8000) {
        // Doubling: once the position's fraction is below one half, output pixels 2k and 2k + 1
        // both read column x + k, so eight columns unpack once into sixteen pixels.
        if ((pos & 0xFFFF) >= 0x8000 && n > 0) {
            dst[i++] = unpackWord16<Is565>(src[pos >> 16]);
            pos += step;
        }
        const uint16_t* column = src + (pos >> 16);
        // Each pass writes sixteen pixels from eight columns, so the position moves 16 × 0x8000,
        // which is 8 << 16.
        for (; n - i >= 2 * kPlanarPixels; i += 2 * kPlanarPixels, column += kPlanarPixels) {
            Lanes lo, hi;
            workingFromPlanar(planarFromStored<Is565>(loadHalves(column)), &lo, &hi);
            // Each shuffle repeats every lane twice, turning four unpacked columns into eight
            // doubled pixels.
            storePixels(dst + i, __builtin_shufflevector(lo, lo, 0, 0, 1, 1));
            storePixels(dst + i + 4, __builtin_shufflevector(lo, lo, 2, 2, 3, 3));
            storePixels(dst + i + 8, __builtin_shufflevector(hi, hi, 0, 0, 1, 1));
            storePixels(dst + i + 12, __builtin_shufflevector(hi, hi, 2, 2, 3, 3));
            pos += 16 * 0x8000;
        }
    }
    // Any step, including what is left after the doubling path, gathers eight columns by their own
    // positions and unpacks them together.
    for (; n - i >= kPlanarPixels; i += kPlanarPixels) {
        const int64_t s = step;
        const LaneHalves v = {src[pos >> 16],           src[(pos + s) >> 16],
                              src[(pos + 2 * s) >> 16], src[(pos + 3 * s) >> 16],
                              src[(pos + 4 * s) >> 16], src[(pos + 5 * s) >> 16],
                              src[(pos + 6 * s) >> 16], src[(pos + 7 * s) >> 16]};
        pos += 8 * s;
        unpackEight<Is565>(dst + i, v);
    }
    for (; i < n; ++i, pos += step) {
        dst[i] = unpackWord16<Is565>(src[pos >> 16]);
    }
}

template <bool Is565>
void packWords16(uint16_t* dst, const uint32_t* src, int32_t n) {
    // The lambda is generic so that the same packing serves Lanes groups and single words.
    auto pack = [](auto w) { return Is565 ? to565(w) : to555(w); };
    int32_t i = 0;
    for (; n - i >= kPlanarPixels; i += kPlanarPixels) {
        const Lanes lo = pack(loadPixels(src + i, Lanes{}));
        const Lanes hi = pack(loadPixels(src + i + 4, Lanes{}));
        // Two groups of four packed words become eight halves by keeping the low 16 bits of each
        // lane.
        storeHalves(dst + i, lowHalvesOf(lo, hi));
    }
    for (; i < n; ++i) {
        dst[i] = static_cast<uint16_t>(pack(src[i]));
    }
}

inline uint32_t word24(const uint8_t* p) {
    // Bytes run blue, green, red, and the result is forced opaque.
    return 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

inline uint16_t form555(const uint8_t* p) {
    return static_cast<uint16_t>(((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3));
}

// Example: bytes {0xFF, 0x80, 0x10} pack to 0x0A1F in 5-5-5 (red 2, green 16, blue 31); in 5-6-5
// green keeps six bits (32).
inline uint16_t form565(const uint8_t* p) {
    return static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
}

}  // namespace

// ---- Unpack rows --------------------------------------------------------------------------------

void unpackRow1(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors,
                uint32_t firstBit) {
    unpackBits(dst, src, n, colors, firstBit);
}

void unpackRow4(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors,
                uint32_t firstNibble) {
    unpackNibbles(dst, src, n, colors, firstNibble);
}

void unpackRow8(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors) {
    for (int32_t i = 0; i < n; ++i) {
        // A byte indexes up to 255, so colors needs 256 slots, as the palette's lookup tables
        // have.
        dst[i] = colors[src[i]];
    }
}

void unpackRow555(uint32_t* dst, const uint16_t* src, int32_t n) {
    unpackWords16<false>(dst, src, n);
}

void unpackRow565(uint32_t* dst, const uint16_t* src, int32_t n) {
    unpackWords16<true>(dst, src, n);
}

void unpackRow24(uint32_t* dst, const uint8_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        dst[i] = word24(src + 3 * i);
    }
}

void fillRow16(uint8_t* row, uint16_t pixel, int32_t n) {
    // Sixteen pixels a step in two vector stores (a stage-wide fill runs
    // every frame), then the rest one by one.
    const LaneHalves lanes = LaneHalves{} + pixel;
    uint8_t* p = row;
    int32_t left = n;
    for (; left >= 16; left -= 16, p += 32) {
        std::memcpy(p, &lanes, sizeof lanes);
        std::memcpy(p + 16, &lanes, sizeof lanes);
    }
    for (; left > 0; --left, p += 2)
        std::memcpy(p, &pixel, 2);
}

void copyRow32(uint32_t* dst, const uint32_t* src, int32_t n) {
    if (n <= 0) return;
    // memmove keeps overlapping source and destination rows correct.
    std::memmove(dst, src, static_cast<size_t>(n) * 4);
}

// ---- Stretched unpack rows ----------------------------------------------------------------------

void scaleRow1(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors,
               int32_t position, int32_t step) {
    forColumns(n, position, step, [&](int32_t i, std::ptrdiff_t x) {
        // Column x is bit 7 - (x & 7) of byte x >> 3, so the most significant bit comes first.
        dst[i] = colors[(src[x >> 3] >> (7 - (x & 7))) & 1];
    });
}

void scaleRow4(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors,
               int32_t position, int32_t step) {
    forColumns(n, position, step, [&](int32_t i, std::ptrdiff_t x) {
        // Even columns take the high nibble, odd ones the low.
        dst[i] = colors[(src[x >> 1] >> (((x & 1) ^ 1) * 4)) & 0x0F];
    });
}

void scaleRow8(uint32_t* dst, const uint8_t* src, int32_t n, const uint32_t* colors,
               int32_t position, int32_t step) {
    forColumns(n, position, step, [&](int32_t i, std::ptrdiff_t x) { dst[i] = colors[src[x]]; });
}

void scaleRow555(uint32_t* dst, const uint16_t* src, int32_t n, int32_t position, int32_t step) {
    scaleWords16<false>(dst, src, n, position, step);
}

void scaleRow565(uint32_t* dst, const uint16_t* src, int32_t n, int32_t position, int32_t step) {
    scaleWords16<true>(dst, src, n, position, step);
}

void scaleRow24(uint32_t* dst, const uint8_t* src, int32_t n, int32_t position, int32_t step) {
    forColumns(n, position, step,
               [&](int32_t i, std::ptrdiff_t x) { dst[i] = word24(src + 3 * x); });
}

void scaleRow32(uint32_t* dst, const uint32_t* src, int32_t n, int32_t position, int32_t step) {
    scaleWords(dst, src, n, position, step, [](auto v) { return v; });
}

// ---- Stretched mask rows ------------------------------------------------------------------------

void scaleMaskRow1(uint8_t* dst, const uint8_t* src, int32_t n, int32_t position, int32_t step) {
    if (n <= 0) return;
    uint32_t acc = 0;
    uint32_t outBit = 0x80;
    forColumns(n, position, step, [&](int32_t, std::ptrdiff_t x) {
        // Output bits are packed from the top bit of each byte down, so dst must start on a byte
        // boundary.
        if (((src[x >> 3] << (x & 7)) & 0x80) != 0) acc |= outBit;
        outBit >>= 1;
        if (outBit == 0) {
            *dst++ = static_cast<uint8_t>(acc);
            acc = 0;
            outBit = 0x80;
        }
    });
    // A part byte at the end keeps the bits that lie past the row.
    if (outBit != 0x80) *dst = static_cast<uint8_t>(acc | (*dst & ((outBit << 1) - 1)));
}

void scaleMaskRow8(uint8_t* dst, const uint8_t* src, int32_t n, int32_t position, int32_t step) {
    forColumns(n, position, step, [&](int32_t i, std::ptrdiff_t x) { dst[i] = src[x]; });
}

// ---- Pack rows ----------------------------------------------------------------------------------

void packRow8(uint8_t* dst, const uint32_t* src, int32_t n, const uint8_t* inverse) {
    for (int32_t i = 0; i < n; ++i) {
        // The inverse table is indexed by packPixel555 of the word, so it needs
        // Palette::kInverseTableSize entries.
        dst[i] = inverse[packPixel555(src[i])];
    }
}

void packRow555(uint16_t* dst, const uint32_t* src, int32_t n) {
    packWords16<false>(dst, src, n);
}

void packRow565(uint16_t* dst, const uint32_t* src, int32_t n) {
    packWords16<true>(dst, src, n);
}

void packRow24(uint8_t* dst, const uint32_t* src, int32_t n) {
    // Bytes are written blue, green, red, the reverse of word24, and the top byte is dropped.
    for (int32_t i = 0; i < n; ++i, dst += 3) {
        const uint32_t w = src[i];
        dst[0] = static_cast<uint8_t>(w);
        dst[1] = static_cast<uint8_t>(w >> 8);
        dst[2] = static_cast<uint8_t>(w >> 16);
    }
}

// ---- Direct 16-bit rows -------------------------------------------------------------------------

void unpackRow1To16(uint16_t* dst, const uint8_t* src, int32_t n, const uint16_t* table,
                    uint32_t firstBit) {
    unpackBits(dst, src, n, table, firstBit);
}

void unpackRow4To16(uint16_t* dst, const uint8_t* src, int32_t n, const uint16_t* table,
                    uint32_t firstNibble) {
    unpackNibbles(dst, src, n, table, firstNibble);
}

void unpackRow8To16(uint16_t* dst, const uint8_t* src, int32_t n, const uint16_t* table) {
    if (n <= 0) return;
    // A destination that is not 4-byte aligned takes one pixel alone first, which aligns the pair
    // stores that follow.
    if ((reinterpret_cast<std::uintptr_t>(dst) & 3) != 0) {
        *dst++ = table[*src++];
        --n;
    }
    // Pixel pairs as one 32-bit store, the first pixel in the low half.
    for (; n >= 2; n -= 2, dst += 2, src += 2) {
        const uint32_t pair = table[src[0]] | (uint32_t{table[src[1]]} << 16);
        std::memcpy(dst, &pair, 4);
    }
    if (n > 0) *dst = table[*src];
}

void convertRow555To565(uint16_t* dst, const uint16_t* src, int32_t n) {
    mapHalvesRow(dst, src, n,
                 [](auto v) { return ((v & 0x7FE0) << 1) | (((v >> 9) & 1) << 5) | (v & 0x1F); });
}

void convertRow565To555(uint16_t* dst, const uint16_t* src, int32_t n) {
    // Green's low bit is dropped and blue is kept. Example: 0x07E0 (green 63) becomes 0x03E0
    // (green 31).
    mapHalvesRow(dst, src, n, [](auto v) { return ((v >> 1) & 0x7FE0) | (v & 0x1F); });
}

void convertRow24To555(uint16_t* dst, const uint8_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        dst[i] = form555(src + 3 * i);
    }
}

void convertRow24To565(uint16_t* dst, const uint8_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        dst[i] = form565(src + 3 * i);
    }
}

// The keyed and masked 16-bit rows draw most of the stage's sprites, and their loops ran up to a
// seventh slower or faster with the size of the code linked before them: a cache-line start
// keeps their speed fixed.
[[gnu::aligned(64)]] void keyCopyRow555(uint16_t* dst, const uint16_t* src, uint32_t key,
                                        int32_t n) {
    if (key > 0x7FFF) {  // no 15-bit colour equals it
        if (n > 0) std::memmove(dst, src, static_cast<size_t>(n) * 2);
        return;
    }
    const auto k = static_cast<uint16_t>(key);
    // The key is compared with the low 15 bits only, so a source pixel matches whatever its top
    // bit; a matching pixel keeps the destination, and every other pixel takes the source.
    updateHalvesRow(dst, src, n,
                    [k](auto d, auto s) { return select(whereTrue((s & 0x7FFF) != k), s, d); });
}

[[gnu::aligned(64)]] void keyCopyRow565(uint16_t* dst, const uint16_t* src, uint32_t key,
                                        int32_t n) {
    // Every 16-bit value can equal a key up to 0xFFFF, so only a larger key copies the whole row
    // unchanged.
    if (key > 0xFFFF) {
        if (n > 0) std::memmove(dst, src, static_cast<size_t>(n) * 2);
        return;
    }
    const auto k = static_cast<uint16_t>(key);
    updateHalvesRow(dst, src, n, [k](auto d, auto s) { return select(whereTrue(s != k), s, d); });
}

[[gnu::aligned(64)]] void maskCopyRow16(uint16_t* dst, const uint16_t* src, const uint8_t* mask,
                                        uint32_t firstBit, int32_t n) {
    // The callbacks handle one pixel, a group of eight copied whole (16 bytes), and a group of
    // eight with mask byte m, where clearBitLanes(m) picks the lanes that take the source.
    forClearMaskBits(
        mask, firstBit, n, [&](int32_t i) { dst[i] = src[i]; },
        [&](int32_t i) { std::memmove(dst + i, src + i, 16); },
        [&](int32_t i, uint32_t m) {
            const auto written = select(clearBitLanes(m), loadHalves(src + i), loadHalves(dst + i));
            storeHalves(dst + i, written);
        });
}

void maskCopyRow8To16(uint16_t* dst, const uint8_t* src, const uint8_t* mask, uint32_t firstBit,
                      int32_t n, const uint16_t* table) {
    // Each pixel written goes through the 16-bit table, so a group of eight is translated one by
    // one rather than moved as bytes.
    forClearMaskBits(
        mask, firstBit, n, [&](int32_t i) { dst[i] = table[src[i]]; },
        [&](int32_t i) {
            for (int32_t k = i; k < i + 8; ++k) {
                dst[k] = table[src[k]];
            }
        });
}

void maskCopyRow8(uint8_t* dst, const uint8_t* src, const uint8_t* mask, uint32_t firstBit,
                  int32_t n) {
    forClearMaskBits(
        mask, firstBit, n, [&](int32_t i) { dst[i] = src[i]; },
        [&](int32_t i) { std::memmove(dst + i, src + i, 8); });
}

void maskBlendRow16(uint16_t* dst, const uint16_t* src, const uint8_t* mask, int32_t n) {
    int32_t i = 0;
    // Eight at a time in planar form; weight 256 stands for "the source whole" and 0 gives the
    // destination back unchanged.
    for (; n - i >= kPlanarPixels; i += kPlanarPixels) {
        const LaneHalves d = loadHalves(dst + i);
        const LaneHalves m = loadByteHalves(mask + i);
        // True lanes of whereTrue are all ones, so subtracting one adds one. Mask 0 gives weight
        // 256 (all source), mask 255 gives 0 (all destination), and mask 128 gives 127.
        const LaneHalves w = (255 - m) - whereTrue(m == 0);
        const Planar mixed =
            mixPlanar(planarFromStored<true>(d), planarFromStored<true>(loadHalves(src + i)), w);
        storeHalves(dst + i, storedFromPlanar<true>(mixed));
    }
    updateRow(dst + i, src + i, mask + i, n - i, [](auto d, auto s, auto m) {
        // The tail of fewer than eight pixels is worked one by one. Mask 0 takes the source
        // outright, 255 keeps the destination, and anything between mixes with weight 255 - m.
        const auto mixed = to565(mixWord(from565(d), from565(s), 255 - m));
        return select(whereTrue(m == 0), s, select(whereTrue(m == 255), d, mixed));
    });
}
