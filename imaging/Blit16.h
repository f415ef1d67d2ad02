#pragma once

// The 16-bit driver: copies onto 5-5-5 and 5-6-5 images without working
// rows, the source converted to the destination's layout where it differs.

#include <cstdint>

#include "imaging/FastPaths.h"

enum class Blit16Routine : int32_t {
    kKeyIndexed,  // an 8-bit source but the palette index nearest bgColor, through its 16-bit table
    kMatteIndexed,  // an 8-bit source through a 1-bit mask, through its 16-bit table
    kKeyStored,     // quads: a source of the destination's layout but the key
    kMatteStored,   // quads: a source of the destination's layout through a 1-bit mask
    kKey,           // the converted source but the key
    kCoverage,      // an 8-bit coverage source in the foreground colour
    kAlpha,         // a 32-bit source with alpha
    kMatte,         // the converted source through a 1-bit mask
    kMaskBlend,     // 5-6-5 onto 5-6-5 through an 8-bit mask
    kThreshold,     // 5-6-5 onto 5-6-5 where the 8-bit mask is at most the threshold
    kCopy,          // the converted source
};

// Rows, or the spans of a quad copy.
void blit16(const BlitCall& call);
