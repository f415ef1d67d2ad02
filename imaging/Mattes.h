#pragma once

// Mattes and masks of images, and the hit tests of sprites on mattes. A matte
// is a 1-bit image of the same size as its source: 1 marks the background
// (white pixels connected to the border), 0 the figure, enclosed white areas
// included.

#include <cstdint>

#include "imaging/IntImage.h"
#include "values/Rect.h"

// The matte of an image's white background (of its alpha, for a 32-bit image
// with useAlpha: then "white" is alpha below threshold). A matte without
// pixel memory when the image has none; all 0 when no border pixel is white,
// which also sets the image's noWhiteBorder. Null when it cannot be made.
IntImage* createMatte(IntImage* image, int32_t threshold);
// The matte of the pixels whose alpha byte is below threshold (unsigned),
// connected to the border; null when it cannot be made or has no pixels.
IntImage* createMatteFromAlpha(IntImage* image, int32_t threshold);
// A copy of a 1- or 8-bit image to serve as a mask; null for other depths.
IntImage* createMask(IntImage* image);

// True when the part of testRect inside spriteRect covers a figure pixel (0)
// of the matte, which is drawn stretched over spriteRect.
bool matteHitsRect(const IntImage* matte, const PixelRect& spriteRect, const PixelRect& testRect);
// True when two mattes drawn over their rects have a figure pixel (0) at a
// common position of the part where the rects overlap.
bool mattesIntersect(const IntImage* a, const PixelRect& rectA, const IntImage* b,
                     const PixelRect& rectB);
