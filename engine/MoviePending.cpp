// Temporary: stands in for the media reader, the input code and the colour
// and image values until they land; each group is replaced by its own file.
#include "engine/Movie.h"

// The media reader: every media file passes.
bool Movie::validateMedia() {
    return true;
}

// The input code: no rollover.
void Movie::checkRollover() {}

// Colour and image values: none yet.
Value Movie::colorValue(int32_t) {
    return Value();
}
bool Movie::colorRgb(const Value&, int32_t&) {
    return false;
}
Value Movie::stageImageValue() {
    return Value();
}
