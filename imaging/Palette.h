#pragma once

#include <cstdint>
#include <memory>

#include "values/BuiltinSymbols.h"

class Color;
class Value;

// The colour table of indexed pixels: 0xFFRRGGBB words in stored order
// (stored pixel value v is entry v; script index p names entry count - 1 - p).
// A palette never changes after it is made; its lookup tables are built on
// first demand and live as long as it does.
class Palette {
  public:
    // Lookup arrays always have room for every 8-bit pixel value, so that a
    // pixel of a short palette never reads past them; the slots past the
    // real entries hold opaque black (0 in the 16-bit tables).
    static constexpr uint32_t kTableSize = 256;
    static constexpr uint32_t kInverseTableSize = 32768;
    static constexpr uint32_t kPaddingWord = 0xFF000000u;

    // Copies count words (at most 256 are kept).
    Palette(const uint32_t* entries, uint32_t count);
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;

    // The words, kTableSize of them.
    const uint32_t* entries() const { return entries_.get(); }
    uint32_t entryCount() const { return entryCount_; }
    // Stored entry i as 0xFFRRGGBB; 0 past the real entries.
    uint32_t entry(uint32_t i) const { return i < entryCount_ ? entries_[i] : 0; }

    // kTableSize 16-bit pixels, one per entry.
    const uint16_t* get555Table();
    const uint16_t* get565Table();
    // kInverseTableSize stored indices, by the 5-5-5 form of a colour.
    const uint8_t* getInverseTable();

  private:
    std::unique_ptr<uint32_t[]> entries_;
    uint32_t entryCount_;
    std::unique_ptr<uint8_t[]> inverseTable_;
    std::unique_ptr<uint16_t[]> table565_;
    std::unique_ptr<uint16_t[]> table555_;
};

// Stored index of the entry nearest to the colour by the weighted distance
// 30/59/11; ties keep the lower index. 0 for a palette without entries.
int32_t nearestIndex(const Palette& palette, int32_t red, int32_t green, int32_t blue);
int32_t nearestIndexRgb(const Palette& palette, uint32_t rgb);

// The fields of a script colour (a Color value) that the conversions read
// and make: colorType is the symbol rgb or paletteIndex.
struct ColorFields {
    int32_t colorType = sym("rgb");
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    int32_t paletteIndex = 0;

    static ColorFields rgb(uint8_t r, uint8_t g, uint8_t b) { return {sym("rgb"), r, g, b, 0}; }
    static ColorFields index(int32_t p) { return {sym("paletteIndex"), 0, 0, 0, p}; }
    bool isPaletteIndex() const { return colorType == sym("paletteIndex"); }
    // 0xRRGGBB of the channels, whatever the type.
    uint32_t toRgbInt() const { return (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue; }
};

// Conversions between script colours and stored pixels of a depth code.
// Palette indices outside the palette give 0 where an entry would be read.
uint32_t colorToPixel(const Palette& palette, const ColorFields& color, int32_t depthCode);
// 0xRRGGBB; a palette colour answers its entry with the entry's 0xFF top byte.
uint32_t colorToRgb(const Palette& palette, const ColorFields& color);
ColorFields pixelToColor(const Palette& palette, uint32_t pixel, int32_t depthCode);

// The same conversions for a Color value.
ColorFields colorFieldsOf(const Color& color);
uint32_t colorToPixel(const Palette& palette, const Color& color, int32_t depthCode);
uint32_t colorToRgb(const Palette& palette, const Color& color);
// A new Color (count 1) of a stored pixel: a palette colour for indexed
// depths, an RGB colour otherwise.
Value pixelToColorValue(const Palette& palette, uint32_t pixel, int32_t depthCode);
