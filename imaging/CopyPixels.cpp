#include "imaging/CopyPixels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "imaging/FastPaths.h"
#include "imaging/IntImage.h"
#include "imaging/QuadScan.h"

namespace {

// Rect edges and mask offsets beyond this draw nothing: no sprite or script
// image comes near it, and below it every product of the setup fits 64 bits.
constexpr int32_t kMaxCoordinate = 1 << 24;

bool sane(int32_t v) {
    return v >= -kMaxCoordinate && v <= kMaxCoordinate;
}

bool sane(const Rect& r) {
    return sane(r.left) && sane(r.top) && sane(r.right) && sane(r.bottom);
}

bool fitsInt32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// mapRect in 64 bits: each edge moves by as much as the matching edge of `to`
// differs from `from`, scaled from from's size to the rect's. Answers false
// (and leaves the rect) when from has no width or height or an edge would
// leave the 32-bit range.
bool mapRectChecked(Rect& rect, const Rect& from, const Rect& to) {
    const int64_t fromW = int64_t{from.right} - from.left;
    const int64_t fromH = int64_t{from.bottom} - from.top;
    if (fromW == 0 || fromH == 0) return false;
    const int64_t w = int64_t{rect.right} - rect.left;
    const int64_t h = int64_t{rect.bottom} - rect.top;
    const int64_t left = rect.left + (int64_t{to.left} - from.left) * w / fromW;
    const int64_t top = rect.top + (int64_t{to.top} - from.top) * h / fromH;
    const int64_t right = rect.right + (int64_t{to.right} - from.right) * w / fromW;
    const int64_t bottom = rect.bottom + (int64_t{to.bottom} - from.bottom) * h / fromH;
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom))
        return false;
    rect = Rect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                static_cast<int32_t>(bottom));
    return true;
}

Rect intersected(const Rect& a, const Rect& b) {
    Rect out;
    intersectRect(a, out, b);
    return out;
}

int32_t floorDiv8(int64_t v) {
    return static_cast<int32_t>(v >= 0 ? v / 8 : -((7 - v) / 8));
}

int32_t mod(int32_t v, int32_t m) {
    return ((v % m) + m) % m;
}

// One axis of a scaled copy: destination pixel i samples source column (or
// row) (position + i x step) >> 16.
struct Axis {
    int64_t position;  // 16.16, absolute in the image
    int64_t step;
    int32_t count;  // destination pixels
};

// The first destination pixel to draw and how many, so that every sample
// lies in [lo, hi). A copy whose rounding would reach past the clipped
// source loses those edge pixels instead of reading outside the image.
void keepSamplesWithin(const Axis& axis, int64_t lo, int64_t hi, int32_t& skip, int32_t& count) {
    skip = 0;
    count = axis.count;
    const int64_t loPos = lo << 16;
    const int64_t hiPos = hi << 16;
    if (axis.step <= 0) {
        const int64_t s = axis.position;
        if (s < loPos || s >= hiPos) count = 0;
        return;
    }
    if (axis.position < loPos) {
        skip = static_cast<int32_t>(
            std::min<int64_t>(axis.count, (loPos - axis.position + axis.step - 1) / axis.step));
    }
    // Pixels i with position + i x step < hiPos.
    const int64_t room = hiPos - axis.position;
    const int64_t within = room <= 0 ? 0 : (room + axis.step - 1) / axis.step;
    count =
        static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(axis.count, within) - skip));
}

// The 16.16 position that a start column and its in-byte (or in-pixel)
// fraction address, as the row routines will read it.
int64_t addressedPosition(int64_t wholeColumn, int32_t bitsPerPixel, int64_t fraction) {
    const int64_t byteColumn = floorDiv8(wholeColumn * bitsPerPixel);
    const int64_t firstPixel = byteColumn * 8 / bitsPerPixel;
    return (firstPixel << 16) + fraction;
}

}  // namespace

bool setupCopyPixels(BlitParams& params, IntImage*& mask, IntImage* dest, IntImage* src,
                     Rect destRect, Rect srcRect, int32_t ink, int32_t blendLevel,
                     int32_t foreColor, int32_t bgColor, const Point* maskOffset,
                     const Quad* quad) {
    params = BlitParams();
    // 1. A level outside 0..255 is taken as its nearest end.
    const int32_t level = std::clamp(blendLevel, 0, 255);
    if (src == nullptr || dest == nullptr || level == 0) return false;
    if (!src->hasPixels() || !dest->hasPixels()) return false;
    // A source rect without area (or turned inside out) has nothing to give.
    if (srcRect.isEmpty() || !sane(srcRect) || (quad == nullptr && !sane(destRect))) return false;

    // 2. A mask without a white border is no mask. One of another depth
    // stays until step 9, which turns its ink into a plain copy; it is
    // never read.
    if (mask != nullptr && mask->noWhiteBorder) mask = nullptr;
    const bool maskServes = mask != nullptr && (mask->bitsPerPixel == 1 || mask->bitsPerPixel == 8);
    if (mask == nullptr &&
        (ink == ink::kMatte || ink == ink::kMask || ink == ink::kMaskThreshold)) {
        ink = ink::kCopy;
    }

    // 3.
    if (ink != ink::kBackgroundTransparent && level < 255) ink = ink::kBlend;
    params.ink = ink;
    params.blendLevel = level;
    params.foreColor = foreColor;
    params.bgColor = bgColor;

    // 4. The mask limits the source to the part it covers.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    if (maskOffset != nullptr) {
        offsetX = maskOffset->x;
        offsetY = maskOffset->y;
    }
    const Rect srcWhole = imageRect(src);
    if (maskServes) {
        if (!sane(offsetX) || !sane(offsetY)) return false;
        const Rect m(
            offsetX, offsetY,
            static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{offsetX} + mask->width)),
            static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{offsetY} + mask->height)));
        const Rect t = intersected(srcWhole, m);
        if (rectsDiffer(t, srcRect)) {
            // A quad ignores destRect, so only a copy to a rect needs it mapped.
            if (!mapRectChecked(destRect, srcRect, t) && quad == nullptr) return false;
            srcRect = t;
            // A mask without pixels covers no source: nothing is drawn.
            if (srcRect.isEmpty()) return false;
        }
    }

    // 5 and 6. Clipping.
    Rect r1;
    Rect r2;
    if (quad != nullptr) {
        r2 = intersected(srcRect, srcWhole);
        r1 = intersected(imageRect(dest), dest->clipRect);
        if (r1.isEmpty()) return false;
        params.quadMode = 1;
    } else {
        r1 = intersected(intersected(destRect, imageRect(dest)), dest->clipRect);
        if (r1.isEmpty()) return false;
        Rect s = srcRect;
        if (rectsDiffer(r1, destRect)) {
            if (!mapRectChecked(s, destRect, r1)) return false;
            if (s.left < srcRect.left || s.top < srcRect.top || s.right > srcRect.right ||
                s.bottom > srcRect.bottom) {
                s = intersected(s, srcRect);
            }
        }
        r2 = intersected(s, srcWhole);
        if (rectsDiffer(r2, s)) {
            if (!mapRectChecked(r1, s, r2)) return false;
        }
    }
    if (r2.isEmpty()) return false;

    // 7. Source depth.
    const int32_t srcBits = src->bitsPerPixel;
    switch (srcBits) {
        case 1:
            params.srcFirstBit = 0x80 >> mod(r2.left, 8);
            break;
        case 2:
            return false;
        case 4:
            params.srcFirstBit = 0xF0 >> (4 * mod(r2.left, 2));
            break;
        case 32:
            if (src->useAlpha) params.alphaMode = 8;
            break;
        default:
            break;
    }
    if (srcBits <= 8) {
        if (src->palette == nullptr) return false;
        params.srcColors = src->palette->entries();
    }

    // 8. Destination depth.
    const int32_t dstBits = dest->bitsPerPixel;
    switch (dstBits) {
        case 1:
        case 8:
            if (dest->palette == nullptr) return false;
            params.dstColors = dest->palette->entries();
            break;
        case 2:
        case 4:
            return false;
        default:
            // A coloured copy onto a direct-colour image recolours black and white.
            if (params.ink == ink::kCopy && params.alphaMode == 0 &&
                ((foreColor & 0xFFFFFF) != 0 || (bgColor & 0xFFFFFF) != 0xFFFFFF)) {
                params.ink = ink::kTwoColor;
            }
            break;
    }
    if (params.ink == ink::kTextCoverage && srcBits == 8) params.coverage = 1;

    // 9. Mask kind.
    if (params.alphaMode == 0 && params.coverage == 0 && maskServes) {
        if (mask->bitsPerPixel == 1) {
            params.maskKind = 1;
            params.maskFirstBit = 0x80 >> mod(r2.left - offsetX, 8);
            if (params.ink == ink::kMaskThreshold) params.ink = ink::kMask;
        } else {
            params.maskKind = 8;
        }
    } else {
        mask = nullptr;
        if (params.ink == ink::kMatte || params.ink == ink::kMask ||
            params.ink == ink::kMaskThreshold) {
            params.ink = ink::kCopy;
        }
    }
    // Alpha from a mask reads a mask byte per pixel and writes 32-bit words.
    if (params.ink == ink::kAlphaFromMask && (params.maskKind != 8 || dstBits != 32)) return false;

    if (quad != nullptr) {
        // Quads draw onto byte-addressed destinations only; a 1-bit one
        // would take no pixels from the drivers anyway.
        if (dstBits < 8) return false;
        // Mask positions are 16.16 in 32 bits as the source's are.
        if (mask != nullptr && (mask->width > kQuadSourceLimit || mask->height > kQuadSourceLimit))
            return false;
        if (!startQuadScan(params, *quad, r2, r1)) return false;
        params.quadEdges.maskOffsetX = offsetX;
        params.quadEdges.maskOffsetY = offsetY;
        params.rowPixels = r1.right - r1.left + 10;
        params.srcRow = src->topRow;
        params.dstRow = dest->topRow;
        params.maskRow = mask != nullptr ? mask->topRow : nullptr;
        return true;
    }

    // Scaling.
    const int64_t srcW = int64_t{srcRect.right} - srcRect.left;
    const int64_t srcH = int64_t{srcRect.bottom} - srcRect.top;
    const int64_t destW = int64_t{destRect.right} - destRect.left;
    const int64_t destH = int64_t{destRect.bottom} - destRect.top;
    const int32_t maskBits = mask != nullptr ? mask->bitsPerPixel : 8;

    Axis ax{int64_t{r2.left} << 16, 1 << 16, r1.right - r1.left};
    Axis ay{int64_t{r2.top} << 16, 1 << 16, r1.bottom - r1.top};
    // Mask positions, from the source's own in the common case.
    int64_t maskX = int64_t{r2.left - offsetX} << 16;
    int64_t maskY = int64_t{r2.top - offsetY} << 16;
    if (r1.right - r1.left != r2.right - r2.left) {
        if (destW <= 0) return false;
        params.stretchX = 1;
        const double x0 = srcRect.left + static_cast<double>(int64_t{r1.left} - destRect.left) *
                                             static_cast<double>(srcW) / static_cast<double>(destW);
        const int64_t fixedX0 = static_cast<int64_t>(x0 * 65536.0);
        const int64_t step = srcW * 65536 / destW;
        if (step > INT32_MAX) return false;
        const int64_t fraction =
            fixedX0 & (srcBits == 1 || srcBits == 4 ? (0x80000 / srcBits) - 1 : 0xFFFF);
        ax = Axis{addressedPosition(static_cast<int64_t>(x0), srcBits, fraction), step, ax.count};
        const double mx = std::max(0.0, x0 - offsetX);
        const int64_t maskFraction =
            static_cast<int64_t>(mx * 65536.0) & (maskBits == 1 ? 0x7FFFF : 0xFFFF);
        maskX = addressedPosition(static_cast<int64_t>(mx), maskBits, maskFraction);
    }
    if (r1.bottom - r1.top != r2.bottom - r2.top) {
        if (destH <= 0) return false;
        params.stretchY = 1;
        const double y0 = srcRect.top + static_cast<double>(int64_t{r1.top} - destRect.top) *
                                            static_cast<double>(srcH) / static_cast<double>(destH);
        const int64_t step = srcH * 65536 / destH;
        if (step > INT32_MAX) return false;
        ay = Axis{(static_cast<int64_t>(y0) << 16) + (static_cast<int64_t>(y0 * 65536.0) & 0xFFFF),
                  step, ay.count};
        const double my = std::max(0.0, y0 - offsetY);
        maskY = (static_cast<int64_t>(my) << 16) + (static_cast<int64_t>(my * 65536.0) & 0xFFFF);
    }

    // Scaled copies read only inside the clipped source rect (and the mask).
    int32_t skipX = 0;
    int32_t skipY = 0;
    int32_t countX = ax.count;
    int32_t countY = ay.count;
    keepSamplesWithin(ax, r2.left, r2.right, skipX, countX);
    keepSamplesWithin(ay, r2.top, r2.bottom, skipY, countY);
    if (countX <= 0 || countY <= 0) return false;
    if (skipX != 0 || countX != ax.count) {
        ax.position += int64_t{skipX} * ax.step;
        ax.count = countX;
        r1.left += skipX;
        r1.right = r1.left + countX;
        // The mask keeps its place under the source.
        maskX = ax.position - (int64_t{offsetX} << 16);
    }
    if (skipY != 0 || countY != ay.count) {
        ay.position += int64_t{skipY} * ay.step;
        ay.count = countY;
        r1.top += skipY;
        r1.bottom = r1.top + countY;
        maskY = ay.position - (int64_t{offsetY} << 16);
    }
    if (mask != nullptr) {
        int32_t maskSkip = 0;
        int32_t maskCount = 0;
        keepSamplesWithin(Axis{maskX, ax.step, ax.count}, 0, mask->width, maskSkip, maskCount);
        if (maskSkip != 0 || maskCount != ax.count) return false;
        keepSamplesWithin(Axis{maskY, ay.step, ay.count}, 0, mask->height, maskSkip, maskCount);
        if (maskSkip != 0 || maskCount != ay.count) return false;
    }

    if (params.stretchX) {
        params.stepX = static_cast<int32_t>(ax.step);
        const int64_t firstPixel = ax.position >> 16;
        const int64_t byteStart = int64_t{floorDiv8(firstPixel * srcBits)} * 8 / srcBits;
        params.startX = static_cast<int32_t>(ax.position - (byteStart << 16));
        if (srcBits > 4) params.startX &= 0xFFFF;
        if (mask != nullptr) {
            params.maskStepX = params.stepX;
            const int64_t maskPixel = maskX >> 16;
            const int64_t maskByteStart = int64_t{floorDiv8(maskPixel * maskBits)} * 8 / maskBits;
            params.maskStartX = static_cast<int32_t>(maskX - (maskByteStart << 16));
            if (maskBits > 1) params.maskStartX &= 0xFFFF;
        }
    }
    if (params.stretchY) {
        params.stepY = static_cast<int32_t>(ay.step);
        params.startY = static_cast<int32_t>(ay.position & 0xFFFF);
        if (mask != nullptr) params.maskStartY = static_cast<int32_t>(maskY & 0xFFFF);
    }
    if (dstBits == 1) params.dstFirstBit = 0x80 >> mod(r1.left, 8);

    params.rowPixels = r1.right - r1.left;
    params.rows = r1.bottom - r1.top;
    if (params.rowPixels <= 0 || params.rows <= 0) return false;

    const int64_t srcX = ax.position >> 16;
    const int64_t srcY = ay.position >> 16;
    params.srcRow =
        src->topRow + static_cast<std::ptrdiff_t>(srcY) * src->pitch + floorDiv8(srcX * srcBits);
    params.dstRow = dest->topRow + static_cast<std::ptrdiff_t>(r1.top) * dest->pitch +
                    floorDiv8(int64_t{r1.left} * dstBits);
    if (mask != nullptr) {
        params.maskRow = mask->topRow + static_cast<std::ptrdiff_t>(maskY >> 16) * mask->pitch +
                         floorDiv8((maskX >> 16) * maskBits);
    }
    if (src == dest && !params.stretchX && !params.stretchY) {
        if (r1.top > srcY) {
            params.rowsUpward = 1;
        } else if (r1.top == srcY && r1.left > srcX) {
            params.stageSource = 1;
        }
    }
    return true;
}

bool blitFast(IntImage* dest, IntImage* src, IntImage* mask, const BlitParams& params) {
    const FastPath* path = findFastPath(blitCaseOf(dest, src, params));
    if (path == nullptr) return false;
    path->run(BlitCall{dest, src, mask, params, path->routine});
    return true;
}

void dispatchBlit(IntImage* dest, IntImage* src, IntImage* mask, const BlitParams& params,
                  BlitRoute route) {
    if (route == BlitRoute::kFastest && blitFast(dest, src, mask, params)) return;
    blitGeneric(dest, src, mask, params);
}

void copyPixels(IntImage* dest, IntImage* src, Rect destRect, Rect srcRect, int32_t ink,
                int32_t blendLevel, int32_t foreColor, int32_t bgColor, const Point* maskOffset,
                IntImage* mask, const Quad* quad, BlitRoute route) {
    BlitParams params;
    IntImage* usedMask = mask;
    if (!setupCopyPixels(params, usedMask, dest, src, destRect, srcRect, ink, blendLevel, foreColor,
                         bgColor, maskOffset, quad)) {
        return;
    }
    if (src == dest && (params.quadMode || params.stretchX || params.stretchY)) {
        // No walk order reads every source row of a scaled or turned copy
        // before the copy overwrites it: such a copy onto its own image draws
        // from a copy of the image.
        IntImage* twin = duplicateImage(src);
        if (twin == nullptr) return;
        const Value held = Value::adoptObject(twin);
        usedMask = mask;
        if (!setupCopyPixels(params, usedMask, dest, twin, destRect, srcRect, ink, blendLevel,
                             foreColor, bgColor, maskOffset, quad)) {
            return;
        }
        return dispatchBlit(dest, twin, usedMask, params, route);
    }
    dispatchBlit(dest, src, usedMask, params, route);
}
