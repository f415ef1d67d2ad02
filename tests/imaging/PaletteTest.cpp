/*
 * Covers palettes: the built-in tables selected by number, interning in the shared `PaletteTable`,
 * nearest-colour search, the 16-bit and inverse lookup tables built lazily on first use, and
 * conversions between colours and pixels. Script indices count down from the end of the table, so
 * script index p is stored entry count - 1 - p. `bruteNearest` is the reference that the optimised
 * search and the inverse table are held to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "imaging/Palette.h"
#include "imaging/PaletteTable.h"
#include "imaging/PixelRows.h"

namespace {

// Builds an opaque ARGB word with alpha 0xFF.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The nearest entry by the full weighted distance, ties to the lower index:
// what nearestIndex's early skips must not change.
int32_t bruteNearest(const std::vector<uint32_t>& entries, int32_t r, int32_t g, int32_t b) {
    // A plain linear search over all entries with the 30/59/11 weights. Only a strictly smaller
    // distance replaces the best, so ties keep the lower index.
    int64_t best = INT64_MAX;
    int32_t answer = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int64_t dR = 30 * (r - static_cast<int32_t>((entries[i] >> 16) & 0xFF));
        const int64_t dG = 59 * (g - static_cast<int32_t>((entries[i] >> 8) & 0xFF));
        const int64_t dB = 11 * (b - static_cast<int32_t>(entries[i] & 0xFF));
        const int64_t d = dR * dR + dG * dG + dB * dB;
        if (d < best) {
            best = d;
            answer = static_cast<int32_t>(i);
        }
    }
    return answer;
}

// A fixed seed gives the same opaque random colours on every run, so failures reproduce.
std::vector<uint32_t> randomEntries(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> words(count);
    for (auto& w : words)
        w = 0xFF000000u | (rng() & 0xFFFFFF);
    return words;
}

TEST(BuiltinPaletteTest, SystemMacIsTheReversedCubeWithRamps) {
    Palette* mac = paletteTable().getBuiltinPalette(palette_number::kSystemMac);
    ASSERT_EQ(mac->entryCount(), 256u);
    // Stored entry 255 - p is script index p.
    auto script = [&](uint32_t p) { return mac->entry(255 - p); };
    EXPECT_EQ(script(0), rgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(script(1), rgb(0xFF, 0xFF, 0xCC));
    EXPECT_EQ(script(214), rgb(0, 0, 0x33));
    EXPECT_EQ(script(215), rgb(0xEE, 0, 0));
    EXPECT_EQ(script(224), rgb(0x11, 0, 0));
    EXPECT_EQ(script(225), rgb(0, 0xEE, 0));
    EXPECT_EQ(script(235), rgb(0, 0, 0xEE));
    EXPECT_EQ(script(245), rgb(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(script(254), rgb(0x11, 0x11, 0x11));
    // The reversal puts black at stored entry 0, which is script index 255.
    EXPECT_EQ(mac->entry(0), rgb(0, 0, 0));
}

TEST(BuiltinPaletteTest, SystemWinRows) {
    Palette* win = paletteTable().getBuiltinPalette(palette_number::kSystemWin);
    ASSERT_EQ(win->entryCount(), 256u);
    EXPECT_EQ(win->entry(0), rgb(0, 0, 0));
    EXPECT_EQ(win->entry(9), rgb(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(win->entry(10), rgb(0xDD, 0xDD, 0xDD));
    // Stored entries 11 to 30 all hold the same word, rgb(0, 0, 1).
    for (uint32_t i = 11; i <= 30; ++i)
        EXPECT_EQ(win->entry(i), rgb(0, 0, 1)) << i;
    EXPECT_EQ(win->entry(31), rgb(0, 0, 0x33));
    EXPECT_EQ(win->entry(244), rgb(0xFF, 0xFF, 0xCC));
    EXPECT_EQ(win->entry(245), rgb(0xFF, 0xFF, 0xFE));
    EXPECT_EQ(win->entry(246), rgb(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(win->entry(255), rgb(0xFF, 0xFF, 0xFF));
}

TEST(BuiltinPaletteTest, WebPaletteKeepsItsFixedRowsAndDistinctColours) {
    Palette* web = paletteTable().getBuiltinPalette(palette_number::kWeb);
    Palette* win = paletteTable().getBuiltinPalette(palette_number::kSystemWin);
    ASSERT_EQ(web->entryCount(), 256u);
    // These are spot checks that the rows at both ends match the Windows palette.
    for (uint32_t i : {0u, 5u, 9u, 246u, 250u, 255u})
        EXPECT_EQ(web->entry(i), win->entry(i)) << i;
    const std::vector<std::pair<uint32_t, uint32_t>> rows = {
        {10, 0xF0F0F0},  {11, 0xFFFF99},  {16, 0x222230},  {17, 0x000011},
        {51, 0x0033A1},  {83, 0x33333B},  {89, 0x336E33},  {160, 0xA16600},
        {189, 0xD408FF}, {237, 0xDDDDDD}, {240, 0x880000}, {245, 0x333333}};
    for (const auto& [position, word] : rows)
        EXPECT_EQ(web->entry(position), 0xFF000000u | word);
    std::set<uint32_t> middle;
    for (uint32_t i = 10; i <= 245; ++i)
        middle.insert(web->entry(i));
    // The 236 middle entries (10 to 245) must all be different colours.
    EXPECT_EQ(middle.size(), 236u);
}

TEST(BuiltinPaletteTest, NumbersSelectPalettes) {
    PaletteTable& table = paletteTable();
    Palette* grey = table.getBuiltinPalette(0);
    EXPECT_EQ(grey->entry(0), rgb(0, 0, 0));
    EXPECT_EQ(grey->entry(10), rgb(10, 10, 10));
    EXPECT_EQ(grey->entry(255), rgb(255, 255, 255));
    // Numbers without a table of their own fall back to the grey ramp object itself.
    for (int32_t other : {-3, 1, 12345, -999})
        EXPECT_EQ(table.getBuiltinPalette(other), grey);
    Palette* bw = table.getBuiltinPalette(palette_number::kBlackWhite);
    ASSERT_EQ(bw->entryCount(), 2u);
    EXPECT_EQ(bw->entry(0), rgb(0, 0, 0));
    EXPECT_EQ(bw->entry(1), rgb(255, 255, 255));
    // Every entry of these palettes has alpha 0xFF.
    for (int32_t number : {-1, -102, -8, 0, -1000}) {
        Palette* p = table.getBuiltinPalette(number);
        for (uint32_t i = 0; i < p->entryCount(); ++i)
            EXPECT_EQ(p->entry(i) >> 24, 0xFFu);
    }
}

TEST(PaletteTableTest, InterningSharesPalettesByTheirWords) {
    PaletteTable& table = paletteTable();
    std::vector<uint32_t> words = randomEntries(256, 7);
    Palette* a = table.internPalette(words.data(), 256);
    Palette* b = table.internPalette(words.data(), 256);
    EXPECT_EQ(a, b);
    EXPECT_EQ(table.findPalette(words.data(), 256), a);
    // The same words but fewer of them are another palette.
    Palette* shorter = table.internPalette(words.data(), 16);
    EXPECT_NE(shorter, a);
    // Flipping one bit makes the words unknown, so findPalette returns null.
    words[200] ^= 1;
    EXPECT_EQ(table.findPalette(words.data(), 256), nullptr);
    const std::vector<uint32_t> grey = builtinPaletteWords(0);
    // The built-in ramp's words intern to the built-in object, so loaded images can share it.
    EXPECT_EQ(table.internPalette(grey.data(), 256), table.getBuiltinPalette(0));
}

TEST(NearestIndexTest, GreyRampAndTies) {
    Palette* grey = paletteTable().getBuiltinPalette(0);
    EXPECT_EQ(nearestIndex(*grey, 10, 10, 10), 10);
    EXPECT_EQ(nearestIndexRgb(*grey, 0x0A0A0A), 10);
    // (0, 0, 1) is as far from (0, 0, 0) as from (0, 0, 2): the lower index wins.
    const uint32_t pair[] = {rgb(0, 0, 0), rgb(0, 0, 2)};
    EXPECT_EQ(nearestIndex(Palette(pair, 2), 0, 0, 1), 0);
    const uint32_t reversed[] = {rgb(0, 0, 2), rgb(0, 0, 0)};
    EXPECT_EQ(nearestIndex(Palette(reversed, 2), 0, 0, 1), 0);
    // An exact match stops the search at the first one.
    const uint32_t twins[] = {rgb(9, 9, 9), rgb(5, 5, 5), rgb(5, 5, 5)};
    // Entries 1 and 2 are both exact matches; the search stops at the first.
    EXPECT_EQ(nearestIndex(Palette(twins, 3), 5, 5, 5), 1);
    // An empty palette answers index 0.
    EXPECT_EQ(nearestIndex(Palette(nullptr, 0), 5, 5, 5), 0);
}

TEST(NearestIndexTest, EarlySkipsMatchTheFullSearch) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        // The palette sizes are 40, 80, 120 and 160, each checked against 500 random colours.
        const std::vector<uint32_t> words = randomEntries(seed * 40, seed);
        const Palette palette(words.data(), static_cast<uint32_t>(words.size()));
        std::mt19937 rng(seed + 100);
        for (int k = 0; k < 500; ++k) {
            const int32_t r = rng() & 0xFF, g = rng() & 0xFF, b = rng() & 0xFF;
            ASSERT_EQ(nearestIndex(palette, r, g, b), bruteNearest(words, r, g, b));
        }
    }
}

TEST(PaletteTablesTest, SixteenBitTables) {
    const uint32_t words[] = {rgb(255, 0, 0), rgb(0x80, 0x80, 0x80), rgb(0x12, 0x34, 0x56)};
    Palette palette(words, 3);
    const uint16_t* t555 = palette.get555Table();
    const uint16_t* t565 = palette.get565Table();
    // 0x80 >> 3 is 16 in each field. In 5-5-5 that is 16 << 10 | 16 << 5 | 16 = 0x4210. In 5-6-5
    // green keeps 6 bits, giving 0x8000 | 32 << 5 | 16 = 0x8410.
    EXPECT_EQ(t555[0], 0x7C00);
    EXPECT_EQ(t565[0], 0xF800);
    EXPECT_EQ(t555[1], 0x4210);
    EXPECT_EQ(t565[1], 0x8410);
    EXPECT_EQ(t565[2], ((0x12 >> 3) << 11) | ((0x34 >> 2) << 5) | (0x56 >> 3));
    // Built once.
    EXPECT_EQ(palette.get555Table(), t555);
    EXPECT_EQ(palette.get565Table(), t565);
}

// Pixels of an image whose palette is shorter than its depth still index
// full-size tables: past the entries they read opaque black (0 in 16 bits).
TEST(PaletteTablesTest, ShortPalettesAreFullSizeTables) {
    const uint32_t words[] = {rgb(1, 2, 3), rgb(4, 5, 6)};
    Palette palette(words, 2);
    EXPECT_EQ(palette.entryCount(), 2u);
    // entries() is 256 long. Past entryCount it holds opaque black, while entry() answers 0 there.
    EXPECT_EQ(palette.entries()[255], 0xFF000000u);
    EXPECT_EQ(palette.entry(255), 0u);
    EXPECT_EQ(palette.get565Table()[255], 0);
    EXPECT_EQ(palette.get555Table()[200], 0);
}

TEST(InverseTableTest, GreyRampCells) {
    Palette* grey = paletteTable().getBuiltinPalette(0);
    const uint8_t* inverse = grey->getInverseTable();
    // The cells are indexed by 15-bit 5-5-5 colour, 32768 of them.
    EXPECT_EQ(inverse[0x7FFF], 255);
    // Stored entries 0 to 7 share the black cell; the last one written stays.
    EXPECT_EQ(inverse[0], 7);
    // 0x80 to 0x87 all pack to the same cell, and the last one written, 0x87, stays.
    EXPECT_EQ(inverse[packPixel555(0x808080)], 0x87);
    EXPECT_EQ(grey->getInverseTable(), inverse);
}

TEST(InverseTableTest, CellsHoldTheNearestEntryUnlessAnEntryOwnsThem) {
    const std::vector<uint32_t> words = randomEntries(64, 99);
    Palette palette(words.data(), 64);
    const uint8_t* inverse = palette.getInverseTable();
    std::vector<int> owner(32768, -1);
    // When several entries share a cell, the loop keeps the highest index, matching the table's
    // last-written rule.
    for (size_t i = 0; i < words.size(); ++i)
        owner[packPixel555(words[i])] = static_cast<int>(i);
    // A step of 7 samples a spread of cells. An unowned cell is compared against the nearest entry
    // to its centre, each 5-bit field * 8 + 3.
    for (uint32_t c = 0; c < 32768; c += 7) {
        const int32_t expected = owner[c] >= 0
                                     ? owner[c]
                                     : bruteNearest(words, ((c >> 10) & 31) * 8 + 3,
                                                    ((c >> 5) & 31) * 8 + 3, (c & 31) * 8 + 3);
        ASSERT_EQ(inverse[c], expected) << c;
    }
}

TEST(ColorConversionTest, ColorToPixel) {
    Palette* bw = paletteTable().getBuiltinPalette(palette_number::kBlackWhite);
    Palette* grey = paletteTable().getBuiltinPalette(0);
    // Light grey maps to stored 1, the white entry. Script index 0 is stored 2 - 1 - 0 = 1, and
    // script index 1 is stored 0.
    EXPECT_EQ(colorToPixel(*bw, ColorFields::rgb(200, 200, 200), 1), 1u);
    EXPECT_EQ(colorToPixel(*bw, ColorFields::index(0), 1), 1u);
    EXPECT_EQ(colorToPixel(*bw, ColorFields::index(1), 1), 0u);
    const ColorFields red = ColorFields::rgb(255, 0, 0);
    // Red at depth 16 packs 5-5-5 (0x7C00), at -16 it packs 5-6-5 (0xF800), and at 24 or 32 it is
    // an opaque word. An unknown depth such as 7 gives 0.
    EXPECT_EQ(colorToPixel(*grey, red, 16), 0x7C00u);
    EXPECT_EQ(colorToPixel(*grey, red, -16), 0xF800u);
    EXPECT_EQ(colorToPixel(*grey, red, 32), 0xFFFF0000u);
    EXPECT_EQ(colorToPixel(*grey, red, 24), 0xFFFF0000u);
    EXPECT_EQ(colorToPixel(*grey, red, 7), 0u);
    EXPECT_EQ(colorToPixel(*grey, ColorFields::rgb(10, 10, 10), 8), 10u);
    // Script index 5 of the grey ramp is stored entry 250.
    EXPECT_EQ(colorToPixel(*grey, ColorFields::index(5), 8), 250u);
    // At deeper depths the index is first turned into its entry word, 0xFFFAFAFA, then packed for
    // the depth.
    EXPECT_EQ(colorToPixel(*grey, ColorFields::index(5), 32), 0xFFFAFAFAu);
    EXPECT_EQ(colorToPixel(*grey, ColorFields::index(5), -16), packPixel565(0xFAFAFA));
    EXPECT_EQ(colorToPixel(*grey, ColorFields::index(5), 16), packPixel555(0xFAFAFA));
    // Indices outside the palette read no entry.
    EXPECT_EQ(colorToPixel(*grey, ColorFields::index(300), 32), 0u);
    EXPECT_EQ(colorToPixel(*grey, ColorFields::index(-4), 16), 0u);
    EXPECT_EQ(colorToPixel(*bw, ColorFields::index(2), 24), 0u);
}

TEST(ColorConversionTest, ColorToRgb) {
    Palette* grey = paletteTable().getBuiltinPalette(0);
    // An RGB colour passes through as 0xRRGGBB with no alpha. An index yields the whole entry
    // word: script 0 is stored 255, white with alpha.
    EXPECT_EQ(colorToRgb(*grey, ColorFields::rgb(1, 2, 3)), 0x010203u);
    EXPECT_EQ(colorToRgb(*grey, ColorFields::index(0)), 0xFFFFFFFFu);
    EXPECT_EQ(colorToRgb(*grey, ColorFields::index(255)), 0xFF000000u);
    EXPECT_EQ(colorToRgb(*grey, ColorFields::index(300)), 0u);
    EXPECT_EQ(colorToRgb(*grey, ColorFields::index(-1)), 0u);
}

TEST(ColorConversionTest, PixelToColor) {
    Palette* grey = paletteTable().getBuiltinPalette(0);
    struct Case {
        uint32_t pixel;
        int32_t depth;
        uint8_t r, g, b;
    };
    // Fields widen to 8 bits: a 5-bit 1 becomes 8 and a 5-bit 31 becomes 255. A 6-bit 63 green
    // becomes 255. A 24-bit pixel ignores its top byte.
    const Case cases[] = {
        {0x7FFF, 16, 255, 255, 255},
        {0xFFFF, -16, 255, 255, 255},
        {0x0421, 16, 8, 8, 8},
        {0xF800, -16, 255, 0, 0},
        {0x07E0, -16, 0, 255, 0},
        {0x123456, 32, 0x12, 0x34, 0x56},
        {0xFF654321, 24, 0x65, 0x43, 0x21},
    };
    for (const Case& c : cases) {
        const ColorFields color = pixelToColor(*grey, c.pixel, c.depth);
        EXPECT_FALSE(color.isPaletteIndex());
        EXPECT_EQ(color.red, c.r) << std::hex << c.pixel;
        EXPECT_EQ(color.green, c.g) << std::hex << c.pixel;
        EXPECT_EQ(color.blue, c.b) << std::hex << c.pixel;
    }
    // Depths 8 and 1 give a palette index, counted from the end: raw 3 at 8 bits is script 255 - 3
    // = 252, and raw 1 in the two-entry palette is script 0.
    const ColorFields indexed = pixelToColor(*grey, 3, 8);
    EXPECT_TRUE(indexed.isPaletteIndex());
    EXPECT_EQ(indexed.paletteIndex, 252);
    Palette* bw = paletteTable().getBuiltinPalette(palette_number::kBlackWhite);
    EXPECT_EQ(pixelToColor(*bw, 1, 1).paletteIndex, 0);
}

}  // namespace
