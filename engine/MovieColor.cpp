// The stage's colour and image values.
#include "engine/Movie.h"
#include "values/Color.h"
#include "values/Image.h"

Value Movie::colorValue(int32_t rgb) {
    return Color::fromRgbInt(rgb);
}

bool Movie::colorRgb(const Value& color, int32_t& rgb) {
    if (color.ilk() != sym("color")) return false;
    // A palette colour has no channels of its own here: it gives 0.
    rgb = color.as<Color>()->toRgbInt();
    return true;
}

Value Movie::stageImageValue() {
    // Bound to the movie, not to today's stage image: a script's handle
    // follows the stage image the movie holds at each use.
    return Value::adoptObject(new Image(this, Value::retainObject(this)));
}
