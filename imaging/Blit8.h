#pragma once

// The 8-bit driver: copies between 8-bit images that share one palette,
// never through working rows.

#include <cstdint>

#include "imaging/FastPaths.h"

enum class Blit8Routine : int32_t {
    kMatte,  // through a 1-bit mask
    kKey,    // every source byte but the palette index nearest bgColor
};

void blit8Rows(const BlitCall& call);
