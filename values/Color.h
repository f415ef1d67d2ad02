#pragma once

#include <cstdint>

#include "values/ObjectPool.h"
#include "values/Value.h"

// A script colour: an RGB colour of three 8-bit channels, or an index into a
// palette. The runtime's own colour form is the integer 0xRRGGBB; palette
// colours are resolved against a palette by the imaging code
// (colorToPixel, colorToRgb in imaging/Palette.h).
//
// A Color is a plain value as well as a script object: it may be held by
// value (a local Color that holds a colour argument, see assign). Only one
// made with new (a pool cell) may be handed to a Value.
class Color final : public ValueObject, public PoolAllocated {
  public:
    // rgb(0, 0, 0).
    Color() : ValueObject(sym("color")) {}
    Color(const Color& other) = default;
    // Copies the colour; the count stays this one's.
    Color& operator=(const Color& other) = default;

    // A new RGB colour (count 1) with each channel clamped to 0..255.
    static Value rgbValue(int32_t red, int32_t green, int32_t blue);
    // A new palette colour (count 1) with the index clamped to 0..255.
    static Value paletteIndexValue(int32_t index);
    // A new RGB colour of the bytes of 0xRRGGBB (the top byte is ignored).
    static Value fromRgbInt(int32_t rgb);

    // An RGB colour; each channel clamped to 0..255; paletteIndex 0.
    void initRgb(int32_t r, int32_t g, int32_t b);
    // A palette colour with the index clamped to 0..255; channels 0.
    void initPaletteIndex(int32_t index);
    // (red x 65536) + (green x 256) + blue, whatever the type.
    int32_t toRgbInt() const { return (int32_t{red} << 16) | (int32_t{green} << 8) | blue; }
    // Copies channels, index and type of another colour.
    void assign(const Color& other);
    bool isPaletteIndex() const { return colorType == sym("paletteIndex"); }
    bool isRgb() const { return colorType == sym("rgb"); }

    // The ValueObject operations.
    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;

    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    // Clamped when made; setProp stores it as given.
    int32_t paletteIndex = 0;
    // The symbol rgb or paletteIndex.
    int32_t colorType = sym("rgb");
};
static_assert(fitsPoolCell<Color>);
