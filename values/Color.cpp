/*
 * Implements the colour value, which is either an rgb colour with three 0 to 255 channels or a
 * palette colour holding only an index, with colorType telling which. New colours come from
 * rgbValue and paletteIndexValue, whose init methods clamp every input and zero the fields the
 * other kind uses. setProp instead edits a colour in place, masking channels and storing the index
 * as given, and duplicate rebuilds through the init methods. Comparison orders rgb colours channel
 * by channel, and arithmetic combines two rgb colours channel by channel with integer rules.
 */
#include "values/Color.h"

#include <algorithm>

#include "values/Numbers.h"
#include "values/String.h"

namespace {

// Clamps rather than wraps: -5 becomes 0 and 300 becomes 255.
uint8_t clampChannel(int32_t value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// A channel combined with the other colour's as two integers combine (so a
// division by 0 answers 0 and wraps are those of integers).
int32_t combineChannels(uint8_t mine, int32_t op, uint8_t theirs) {
    // The raw integer result is returned unclamped; rgbValue clamps it afterwards, so 200 + 100
    // gives 255 and 10 - 20 gives 0.
    IntegerObject own(mine);
    Value answer;
    own.arithmetic(answer, op, Value::fromInteger(theirs));
    return answer->toInteger();
}

}  // namespace

Value Color::rgbValue(int32_t r, int32_t g, int32_t b) {
    auto* color = new Color;
    color->initRgb(r, g, b);
    return Value::adoptObject(color);
}

Value Color::paletteIndexValue(int32_t index) {
    auto* color = new Color;
    color->initPaletteIndex(index);
    return Value::adoptObject(color);
}

Value Color::fromRgbInt(int32_t rgb) {
    // Reads red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, ignoring the top
    // byte: 0xFF8000 gives rgb( 255, 128, 0 ).
    const auto bits = static_cast<uint32_t>(rgb);
    return rgbValue(static_cast<int32_t>((bits >> 16) & 0xFF),
                    static_cast<int32_t>((bits >> 8) & 0xFF), static_cast<int32_t>(bits & 0xFF));
}

void Color::initRgb(int32_t r, int32_t g, int32_t b) {
    red = clampChannel(r);
    green = clampChannel(g);
    blue = clampChannel(b);
    paletteIndex = 0;
    colorType = sym("rgb");
}

void Color::initPaletteIndex(int32_t index) {
    red = green = blue = 0;
    paletteIndex = std::clamp(index, 0, 255);
    colorType = sym("paletteIndex");
}

void Color::assign(const Color& other) {
    red = other.red;
    green = other.green;
    blue = other.blue;
    paletteIndex = other.paletteIndex;
    colorType = other.colorType;
}

String Color::toString() {
    String text;
    if (isPaletteIndex()) {
        text.format("paletteIndex( %d )", paletteIndex);
    } else {
        text.format("rgb( %d, %d, %d )", red, green, blue);
    }
    return text;
}

ValueObject* Color::duplicate() {
    // Made anew, so an index that setProp stored unclamped is clamped again.
    auto* copy = new Color;
    if (isPaletteIndex()) {
        copy->initPaletteIndex(paletteIndex);
    } else {
        copy->initRgb(red, green, blue);
    }
    return copy;
}

int32_t Color::compare(const Value& other, bool) {
    // The same object is equal to itself before any type check.
    if (other.object() == this) return kCompareEqual;
    if (other.ilk() != sym("color")) return kNotComparable;
    const Color& that = *other.as<Color>();
    // Red decides first, then green, then blue: rgb( 1, 255, 255 ) is less than rgb( 2, 0, 0 ).
    if (isRgb() && that.isRgb()) {
        const uint8_t mine[] = {red, green, blue};
        const uint8_t theirs[] = {that.red, that.green, that.blue};
        for (int i = 0; i < 3; ++i) {
            if (mine[i] != theirs[i]) return mine[i] > theirs[i] ? kCompareGreater : kCompareLess;
        }
        return kCompareEqual;
    }
    // Palette colours are equal or not; they have no order.
    if (isPaletteIndex() && that.isPaletteIndex() && paletteIndex == that.paletteIndex) {
        return kCompareEqual;
    }
    // Also reached for an rgb colour against a palette colour, and for two palette colours with
    // different indices.
    return kNotComparable;
}

// result ends void unless the other value is non-numeric text or both colours are rgb; a number or
// a palette colour on either side gives void.
Value& Color::arithmetic(Value& result, int32_t op, const Value& other) {
    Value answer;
    if (other.ilk() == sym("string")) {
        // Text that reads as a number makes no colour; other text leaves it.
        if (!other->isInteger()) answer = Value::retainObject(this);
    } else if (other.ilk() == sym("color") && isRgb() && other.as<Color>()->isRgb()) {
        const Color& that = *other.as<Color>();
        answer =
            rgbValue(combineChannels(red, op, that.red), combineChannels(green, op, that.green),
                     combineChannels(blue, op, that.blue));
    }
    // result is always replaced, so a void answer clears whatever it held.
    result = std::move(answer);
    return result;
}

bool Color::callMethod(int32_t symbol, Value& result, Args, bool) {
    switch (symbol) {
        case sym("ilk"):
            result = Value::fromSymbol(sym("color"));
            return true;
        case sym("hexString"): {
            String text;
            text.format("#%2X#%2X#%2X", red, green, blue);
            result = Value::fromString(text);
            return true;
        }
        default:
            return false;
    }
}

Value& Color::getProp(Value& result, int32_t id) {
    switch (id) {
        case sym("paletteIndex"):
            result = Value::fromInteger(paletteIndex);
            break;
        case sym("red"):
            result = Value::fromInteger(red);
            break;
        case sym("green"):
            result = Value::fromInteger(green);
            break;
        case sym("blue"):
            result = Value::fromInteger(blue);
            break;
        case sym("colorType"):
            result = Value::fromSymbol(colorType);
            break;
        default:
            // ilk answers #color; anything else void.
            return ValueObject::getProp(result, id);
    }
    return result;
}

// Returns true for each colour property, even when a non-integer value is ignored; colorType
// accepts any value and changes nothing, and only unknown ids return false.
bool Color::setProp(int32_t id, const Value& value) {
    uint8_t* channel = nullptr;
    switch (id) {
        case sym("paletteIndex"):
            if (value->isInteger()) {
                colorType = sym("paletteIndex");
                // Stored as given, so getProp and toString can show an index outside 0 to 255.
                paletteIndex = value->toInteger();
                red = green = blue = 0;
            }
            return true;
        case sym("red"):
            channel = &red;
            break;
        case sym("green"):
            channel = &green;
            break;
        case sym("blue"):
            channel = &blue;
            break;
        case sym("colorType"):
            return true;
        default:
            return false;
    }
    if (value->isInteger()) {
        // A palette colour's channels are 0, so it becomes black plus this one.
        colorType = sym("rgb");
        // The low 8 bits, not clamped: 300 stores 44, -1 stores 255.
        *channel = static_cast<uint8_t>(static_cast<uint32_t>(value->toInteger()) & 0xFF);
    }
    return true;
}
