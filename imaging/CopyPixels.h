#pragma once

#include <cstdint>

#include "imaging/BlitParams.h"
#include "values/Point.h"
#include "values/Rect.h"

class IntImage;
struct Quad;

// Which drivers may do a copy. Everything but tests and benchmarks takes the
// fastest; kGenericOnly sends every copy through the 32-bit driver, which the
// fast paths must match.
enum class BlitRoute : uint8_t { kFastest, kGenericOnly };

// The one compositing entry: draws srcRect of src into destRect of dest (or,
// with a quad, into the quad's four corners), through an ink at a blend
// level with foreground and background colours, optionally through a 1- or
// 8-bit mask whose top-left lies at maskOffset in source coordinates (null:
// the origin). Clips to dest's clipRect, which it never changes. Reports
// nothing: whatever it cannot do leaves the destination unchanged.
void copyPixels(IntImage* dest, IntImage* src, const PixelRect& destRect, const PixelRect& srcRect,
                int32_t ink, int32_t blendLevel, int32_t foreColor, int32_t bgColor,
                const Point* maskOffset, IntImage* mask, const Quad* quad,
                BlitRoute route = BlitRoute::kFastest);

// The setup of copyPixels alone: resolves the ink, clips and maps the rects,
// prepares the stepping and fills params; mask is replaced by the mask that
// stays in use (or null). Answers false when nothing is to be drawn.
bool setupCopyPixels(BlitParams& params, IntImage*& mask, IntImage* dest, IntImage* src,
                     const PixelRect& destRect, const PixelRect& srcRect, int32_t ink,
                     int32_t blendLevel, int32_t foreColor, int32_t bgColor,
                     const Point* maskOffset, const Quad* quad);

// Runs a filled BlitParams through the first fast path that matches it
// (imaging/FastPaths.h) or the general driver.
void dispatchBlit(IntImage* dest, IntImage* src, IntImage* mask, const BlitParams& params,
                  BlitRoute route);

// Runs the first fast path that matches the copy; answers false, having
// drawn nothing, when none does.
bool blitFast(IntImage* dest, IntImage* src, IntImage* mask, const BlitParams& params);

// The general driver, which takes every copy.
void blitGeneric(IntImage* dest, IntImage* src, IntImage* mask, const BlitParams& params);
