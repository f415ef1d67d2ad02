/*
 * Checks the row-level ink and write-back routines against fixed expected words and against simple
 * per-pixel rules. Each ink is wrapped in an InkRun closure, so one loop can drive logical,
 * arithmetic, keyed, coloured, mask and threshold inks over the same five-pixel row and its guard
 * word. Write-back cases are written as 32-bit working words and go through runWriteBack. That
 * function copies the destination row into pixels of the width of a 32-bit, 5-5-5, 5-6-5 or 8-bit
 * grey-palette layout, calls the matching routine and widens the result back. stored and the model
 * functions give the expected value in each layout, so every comparison is made in the
 * destination's own stored form, and the grey palette and inverse table come from one lazily built
 * static.
 */
#include "imaging/InkRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "imaging/PixelRows.h"

namespace {

// Packs the bytes as alpha, red, green and blue from the top byte down; alpha defaults to opaque,
// so rgb(1, 2, 3) is 0xFF010203.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Channel c counts from the low byte: 0 is blue, 1 green, 2 red and 3 alpha, so
// channel(0x12345678, 2) is 0x34.
uint32_t channel(uint32_t word, int c) {
    return (word >> (8 * c)) & 0xFF;
}

// ---- Ink rows: golden table ---------------------------------------------------------------------

using InkRun = std::function<void(uint32_t* d, const uint32_t* s, int32_t n)>;

// One golden row: the ink to run, the value every destination pixel starts with, the value every
// source pixel holds, and the word each of the five destination pixels must end as.
struct InkCase {
    const char* what;
    InkRun run;
    uint32_t d, s, expected;
};

// Adapts a masked ink to InkRun by giving it a mask of n bytes, all equal to m. The mask is built
// fresh on each call, so its length always matches the row.
InkRun withMask(void (*row)(uint32_t*, const uint32_t*, int32_t, const uint8_t*), uint8_t m) {
    return [row, m](uint32_t* d, const uint32_t* s, int32_t n) {
        std::vector<uint8_t> mask(n, m);
        row(d, s, n, mask.data());
    };
}

// inkRowThreshold takes the mask after the count and the limit last; this closure fixes both, so
// table cases differ only in mask byte and limit.
InkRun threshold(uint8_t m, uint8_t limit) {
    return [m, limit](uint32_t* d, const uint32_t* s, int32_t n) {
        std::vector<uint8_t> mask(n, m);
        inkRowThreshold(d, s, n, mask.data(), limit);
    };
}

// The level is passed on untouched, so the table's 300 and -40 cases reach inkRowBlend out of
// range.
InkRun blend(int32_t level) {
    return [level](uint32_t* d, const uint32_t* s, int32_t n) { inkRowBlend(d, s, n, level); };
}

InkRun keyed(uint32_t key) {
    return [key](uint32_t* d, const uint32_t* s, int32_t n) {
        inkRowBackgroundTransparent(d, s, n, key);
    };
}

InkRun keyedBlend(uint32_t key, int32_t level) {
    return [key, level](uint32_t* d, const uint32_t* s, int32_t n) {
        inkRowBackgroundTransparentBlend(d, s, n, key, level);
    };
}

// Lighten, darken and two-colour share one signature, with the foreground and background colours
// after the count.
InkRun coloured(void (*row)(uint32_t*, const uint32_t*, int32_t, uint32_t, uint32_t), uint32_t fore,
                uint32_t back) {
    return
        [row, fore, back](uint32_t* d, const uint32_t* s, int32_t n) { row(d, s, n, fore, back); };
}

TEST(InkRows, GoldenResults) {
    // Worked example for the arithmetic rows: addPin gives red 200 + 100 pinned to 255, green 10 +
    // 20 = 30 and blue 255 + 1 pinned to 255. add wraps the same sums to 300 & 0xFF = 44 and 256 &
    // 0xFF = 0. Both take alpha 2 from s.
    const InkCase cases[] = {
        // Logical inks: transparent works on the whole word, the others take alpha from s.
        {"transparent", inkRowTransparent, 0x80F0F0F0, 0xFF0FFF00, 0x8000F000},
        {"reverse", inkRowReverse, 0x12345678, 0xAB00FF0F, 0xABCB5688},
        {"ghost", inkRowGhost, 0x12345678, 0xAB00FF0F, 0xABFF56F8},
        {"notCopy", inkRowNotCopy, 0x12345678, 0xAB00FF0F, 0xABFF00F0},
        {"notTrans", inkRowNotTrans, 0x12345678, 0xAB00FF0F, 0xAB340070},
        {"notReverse", inkRowNotReverse, 0x12345678, 0xAB00FF0F, 0xAB34A977},
        {"notGhost", inkRowNotGhost, 0x12345678, 0xAB00FF0F, 0xAB34FF7F},
        // Blend: mixChannel per channel, alpha from s; levels outside 0..255 are clamped.
        {"blend 128", blend(128), rgb(0, 0, 0), rgb(255, 255, 255, 0x80), 0x807F7F7F},
        {"blend 0", blend(0), 0x11223344, 0xAA998877, 0xAA223344},
        {"blend mixed", blend(128), rgb(200, 10, 255), rgb(100, 255, 0), rgb(150, 132, 127)},
        {"blend 255", blend(255), rgb(0, 0, 0), rgb(255, 255, 255), rgb(254, 254, 254)},
        {"blend 300", blend(300), rgb(0, 0, 0), rgb(255, 255, 255), rgb(254, 254, 254)},
        {"blend -40", blend(-40), rgb(9, 8, 7), rgb(255, 255, 255, 3), rgb(9, 8, 7, 3)},
        // Channel arithmetic, alpha from s.
        {"addPin", inkRowAddPin, rgb(200, 10, 255, 1), rgb(100, 20, 1, 2), rgb(255, 30, 255, 2)},
        {"add", inkRowAdd, rgb(200, 10, 255, 1), rgb(100, 20, 1, 2), rgb(44, 30, 0, 2)},
        {"subPin", inkRowSubPin, rgb(100, 30, 0, 1), rgb(200, 10, 1, 2), rgb(0, 20, 0, 2)},
        {"sub", inkRowSub, rgb(100, 30, 0, 1), rgb(200, 10, 1, 2), rgb(156, 20, 255, 2)},
        {"lightest", inkRowLightest, rgb(10, 200, 128, 1), rgb(20, 100, 128, 2),
         rgb(20, 200, 128, 2)},
        {"darkest", inkRowDarkest, rgb(10, 200, 128, 1), rgb(20, 100, 128, 2),
         rgb(10, 100, 128, 2)},
        // Background transparent: only the colour decides, never alpha.
        {"bgTrans white", keyed(0x00FFFFFF), 0x11223344, 0x00FFFFFF, 0x11223344},
        {"bgTrans white key alpha", keyed(0xFFFFFFFF), 0x11223344, 0x12FFFFFF, 0x11223344},
        {"bgTrans other", keyed(0xFFFFFF), 0x11223344, 0x80FFFFFE, 0x80FFFFFE},
        {"bgTrans blend key", keyedBlend(0xFFFFFF, 128), 0x11223344, 0x40FFFFFF, 0x11223344},
        {"bgTrans blend", keyedBlend(0xFFFFFF, 128), rgb(128, 128, 128), rgb(0, 0, 0, 0x40),
         rgb(64, 64, 64, 0x40)},
        {"bgTrans blend 999", keyedBlend(0xFFFFFF, 999), rgb(128, 128, 128), rgb(0, 0, 0, 0x40),
         rgb(0, 0, 0, 0x40)},
        // Lighten and darken work from the foreground and background colours.
        {"lighten back 0", coloured(inkRowLighten, 0x123456, 0), rgb(1, 2, 3), rgb(4, 5, 6, 7),
         rgb(255, 255, 255, 7)},
        {"lighten s 128", coloured(inkRowLighten, 0, 0xFFFFFF), 0, rgb(128, 128, 128, 0x33),
         rgb(128, 128, 128, 0x33)},
        {"lighten s 0", coloured(inkRowLighten, 0, 0xFFFFFF), 0, rgb(0, 0, 0), rgb(1, 1, 1)},
        {"lighten channels", coloured(inkRowLighten, 0, 0x80FF40), 0, rgb(0x40, 0x80, 0xFF),
         rgb(160, 128, 255)},
        {"darken s 128", coloured(inkRowDarken, 0, 0xFFFFFF), 0, rgb(128, 128, 128),
         rgb(127, 127, 127)},
        {"darken back 0", coloured(inkRowDarken, 0x123456, 0), 0, rgb(9, 9, 9, 9),
         rgb(0x12, 0x34, 0x56, 9)},
        {"darken channels", coloured(inkRowDarken, 0x102030, 0x80FF40), 0, rgb(0x40, 0x80, 0xFF),
         rgb(48, 159, 111)},
        {"darken pins", coloured(inkRowDarken, 0xF0F0F0, 0xFFFFFF), 0, rgb(255, 255, 255),
         rgb(255, 255, 255)},
        // Two-colour: set source bits take back, clear ones fore; alpha 0.
        {"twoColor plain", coloured(inkRowTwoColor, 0, 0xFFFFFF), 0, 0xFF123456, 0x00123456},
        {"twoColor white", coloured(inkRowTwoColor, 0xFF0000, 0x0000FF), 0, 0xFFFFFFFF, 0x000000FF},
        {"twoColor black", coloured(inkRowTwoColor, 0xFF0000, 0x0000FF), 0, 0xFF000000, 0x00FF0000},
        // Alpha from an 8-bit mask: 255 - m.
        {"alphaFromMask 0", withMask(inkRowAlphaFromMask, 0), 0, 0x00123456, 0xFF123456},
        {"alphaFromMask 255", withMask(inkRowAlphaFromMask, 255), 0, 0xFF123456, 0x00123456},
        {"alphaFromMask 64", withMask(inkRowAlphaFromMask, 64), 0, 0x12123456, 0xBF123456},
        // Threshold: the whole source word where m <= threshold.
        {"threshold 0", threshold(0, 128), 0x11111111, 0x22222222, 0x22222222},
        {"threshold 128", threshold(128, 128), 0x11111111, 0x22222222, 0x22222222},
        {"threshold 129", threshold(129, 128), 0x11111111, 0x22222222, 0x11111111},
        {"threshold 255", threshold(255, 128), 0x11111111, 0x22222222, 0x11111111},
        {"threshold 255 of 255", threshold(255, 255), 0x11111111, 0x22222222, 0x22222222},
    };
    // Each case on a row of five equal pixels, with a guard after it.
    for (const InkCase& c : cases) {
        // Six destination words for five pixels, the sixth a guard that the run must leave alone;
        // the source needs only five.
        std::vector<uint32_t> d(6, c.d), s(5, c.s);
        d[5] = 0xDEADBEEF;
        c.run(d.data(), s.data(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(d[i], c.expected) << c.what << " pixel " << i;
        }
        EXPECT_EQ(d[5], 0xDEADBEEFu) << c.what;
        // A count of zero must leave even the first pixel as it was.
        d.assign(1, c.d);
        c.run(d.data(), s.data(), 0);
        EXPECT_EQ(d[0], c.d) << c.what << " with no pixels";
    }
}

// The channel inks and the blend on every pair of channel values, each pair placed in every
// channel: no channel may leak into its neighbour.
TEST(InkRows, ChannelInksMatchTheirRuleForEveryPair) {
    // Each ink paired with the per-channel rule it must match; alpha is checked apart from the
    // rule, below.
    struct ChannelInk {
        const char* what;
        InkRun run;
        std::function<uint32_t(uint32_t d, uint32_t s)> rule;
    };
    std::vector<ChannelInk> inks = {
        {"addPin", inkRowAddPin, [](uint32_t d, uint32_t s) { return std::min(255u, d + s); }},
        {"add", inkRowAdd, [](uint32_t d, uint32_t s) { return (d + s) & 0xFF; }},
        {"subPin", inkRowSubPin, [](uint32_t d, uint32_t s) { return d > s ? d - s : 0; }},
        {"sub", inkRowSub, [](uint32_t d, uint32_t s) { return (d - s) & 0xFF; }},
        {"lightest", inkRowLightest, [](uint32_t d, uint32_t s) { return std::max(d, s); }},
        {"darkest", inkRowDarkest, [](uint32_t d, uint32_t s) { return std::min(d, s); }},
    };
    // Adds one blend ink for each level 0 to 255, each compared with mixChannel at that level, so
    // the blend is checked at every weight as well as on every pair.
    for (int32_t level = 0; level <= 255; ++level) {
        inks.push_back({"blend", blend(level), [level](uint32_t d, uint32_t s) {
                            return static_cast<uint32_t>(mixChannel(
                                static_cast<int32_t>(d), static_cast<int32_t>(s), level));
                        }});
    }
    // out is reloaded from dRow before each run, so dRow keeps the inputs for working out the
    // expected values.
    std::vector<uint32_t> dRow(256), sRow(256), out(256);
    for (const ChannelInk& ink : inks) {
        for (uint32_t v = 0; v < 256; ++v) {
            for (uint32_t j = 0; j < 256; ++j) {
                // For row v, pixel j puts the pair (v, j) in red and (j, v) in green, and
                // one-to-one remaps of them in blue and alpha. Over all v, every pair of values
                // therefore meets in every colour channel, while neighbouring channels hold
                // different values.
                dRow[j] = rgb(v, j, 255 - v, j ^ 0x5A);
                sRow[j] = rgb(j, v, j ^ 0xA5, j);
            }
            out = dRow;
            ink.run(out.data(), sRow.data(), 256);
            for (uint32_t j = 0; j < 256; ++j) {
                // The result's alpha must be the source alpha whatever the ink, so only the three
                // colour channels go through the rule.
                uint32_t expected = sRow[j] & 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    expected |= ink.rule(channel(dRow[j], c), channel(sRow[j], c)) << (8 * c);
                }
                // FAIL() returns from the test at the first wrong pixel, rather than reporting
                // every later mismatch over the many inks and rows.
                if (out[j] != expected) {
                    FAIL() << ink.what << " d " << std::hex << dRow[j] << " s " << sRow[j]
                           << " gave " << out[j] << " not " << expected;
                }
            }
        }
    }
}

TEST(InkRows, ThresholdOnSixteenBitRows) {
    // Mask bytes 0, 128, 129, 255 three times over (eight at a time, then alone).
    const uint8_t levels[] = {0, 128, 129, 255};
    // dst has one word more than the twelve pixels; the last is a guard.
    std::vector<uint16_t> src(12), dst(13);
    std::vector<uint8_t> mask(12);
    for (int i = 0; i < 12; ++i) {
        // Sources 0x1111 to 0x4444 and destinations 0 to 11 differ everywhere, so each result
        // shows which of the two was taken.
        src[i] = static_cast<uint16_t>(0x1111 * (i % 4 + 1));
        dst[i] = static_cast<uint16_t>(i);
        mask[i] = levels[i % 4];
    }
    dst[12] = 0xBEEF;
    // The 16-bit variant takes the mask before the limit and the count last, unlike
    // inkRowThreshold.
    inkRowThreshold16(dst.data(), src.data(), mask.data(), 128, 12);
    for (int i = 0; i < 12; ++i) {
        // With limit 128, mask bytes 0 and 128 (i % 4 of 0 or 1) take the source, while 129 and
        // 255 keep the destination's index value.
        EXPECT_EQ(dst[i], i % 4 < 2 ? src[i] : i) << i;
    }
    EXPECT_EQ(dst[12], 0xBEEF);
}

// ---- Write-back rows ----------------------------------------------------------------------------

enum class Layout { k32, k555, k565, k8 };
// The order in which the write-back tests run the layouts.
constexpr Layout kLayouts[] = {Layout::k32, Layout::k555, Layout::k565, Layout::k8};

const char* nameOf(Layout layout) {
    switch (layout) {
        case Layout::k32:
            return "32-bit";
        case Layout::k555:
            return "5-5-5";
        case Layout::k565:
            return "5-6-5";
        case Layout::k8:
            return "8-bit";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

// An 8-bit destination palette of greys (entry i is grey i) and an inverse table that answers
// the grey of a colour's red field.
struct GreyPalette {
    std::vector<uint32_t> colors;
    std::vector<uint8_t> inverse;
    // Entry i of colors is the opaque grey rgb(i, i, i); the inverse table has one byte for each
    // of the 32768 15-bit colours.
    GreyPalette() : colors(256), inverse(32768) {
        for (uint32_t i = 0; i < 256; ++i) {
            colors[i] = rgb(i, i, i);
        }
        for (uint32_t v = 0; v < 32768; ++v) {
            // Only the red field, bits 10 to 14, decides the index, and the index is that field
            // expanded. A colour therefore maps to the grey with its own red value, and green and
            // blue are ignored.
            inverse[v] = static_cast<uint8_t>(expandChannel<5>((v >> 10) & 0x1F));
        }
    }
};

const GreyPalette& greys() {
    // A function-local static, built on first use and then shared by stored, runTyped and the
    // model functions, so the 32 KB table is filled only once.
    static const GreyPalette palette;
    return palette;
}

// A working word as the destination layout stores it.
uint32_t stored(Layout layout, uint32_t word) {
    // Expected words for the 16-bit layouts go through the library's pack functions; the 8-bit
    // layout goes through the 5-5-5 form and then the grey inverse table.
    switch (layout) {
        case Layout::k32:
            return word;
        case Layout::k555:
            return packPixel555(word);
        case Layout::k565:
            return packPixel565(word);
        case Layout::k8:
            return greys().inverse[packPixel555(word)];
    }
    return 0;
}

// Runs one write-back family on a destination row of the given layout; pixels are stored values.
enum class Family { kAlpha, kColorize, kMaskBlend, kMask };

// The inputs of one write-back call apart from the destination row; which fields are read depends
// on family.
struct WriteBack {
    Family family;
    std::vector<uint32_t> src;   // working row (alpha, mask families)
    std::vector<uint8_t> extra;  // coverage or mask row
    uint32_t foreColor = 0;      // colourise
    // 0x80 is the top bit of the first mask byte; a smaller power of two starts further into that
    // byte.
    uint32_t firstBit = 0x80;    // 1-bit mask
};

template <class Pixel>
void runTyped(Layout layout, const WriteBack& w, Pixel* dst, int32_t n) {
    const GreyPalette& g = greys();
    const uint32_t* src = w.src.data();
    const uint8_t* extra = w.extra.data();
    // if constexpr compiles only the branch for this Pixel width, so each instantiation calls just
    // the routines that take its pointer type.
    if constexpr (sizeof(Pixel) == 4) {
        switch (w.family) {
            case Family::kAlpha:
                return alphaRow32(dst, src, n);
            case Family::kColorize:
                return colorizeRow32(dst, extra, n, w.foreColor);
            case Family::kMaskBlend:
                return maskBlendRow32(dst, src, n, extra);
            case Family::kMask:
                return maskRow32(dst, src, n, extra, w.firstBit);
        }
    } else if constexpr (sizeof(Pixel) == 2) {
        // 5-5-5 and 5-6-5 share uint16_t pixels, so the layout, not the type, picks between them.
        const bool is555 = layout == Layout::k555;
        switch (w.family) {
            case Family::kAlpha:
                return is555 ? alphaRow555(dst, src, n) : alphaRow565(dst, src, n);
            case Family::kColorize:
                return is555 ? colorizeRow555(dst, extra, n, w.foreColor)
                             : colorizeRow565(dst, extra, n, w.foreColor);
            case Family::kMaskBlend:
                return is555 ? maskBlendRow555(dst, src, n, extra)
                             : maskBlendRow565(dst, src, n, extra);
            case Family::kMask:
                return is555 ? maskRow555(dst, src, n, extra, w.firstBit)
                             : maskRow565(dst, src, n, extra, w.firstBit);
        }
    } else {
        switch (w.family) {
            case Family::kAlpha:
                // The 8-bit routines get the grey palette to read destination colours and the
                // inverse table to turn results into indices; maskRow8 is given only the inverse
                // table.
                return alphaRow8(dst, src, n, g.colors.data(), g.inverse.data());
            case Family::kColorize:
                return colorizeRow8(dst, extra, n, w.foreColor, g.colors.data(), g.inverse.data());
            case Family::kMaskBlend:
                return maskBlendRow8(dst, src, n, extra, g.colors.data(), g.inverse.data());
            case Family::kMask:
                return maskRow8(dst, src, n, extra, w.firstBit, g.inverse.data());
        }
    }
}

template <class Pixel>
std::vector<uint32_t> runAs(Layout layout, const WriteBack& w, const std::vector<uint32_t>& dst) {
    // One pixel past the n given to the routine acts as a guard.
    std::vector<Pixel> row(dst.size() + 1);
    for (size_t i = 0; i < dst.size(); ++i) {
        // Values are narrowed to Pixel; callers pass values of the layout's width.
        row[i] = static_cast<Pixel>(dst[i]);
    }
    // The guard is 0xA5A5A5A5 cut to the pixel width: 0xA5A5 in 16-bit rows and 0xA5 in 8-bit
    // rows.
    row.back() = static_cast<Pixel>(0xA5A5A5A5u);
    runTyped(layout, w, row.data(), static_cast<int32_t>(dst.size()));
    EXPECT_EQ(row.back(), static_cast<Pixel>(0xA5A5A5A5u)) << "wrote past the row";
    // Drops the guard and widens each pixel back to uint32_t, one result per input pixel; an empty
    // dst gives an empty result.
    return {row.begin(), row.end() - 1};
}

std::vector<uint32_t> runWriteBack(Layout layout, const WriteBack& w,
                                   const std::vector<uint32_t>& dst) {
    // Picks the pixel width; both 16-bit layouts use uint16_t.
    switch (layout) {
        case Layout::k32:
            return runAs<uint32_t>(layout, w, dst);
        case Layout::k555:
        case Layout::k565:
            return runAs<uint16_t>(layout, w, dst);
        case Layout::k8:
            return runAs<uint8_t>(layout, w, dst);
    }
    return {};
}

// One destination pixel (black or white, exact in every layout), one input, one expected working
// word; every layout must store the expected word's own form.
struct WriteBackCase {
    const char* what;
    Family family;
    uint32_t dst;
    uint32_t src;   // working pixel, or the foreground colour for colourise
    uint8_t extra;  // alpha family: unused; colourise: coverage; masks: mask byte / bit (0 or 1)
    uint32_t expected;
};

TEST(InkRowsWriteBack, GoldenResultsInEveryLayout) {
    constexpr uint32_t kBlack = 0xFF000000u;
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    const WriteBackCase cases[] = {
        {"alpha 128", Family::kAlpha, kBlack, 0x80FFFFFF, 0, 0x807F7F7F},
        {"alpha 0", Family::kAlpha, kWhite, 0x00000000, 0, kWhite},
        {"alpha 255", Family::kAlpha, kWhite, 0xFF123456, 0, 0xFF123456},
        {"alpha 64", Family::kAlpha, kWhite, 0x40204080, 0, 0x40C7CFDF},
        {"colorize covered", Family::kColorize, kWhite, 0x123456, 0, 0xFF123456},
        {"colorize untouched", Family::kColorize, kWhite, 0x123456, 255, kWhite},
        {"colorize half", Family::kColorize, 0x00000000, 0xFFFFFF, 128, 0x7E7E7E7E},
        {"colorize quarter", Family::kColorize, kWhite, 0x000000, 64, 0xFF404040},
        {"colorize high bits", Family::kColorize, kWhite, 0xAB123456, 0, 0xFF123456},
        {"maskBlend 0", Family::kMaskBlend, kBlack, 0x80FFFFFF, 0, 0x80FFFFFF},
        {"maskBlend 255", Family::kMaskBlend, kBlack, 0x80FFFFFF, 255, kBlack},
        {"maskBlend 128", Family::kMaskBlend, kBlack, 0x10FFFFFF, 128, 0x107E7E7E},
        {"maskBlend 1", Family::kMaskBlend, kWhite, 0x00000000, 1, 0x00010101},
        {"mask clear", Family::kMask, kBlack, 0x12345678, 0, 0x12345678},
        {"mask set", Family::kMask, kBlack, 0x12345678, 1, kBlack},
    };
    for (const WriteBackCase& c : cases) {
        WriteBack w{c.family, {}, {}, 0, 0x80};
        // At one bit per pixel, nine pixels need more than one mask byte.
        constexpr int n = 9;
        w.src.assign(n, c.src);
        w.extra.assign(n, c.extra);
        // For colourise, the case's src is the foreground colour, and the working row is not read.
        if (c.family == Family::kColorize) w.foreColor = c.src;
        // From the top bit, nine pixels span two mask bytes; 0xFF or 0x00 sets every pixel's bit
        // to the case's 1 or 0.
        if (c.family == Family::kMask) w.extra.assign(2, c.extra ? 0xFF : 0x00);
        for (Layout layout : kLayouts) {
            // Destination and expected value both go through stored. "alpha 128" thus expects
            // 0x807F7F7F as a 32-bit word, and that word's 16-bit or grey-index form in the other
            // layouts.
            const std::vector<uint32_t> dst(n, stored(layout, c.dst));
            const std::vector<uint32_t> out = runWriteBack(layout, w, dst);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(out[i], stored(layout, c.expected))
                    << c.what << " " << nameOf(layout) << " pixel " << i;
            }
            // No pixels, nothing written.
            EXPECT_EQ(runAs<uint32_t>(Layout::k32, w, {}).size(), 0u);
        }
    }
}

TEST(InkRowsWriteBack, SixteenBitDestinationsMixTheirExpandedFields) {
    // 0x0421 is grey 8 in 5-5-5, 0x0841 grey 8 in 5-6-5; at weight 128 towards white both reach
    // 131, stored as field 16 (and 32 in the 6-bit green).
    const uint32_t half[] = {0x80FFFFFF};
    uint16_t d555 = 0x0421, d565 = 0x0841;
    alphaRow555(&d555, half, 1);
    alphaRow565(&d565, half, 1);
    EXPECT_EQ(d555, 0x4210);
    EXPECT_EQ(d565, 0x8410);

    const uint32_t white[] = {0xFFFFFFFF};
    // Opaque white replaces any 5-6-5 pixel outright, leaving every field full.
    uint16_t opaque = 0x1234;
    alphaRow565(&opaque, white, 1);
    EXPECT_EQ(opaque, 0xFFFF);

    const uint8_t covered[] = {0, 255};
    uint16_t text[] = {0x0000, 0x1234};
    // Coverage 0 writes the foreground 0xFF8000 itself: red 0xFF >> 3 = 31 at bit 10 and green
    // 0x80 >> 3 = 16 at bit 5 give 0x7C00 | 0x0200 = 0x7E00. Coverage 255 leaves 0x1234.
    colorizeRow555(text, covered, 2, 0xFF8000);
    EXPECT_EQ(text[0], 0x7E00);
    EXPECT_EQ(text[1], 0x1234);
}

TEST(InkRowsWriteBack, EightBitDestinationsGoThroughTheInverseTable) {
    const GreyPalette& g = greys();
    // Mask byte 0 stores the index the inverse table gives for the source colour.
    const uint32_t src[] = {rgb(0x93, 0, 0), rgb(0x93, 0, 0)};
    const uint8_t mask[] = {0, 255};
    uint8_t dst[] = {7, 7};
    maskBlendRow8(dst, src, 2, mask, g.colors.data(), g.inverse.data());
    EXPECT_EQ(dst[0], g.inverse[packPixel555(src[0])]);
    // 0x93 >> 3 is red field 18, and the inverse table answers that field expanded.
    EXPECT_EQ(dst[0], expandChannel<5>(0x93 >> 3));
    // Mask byte 255 leaves the destination index 7.
    EXPECT_EQ(dst[1], 7);

    // A partial mix reads the destination's colour from its palette entry: grey 100 at weight
    // 127 towards red 0xFF gives red 100 + 76 = 176.
    const uint8_t half[] = {128};
    uint8_t grey100 = 100;
    const uint32_t red[] = {rgb(0xFF, 0, 0)};
    maskBlendRow8(&grey100, red, 1, half, g.colors.data(), g.inverse.data());
    EXPECT_EQ(grey100, expandChannel<5>(176 >> 3));
}

TEST(InkRowsWriteBack, OneBitMaskRowsWalkFromTheirFirstBit) {
    // Five mask bytes hold 40 bits, one per source pixel, so start + n never passes the last bit.
    const uint8_t mask[] = {0b10110010, 0b01101001, 0b00000000, 0b11111111, 0b10100101};
    std::vector<uint32_t> src(40);
    for (uint32_t i = 0; i < src.size(); ++i) {
        // Every source pixel differs, so a result shows which one was written.
        src[i] = rgb(i, 255 - i, i * 3, 0x77);
    }
    // start runs 0 to 7 with firstBit 0x80 >> start, and n steps by 3 from 0, so rows begin
    // mid-byte and end at many bit positions.
    for (int start = 0; start < 8; ++start) {
        for (int n = 0; n + start <= 40; n += 3) {
            WriteBack w{Family::kMask, src, {std::begin(mask), std::end(mask)}, 0, 0x80u >> start};
            for (Layout layout : kLayouts) {
                // Destinations start as opaque black in stored form; a set bit must leave a pixel
                // so, and a clear bit must write the source.
                const uint32_t keep = stored(layout, 0xFF000000u);
                const std::vector<uint32_t> out =
                    runWriteBack(layout, w, std::vector<uint32_t>(n, keep));
                for (int i = 0; i < n; ++i) {
                    const int bit = start + i;
                    // Bit number start + i counts from the top bit of mask[0], taking bit 7 of
                    // each byte first.
                    const bool set = (mask[bit >> 3] >> (7 - (bit & 7))) & 1;
                    ASSERT_EQ(out[i], set ? keep : stored(layout, src[i]))
                        << nameOf(layout) << " start " << start << " n " << n << " pixel " << i;
                }
            }
        }
    }
    // First-bit mask 0x01, n = 2: bit 0 of the first byte, then bit 7 of the second.
    const uint8_t two[] = {0b11111110, 0b01111111};
    const uint32_t pair[] = {1, 2};
    uint32_t dst[] = {9, 9};
    // Both bits are clear, so both pixels take the source; the second bit is read from the next
    // byte's top bit once the walk passes bit 0.
    maskRow32(dst, pair, 2, two, 0x01);
    EXPECT_EQ(dst[0], 1u);
    EXPECT_EQ(dst[1], 2u);
}

}  // namespace

namespace {

// ---- Write-back rows against a pixel-by-pixel model ---------------------------------------------

// Random bytes where the special values 0 and 255 come often.
uint8_t edgyByte(std::mt19937& rng) {
    // r runs 0 to 7, so 0 and 255 each come at least one time in eight, on top of the random
    // byte's own chance.
    const uint32_t r = rng() % 8;
    return r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(rng());
}

uint32_t modelChannel(uint32_t word, int c) {
    return (word >> (8 * c)) & 0xFF;
}

// The destination pixel's bytes as the rules read them.
uint32_t modelLoad(Layout layout, uint32_t stored) {
    switch (layout) {
        case Layout::k32:
            return stored;
        case Layout::k555:
            // 5-5-5 fields sit at bits 10, 5 and 0, and bit 15 is masked away; the expanded colour
            // is opaque, because rgb defaults alpha to 255.
            return rgb(expandChannel<5>((stored >> 10) & 31), expandChannel<5>((stored >> 5) & 31),
                       expandChannel<5>(stored & 31));
        case Layout::k565:
            return rgb(expandChannel<5>(stored >> 11), expandChannel<6>((stored >> 5) & 63),
                       expandChannel<5>(stored & 31));
        case Layout::k8:
            // An 8-bit pixel is an index into the grey palette.
            return greys().colors[stored];
    }
    return 0;
}

uint32_t modelStore(Layout layout, uint32_t word) {
    // Truncation keeps the top bits of each byte, so red 0x93 becomes field 18; alpha is dropped
    // in every layout but 32-bit.
    const uint32_t r = modelChannel(word, 2), g = modelChannel(word, 1), b = modelChannel(word, 0);
    const uint32_t form555 = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    switch (layout) {
        case Layout::k32:
            return word;
        case Layout::k555:
            return form555;
        case Layout::k565:
            return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        case Layout::k8:
            // 8-bit stores use the grey inverse table on the 5-5-5 form, as stored does.
            return greys().inverse[form555];
    }
    return 0;
}

// mixChannel on the colour bytes; alpha as given.
uint32_t modelMix(uint32_t d, uint32_t s, int32_t w, uint32_t alpha) {
    uint32_t out = alpha << 24;
    for (int c = 0; c < 3; ++c) {
        out |= static_cast<uint32_t>(mixChannel(static_cast<int32_t>(modelChannel(d, c)),
                                                static_cast<int32_t>(modelChannel(s, c)), w))
               << (8 * c);
    }
    return out;
}

uint32_t modelWriteBack(Layout layout, Family family, uint32_t stored, uint32_t s, uint8_t extra,
                        uint32_t fore) {
    // d is the destination as a full word. stored is returned as it came wherever a pixel must
    // stay bit for bit, such as a 5-5-5 pixel with bit 15 set, which modelStore would clear.
    const uint32_t d = modelLoad(layout, stored);
    switch (family) {
        case Family::kAlpha: {
            const uint32_t a = s >> 24;
            // Source alpha 255 writes the source and 0 keeps the destination. In between, the mix
            // weight is the alpha itself, and the result carries that alpha.
            if (a == 255) return modelStore(layout, s);
            if (a == 0) return stored;
            return modelStore(layout, modelMix(d, s, static_cast<int32_t>(a), a));
        }
        case Family::kColorize: {
            // The foreground's high byte is replaced by opaque alpha, which the "colorize high
            // bits" golden case relies on.
            const uint32_t f = (fore & 0xFFFFFF) | 0xFF000000u;
            if (extra == 0) return modelStore(layout, f);
            if (extra == 255) return stored;
            // Coverage runs the other way: the weight towards the foreground is 255 - extra, so
            // coverage 64 gives weight 191. Alpha is mixed from the destination's alpha towards
            // 255 at the same weight.
            const int32_t w = 255 - extra;
            return modelStore(
                layout,
                modelMix(d, f, w,
                         static_cast<uint32_t>(mixChannel(static_cast<int32_t>(d >> 24), 255, w))));
        }
        case Family::kMaskBlend:
            if (extra == 0) return modelStore(layout, s);
            if (extra == 255) return stored;
            // Mask blend mixes towards the source at weight 255 - mask and takes the source's
            // alpha.
            return modelStore(layout, modelMix(d, s, 255 - extra, s >> 24));
        case Family::kMask:
            return stored;  // not modelled here
    }
    return 0;
}

TEST(InkRowsWriteBack, MatchThePixelModelOnRandomRows) {
    // A fixed seed, so a failure repeats with the same rows.
    std::mt19937 rng(2024);
    for (int round = 0; round < 40; ++round) {
        // n runs 0 to 39, so empty rows are covered too.
        const int n = static_cast<int>(rng() % 40);
        const uint32_t fore = rng();
        // One src row and one extra row serve all three families; the loop below sets the family.
        WriteBack w{Family::kAlpha, std::vector<uint32_t>(n), std::vector<uint8_t>(n), fore, 0x80};
        for (int i = 0; i < n; ++i) {
            // Source alpha comes from edgyByte, so weights 0, 255 and in between all occur; the
            // colour bytes are fully random.
            w.src[i] = (uint32_t{edgyByte(rng)} << 24) | (rng() & 0xFFFFFF);
            w.extra[i] = edgyByte(rng);
        }
        for (Family family : {Family::kAlpha, Family::kColorize, Family::kMaskBlend}) {
            w.family = family;
            for (Layout layout : kLayouts) {
                // A fresh destination for each layout, random within the layout's width; 32-bit
                // pixels get random alpha as well.
                std::vector<uint32_t> dst(n);
                for (int i = 0; i < n; ++i) {
                    const uint32_t r = rng();
                    switch (layout) {
                        case Layout::k32:
                            dst[i] = r;
                            break;
                        case Layout::k555:
                            dst[i] = r & 0xFFFF;
                            break;  // bit 15 may be set
                        case Layout::k565:
                            dst[i] = r & 0xFFFF;
                            break;
                        case Layout::k8:
                            dst[i] = r & 0xFF;
                            break;
                    }
                }
                const std::vector<uint32_t> out = runWriteBack(layout, w, dst);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(out[i],
                              modelWriteBack(layout, family, dst[i], w.src[i], w.extra[i], fore))
                        << nameOf(layout) << " family " << static_cast<int>(family) << " n " << n
                        << " pixel " << i << std::hex << " dst " << dst[i] << " src " << w.src[i]
                        << " extra " << int{w.extra[i]};
                }
            }
        }
    }
}

TEST(InkRowsWriteBack, SixteenBitMaskBlendMatchesThePixelModel) {
    std::mt19937 rng(16);
    // Sizes below, at and above multiples of eight, so full groups of eight and leftovers both
    // occur.
    for (int n : {1, 7, 8, 9, 16, 23, 40}) {
        std::vector<uint16_t> src(n), dst(n);
        std::vector<uint8_t> mask(n);
        for (int i = 0; i < n; ++i) {
            src[i] = static_cast<uint16_t>(rng());
            dst[i] = static_cast<uint16_t>(rng());
            mask[i] = edgyByte(rng);
        }
        std::vector<uint16_t> out = dst;
        maskBlendRow16(out.data(), src.data(), mask.data(), n);
        for (int i = 0; i < n; ++i) {
            // Both rows hold 5-6-5 pixels, and the source is expanded to an opaque word just like
            // the destination.
            const uint32_t s = modelLoad(Layout::k565, src[i]);
            // Mask 0 expects the source word exactly and 255 the destination word; other bytes mix
            // at weight 255 - mask and are packed back to 5-6-5.
            const uint32_t expected =
                mask[i] == 0 ? src[i]
                : mask[i] == 255
                    ? dst[i]
                    : modelStore(Layout::k565,
                                 modelMix(modelLoad(Layout::k565, dst[i]), s, 255 - mask[i], 255));
            ASSERT_EQ(out[i], expected) << n << " " << i;
        }
    }
    // Mask byte 0 copies the source exactly, also where weight 255 would fall one short (small
    // fields over a darker destination), eight at a time and alone.
    for (int n : {8, 1}) {
        std::vector<uint16_t> src(n, 0x0861), dst(n, 0x0000);
        const std::vector<uint8_t> mask(n, 0);
        maskBlendRow16(dst.data(), src.data(), mask.data(), n);
        EXPECT_EQ(dst, src) << n;
    }
}

}  // namespace
