#include "imaging/Mattes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "imaging/ImageMethods.h"
#include "imaging/PixelRows.h"
#include "values/Numbers.h"

namespace {

bool matteBit(const uint8_t* row, int32_t x) {
    return packedPixel(row, x, 1) != 0;
}

void setMatteBit(uint8_t* row, int32_t x) {
    setPackedPixel(row, x, 1, 1);
}

bool isMatte(const IntImage* image) {
    return image != nullptr && image->depthCode == depth_code::k1;
}

// A new all-0 matte the size of the image; null when it cannot be made.
IntImage* newClearedMatte(const IntImage* image) {
    // newImage hands out zero-filled pixel memory: every pixel is already 0.
    return newImage(image->width, image->height, depth_code::k1, 0, 0, Value());
}

// Sets the matte's bit of every pixel for which isWhite holds that is
// connected to a white border pixel through white pixels. Answers false
// when no border pixel is white.
template <class IsWhite>
bool fillBackground(IntImage* matte, int32_t width, int32_t height, IsWhite&& isWhite) {
    auto inside = [&](int32_t x, int32_t y) {
        return isWhite(x, y) && !matteBit(matte->rowAddress(y), x);
    };
    auto set = [&](int32_t x, int32_t y) { setMatteBit(matte->rowAddress(y), x); };
    bool anyWhite = false;
    std::vector<FillSegment> stack;
    auto seed = [&](int32_t x, int32_t y) {
        if (!isWhite(x, y)) return;
        anyWhite = true;
        if (!matteBit(matte->rowAddress(y), x)) seedFill(width, height, x, y, inside, set, stack);
    };
    try {
        for (int32_t x = 0; x < width; ++x) {
            seed(x, 0);
            seed(x, height - 1);
        }
        for (int32_t y = 0; y < height; ++y) {
            seed(0, y);
            seed(width - 1, y);
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for the stack: the matte keeps what was filled.
    }
    return anyWhite;
}

}  // namespace

IntImage* createMatteFromAlpha(IntImage* image, int32_t threshold) {
    if (image == nullptr) return nullptr;
    IntImage* matte = newClearedMatte(image);
    if (matte == nullptr) return nullptr;
    if (!matte->hasPixels() || !image->hasPixels()) {
        matte->destroy(kDestroyFree);
        return nullptr;
    }
    const uint32_t limit = static_cast<uint32_t>(threshold);
    fillBackground(matte, image->width, image->height,
                   [&](int32_t x, int32_t y) { return (getRawPixel(image, x, y) >> 24) < limit; });
    return matte;
}

IntImage* createMatte(IntImage* image, int32_t threshold) {
    if (image == nullptr) return nullptr;
    if (image->bitsPerPixel == 32 && image->useAlpha) {
        return createMatteFromAlpha(image, threshold);
    }
    IntImage* matte = newClearedMatte(image);
    if (matte == nullptr || !matte->hasPixels() || !image->hasPixels()) return matte;
    // 2-bit pixels cannot be read: the matte stays clear.
    if (image->depthCode == depth_code::k2) return matte;
    const uint32_t white = whiteValue(image);
    const bool anyWhite = fillBackground(
        matte, image->width, image->height,
        [&](int32_t x, int32_t y) { return (getRawPixel(image, x, y) & 0xFFFFFFu) == white; });
    if (!anyWhite) image->noWhiteBorder = 1;
    return matte;
}

IntImage* createMask(IntImage* image) {
    if (image == nullptr) return nullptr;
    if (image->depthCode != depth_code::k1 && image->depthCode != depth_code::k8) return nullptr;
    return duplicateImage(image);
}

namespace {

// The matte's whole rect drawn over `over`, cut down to `part`, held to the
// matte's own pixels.
PixelRect matteArea(const IntImage* matte, const PixelRect& over, const PixelRect& part) {
    PixelRect area = imageRect(matte);
    mapRect(area, over, part);
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, matte->width);
    area.bottom = std::min(area.bottom, matte->height);
    return area;
}

}  // namespace

bool matteHitsRect(const IntImage* matte, const PixelRect& spriteRect, const PixelRect& testRect) {
    if (!isMatte(matte) || !matte->hasPixels()) return false;
    const PixelRect r = intersection(spriteRect, testRect);
    if (r.isEmpty()) return false;
    const PixelRect m = matteArea(matte, spriteRect, r);
    for (int32_t y = m.top; y < m.bottom; ++y) {
        const uint8_t* row = matte->rowAddress(y);
        for (int32_t x = m.left; x < m.right; ++x) {
            if (!matteBit(row, x)) return true;
        }
    }
    return false;
}

bool mattesIntersect(const IntImage* a, const PixelRect& rectA, const IntImage* b,
                     const PixelRect& rectB) {
    if (!isMatte(a) || !isMatte(b) || !a->hasPixels() || !b->hasPixels()) return false;
    const PixelRect r = intersection(rectA, rectB);
    if (r.isEmpty()) return false;
    const PixelRect mA = matteArea(a, rectA, r);
    const PixelRect mB = matteArea(b, rectB, r);
    if (mA.isEmpty() || mB.isEmpty()) return false;
    const int32_t heightA = mA.height();
    const int32_t heightB = mB.height();
    const int32_t widthA = mA.width();
    const int32_t widthB = mB.width();

    // When the widths differ, the wider row is resampled to the narrower
    // width into a row of its own, whose first pixel is bit 0x80.
    const bool aWider = widthA > widthB;
    const int32_t narrow = std::min(widthA, widthB);
    const int32_t wide = std::max(widthA, widthB);
    const int32_t wideLeft = aWider ? mA.left : mB.left;
    const int64_t step64 = (int64_t{wide} << 16) / narrow;
    const int32_t step = clampToInt32(step64);
    const int32_t start = (wideLeft & 7) << 16;
    std::vector<uint8_t> resampled(static_cast<std::size_t>(narrow + 7) / 8 + 1);

    for (int32_t i = 0; i < heightA; ++i) {
        const int32_t rowB = mB.top + static_cast<int32_t>(int64_t{i} * heightB / heightA);
        const uint8_t* pixelsA = a->rowAddress(mA.top + i);
        const uint8_t* pixelsB = b->rowAddress(rowB);
        if (widthA == widthB) {
            for (int32_t x = 0; x < widthA; ++x) {
                if (!matteBit(pixelsA, mA.left + x) && !matteBit(pixelsB, mB.left + x)) return true;
            }
            continue;
        }
        const uint8_t* wideRow = aWider ? pixelsA : pixelsB;
        const uint8_t* narrowRow = aWider ? pixelsB : pixelsA;
        const int32_t narrowLeft = aWider ? mB.left : mA.left;
        scaleMaskRow1(resampled.data(), wideRow + (wideLeft >> 3), narrow, start, step);
        for (int32_t x = 0; x < narrow; ++x) {
            if (!matteBit(resampled.data(), x) && !matteBit(narrowRow, narrowLeft + x)) return true;
        }
    }
    return false;
}
