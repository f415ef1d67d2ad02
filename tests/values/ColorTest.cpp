/*
 * Exercises the colour value kind, which holds either three channels or a palette index, through
 * its factories, printed form, properties, setters, duplication, assignment, comparison and
 * arithmetic. The helpers build colours through the Color factories and unwrap them. fieldsOf
 * renders the raw fields, so clamping, wrapping and the colour type can be checked with one string
 * comparison. Most checks go through the script-level helpers from the support builders, so they
 * test what scripts see.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/ValueBuilders.h"
#include "values/Color.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/String.h"
#include "values/Value.h"

namespace {

Value rgb(int32_t r, int32_t g, int32_t b) {
    return Color::rgbValue(r, g, b);
}
Value paletteColor(int32_t index) {
    return Color::paletteIndexValue(index);
}
// Dereferences without checking the kind, so callers must pass a colour value; fieldsOf checks the
// ilk first for that reason.
const Color& asColor(const Value& value) {
    return *value.as<Color>();
}

// The channels, index and type of a colour, printed for one comparison.
std::string fieldsOf(const Value& value) {
    if (value.ilk() != sym("color")) return "not a colour: " + printed(value);
    const Color& c = asColor(value);
    // The shape is the type word, the three channels, then the palette index after a slash, for
    // example "rgb 255 0 128 / 0".
    return std::string(c.isPaletteIndex() ? "index " : "rgb ") + std::to_string(c.red) + " " +
           std::to_string(c.green) + " " + std::to_string(c.blue) + " / " +
           std::to_string(c.paletteIndex);
}

// The factories clamp each channel and the palette index to 0..255, so 300 becomes 255 and -5
// becomes 0, and the int32 extremes clamp rather than overflow. A palette colour keeps zero
// channels and an rgb colour a zero index.
TEST(ColorValue, MadeColoursClampTheirChannelsAndIndex) {
    struct Case {
        Value color;
        const char* fields;
        const char* text;
    };
    // fromRgbInt drops the top byte and splits the rest: 0x7F123456 gives 0x12, 0x34 and 0x56,
    // that is 18, 52 and 86.
    const Case cases[] = {
        {rgb(300, -5, 128), "rgb 255 0 128 / 0", "rgb( 255, 0, 128 )"},
        {rgb(0, 255, 256), "rgb 0 255 255 / 0", "rgb( 0, 255, 255 )"},
        {rgb(INT32_MIN, INT32_MAX, 7), "rgb 0 255 7 / 0", "rgb( 0, 255, 7 )"},
        {paletteColor(300), "index 0 0 0 / 255", "paletteIndex( 255 )"},
        {paletteColor(-1), "index 0 0 0 / 0", "paletteIndex( 0 )"},
        {paletteColor(17), "index 0 0 0 / 17", "paletteIndex( 17 )"},
        {Color::fromRgbInt(0x7F123456), "rgb 18 52 86 / 0", "rgb( 18, 52, 86 )"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fieldsOf(c.color), c.fields);
        EXPECT_EQ(printed(c.color), c.text);
    }
}

// toRgbInt packs red, green and blue into one integer, red highest: 0x12, 0x34 and 0x56 give
// 0x123456. A palette colour has zero channels, so it packs to 0.
TEST(ColorValue, RgbIntIsTheChannelsWhateverTheType) {
    EXPECT_EQ(asColor(rgb(0x12, 0x34, 0x56)).toRgbInt(), 0x123456);
    EXPECT_EQ(asColor(rgb(255, 255, 255)).toRgbInt(), 0xFFFFFF);
    EXPECT_EQ(asColor(paletteColor(200)).toRgbInt(), 0);
}

// Channels and index read as integers, colorType as the symbol #rgb or #paletteIndex, and ilk as
// #color; an unknown property such as width reads as void.
TEST(ColorValue, PropertiesAndMethods) {
    const Value color = rgb(1, 2, 3);
    EXPECT_TRUE(valuesEqual(property(color, sym("red")), integer(1)));
    EXPECT_TRUE(valuesEqual(property(color, sym("green")), integer(2)));
    EXPECT_TRUE(valuesEqual(property(color, sym("blue")), integer(3)));
    EXPECT_TRUE(valuesEqual(property(color, sym("paletteIndex")), integer(0)));
    EXPECT_EQ(property(color, sym("colorType")).ilk(), sym("symbol"));
    EXPECT_EQ(printed(property(color, sym("colorType"))), printed(Value::fromSymbol(sym("rgb"))));
    EXPECT_EQ(printed(property(paletteColor(4), sym("colorType"))),
              printed(Value::fromSymbol(sym("paletteIndex"))));
    EXPECT_EQ(printed(property(color, sym("ilk"))), printed(Value::fromSymbol(sym("color"))));
    EXPECT_TRUE(property(color, sym("width")).isVoid());

    // Both methods answer with any number of arguments; nothing else is handled.
    EXPECT_EQ(printed(call(color, sym("ilk"), {integer(1), integer(2)})),
              printed(Value::fromSymbol(sym("color"))));
    // The hexString argument is ignored; each channel becomes two characters after a hash.
    EXPECT_EQ(textOf(call(color, sym("hexString"), {text("x")})).view(), "# 1# 2# 3");
    // callMethod reports these as not handled, so duplicate and getAt are not answered as colour
    // methods.
    EXPECT_FALSE(callMethod(color, sym("duplicate"), {}).handled);
    EXPECT_FALSE(callMethod(color, sym("getAt"), {integer(1)}).handled);
}

// Each channel prints as two upper-case hex digits, with a lone digit padded by a leading space:
// 255 is FF, 0 is " 0" and 128 is 80.
TEST(ColorValue, HexStringPadsWithSpacesInUpperCase) {
    const struct {
        Value color;
        const char* hex;
    } cases[] = {
        {rgb(300, -5, 128), "#FF# 0#80"},
        {rgb(171, 205, 239), "#AB#CD#EF"},
        {paletteColor(9), "# 0# 0# 0"},
    };
    for (const auto& c : cases) {
        const Value hex = call(c.color, sym("hexString"));
        ASSERT_EQ(hex.ilk(), sym("string"));
        EXPECT_EQ(textOf(hex).view(), c.hex);
    }
}

// Each step builds on the one before. Channels keep only the low eight bits of the integer read,
// so 300 becomes 44 and -1 becomes 255. A real is rounded (7.6 to 8) and numeric text is read.
// Non-numeric text and symbols leave the field unchanged. Setting paletteIndex turns the colour
// into a palette colour with zero channels and stores 300 unclamped. Setting a channel turns it
// back to rgb and keeps that index.
TEST(ColorValue, SettingPropertiesStoresUnclampedIntegersOnly) {
    Value color = rgb(10, 20, 30);
    const struct {
        int32_t prop;
        Value value;
        const char* fields;
    } steps[] = {
        {sym("red"), integer(300), "rgb 44 20 30 / 0"},
        {sym("green"), integer(-1), "rgb 44 255 30 / 0"},
        {sym("blue"), real(7.6), "rgb 44 255 8 / 0"},
        {sym("blue"), text("12"), "rgb 44 255 12 / 0"},
        {sym("red"), text("x"), "rgb 44 255 12 / 0"},
        {sym("red"), Value::fromSymbol(sym("rgb")), "rgb 44 255 12 / 0"},
        {sym("red"), Value(), "rgb 0 255 12 / 0"},  // void reads as the integer 0
        {sym("colorType"), Value::fromSymbol(sym("paletteIndex")), "rgb 0 255 12 / 0"},
        {sym("paletteIndex"), integer(300), "index 0 0 0 / 300"},
        {sym("paletteIndex"), text("abc"), "index 0 0 0 / 300"},
        {sym("red"), integer(12), "rgb 12 0 0 / 300"},
    };
    for (const auto& step : steps) {
        // setProp answers true for each known property, even when the value leaves the colour
        // unchanged, as in the colorType step.
        EXPECT_TRUE(color->setProp(step.prop, step.value));
        EXPECT_EQ(fieldsOf(color), step.fields) << printed(step.value);
    }
    EXPECT_FALSE(color->setProp(sym("width"), integer(1)));
    EXPECT_FALSE(color->setProp(sym("ilk"), integer(1)));
}

TEST(ColorValue, APaletteColourTurnedRgbByAChannelIsBlackPlusThatChannel) {
    Value color = paletteColor(40);
    EXPECT_TRUE(color->setProp(sym("red"), integer(12)));
    EXPECT_EQ(printed(color), "rgb( 12, 0, 0 )");
    EXPECT_EQ(color->compare(rgb(12, 0, 0), false), kCompareEqual);
}

// The copy comes back clamped, the index 300 set above becoming 255. It is a separate object, so
// changing its red leaves the original at 9.
TEST(ColorValue, DuplicateIsANewColourMadeAnew) {
    Value indexed = paletteColor(4);
    indexed->setProp(sym("paletteIndex"), integer(300));
    const Value copy = Value::adoptObject(indexed->duplicate());
    EXPECT_FALSE(copy.sameObject(indexed));
    EXPECT_EQ(fieldsOf(copy), "index 0 0 0 / 255");

    const Value original = rgb(9, 8, 7);
    const Value rgbCopy = Value::adoptObject(original->duplicate());
    EXPECT_FALSE(rgbCopy.sameObject(original));
    EXPECT_EQ(fieldsOf(rgbCopy), "rgb 9 8 7 / 0");
    rgbCopy->setProp(sym("red"), integer(1));
    EXPECT_EQ(asColor(original).red, 9);
}

// Unlike duplicate, assign keeps the raw fields, so the unclamped index -20 survives, and
// assigning an rgb source resets the index to 0.
TEST(ColorValue, AssignCopiesEveryField) {
    Color local;
    Value indexed = paletteColor(3);
    indexed->setProp(sym("paletteIndex"), integer(-20));
    local.assign(asColor(indexed));
    EXPECT_TRUE(local.isPaletteIndex());
    EXPECT_EQ(local.paletteIndex, -20);
    local.assign(asColor(rgb(1, 2, 3)));
    EXPECT_TRUE(local.isRgb());
    EXPECT_EQ(local.toRgbInt(), 0x010203);
    EXPECT_EQ(local.paletteIndex, 0);
}

// Rgb colours order by red, then green, then blue, each compared unsigned: (2, 0, 0) beats (1,
// 255, 255). Palette colours are only equal or not comparable. A colour against the other colour
// type or another kind is not comparable. Each case is checked with the flag both false and true.
TEST(ColorValue, Comparison) {
    const Value same = rgb(5, 5, 5);
    const struct {
        Value left;
        Value right;
        int32_t code;
    } cases[] = {
        {rgb(1, 2, 3), rgb(1, 2, 4), kCompareLess},
        {rgb(1, 2, 4), rgb(1, 2, 3), kCompareGreater},
        {rgb(2, 0, 0), rgb(1, 255, 255), kCompareGreater},
        {rgb(1, 3, 0), rgb(1, 2, 255), kCompareGreater},
        {rgb(200, 0, 0), rgb(10, 0, 0), kCompareGreater},  // channels are unsigned
        {rgb(7, 8, 9), rgb(7, 8, 9), kCompareEqual},
        {paletteColor(4), paletteColor(4), kCompareEqual},
        {paletteColor(4), paletteColor(5), kNotComparable},
        {paletteColor(5), paletteColor(4), kNotComparable},
        {rgb(0, 0, 0), paletteColor(0), kNotComparable},
        {paletteColor(0), rgb(0, 0, 0), kNotComparable},
        {rgb(0, 0, 0), integer(0), kNotComparable},
        {rgb(1, 2, 3), text("rgb( 1, 2, 3 )"), kNotComparable},
        {rgb(1, 2, 3), Value(), kNotComparable},
        {same, same, kCompareEqual},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.left->compare(c.right, false), c.code)
            << printed(c.left) << " with " << printed(c.right);
        EXPECT_EQ(c.left->compare(c.right, true), c.code);
    }
    EXPECT_TRUE(valuesEqual(rgb(1, 2, 3), rgb(1, 2, 3)));
    EXPECT_TRUE(isLess(rgb(1, 2, 3), rgb(1, 2, 4)));
}

// Each operation works channel by channel on two rgb colours and clamps to 0..255: 200 + 100 gives
// 255, 10 - 20 gives 0 and 20 * 20 gives 255. Dividing or taking mod by a zero channel gives 0, as
// 7 / 0 and 7 mod 0 show.
TEST(ColorValue, ArithmeticCombinesChannelsAndClamps) {
    const struct {
        Value left;
        int32_t op;
        Value right;
        const char* answer;
    } cases[] = {
        {rgb(200, 100, 50), sym("add"), rgb(100, 100, 100), "rgb( 255, 200, 150 )"},
        {rgb(10, 20, 30), sym("subtract"), rgb(20, 20, 20), "rgb( 0, 0, 10 )"},
        {rgb(10, 20, 30), sym("multiply"), rgb(2, 20, 0), "rgb( 20, 255, 0 )"},
        {rgb(100, 7, 30), sym("divide"), rgb(3, 0, 30), "rgb( 33, 0, 1 )"},
        {rgb(100, 7, 30), sym("mod"), rgb(3, 0, 7), "rgb( 1, 0, 2 )"},
    };
    for (const auto& c : cases) {
        const Value answer = combined(c.left, c.op, c.right);
        ASSERT_EQ(answer.ilk(), sym("color")) << c.answer;
        EXPECT_EQ(printed(answer), c.answer);
        EXPECT_TRUE(asColor(answer).isRgb());
        EXPECT_FALSE(answer.sameObject(c.left));
    }
    // The operands are not changed.
    const Value left = rgb(1, 2, 3);
    const Value sum = combined(left, sym("add"), rgb(1, 1, 1));
    EXPECT_EQ(printed(left), "rgb( 1, 2, 3 )");
    EXPECT_EQ(printed(sum), "rgb( 2, 3, 4 )");
}

TEST(ColorValue, ArithmeticWithOtherKinds) {
    const Value color = rgb(10, 20, 30);
    // Text that is not a number leaves the colour itself, counted once more.
    const int32_t before = color->refCount();
    const Value same = combined(color, sym("add"), text("abc"));
    EXPECT_TRUE(same.sameObject(color));
    // The extra reference is the one held by same.
    EXPECT_EQ(color->refCount(), before + 1);

    // Only rgb with rgb combines: numbers, numeric text, void, points and palette colours on
    // either side answer void.
    const Value voidAnswers[] = {
        combined(color, sym("add"), text("5")),
        combined(color, sym("multiply"), integer(2)),
        combined(color, sym("add"), real(1.5)),
        combined(color, sym("add"), Value()),
        combined(color, sym("add"), paletteColor(3)),
        combined(paletteColor(3), sym("add"), rgb(1, 1, 1)),
        combined(paletteColor(3), sym("add"), paletteColor(3)),
        combined(color, sym("add"), point(1, 2)),
    };
    for (const Value& answer : voidAnswers)
        EXPECT_TRUE(answer.isVoid()) << printed(answer);
}

// arithmetic writes its answer into the first handle, which may also be an operand. color + color
// gives 20, 40, 60; then color - other is stored into other, giving 19, 39, 59.
TEST(ColorValue, ArithmeticMayStoreIntoItsOwnOperand) {
    Value color = rgb(10, 20, 30);
    color->arithmetic(color, sym("add"), color);
    EXPECT_EQ(printed(color), "rgb( 20, 40, 60 )");
    Value other = rgb(1, 1, 1);
    color->arithmetic(other, sym("subtract"), other);
    EXPECT_EQ(printed(other), "rgb( 19, 39, 59 )");
}

// A colour is neither an integer nor a number, and it converts to zero either way.
TEST(ColorValue, NumberTestsAreTheRoots) {
    const Value color = rgb(1, 2, 3);
    EXPECT_FALSE(color->isInteger());
    EXPECT_FALSE(color->isNumber());
    EXPECT_EQ(color->toInteger(), 0);
    EXPECT_EQ(color->toFloat(), 0.0);
}

}  // namespace
