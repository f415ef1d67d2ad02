// The colour values that image methods read and make.
#include <gtest/gtest.h>

#include <cstdint>

#include "imaging/Palette.h"
#include "imaging/PaletteTable.h"
#include "tests/support/ValueBuilders.h"
#include "values/Color.h"
#include "values/Value.h"

namespace {

// The value must hold a Color. The reference stays valid only while the value lives.
const Color& asColor(const Value& value) {
    return *value.as<Color>();
}

TEST(ImageValueColors, AColourConvertsAsItsFieldsDo) {
    Palette* grey = paletteTable().getBuiltinPalette(0);
    Value indexed = Color::paletteIndexValue(5);
    const Value red = Color::rgbValue(255, 0, 0);
    const int32_t depths[] = {1, 2, 4, 8, 16, -16, 24, 32};
    // For every depth, a Color value converts to the same pixel as the bare ColorFields it was
    // built from.
    for (const int32_t depth : depths) {
        EXPECT_EQ(colorToPixel(*grey, asColor(red), depth),
                  colorToPixel(*grey, ColorFields::rgb(255, 0, 0), depth));
        EXPECT_EQ(colorToPixel(*grey, asColor(indexed), depth),
                  colorToPixel(*grey, ColorFields::index(5), depth));
    }
    EXPECT_EQ(colorToPixel(*grey, asColor(red), -16), 0xF800u);
    // Script index 5 of the grey ramp is stored entry 250.
    EXPECT_EQ(colorToPixel(*grey, asColor(indexed), 8), 250u);
    EXPECT_EQ(colorToRgb(*grey, asColor(red)), 0xFF0000u);
    EXPECT_EQ(colorToRgb(*grey, asColor(indexed)), 0xFFFAFAFAu);

    // An index set by a script is not clamped and reads no entry.
    indexed->setProp(sym("paletteIndex"), integer(300));
    // Index 300 reads back as 0 both as RGB and as a 32-bit pixel.
    EXPECT_EQ(colorToRgb(*grey, asColor(indexed)), 0u);
    EXPECT_EQ(colorToPixel(*grey, asColor(indexed), 32), 0u);
}

TEST(ImageValueColors, PixelsBecomeColourValues) {
    Palette* grey = paletteTable().getBuiltinPalette(0);
    const Value direct = pixelToColorValue(*grey, 0xF800, -16);
    ASSERT_EQ(direct.ilk(), sym("color"));
    // The new colour value is held only by the returned Value.
    EXPECT_EQ(direct->refCount(), 1);
    EXPECT_EQ(printed(direct), "rgb( 255, 0, 0 )");
    EXPECT_EQ(printed(pixelToColorValue(*grey, 0x123456, 32)), "rgb( 18, 52, 86 )");

    const Value indexed = pixelToColorValue(*grey, 3, 8);
    ASSERT_EQ(indexed.ilk(), sym("color"));
    // An 8-bit pixel comes back as a palette index, not as RGB.
    EXPECT_TRUE(asColor(indexed).isPaletteIndex());
    // As with 5 and 250 above, the script index and the stored entry add up to 255.
    EXPECT_EQ(printed(indexed), "paletteIndex( 252 )");
    // Back to the same stored pixel.
    EXPECT_EQ(colorToPixel(*grey, asColor(indexed), 8), 3u);
}

}  // namespace
