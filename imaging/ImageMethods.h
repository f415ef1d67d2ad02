#pragma once

// The editing operations behind the image methods scripts call, and the
// scanline seed fill that floodFill and the mattes share. IntImage::callMethod
// itself lives in ImageMethods.cpp.

#include <cstdint>
#include <vector>

#include "imaging/IntImage.h"
#include "values/Rect.h"

// ---- Owner notification ---------------------------------------------------------------------

// Tells the image's owner that rect changed, unless the image is locked or
// the rect is empty: a member gets `modified` set to 1, the movie has the
// rect re-presented (through the imaging context); other owners are not told.
void notifyImageOwner(IntImage* image, const Rect& changed);

// ---- Editing operations ---------------------------------------------------------------------

// The stored value that counts as white at the image's depth code: 1, 15, 255,
// 0x7FFF or 0xFFFF for 1, 4, 8, 16 and -16 bits, 0xFFFFFF for any other code.
uint32_t whiteValue(const IntImage* image);

// The image cropped to the box around its non-white pixels (the whole image
// when every pixel is white); null when the crop cannot be made.
IntImage* trimWhiteSpace(IntImage* image);
// A new 8-bit image of 255 - alpha of each pixel of a 32-bit image; null for
// other depths or when the new image has no pixel memory.
IntImage* extractAlpha(IntImage* image);
// On a 32-bit image, sets the alpha byte of every pixel to the low 8 bits of alpha.
void setAlphaValue(IntImage* image, int32_t alpha);
// On a 32-bit image, alpha := 255 - the stored byte of the 8-bit alphaImage at
// the same position. Only the part both images cover is read and written; an
// alpha image of another depth changes nothing.
void setAlphaFromImage(IntImage* image, const IntImage* alphaImage);
// Replaces the 4-connected region of (x, y)'s value with value; false when
// (x, y) lies outside, the pixel already holds the value as stored, or the
// image is 2-bit (whose pixels cannot be written).
bool floodFill(IntImage* image, int32_t x, int32_t y, uint32_t value);

// ---- Scanline seed fill ---------------------------------------------------------------------

// A run of pixels left..right (inclusive) on row y whose neighbours on row
// y + dy are still to be looked at.
struct FillSegment {
    int32_t y;
    int32_t left;
    int32_t right;
    int32_t dy;
};

// Heckbert's seed fill: calls set(x, y) on every pixel of a width x height
// area that is 4-connected to (x, y) through pixels for which inside(x, y)
// holds. set must make inside false for that pixel, which is what ends the
// fill. The stack grows as the region needs it, so a region is always filled
// whole; every push is paid for by a pixel set, so it never holds more than
// twice the area. (x, y) must lie inside the area and be inside.
template <class Inside, class Set>
void seedFill(int32_t width, int32_t height, int32_t x, int32_t y, Inside&& inside, Set&& set,
              std::vector<FillSegment>& stack) {
    auto push = [&](int32_t row, int32_t left, int32_t right, int32_t dy) {
        const int32_t next = row + dy;  // row is within -1..height, so no overflow
        if (next >= 0 && next < height) stack.push_back({row, left, right, dy});
    };
    stack.clear();
    push(y, x, x, 1);
    push(y + 1, x, x, -1);
    while (!stack.empty()) {
        const FillSegment s = stack.back();
        stack.pop_back();
        const int32_t row = s.y + s.dy;
        int32_t cx = s.left;
        while (cx >= 0 && inside(cx, row)) {
            set(cx, row);
            --cx;
        }
        int32_t left;
        if (cx < s.left) {
            left = cx + 1;
            if (left < s.left) push(row, left, s.left - 1, -s.dy);  // leak on the left
            cx = s.left + 1;
        } else {
            for (++cx; cx <= s.right && !inside(cx, row); ++cx) {
            }
            left = cx;
            if (cx > s.right) continue;
        }
        do {
            while (cx < width && inside(cx, row)) {
                set(cx, row);
                ++cx;
            }
            push(row, left, cx - 1, s.dy);
            if (cx > s.right + 1) push(row, s.right + 1, cx - 1, -s.dy);  // leak on the right
            for (++cx; cx <= s.right && !inside(cx, row); ++cx) {
            }
            left = cx;
        } while (cx <= s.right);
    }
}
