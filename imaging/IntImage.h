#pragma once

#include <cstdint>

#include "imaging/Palette.h"
#include "imaging/PixelMemory.h"
#include "values/Rect.h"
#include "values/Value.h"
#include "values/ValueObject.h"

// Depth codes: bits per pixel, except that 16 is 5-5-5 and -16 is 5-6-5.
namespace depth_code {
inline constexpr int32_t k1 = 1;
inline constexpr int32_t k2 = 2;
inline constexpr int32_t k4 = 4;
inline constexpr int32_t k8 = 8;
inline constexpr int32_t k555 = 16;
inline constexpr int32_t k565 = -16;
inline constexpr int32_t k24 = 24;
inline constexpr int32_t k32 = 32;
}  // namespace depth_code

// The one pixel buffer of the player: the stage, member pixels, masks and
// script images. Rows are stored bottom-up, as the device's bitmaps are:
// row 0 (the top row) lies at bits + (height - 1) x rowBytes and each row
// below it one rowBytes earlier, so code walks rows from topRow by the
// negative pitch. Pixel (x, y) is at topRow + y x pitch + x x bitsPerPixel / 8.
class IntImage final : public ValueObject {
  public:
    // The empty image: no pixels, void owner, empty clip. newImage fills the rest.
    IntImage();
    IntImage(const IntImage&) = delete;
    IntImage& operator=(const IntImage&) = delete;

    // The ValueObject operations (the methods scripts call are added elsewhere).
    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    // The image methods scripts call (imaging/ImageMethods.cpp).
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;

    bool hasPixels() const { return topRow != nullptr; }
    // Address of row y (0 at the top).
    uint8_t* rowAddress(int32_t y) const { return topRow + static_cast<std::ptrdiff_t>(y) * pitch; }

    Value owner;  // the member or movie told of script changes; void when none
    int32_t depthCode = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t alphaFlag = 0;
    uint8_t useAlpha = 0;       // 32-bit pixels carry alpha in their top byte
    uint8_t locked = 0;         // changes are not reported to owner
    uint8_t noWhiteBorder = 0;  // copyPixels ignores this image as a mask
    int32_t rowBytes = 0;       // ((bitsPerPixel x width + 31) / 32) x 4
    int32_t paletteNumber = 0;
    Palette* palette = nullptr;  // shared, never owned
    Rect clipRect;               // copyPixels' destination clip; the whole image at first
    PixelMemory bitmap;          // owns the pixel memory
    uint8_t* bits = nullptr;     // the bottom row
    uint8_t* topRow = nullptr;   // row 0; null without pixel memory
    int32_t pitch = 0;           // -rowBytes
};

// A new image (count 1) or null when its pixel memory cannot be had even
// after purging members. Depth 1, 2, 4, 8, 16, -16 and 24 are kept; any other
// depth makes a 32-bit image, with alpha when alphaFlag is not 0. Width or
// height 0 makes a valid image without pixel memory; a negative one answers null.
IntImage* newImage(int32_t width, int32_t height, int32_t depth, int32_t alphaFlag,
                   int32_t paletteNumber, Value owner);

// An image for decoded pixels, which the decoder then writes through
// topRow and pitch: 16 bits means 5-5-5, depths other than 1, 2, 4, 8, 16
// and 24 mean 32. Its palette is the interned form of the given entries.
IntImage* newLoadedImage(int32_t width, int32_t height, int32_t bitsPerPixel,
                         const uint32_t* paletteEntries, uint32_t paletteCount, Value owner);

// The part of the image inside rect as a new image (count 1, void owner), or null.
IntImage* crop(IntImage* image, const Rect& rect);
IntImage* duplicateImage(IntImage* image);

// The stored value of pixel (x, y); 0 outside the image and for 2-bit images.
uint32_t getRawPixel(const IntImage* image, int32_t x, int32_t y);
// Stores a pixel; answers 1 when (x, y) lies inside (2-bit images store nothing).
int32_t setRawPixel(IntImage* image, int32_t x, int32_t y, uint32_t value);
// The script's form: indexed pixels counted from the end of the palette.
uint32_t getPixelIndex(const IntImage* image, int32_t x, int32_t y);

// (0, 0, width, height).
PixelRect imageRect(const IntImage* image);
