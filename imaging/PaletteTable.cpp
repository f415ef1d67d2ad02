/*
 * Builds the word lists of the built-in palettes and keeps the table that hands out one shared
 * Palette per distinct word list. The constructor interns the five built-ins first, in the order
 * the k…Position constants mirror, so getBuiltinPalette can index palettes_ directly. Each later
 * internPalette call scans for an identical list and appends a new Palette only when none matches.
 * The table owns its palettes through raw pointers and deletes them in its destructor;
 * paletteTable() holds the one instance.
 */
#include "imaging/PaletteTable.h"

#include <algorithm>
#include <array>
#include <new>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Each channel must be at most 0xFF, or its bits spill into the neighbouring channel or the alpha
// byte.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
    return kOpaque | (r << 16) | (g << 8) | b;
}

// The first and last ten entries of the Windows system palette.
constexpr std::array<uint32_t, 10> kSystemWinLow = {0x000000, 0x800000, 0x008000, 0x808000,
                                                    0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                                    0xC0DCC0, 0xA6CAF0};
constexpr std::array<uint32_t, 10> kSystemWinHigh = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                                                     0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                                                     0x00FFFF, 0xFFFFFF};

// The 6×6×6 cube gives 216 words, less black makes 215, four ramps of ten make 255, and the
// closing black makes 256.
std::vector<uint32_t> systemMacWords() {
    // Built in script order, then reversed into stored order.
    std::vector<uint32_t> script;
    constexpr std::array<uint32_t, 6> cube = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
    for (uint32_t r : cube) {
        for (uint32_t g : cube) {
            for (uint32_t b : cube) {
                // Black is left out of the cube here because it is appended once, after the ramps.
                if (r != 0 || g != 0 || b != 0) script.push_back(rgb(r, g, b));
            }
        }
    }
    constexpr std::array<uint32_t, 10> ramp = {0xEE, 0xDD, 0xBB, 0xAA, 0x88,
                                               0x77, 0x55, 0x44, 0x22, 0x11};
    for (uint32_t c : ramp)
        script.push_back(rgb(c, 0, 0));
    for (uint32_t c : ramp)
        script.push_back(rgb(0, c, 0));
    for (uint32_t c : ramp)
        script.push_back(rgb(0, 0, c));
    for (uint32_t c : ramp)
        script.push_back(rgb(c, c, c));
    script.push_back(rgb(0, 0, 0));
    // After reversing, stored entry 0 is the black pushed last and stored entry 255 is the cube's
    // first word, 0xFFFFFF; script index p still names the p-th word pushed.
    std::reverse(script.begin(), script.end());
    return script;
}

// Positions: 0–9 the low ten, 10 the 0xDDDDDD grey, 11–30 the twenty filler words, 31–244 the 214
// cube words, 245 the 0xFFFFFE word, and 246–255 the high ten, 256 in all.
std::vector<uint32_t> systemWinWords() {
    std::vector<uint32_t> words;
    for (uint32_t c : kSystemWinLow)
        words.push_back(kOpaque | c);
    words.push_back(rgb(0xDD, 0xDD, 0xDD));
    // Twenty identical words; nearestIndex keeps the lowest index on ties, so a match lands on
    // position 11.
    for (int i = 0; i < 20; ++i)
        words.push_back(rgb(0, 0, 1));
    constexpr std::array<uint32_t, 6> cube = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
    for (uint32_t r : cube) {
        for (uint32_t g : cube) {
            for (uint32_t b : cube) {
                const uint32_t w = rgb(r, g, b);
                // Black and white are skipped because kSystemWinLow starts with black and
                // kSystemWinHigh ends with white.
                if (w != rgb(0, 0, 0) && w != rgb(0xFF, 0xFF, 0xFF)) words.push_back(w);
            }
        }
    }
    words.push_back(rgb(0xFF, 0xFF, 0xFE));
    for (uint32_t c : kSystemWinHigh)
        words.push_back(kOpaque | c);
    return words;
}

// The web palette: the system ends around 236 colours near the cube. Only a
// few of its rows are fixed; the rest are the cube from light to dark and,
// past its end, greys off the grid, all distinct.
std::vector<uint32_t> webWords() {
    struct Fixed {
        uint32_t position;
        uint32_t word;
    };
    constexpr std::array<Fixed, 12> fixedRows = {{{10, 0xF0F0F0},
                                                  {11, 0xFFFF99},
                                                  {16, 0x222230},
                                                  {17, 0x000011},
                                                  {51, 0x0033A1},
                                                  {83, 0x33333B},
                                                  {89, 0x336E33},
                                                  {160, 0xA16600},
                                                  {189, 0xD408FF},
                                                  {237, 0xDDDDDD},
                                                  {240, 0x880000},
                                                  {245, 0x333333}}};
    // Every slot starts as 0; a slot between 10 and 245 that no candidate fills keeps that word,
    // which has no alpha byte.
    std::vector<uint32_t> words(256, 0);
    std::vector<bool> isFixed(256, false);
    std::vector<uint32_t> used;
    for (uint32_t i = 0; i < 10; ++i)
        words[i] = kOpaque | kSystemWinLow[i];
    for (uint32_t i = 0; i < 10; ++i)
        words[246 + i] = kOpaque | kSystemWinHigh[i];
    for (const Fixed& f : fixedRows) {
        words[f.position] = kOpaque | f.word;
        isFixed[f.position] = true;
        // Only the fixed words and the words chosen below go into used; the twenty end words are
        // not part of that check.
        used.push_back(kOpaque | f.word);
    }
    std::vector<uint32_t> candidates;
    constexpr std::array<uint32_t, 6> cube = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
    for (uint32_t r : cube) {
        for (uint32_t g : cube) {
            for (uint32_t b : cube)
                candidates.push_back(rgb(r, g, b));
        }
    }
    // Fourteen greys, 0x11 to 0xEE in steps of 0x11; some of them repeat cube greys and are then
    // skipped as taken.
    for (uint32_t c = 0x11; c < 0xFF; c += 0x11)
        candidates.push_back(rgb(c, c, c));
    // Tints between the grid's levels, more than the rest can need.
    for (uint32_t c = 0x11; c < 0xFF; c += 0x11) {
        candidates.push_back(rgb(c, c, 0x80));
        candidates.push_back(rgb(0x80, c, c));
    }
    std::size_t next = 0;
    // next carries over from slot to slot, so each candidate is looked at once, and the slots fill
    // in candidate order around the fixed rows.
    for (uint32_t p = 10; p <= 245; ++p) {
        if (isFixed[p]) continue;
        while (next < candidates.size()) {
            const uint32_t w = candidates[next++];
            // Black and white are refused outright because the system ends already hold them.
            const bool taken = w == rgb(0, 0, 0) || w == rgb(0xFF, 0xFF, 0xFF) ||
                               std::find(used.begin(), used.end(), w) != used.end();
            if (!taken) {
                words[p] = w;
                used.push_back(w);
                break;
            }
        }
    }
    return words;
}

std::vector<uint32_t> greyWords() {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 256; ++i)
        words.push_back(rgb(i, i, i));
    return words;
}

// Positions of the built-ins in the table (0-based).
constexpr std::size_t kSystemMacPosition = 0;
constexpr std::size_t kWebPosition = 1;
constexpr std::size_t kSystemWinPosition = 2;
constexpr std::size_t kGreyPosition = 3;
constexpr std::size_t kBlackWhitePosition = 4;

}  // namespace

// Any number but the four named cases, palette_number::kGrey among them, gives the grey ramp.
std::vector<uint32_t> builtinPaletteWords(int32_t number) {
    switch (number) {
        case palette_number::kSystemMac:
            return systemMacWords();
        case palette_number::kWeb:
            return webWords();
        case palette_number::kSystemWin:
            return systemWinWords();
        case palette_number::kBlackWhite:
            return {rgb(0, 0, 0), rgb(0xFF, 0xFF, 0xFF)};
        default:
            return greyWords();
    }
}

// This order must match the k…Position constants. The positions also hold only while the five
// lists differ, since an identical list would be found and not appended again.
PaletteTable::PaletteTable() {
    for (int32_t number :
         {palette_number::kSystemMac, palette_number::kWeb, palette_number::kSystemWin,
          palette_number::kGrey, palette_number::kBlackWhite}) {
        const std::vector<uint32_t> words = builtinPaletteWords(number);
        internPalette(words.data(), static_cast<uint32_t>(words.size()));
    }
}

PaletteTable::~PaletteTable() {
    for (Palette* palette : palettes_)
        delete palette;
}

// A linear scan that checks the count before the words. With count 0 the compared range is empty,
// so the first palette without entries matches.
Palette* PaletteTable::findPalette(const uint32_t* entries, uint32_t count) const {
    for (Palette* palette : palettes_) {
        if (palette->entryCount() == count &&
            std::equal(entries, entries + count, palette->entries())) {
            return palette;
        }
    }
    return nullptr;
}

Palette* PaletteTable::internPalette(const uint32_t* entries, uint32_t count) {
    // A longer list is cut to its first 256 words before both the search and the copy, so a
    // 300-word list and its first 256 words intern to the same palette.
    count = std::min(count, Palette::kTableSize);
    if (entries == nullptr) count = 0;
    if (Palette* known = findPalette(entries, count)) return known;
    // A palette that could not be made is not recorded: the table never holds null.
    Palette* palette = new (std::nothrow) Palette(entries, count);
    if (palette != nullptr) palettes_.push_back(palette);
    return palette;
}

Palette* PaletteTable::getBuiltinPalette(int32_t number) const {
    switch (number) {
        case palette_number::kSystemMac:
            return palettes_[kSystemMacPosition];
        case palette_number::kWeb:
            return palettes_[kWebPosition];
        case palette_number::kSystemWin:
            return palettes_[kSystemWinPosition];
        case palette_number::kBlackWhite:
            return palettes_[kBlackWhitePosition];
        default:
            return palettes_[kGreyPosition];
    }
}

PaletteTable& paletteTable() {
    // A function-local static is constructed on the first call, and C++11 makes that construction
    // thread-safe.
    static PaletteTable table;
    return table;
}
