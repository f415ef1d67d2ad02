/*
 * Holds a palette's colour words and builds, on first request, the tables derived from them: the
 * packed 5-5-5 and 5-6-5 form of each entry, and an inverse table from any 5-5-5 colour to its
 * nearest entry. Each table is cached in the palette once built. The free functions convert
 * between colours and pixels; script palette indices count from the end, so index p is stored
 * position entryCount - 1 - p, and nearestIndex maps direct colours onto indexed depths.
 */
#include "imaging/Palette.h"

#include <algorithm>

#include "imaging/PixelRows.h"
#include "values/Color.h"

// Every slot starts as kPaddingWord and only the first min(count, kTableSize) are overwritten; a
// null entries pointer still takes entryCount_ from count.
Palette::Palette(const uint32_t* entries, uint32_t count)
    : entries_(std::make_unique<uint32_t[]>(kTableSize)), entryCount_(std::min(count, kTableSize)) {
    std::fill_n(entries_.get(), kTableSize, kPaddingWord);
    if (entries != nullptr) std::copy_n(entries, entryCount_, entries_.get());
}

// The table is built on the first call and kept, and the palette owns the returned memory.
const uint16_t* Palette::get555Table() {
    if (!table555_) {
        auto table = std::make_unique<uint16_t[]>(kTableSize);  // zero past the entries
        for (uint32_t i = 0; i < entryCount_; ++i)
            table[i] = packPixel555(entries_[i]);
        table555_ = std::move(table);
    }
    return table555_.get();
}

const uint16_t* Palette::get565Table() {
    if (!table565_) {
        auto table = std::make_unique<uint16_t[]>(kTableSize);
        for (uint32_t i = 0; i < entryCount_; ++i)
            table[i] = packPixel565(entries_[i]);
        table565_ = std::move(table);
    }
    return table565_.get();
}

namespace {

// The search of nearestIndex over the first count words. The green term is
// the heaviest, so an entry whose green alone is too far is skipped early.
int32_t searchNearest(const uint32_t* entries, uint32_t count, int32_t r, int32_t g, int32_t b) {
    // Distances weight squared differences by 30, 59 and 11; the largest, all three at 255, is
    // about 292 million, inside int32.
    int32_t best = 0x7FFFFFFF;
    int32_t answer = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t e = entries[i];
        const int32_t dG = 59 * (g - static_cast<int32_t>((e >> 8) & 0xFF));
        // The full distance is at least dG squared, so an entry whose green term alone reaches
        // best cannot win.
        if (dG * dG >= best) continue;
        const int32_t dR = 30 * (r - static_cast<int32_t>((e >> 16) & 0xFF));
        const int32_t dB = 11 * (b - static_cast<int32_t>(e & 0xFF));
        const int32_t d = dR * dR + dG * dG + dB * dB;
        // Strict less keeps the earliest of equally near entries, and an exact match ends the
        // search; with count 0 the answer is 0.
        if (d < best) {
            best = d;
            answer = static_cast<int32_t>(i);
            if (d == 0) break;
        }
    }
    return answer;
}

}  // namespace

const uint8_t* Palette::getInverseTable() {
    if (!inverseTable_) {
        auto table = std::make_unique<uint8_t[]>(kInverseTableSize);
        for (uint32_t c = 0; c < kInverseTableSize; ++c) {
            // Each cell's colour is the middle of its 5-bit range: field 31 gives 31 x 8 + 3 =
            // 251, field 0 gives 3.
            const int32_t r = static_cast<int32_t>((c >> 10) & 31) * 8 + 3;
            const int32_t g = static_cast<int32_t>((c >> 5) & 31) * 8 + 3;
            const int32_t b = static_cast<int32_t>(c & 31) * 8 + 3;
            table[c] = static_cast<uint8_t>(searchNearest(entries_.get(), entryCount_, r, g, b));
        }
        // Each entry owns its own cell; of entries sharing a cell the last stays.
        for (uint32_t i = 0; i < entryCount_; ++i)
            table[packPixel555(entries_[i])] = static_cast<uint8_t>(i);
        inverseTable_ = std::move(table);
    }
    return inverseTable_.get();
}

// The answer is a stored position in entries, not the reversed script index.
int32_t nearestIndex(const Palette& palette, int32_t red, int32_t green, int32_t blue) {
    // Channels are bytes; the clamp keeps the squares inside 32 bits for any caller.
    return searchNearest(palette.entries(), palette.entryCount(), std::clamp(red, 0, 255),
                         std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

int32_t nearestIndexRgb(const Palette& palette, uint32_t rgb) {
    return nearestIndex(palette, static_cast<int32_t>((rgb >> 16) & 0xFF),
                        static_cast<int32_t>((rgb >> 8) & 0xFF), static_cast<int32_t>(rgb & 0xFF));
}

namespace {

bool indexedDepth(int32_t depthCode) {
    return depthCode == 1 || depthCode == 2 || depthCode == 4 || depthCode == 8;
}

// Stored position of script index p, computed without overflow.
uint32_t storedPosition(const Palette& palette, int32_t p) {
    // Unsigned arithmetic: count 256 and p 0 give 255; a negative p or p >= count wraps to a value
    // >= count, which callers test.
    return palette.entryCount() - 1u - static_cast<uint32_t>(p);
}

// The pixel of a 0xRRGGBB colour at a direct depth.
uint32_t directPixel(uint32_t rgb, int32_t depthCode) {
    switch (depthCode) {
        case 16:
            return packPixel555(rgb);
        case -16:
            return packPixel565(rgb);
        case 24:
        case 32:
            // 24- and 32-bit pixels get an opaque alpha byte; any other depth answers 0.
            return 0xFF000000u | rgb;
        default:
            return 0;
    }
}

}  // namespace

uint32_t colorToPixel(const Palette& palette, const ColorFields& color, int32_t depthCode) {
    if (!color.isPaletteIndex()) {
        // A direct colour at an indexed depth becomes its nearest entry.
        if (indexedDepth(depthCode)) {
            return static_cast<uint32_t>(nearestIndex(palette, color.red, color.green, color.blue));
        }
        return directPixel(color.toRgbInt(), depthCode);
    }
    const uint32_t position = storedPosition(palette, color.paletteIndex);
    // At indexed depths the position is answered unchecked, so an out-of-range index gives a large
    // value, not 0.
    if (indexedDepth(depthCode)) return position;
    if (color.paletteIndex < 0 || position >= palette.entryCount()) return 0;
    // Only the entry's colour bits are used; directPixel supplies the alpha.
    return directPixel(palette.entry(position) & 0xFFFFFF, depthCode);
}

uint32_t colorToRgb(const Palette& palette, const ColorFields& color) {
    if (!color.isPaletteIndex()) return color.toRgbInt();
    const uint32_t position = storedPosition(palette, color.paletteIndex);
    if (color.paletteIndex < 0 || position >= palette.entryCount()) return 0;
    // The whole stored word is answered, high byte included, whereas colorToPixel masks it off.
    return palette.entry(position);
}

ColorFields pixelToColor(const Palette& palette, uint32_t v, int32_t depthCode) {
    if (indexedDepth(depthCode)) {
        // The reverse of storedPosition: with 256 entries, pixel 0 becomes index 255.
        return ColorFields::index(static_cast<int32_t>(palette.entryCount() - 1u - v));
    }
    // 16-bit pixels are widened to 0xRRGGBB first; 24- and 32-bit words are used as they are,
    // their top byte dropped.
    if (depthCode == 16) v = unpackPixel555(v);
    if (depthCode == -16) v = unpackPixel565(v);
    return ColorFields::rgb(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v));
}

ColorFields colorFieldsOf(const Color& color) {
    return {color.colorType, color.red, color.green, color.blue, color.paletteIndex};
}

uint32_t colorToPixel(const Palette& palette, const Color& color, int32_t depthCode) {
    return colorToPixel(palette, colorFieldsOf(color), depthCode);
}

uint32_t colorToRgb(const Palette& palette, const Color& color) {
    return colorToRgb(palette, colorFieldsOf(color));
}

Value pixelToColorValue(const Palette& palette, uint32_t pixel, int32_t depthCode) {
    const ColorFields fields = pixelToColor(palette, pixel, depthCode);
    auto* color = new Color;
    color->red = fields.red;
    color->green = fields.green;
    color->blue = fields.blue;
    color->paletteIndex = fields.paletteIndex;
    color->colorType = fields.colorType;
    return Value::adoptObject(color);
}
