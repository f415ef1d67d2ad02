/*
 * Checks the pixel-row routines of PixelRows.h: channel mixing and 5/6-bit field expansion,
 * unpacking 1-, 4-, 8-, 16-, 24- and 32-bit rows into 32-bit ARGB working words and packing them
 * back, stretched rows that sample a source at 16.16 fixed-point positions, and direct 16-bit row
 * work such as layout conversion, colour-key copy, 1-bit-mask copy and mask-weighted blending.
 * Most tests prefill the output with a guard value and run a routine for n pixels. Each written
 * pixel is then compared with a reference built here (bitAt, nibbleAt, rgb, or the unstretched
 * unpack of the same row), and the slot at index n must still hold the guard. Random inputs come
 * from fixed mt19937 seeds, so a failing case repeats exactly, and the stretched-row tests take
 * the unpack routines as their reference, so they depend on those being right.
 */
#include "imaging/PixelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Fill values for 32-, 16- and 8-bit outputs; tests expect any slot a routine should not touch to
// still hold one of these afterwards.
constexpr uint32_t kGuard32 = 0xDEADBEEFu;
constexpr uint16_t kGuard16 = 0xBEEF;
constexpr uint8_t kGuard8 = 0xA5;

// Builds an ARGB word with alpha in bits 24-31, red 16-23, green 8-15 and blue 0-7, opaque by
// default; rgb(8, 8, 8) is 0xFF080808. Channels are not masked, so each argument must be at most
// 255 or it spills into the next field.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A colour table whose entry i is a distinct, recognisable word.
std::vector<uint32_t> markerTable(size_t size) {
    std::vector<uint32_t> table(size);
    for (size_t i = 0; i < size; ++i) {
        // Entry 1 is 0xFF010203 and entry 2 is 0xFF020406; for large i the product reaches bit 24,
        // which the OR with an opaque alpha covers, so every entry reads as opaque.
        table[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203);
    }
    return table;
}

// Bit k of a 1-bit row counted from bit 7 of byte 0.
uint32_t bitAt(const std::vector<uint8_t>& row, int k) {
    // k >> 3 picks the byte and 7 - (k & 7) the bit, so pixel 0 is the most significant bit; k =
    // 10 reads bit 5 of byte 1.
    return (row[k >> 3] >> (7 - (k & 7))) & 1;
}

// Nibble k of a 4-bit row counted from the high nibble of byte 0.
uint32_t nibbleAt(const std::vector<uint8_t>& row, int k) {
    // Even k take the high nibble, odd k the low one; k = 3 reads row[1] & 0x0F.
    return (k & 1) ? row[k >> 1] & 0x0F : row[k >> 1] >> 4;
}

// The same seed always yields the same bytes; each byte is the low eight bits of one 32-bit
// generator output.
std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(rng());
    }
    return bytes;
}

// ---- Channel arithmetic -------------------------------------------------------------------------

TEST(PixelRowsChannels, MixChannelRoundsTowardMinusInfinity) {
    // Every expected value equals d + ((s - d) * w >> 8) with an arithmetic shift that floors: for
    // d = 255, s = 0, w = 255 the product is -65025, which shifts to -255 rather than -254, giving
    // 0.
    struct Case {
        int32_t d, s, w, expected;
    };
    const Case cases[] = {
        {0, 255, 255, 254},                                          // full weight stops one short
        {200, 100, 128, 150}, {0, 255, 128, 127}, {255, 0, 1, 254},  // -255 x 1 >> 8 is -1, not 0
        {100, 99, 1, 99},  // the smallest negative step still moves
        {99, 100, 1, 99},  // the smallest positive one does not
        {255, 0, 255, 0},     {10, 20, 0, 10},    {77, 77, 200, 77},
    };
    // The streamed operands name the failing case in the message, and EXPECT lets the remaining
    // cases still run.
    for (const Case& c : cases) {
        EXPECT_EQ(mixChannel(c.d, c.s, c.w), c.expected) << c.d << " " << c.s << " " << c.w;
    }
}

// Expected bytes repeat the field's top bits into the low bits: a 5-bit field f becomes f << 3 | f
// >> 2, so 16 gives 128 | 4 = 132 and 30 gives 240 | 7 = 247; a 6-bit field becomes f << 2 | f >>
// 4, so 32 gives 130.
TEST(PixelRowsChannels, ExpandRepeatsTopBitsAndPackTruncates) {
    const std::array<std::pair<uint32_t, uint32_t>, 5> five = {
        {{0, 0}, {1, 8}, {16, 132}, {30, 247}, {31, 255}}};
    for (auto [field, byte] : five) {
        EXPECT_EQ(expandChannel<5>(field), byte) << field;
    }
    const std::array<std::pair<uint32_t, uint32_t>, 5> six = {
        {{0, 0}, {1, 4}, {32, 130}, {62, 251}, {63, 255}}};
    for (auto [field, byte] : six) {
        EXPECT_EQ(expandChannel<6>(field), byte) << field;
    }

    // Packing keeps the top bits of each channel: 0x80 >> 3 is 16 for a 5-bit field and 0x80 >> 2
    // is 32 for 5-6-5 green, so 16 << 11 | 32 << 5 | 16 is 0x8410, while 5-5-5 gives 16 << 10 | 16
    // << 5 | 16 = 0x4210.
    EXPECT_EQ(packPixel565(rgb(0x80, 0x80, 0x80)), 0x8410);
    EXPECT_EQ(packPixel555(rgb(0x80, 0x80, 0x80)), 0x4210);
    // Truncation, not rounding: 7 and 3 are below one step of their fields.
    EXPECT_EQ(packPixel565(rgb(7, 3, 7)), 0x0000);
    // Alpha 0 has no effect on the 5-5-5 word: full red and blue give 0x7C00 | 0x1F, green 7
    // truncates to 0, and bit 15 stays clear.
    EXPECT_EQ(packPixel555(rgb(0xFF, 7, 0xFF, 0)), 0x7C1F);
    EXPECT_EQ(packPixel565(rgb(0xFF, 0xFF, 0xFF)), 0xFFFF);
}

// Because expansion copies the field into the top bits of the byte, truncating again recovers the
// field exactly; both layouts are checked over every value, and ASSERT stops at the first mismatch
// instead of reporting thousands.
TEST(PixelRowsChannels, SixteenBitFormsSurviveUnpackAndPack) {
    for (uint32_t v = 0; v < 0x8000; ++v) {
        ASSERT_EQ(packPixel555(unpackPixel555(v)), v) << v;
    }
    for (uint32_t v = 0; v < 0x10000; ++v) {
        ASSERT_EQ(packPixel565(unpackPixel565(v)), v) << v;
    }
}

// ---- Unpack and pack rows -----------------------------------------------------------------------

TEST(PixelRowsUnpack, SixteenBitRowsExpandFieldsWithOpaqueAlpha) {
    // 0x0421 has 1 in each 5-bit field, which expands to 8; 0x7FFF expands to all-ones channels
    // and alpha 255 makes the word 0xFFFFFFFF. Only four of the five slots are converted.
    const uint16_t src555[] = {0x7FFF, 0x0421, 0x7C00, 0x0000};
    uint32_t out[5];
    std::fill(std::begin(out), std::end(out), kGuard32);
    unpackRow555(out, src555, 4);
    EXPECT_EQ(out[0], 0xFFFFFFFFu);
    EXPECT_EQ(out[1], rgb(8, 8, 8));
    EXPECT_EQ(out[2], rgb(255, 0, 0));
    EXPECT_EQ(out[3], rgb(0, 0, 0));
    EXPECT_EQ(out[4], kGuard32);

    // 0x0020 is a green field of 1 in 5-6-5, which expands to 4. out is not refilled, so out[4]
    // still carries the guard from the first call.
    const uint16_t src565[] = {0xF800, 0x07E0, 0x001F, 0x0020};
    unpackRow565(out, src565, 4);
    EXPECT_EQ(out[0], rgb(255, 0, 0));
    EXPECT_EQ(out[1], rgb(0, 255, 0));
    EXPECT_EQ(out[2], rgb(0, 0, 255));
    EXPECT_EQ(out[3], rgb(0, 4, 0));
    EXPECT_EQ(out[4], kGuard32);
}

TEST(PixelRowsUnpack, SixteenBitRowsRoundTrip) {
    // One loop fills both, with all555 covering every 15-bit value and all565 every 16-bit value.
    std::vector<uint16_t> all555(0x8000), all565(0x10000);
    for (uint32_t v = 0; v < all565.size(); ++v) {
        all565[v] = static_cast<uint16_t>(v);
        if (v < all555.size()) all555[v] = static_cast<uint16_t>(v);
    }
    std::vector<uint32_t> work(all565.size());
    // back holds one more element than the larger row; the 5-5-5 pass checks slot 0x8000, which
    // the 5-6-5 pass later overwrites before checking slot 0x10000 instead.
    std::vector<uint16_t> back(all565.size() + 1, kGuard16);

    unpackRow555(work.data(), all555.data(), static_cast<int32_t>(all555.size()));
    packRow555(back.data(), work.data(), static_cast<int32_t>(all555.size()));
    EXPECT_TRUE(std::equal(all555.begin(), all555.end(), back.begin()));
    EXPECT_EQ(back[all555.size()], 0xBEEF);  // nothing past n

    unpackRow565(work.data(), all565.data(), static_cast<int32_t>(all565.size()));
    packRow565(back.data(), work.data(), static_cast<int32_t>(all565.size()));
    EXPECT_TRUE(std::equal(all565.begin(), all565.end(), back.begin()));
    EXPECT_EQ(back[all565.size()], kGuard16);
}

TEST(PixelRowsUnpack, TwentyFourBitRowRoundTripsAndDropsAlphaOnPack) {
    const std::vector<uint8_t> src = randomBytes(3 * 37, 24);
    std::vector<uint32_t> work(37);
    unpackRow24(work.data(), src.data(), 37);
    // Source bytes run blue, green, red for each pixel, and the unpacked word gains alpha 255.
    for (int i = 0; i < 37; ++i) {
        ASSERT_EQ(work[i], rgb(src[3 * i + 2], src[3 * i + 1], src[3 * i])) << i;
    }
    std::vector<uint8_t> back(3 * 37 + 1, kGuard8);
    packRow24(back.data(), work.data(), 37);
    EXPECT_TRUE(std::equal(src.begin(), src.end(), back.begin()));
    EXPECT_EQ(back[3 * 37], kGuard8);

    // Alpha 0x80 shows that packing drops the top byte: the three written bytes come out 0x30,
    // 0x20, 0x10 in blue-green-red order and the fourth keeps its guard.
    const uint32_t word = 0x80102030u;
    uint8_t bytes[4] = {0, 0, 0, kGuard8};
    packRow24(bytes, &word, 1);
    EXPECT_EQ(bytes[0], 0x30);
    EXPECT_EQ(bytes[1], 0x20);
    EXPECT_EQ(bytes[2], 0x10);
    EXPECT_EQ(bytes[3], kGuard8);
}

TEST(PixelRowsUnpack, EightBitRowRoundTripsThroughItsPalette) {
    // 256 colours with distinct 5-5-5 forms, and the inverse table that finds each again.
    std::vector<uint32_t> colors(256);
    // One entry per 15-bit colour; entries no palette colour reaches stay 0.
    std::vector<uint8_t> inverse(32768, 0);
    for (uint32_t i = 0; i < 256; ++i) {
        // Bits 0-2 of i set the top three bits of red, bits 3-5 those of green and bits 6-7 the
        // top two of blue; i = 9 gives rgb(32, 32, 0), whose 5-5-5 form 0x1080 maps back to 9 in
        // inverse.
        colors[i] = rgb((i & 7) << 5, ((i >> 3) & 7) << 5, (i >> 6) << 6);
        inverse[packPixel555(colors[i])] = static_cast<uint8_t>(i);
    }
    std::vector<uint8_t> src(256);
    for (uint32_t i = 0; i < 256; ++i) {
        // Reversed indices mean a routine that stored the index instead of looking it up would
        // fail.
        src[i] = static_cast<uint8_t>(255 - i);
    }
    std::vector<uint32_t> work(256);
    unpackRow8(work.data(), src.data(), 256, colors.data());
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(work[i], colors[255 - i]);
    }
    std::vector<uint8_t> back(257, kGuard8);
    // The round trip depends on packRow8 finding each colour through inverse by its 5-5-5 form,
    // which is how the table above was keyed.
    packRow8(back.data(), work.data(), 256, inverse.data());
    EXPECT_TRUE(std::equal(src.begin(), src.end(), back.begin()));
    EXPECT_EQ(back[256], kGuard8);
}

TEST(PixelRowsUnpack, OneBitRowsStartAnywhereInTheirByte) {
    // Eight random bytes give 64 bits; with start up to 7 and n up to 56 the last pixel read is
    // bit 62, inside the buffer.
    const std::vector<uint8_t> src = randomBytes(8, 1);
    const std::vector<uint32_t> table = {0xFF000000u, 0xFFFFFFFFu};
    const std::vector<uint16_t> table16 = {0x1111, 0xEEEE};
    for (int start = 0; start < 8; ++start) {
        for (int n = 0; n <= 8 * 8 - 8; ++n) {
            std::vector<uint32_t> out(n + 1, kGuard32);
            std::vector<uint16_t> out16(n + 1, kGuard16);
            // The first-bit mask 0x80 >> start names which bit of byte 0 is pixel 0, so start 3
            // passes 0x10 and the row then runs on into byte 1 from its bit 7.
            unpackRow1(out.data(), src.data(), n, table.data(), 0x80u >> start);
            unpackRow1To16(out16.data(), src.data(), n, table16.data(), 0x80u >> start);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(out[i], table[bitAt(src, start + i)]) << start << " " << n << " " << i;
                ASSERT_EQ(out16[i], table16[bitAt(src, start + i)]) << start << " " << n;
            }
            ASSERT_EQ(out[n], kGuard32);
            ASSERT_EQ(out16[n], kGuard16);
        }
    }
    // First-bit mask 0x02, n = 4: bits 1 and 0 of the first byte, then bits 7 and 6 of the next.
    const uint8_t bytes[] = {0b00000010, 0b01000000};
    uint32_t out[4];
    // With first-bit mask 0x02 the pixels read 1, 0, 0, 1, selecting table entries 1, 0, 0, 1.
    unpackRow1(out, bytes, 4, table.data(), 0x02);
    EXPECT_EQ(out[0], table[1]);
    EXPECT_EQ(out[1], table[0]);
    EXPECT_EQ(out[2], table[0]);
    EXPECT_EQ(out[3], table[1]);
}

TEST(PixelRowsUnpack, FourBitRowsStartOnEitherNibble) {
    // Twelve random bytes give 24 nibbles; start 1 with n 22 ends at nibble 22, inside the buffer.
    const std::vector<uint8_t> src = randomBytes(12, 4);
    const std::vector<uint32_t> table = markerTable(16);
    std::vector<uint16_t> table16(16);
    for (int i = 0; i < 16; ++i) {
        // Distinct words 0x1000 to 0x100F, so a wrong nibble picks a visibly wrong entry.
        table16[i] = static_cast<uint16_t>(0x1000 + i);
    }
    for (int start = 0; start < 2; ++start) {
        for (int n = 0; n <= 22; ++n) {
            std::vector<uint32_t> out(n + 1, kGuard32);
            std::vector<uint16_t> out16(n + 1, kGuard16);
            // 0xF0 makes the high nibble of byte 0 the first pixel and 0x0F the low one, matching
            // nibbleAt's start of 0 or 1.
            const uint32_t nibbleMask = start == 0 ? 0xF0 : 0x0F;
            unpackRow4(out.data(), src.data(), n, table.data(), nibbleMask);
            unpackRow4To16(out16.data(), src.data(), n, table16.data(), nibbleMask);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(out[i], table[nibbleAt(src, start + i)]) << start << " " << n << " " << i;
                ASSERT_EQ(out16[i], table16[nibbleAt(src, start + i)]) << start << " " << n;
            }
            ASSERT_EQ(out[n], kGuard32);
            ASSERT_EQ(out16[n], kGuard16);
        }
    }
    const uint8_t bytes[] = {0x12, 0x34};
    uint32_t out[3];
    // Starting on the low nibble of 0x12 gives 2, then 3 and 4 from 0x34; starting on the high
    // nibble gives 1, 2, 3.
    unpackRow4(out, bytes, 3, table.data(), 0x0F);
    EXPECT_EQ(out[0], table[2]);
    EXPECT_EQ(out[1], table[3]);
    EXPECT_EQ(out[2], table[4]);
    unpackRow4(out, bytes, 3, table.data(), 0xF0);
    EXPECT_EQ(out[0], table[1]);
    EXPECT_EQ(out[1], table[2]);
    EXPECT_EQ(out[2], table[3]);
}

TEST(PixelRowsUnpack, CopyRow32CopiesWordsAndToleratesOverlap) {
    uint32_t row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t out[5] = {0, 0, 0, 0, kGuard32};
    // Four words are copied; the fifth slot must keep its guard.
    copyRow32(out, row, 4);
    EXPECT_EQ(out[3], 4u);
    EXPECT_EQ(out[4], kGuard32);
    // The destination sits one word ahead of the source in the same array; the expected result is
    // that of a memmove, with words from slots 0 to 5 landing in slots 1 to 6, whereas a forward
    // word-by-word copy would repeat 1 along the row.
    copyRow32(row + 1, row, 6);
    const uint32_t shifted[8] = {1, 1, 2, 3, 4, 5, 6, 8};
    EXPECT_TRUE(std::equal(std::begin(row), std::end(row), std::begin(shifted)));
}

TEST(PixelRowsUnpack, NoPixelsWriteNothing) {
    uint32_t w[2] = {kGuard32, kGuard32};
    uint16_t h[2] = {kGuard16, kGuard16};
    uint8_t b[8] = {kGuard8, kGuard8, kGuard8, kGuard8, kGuard8, kGuard8, kGuard8, kGuard8};
    const uint8_t src[8] = {};
    const uint32_t src32[2] = {};
    const uint16_t src16[2] = {};
    const std::vector<uint32_t> table = markerTable(256);
    const std::vector<uint16_t> table16(256, 0x1234);
    // Filled with 7 rather than a guard, so a pack lookup that ran would leave a visible 7.
    const std::vector<uint8_t> inverse(32768, 7);
    // Counts of 0 and -1 must both write nothing; every routine shares these buffers, so a write
    // by any of them shows up as a changed guard below.
    for (int32_t n : {0, -1}) {
        unpackRow1(w, src, n, table.data(), 0x10);
        unpackRow4(w, src, n, table.data(), 0x0F);
        unpackRow8(w, src, n, table.data());
        unpackRow555(w, src16, n);
        unpackRow565(w, src16, n);
        unpackRow24(w, src, n);
        copyRow32(w, src32, n);
        scaleRow1(w, src, n, table.data(), 0, 0x10000);
        scaleRow4(w, src, n, table.data(), 0, 0x10000);
        scaleRow8(w, src, n, table.data(), 0, 0x10000);
        scaleRow555(w, src16, n, 0, 0x10000);
        scaleRow565(w, src16, n, 0, 0x10000);
        scaleRow24(w, src, n, 0, 0x10000);
        scaleRow32(w, src32, n, 0, 0x10000);
        // The mask outputs get the 8-byte buffer b, every byte of which is checked afterwards.
        scaleMaskRow1(b, src, n, 0, 0x10000);
        scaleMaskRow8(b, src, n, 0, 0x10000);
        packRow8(b, src32, n, inverse.data());
        packRow555(h, src32, n);
        packRow565(h, src32, n);
        packRow24(b, src32, n);
        unpackRow1To16(h, src, n, table16.data(), 0x01);
        unpackRow4To16(h, src, n, table16.data(), 0x0F);
        // Starting at h + 1 gives a destination two bytes off the array's start, and h[1] is
        // checked as well.
        unpackRow8To16(h + 1, src, n, table16.data());
        convertRow555To565(h, src16, n);
        convertRow565To555(h, src16, n);
        convertRow24To555(h, src, n);
        convertRow24To565(h, src, n);
        keyCopyRow555(h, src16, 0x7FFF, n);
        keyCopyRow565(h, src16, 0xFFFF, n);
        maskCopyRow16(h, src16, src, 0x08, n);
        maskCopyRow8To16(h, src, src, 0x08, n, table16.data());
        maskCopyRow8(b, src, src, 0x08, n);
        maskBlendRow16(h, src16, src, n);
    }
    EXPECT_EQ(w[0], kGuard32);
    EXPECT_EQ(h[0], kGuard16);
    EXPECT_EQ(h[1], kGuard16);
    for (uint8_t byte : b) {
        EXPECT_EQ(byte, kGuard8);
    }
}

// ---- Stretched rows -----------------------------------------------------------------------------

// Every stretched row against the unstretched row it samples: output pixel i is the unpacked
// pixel at column (position + i x step) >> 16.
TEST(PixelRowsScale, ReadColumnsAtFractionalPositions) {
    struct Stepping {
        int32_t position, step;
    };
    // Positions and steps are 16.16 fixed point: {0x8000, 0x18000} starts at column 0.5 and
    // advances 1.5; 0x5555 is about a third; {0x10000, 0} reads column 1 every time. The farthest
    // column reached, from 0x3FFF + 19 x 0x2AAAA, is 50, within the 64-pixel row.
    const Stepping steppings[] = {{0, 0x10000},     {0x8000, 0x18000}, {0xC000, 0x5555},
                                  {0, 0x8000},      {0x3FFF, 0x2AAAA}, {0x7FFF, 0x10001},
                                  {0x7FFF, 0x8000}, {0x8000, 0x8000},  {0x2C000, 0x8000},
                                  {0x10000, 0}};
    constexpr int kWidth = 64;
    constexpr int n = 20;
    // Four bytes per pixel covers the largest source, 32-bit words; the other formats read
    // prefixes of the same bytes.
    const std::vector<uint8_t> bytes = randomBytes(kWidth * 4, 7);
    const std::vector<uint32_t> table = markerTable(256);
    std::vector<uint16_t> words(kWidth);
    std::vector<uint32_t> words32(kWidth);
    // The 16- and 32-bit rows reuse the random bytes in host byte order, so the same data feeds
    // every format.
    std::memcpy(words.data(), bytes.data(), kWidth * 2);
    std::memcpy(words32.data(), bytes.data(), kWidth * 4);

    for (const Stepping& st : steppings) {
        std::vector<uint32_t> full(kWidth);
        std::vector<uint32_t> out(n + 1);
        auto check = [&](const char* what) {
            for (int i = 0; i < n; ++i) {
                // For position 0x8000 and step 0x18000, pixel 2 sits at 0x38000, column 3; int64_t
                // keeps the product from overflowing.
                const int64_t x = (st.position + int64_t{i} * st.step) >> 16;
                ASSERT_EQ(out[i], full[x])
                    << what << " position " << st.position << " step " << st.step << " pixel " << i;
            }
            ASSERT_EQ(out[n], kGuard32) << what;
        };
        // The guard is set once per stepping, so each of the seven scale calls must write only
        // slots 0 to n - 1 for it to survive.
        out[n] = kGuard32;
        unpackRow1(full.data(), bytes.data(), kWidth, table.data(), 0x80);
        scaleRow1(out.data(), bytes.data(), n, table.data(), st.position, st.step);
        check("1-bit");
        unpackRow4(full.data(), bytes.data(), kWidth, table.data(), 0xF0);
        scaleRow4(out.data(), bytes.data(), n, table.data(), st.position, st.step);
        check("4-bit");
        unpackRow8(full.data(), bytes.data(), kWidth, table.data());
        scaleRow8(out.data(), bytes.data(), n, table.data(), st.position, st.step);
        check("8-bit");
        unpackRow555(full.data(), words.data(), kWidth);
        scaleRow555(out.data(), words.data(), n, st.position, st.step);
        check("5-5-5");
        unpackRow565(full.data(), words.data(), kWidth);
        scaleRow565(out.data(), words.data(), n, st.position, st.step);
        check("5-6-5");
        unpackRow24(full.data(), bytes.data(), kWidth);
        scaleRow24(out.data(), bytes.data(), n, st.position, st.step);
        check("24-bit");
        // 32-bit words have no unpack step here; the source words themselves become the reference,
        // assigned to full after the call but before the check.
        scaleRow32(out.data(), words32.data(), n, st.position, st.step);
        full = words32;
        check("32-bit");
    }
}

TEST(PixelRowsScale, SubByteSourcesCarryTheirPlaceInThePosition) {
    const std::vector<uint32_t> table = markerTable(16);
    const uint8_t nibbles[] = {0xAB};
    uint32_t out[4];
    // Step 0x8000 is half a column, so pixels sit at columns 0, 0.5, 1, 1.5 and each nibble of
    // 0xAB appears twice, high nibble first.
    scaleRow4(out, nibbles, 4, table.data(), 0, 0x8000);
    EXPECT_EQ(out[0], table[0xA]);
    EXPECT_EQ(out[1], table[0xA]);
    EXPECT_EQ(out[2], table[0xB]);
    EXPECT_EQ(out[3], table[0xB]);

    // A 1-bit row starting at its byte's sixth pixel: position 5 + 0.5.
    const uint8_t bits[] = {0b00000101, 0b10000000};
    // Position 0x58000 is column 5 plus half a column; with a whole-column step the fraction never
    // carries, so columns 5 to 8 are read from the same base pointer.
    scaleRow1(out, bits, 4, table.data(), 0x58000, 0x10000);
    EXPECT_EQ(out[0], table[1]);  // column 5
    EXPECT_EQ(out[1], table[0]);  // column 6
    EXPECT_EQ(out[2], table[1]);  // column 7
    EXPECT_EQ(out[3], table[1]);  // column 8: bit 7 of the next byte
}

TEST(PixelRowsScale, TwentyFourBitMatchesUnstretchedIncludingAlpha) {
    const uint8_t bytes[] = {0x30, 0x20, 0x10};
    uint32_t a = 0, b = 0;
    unpackRow24(&a, bytes, 1);
    // Position 0xFFFF is just below column 1, so it reads column 0, and the stretched form must
    // also give alpha 255.
    scaleRow24(&b, bytes, 1, 0xFFFF, 0x10000);
    EXPECT_EQ(a, 0xFF102030u);
    EXPECT_EQ(b, a);
}

// Positions far along a row: position + i x step passes INT32_MAX without going wrong.
TEST(PixelRowsScale, PositionsPastTheInt32RangeStayExact) {
    // 0x8010 bytes leave room for column 0x8002, the farthest read below.
    std::vector<uint8_t> src(0x8010);
    for (size_t i = 0; i < src.size(); ++i) {
        // Multiplying by 7, which is odd, makes neighbouring bytes differ, so an off-by-one column
        // shows.
        src[i] = static_cast<uint8_t>(i * 7);
    }
    const std::vector<uint32_t> table = markerTable(256);
    uint32_t out[4];
    // Column 0x7FFF is position 0x7FFF0000; pixel 3 lies at 0x80020000, beyond INT32_MAX, and must
    // still read column 0x8002.
    scaleRow8(out, src.data(), 4, table.data(), 0x7FFF0000, 0x10000);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i], table[src[0x7FFF + i]]) << i;
    }

    // A step of 0x7FFFFFFF puts pixel 1 at 0x7FFFFFFF, column 0x7FFF once the fraction is dropped.
    scaleRow8(out, src.data(), 2, table.data(), 0, 0x7FFFFFFF);
    EXPECT_EQ(out[0], table[src[0]]);
    EXPECT_EQ(out[1], table[src[0x7FFF]]);

    uint8_t mask[4];
    // Half-column start: pixel 3 at 0x80028000 still lands on column 0x8002.
    scaleMaskRow8(mask, src.data(), 4, 0x7FFF8000, 0x10000);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mask[i], src[0x7FFF + i]) << i;
    }
}

TEST(PixelRowsScale, MaskRowsAreResampledFromTheirPosition) {
    const std::vector<uint8_t> src = randomBytes(64, 11);
    for (int32_t position : {0, 0x30000, 0x48000}) {
        for (int32_t step : {0x10000, 0x8000, 0x18000}) {
            for (int n : {1, 7, 8, 9, 21}) {
                // 0x5A has mixed bits, so bits past n are checked against a known pattern rather
                // than all zeros or all ones.
                std::vector<uint8_t> bitsOut(4, 0x5A);
                // Output bits run from bit 7 of byte 0, and four bytes hold 32 bits, more than the
                // largest n of 21. The farthest source column, from 0x48000 + 20 x 0x18000, is 34,
                // inside the 64 source bytes.
                scaleMaskRow1(bitsOut.data(), src.data(), n, position, step);
                for (int i = 0; i < 32; ++i) {
                    const uint32_t expected =
                        i < n ? bitAt(src, static_cast<int>((position + int64_t{i} * step) >> 16))
                              : (0x5A >> (7 - (i & 7))) & 1;  // bits past the row keep theirs
                    ASSERT_EQ(bitAt(bitsOut, i), expected) << position << " " << step << " " << n;
                }
                // n + 1 bytes so the byte after the row can carry the guard.
                std::vector<uint8_t> bytesOut(n + 1, kGuard8);
                scaleMaskRow8(bytesOut.data(), src.data(), n, position, step);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(bytesOut[i], src[(position + int64_t{i} * step) >> 16]);
                }
                ASSERT_EQ(bytesOut[n], kGuard8);
            }
        }
    }
}

// ---- Direct 16-bit rows -------------------------------------------------------------------------

TEST(PixelRows16, EightBitRowStoresPairsFromAnyAlignment) {
    std::vector<uint16_t> table(256);
    for (int i = 0; i < 256; ++i) {
        // Entries 0x8000 + 3i give each byte a distinct word.
        table[i] = static_cast<uint16_t>(0x8000 + i * 3);
    }
    const std::vector<uint8_t> src = randomBytes(20, 8);
    // alignas(4) with offset 0 or 1 starts the row either on a 4-byte boundary or two bytes past
    // one, and the check covers all 24 slots, before and after the row.
    alignas(4) uint16_t out[24];
    for (int offset = 0; offset < 2; ++offset) {
        for (int n = 0; n <= 20; ++n) {
            std::fill(std::begin(out), std::end(out), kGuard16);
            unpackRow8To16(out + offset, src.data(), n, table.data());
            for (int i = 0; i < 24; ++i) {
                const bool inside = i >= offset && i < offset + n;
                ASSERT_EQ(out[i], inside ? table[src[i - offset]] : kGuard16)
                    << offset << " " << n << " " << i;
            }
        }
    }
}

TEST(PixelRows16, ConvertBetweenSixteenBitLayouts) {
    // Each case three times over, so that eight-at-a-time and single pixels both meet it.
    struct Case {
        uint16_t from, to;
    };
    // To 5-6-5, red and blue move up a bit and green widens by repeating its top bit: green 16 in
    // 0x0200 becomes 33, giving 0x0420. To 5-5-5 drops green's low bit, so 0x0020 becomes 0 and
    // 0x07C0, green 62, becomes 0x03E0.
    const Case to565[] = {{0x03E0, 0x07E0}, {0x0200, 0x0420}, {0x7FFF, 0xFFFF}, {0x0000, 0x0000}};
    const Case to555[] = {{0xFFFF, 0x7FFF}, {0x0020, 0x0000}, {0xF81F, 0x7C1F}, {0x07C0, 0x03E0}};
    // The array pointer itself decides which conversion runs.
    for (const auto* cases : {to565, to555}) {
        std::vector<uint16_t> src, out(12, kGuard16);
        for (int k = 0; k < 12; ++k) {
            // k % 4 repeats the four cases three times.
            src.push_back(cases[k % 4].from);
        }
        if (cases == to565) {
            convertRow555To565(out.data(), src.data(), 12);
        } else {
            convertRow565To555(out.data(), src.data(), 12);
        }
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(out[k], cases[k % 4].to) << std::hex << src[k];
        }
    }

    // Every 5-5-5 colour comes back from 5-6-5 unchanged.
    std::vector<uint16_t> all(0x8000), there(0x8000), back(0x8000);
    for (uint32_t v = 0; v < all.size(); ++v) {
        all[v] = static_cast<uint16_t>(v);
    }
    convertRow555To565(there.data(), all.data(), 0x8000);
    convertRow565To555(back.data(), there.data(), 0x8000);
    // The round trip holds because 5-6-5 to 5-5-5 drops exactly the green bit the widening added.
    EXPECT_EQ(back, all);
}

TEST(PixelRows16, TwentyFourBitRowsPackLikeTheWorkingRow) {
    const std::vector<uint8_t> src = randomBytes(3 * 50, 9);
    std::vector<uint32_t> work(50);
    // The direct 24-bit conversions must give the same words as unpacking to ARGB and packing with
    // the working-row routines.
    unpackRow24(work.data(), src.data(), 50);
    std::vector<uint16_t> direct(51, kGuard16), viaWork(50);
    convertRow24To555(direct.data(), src.data(), 50);
    packRow555(viaWork.data(), work.data(), 50);
    EXPECT_TRUE(std::equal(viaWork.begin(), viaWork.end(), direct.begin()));
    // direct is one longer so slot 50 can hold the guard for both conversions.
    EXPECT_EQ(direct[50], kGuard16);
    convertRow24To565(direct.data(), src.data(), 50);
    packRow565(viaWork.data(), work.data(), 50);
    EXPECT_TRUE(std::equal(viaWork.begin(), viaWork.end(), direct.begin()));
    EXPECT_EQ(direct[50], kGuard16);
}

TEST(PixelRows16, KeyCopySkipsTheKeyColour) {
    // Nine pixels: eight at a time and one alone must agree.
    const std::vector<uint16_t> src = {0x9234, 0x1234, 0x1235, 0x7FFF, 0xFFFF,
                                       0x1234, 0x0000, 0x9234, 0x1234};
    const std::vector<uint16_t> before = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint16_t> out = before;
    // Only the low 15 bits are compared with the key here: pixels 0, 1, 5, 7 and 8 match 0x1234
    // and keep their old values, while 0xFFFF differs and is copied with bit 15 intact.
    keyCopyRow555(out.data(), src.data(), 0x1234, 9);
    // Bit 15 does not count: 0x9234 is the key too.
    EXPECT_EQ(out, (std::vector<uint16_t>{1, 2, 0x1235, 0x7FFF, 0xFFFF, 6, 0x0000, 8, 9}));

    out = before;
    // 5-6-5 compares all 16 bits, so 0x9234 is copied and only the three plain 0x1234 pixels are
    // skipped.
    keyCopyRow565(out.data(), src.data(), 0x1234, 9);
    EXPECT_EQ(out,
              (std::vector<uint16_t>{0x9234, 2, 0x1235, 0x7FFF, 0xFFFF, 6, 0x0000, 0x9234, 9}));

    out = before;
    // Key 0xFFFF skips only pixel 4; 0x7FFF differs in bit 15 and is copied.
    keyCopyRow565(out.data(), src.data(), 0xFFFF, 9);
    EXPECT_EQ(out[4], 5);
    EXPECT_EQ(out[3], 0x7FFF);

    // Keys outside the layout's colours match nothing.
    out = before;
    // Pixel 6 is 0x0000, whose low 15 bits equal the key's, yet it is expected to be copied, so
    // the key's bit 15 takes part and no pixel's masked value can match it.
    keyCopyRow555(out.data(), src.data(), 0x8000, 9);
    EXPECT_EQ(out, src);
    out = before;
    // 0x11234 differs from every 16-bit pixel, including 0x1234, so all nine are copied.
    keyCopyRow565(out.data(), src.data(), 0x10000 | 0x1234, 9);
    EXPECT_EQ(out, src);
}

// The three mask-copy rows against a bit-by-bit reading of the mask, for every first bit, many
// lengths, mask bytes of all-set, all-clear and mixed bits, and both alignments of the rows.
TEST(PixelRows16, MaskCopyRowsFollowTheMaskBits) {
    std::vector<uint8_t> mask = randomBytes(12, 3);
    // Bytes 1, 2, 4 and 5 are forced all-clear or all-set, so rows cross whole bytes of each kind
    // besides the random ones.
    mask[1] = 0x00;
    mask[2] = 0xFF;
    mask[4] = 0x00;
    mask[5] = 0x00;
    std::vector<uint16_t> table(256);
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<uint16_t>(0x4000 + i);
    }
    const std::vector<uint8_t> src8 = randomBytes(96, 5);
    std::vector<uint16_t> src16(96);
    for (int i = 0; i < 96; ++i) {
        src16[i] = static_cast<uint16_t>(0x100 + i);
    }

    for (int start = 0; start < 8; ++start) {
        for (int offset = 0; offset < 2; ++offset) {
            // n steps by 1 up to 20, then by 7 up to 76; with start 7 the last mask bit read is
            // bit 82, inside the 12-byte mask.
            for (int n = 0; n <= 80; n += (n < 20 ? 1 : 7)) {
                alignas(4) uint16_t out16[96];
                alignas(4) uint16_t outT[96];
                alignas(4) uint8_t out8[96];
                std::fill(std::begin(out16), std::end(out16), kGuard16);
                std::fill(std::begin(outT), std::end(outT), kGuard16);
                std::fill(std::begin(out8), std::end(out8), kGuard8);
                const uint32_t firstBit = 0x80u >> start;
                // offset moves destination and source together by one element, but the mask and
                // its first bit stay put, so pixel i still follows mask bit start + i.
                maskCopyRow16(out16 + offset, src16.data() + offset, mask.data(), firstBit, n);
                // This form looks each 8-bit source up in table before storing it.
                maskCopyRow8To16(outT + offset, src8.data() + offset, mask.data(), firstBit, n,
                                 table.data());
                maskCopyRow8(out8 + offset, src8.data() + offset, mask.data(), firstBit, n);
                for (int i = 0; i < 96 - offset; ++i) {
                    // A clear mask bit means the pixel is copied; a set bit leaves the destination
                    // alone.
                    const bool written = i < n && bitAt(mask, start + i) == 0;
                    const int at = i + offset;
                    ASSERT_EQ(out16[at], written ? src16[at] : kGuard16)
                        << start << " " << offset << " " << n << " " << i;
                    ASSERT_EQ(outT[at], written ? table[src8[at]] : kGuard16)
                        << start << " " << offset << " " << n << " " << i;
                    ASSERT_EQ(out8[at], written ? src8[at] : kGuard8)
                        << start << " " << offset << " " << n << " " << i;
                }
            }
        }
    }
}

TEST(PixelRows16, MaskCopyFromTheThirdBitTakesTheRightBits) {
    // First-bit mask 0x20, n = 10: bits 5 to 0 of the first byte, 7 to 4 of the second.
    const uint8_t mask[] = {0b11010110, 0b01011111};
    uint16_t src[10];
    uint16_t out[10];
    for (int i = 0; i < 10; ++i) {
        src[i] = static_cast<uint16_t>(100 + i);
        out[i] = 0;
    }
    // Bits 5 to 0 of 0b11010110 are 0, 1, 0, 1, 1, 0 and bits 7 to 4 of 0b01011111 are 0, 1, 0, 1,
    // so the clear bits copy pixels 0, 2, 5, 6 and 8.
    maskCopyRow16(out, src, mask, 0x20, 10);
    const uint16_t expected[10] = {100, 0, 102, 0, 0, 105, 106, 0, 108, 0};
    EXPECT_TRUE(std::equal(std::begin(out), std::end(out), std::begin(expected)));
}

TEST(PixelRows16, MaskBlendRowMixesByTheMaskByte) {
    const uint16_t src[] = {0xFFFF, 0xFFFF, 0xFFFF, 0x001F, 0xF800};
    uint16_t dst[] = {0x0000, 0x1234, 0x1234, 0xF800, 0x001F};
    const uint8_t mask[] = {128, 0, 255, 64, 192};
    // The expected words are consistent with a weight of 255 - mask, mixing each expanded 5-6-5
    // destination channel toward the source with mixChannel and packing by truncation: mask 0
    // yields the source 0xFFFF, mask 255 keeps 0x1234, and mask 128 gives weight 127, so
    // mixChannel(0, 255, 127) = 126, which packs to fields 15, 31, 15.
    maskBlendRow16(dst, src, mask, 5);
    EXPECT_EQ(dst[0], 0x7BEF);  // each channel 126
    EXPECT_EQ(dst[1], 0xFFFF);
    EXPECT_EQ(dst[2], 0x1234);
    // w = 191: red 255 -> 0 gives 64, blue 0 -> 255 gives 190.
    EXPECT_EQ(dst[3], (64 >> 3) << 11 | (190 >> 3));
    // w = 63: red 0 -> 255 gives 62, blue 255 -> 0 gives 192.
    EXPECT_EQ(dst[4], (62 >> 3) << 11 | (192 >> 3));
}

}  // namespace
