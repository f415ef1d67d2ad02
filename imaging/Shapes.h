#pragma once

#include <cstdint>

#include "values/BuiltinSymbols.h"
#include "values/Rect.h"

class IntImage;

// Shapes drawn into an image's pixels by our own small rasteriser, in place
// of the device's pens and brushes. Rects have exclusive right and bottom
// edges; colours are 0xRRGGBB. A pixel belongs to a round shape when its
// centre lies inside it. Pens are solid and square-tipped: a pen of width w
// on a path pixel p covers p - w / 2 up to p - w / 2 + w (exclusive).
// 32-bit images get opaque pixels (alpha 255).
namespace shape_code {
inline constexpr int32_t kRect = sym("rect");
inline constexpr int32_t kRoundRect = sym("roundRect");
inline constexpr int32_t kOval = sym("oval");
inline constexpr int32_t kLine = sym("line");
}  // namespace shape_code

// Pens wider than this are drawn this wide; a negative width counts as 0.
inline constexpr int32_t kMaxLineSize = 1024;

// The outline of a shape in one colour. lineSize 0 draws nothing. rect,
// roundRect (corners 20 x 20) and oval are drawn inside the rect, inset by
// half the pen so that a thick outline stays within it; line runs from the
// rect's top-left towards its bottom-right, the last point excluded, and
// straight when the rect is no wider (or no taller) than the pen. Bounded
// by the image alone, not by its clipRect. Other shape codes draw nothing.
void drawShape(IntImage* image, const PixelRect& rect, int32_t shape, int32_t lineSize,
               int32_t colour);

// A filled shape, with an outline of lineSize in lineColour when lineSize
// is not 0 (the outline is centred on the rect's edge, not inset). The
// plain rect (lineSize 0) is filled over the rect within the image's
// clipRect, through fillRectFast when it can; the other shapes are bounded
// by the image alone. line and other shape codes draw nothing.
void fillShape(IntImage* image, const PixelRect& rect, int32_t shape, int32_t lineSize,
               int32_t fillColour, int32_t lineColour);

// Fills rect (within clipRect and the image) with a colour on the layouts
// that take it directly: 8-bit (nearest palette index), 5-5-5 and 5-6-5,
// and 1-, 2- and 4-bit only when the box is the whole image. Answers true
// when the rect was handled (filled, or nothing to fill), false when the
// caller must draw it (24- and 32-bit images, part of a 1-, 2- or 4-bit image).
bool fillRectFast(IntImage* image, int32_t colour, const PixelRect& rect);

// Writes one colour into runs of pixels of any layout: the stored form of
// the colour is worked out once (nearest palette index for indexed images).
class SolidPainter {
  public:
    SolidPainter(IntImage* image, int32_t colour);
    // Pixels x0 to x1 - 1 of row y; the caller keeps them inside the image.
    void fillRun(int32_t y, int32_t x0, int32_t x1) const;

  private:
    IntImage* image_;
    uint32_t pixel_;
};
