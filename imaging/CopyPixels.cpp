#include "imaging/CopyPixels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "imaging/FastPaths.h"
#include "imaging/IntImage.h"
#include "imaging/QuadScan.h"
#include "values/Numbers.h"

namespace {

// Rect edges and mask offsets beyond this draw nothing: no sprite or script
// image comes near it, and below it every product of the setup fits 64 bits.
constexpr int32_t kMaxCoordinate = 1 << 24;

bool sane(int32_t v) {
    return v >= -kMaxCoordinate && v <= kMaxCoordinate;
}

bool sane(const PixelRect& r) {
    return sane(r.left) && sane(r.top) && sane(r.right) && sane(r.bottom);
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

// Where the mask's top-left lies in source coordinates.
struct MaskOffset {
    int32_t x = 0;
    int32_t y = 0;
};

// The ink a copy draws with once its level and mask are settled.
struct SettledInk {
    int32_t ink;
    IntImage* mask;   // null for a mask that is no mask
    bool maskServes;  // a 1- or 8-bit mask
};

SettledInk settleInk(int32_t ink, int32_t level, IntImage* mask) {
    // A mask without a white border is no mask. One of another depth stays
    // until the mask kind is chosen, which turns its ink into a plain copy;
    // it is never read.
    if (mask != nullptr && mask->noWhiteBorder) mask = nullptr;
    const bool maskServes = mask != nullptr && (mask->bitsPerPixel == 1 || mask->bitsPerPixel == 8);
    if (mask == nullptr &&
        (ink == ink::kMatte || ink == ink::kMask || ink == ink::kMaskThreshold)) {
        ink = ink::kCopy;
    }
    // Below full level every ink but the background key blends.
    if (ink != ink::kBackgroundTransparent && level < 255) ink = ink::kBlend;
    return SettledInk{ink, mask, maskServes};
}

// The source and destination rects of a copy, as asked or as mapped.
struct CopyRects {
    PixelRect src;
    PixelRect dest;
};

// The mask limits the source to the part it covers, and the destination
// rect in proportion. Null when nothing is to be drawn.
std::optional<CopyRects> limitToMask(CopyRects rects, const PixelRect& srcWhole,
                                     const IntImage& mask, MaskOffset offset, bool quad) {
    if (!sane(offset.x) || !sane(offset.y)) return std::nullopt;
    const PixelRect m{offset.x, offset.y, clampToInt32(int64_t{offset.x} + mask.width),
                      clampToInt32(int64_t{offset.y} + mask.height)};
    const PixelRect t = intersection(srcWhole, m);
    if (t != rects.src) {
        // A quad ignores destRect, so only a copy to a rect needs it mapped.
        if (!mapRectChecked(rects.dest, rects.src, t) && !quad) return std::nullopt;
        rects.src = t;
        // A mask without pixels covers no source: nothing is drawn.
        if (rects.src.isEmpty()) return std::nullopt;
    }
    return rects;
}

// The areas a copy touches: `dest` inside the destination and its clip,
// `src` inside the source. Null when either is empty.
struct ClippedAreas {
    PixelRect dest;
    PixelRect src;
};

std::optional<ClippedAreas> clipQuadCopy(const CopyRects& rects, const PixelRect& srcWhole,
                                         const IntImage& dest) {
    const ClippedAreas areas{intersection(imageRect(&dest), dest.clipRect),
                             intersection(rects.src, srcWhole)};
    if (areas.dest.isEmpty() || areas.src.isEmpty()) return std::nullopt;
    return areas;
}

std::optional<ClippedAreas> clipRectCopy(const CopyRects& rects, const PixelRect& srcWhole,
                                         const IntImage& dest) {
    ClippedAreas areas;
    areas.dest = intersection(intersection(rects.dest, imageRect(&dest)), dest.clipRect);
    if (areas.dest.isEmpty()) return std::nullopt;
    PixelRect s = rects.src;
    if (areas.dest != rects.dest) {
        if (!mapRectChecked(s, rects.dest, areas.dest)) return std::nullopt;
        if (s.left < rects.src.left || s.top < rects.src.top || s.right > rects.src.right ||
            s.bottom > rects.src.bottom) {
            s = intersection(s, rects.src);
        }
    }
    areas.src = intersection(s, srcWhole);
    if (areas.src != s) {
        if (!mapRectChecked(areas.dest, s, areas.src)) return std::nullopt;
    }
    if (areas.src.isEmpty()) return std::nullopt;
    return areas;
}

// What the source's depth gives the drivers. Null for a source that gives
// nothing (2 bits, or indexed without a palette).
struct SourceDepth {
    int32_t firstBit = 0;
    int32_t alphaMode = 0;
    const uint32_t* colors = nullptr;
};

std::optional<SourceDepth> sourceDepth(const IntImage& src, const PixelRect& area) {
    SourceDepth depth;
    switch (src.bitsPerPixel) {
        case 1:
            depth.firstBit = 0x80 >> mod(area.left, 8);
            break;
        case 2:
            return std::nullopt;
        case 4:
            depth.firstBit = 0xF0 >> (4 * mod(area.left, 2));
            break;
        case 32:
            if (src.useAlpha) depth.alphaMode = 8;
            break;
        default:
            break;
    }
    if (src.bitsPerPixel <= 8) {
        if (src.palette == nullptr) return std::nullopt;
        depth.colors = src.palette->entries();
    }
    return depth;
}

// What the destination's depth gives the drivers, and the ink it turns a
// coloured copy into. Null for a destination that takes nothing.
struct DestinationDepth {
    const uint32_t* colors = nullptr;
    int32_t ink = 0;
};

std::optional<DestinationDepth> destinationDepth(const IntImage& dest, int32_t ink,
                                                 int32_t alphaMode, int32_t foreColor,
                                                 int32_t bgColor) {
    DestinationDepth depth{nullptr, ink};
    switch (dest.bitsPerPixel) {
        case 1:
        case 8:
            if (dest.palette == nullptr) return std::nullopt;
            depth.colors = dest.palette->entries();
            break;
        case 2:
        case 4:
            return std::nullopt;
        default:
            // A coloured copy onto a direct-colour image recolours black and white.
            if (ink == ink::kCopy && alphaMode == 0 &&
                ((foreColor & 0xFFFFFF) != 0 || (bgColor & 0xFFFFFF) != 0xFFFFFF)) {
                depth.ink = ink::kTwoColor;
            }
            break;
    }
    return depth;
}

// The mask that stays in use, its kind and the ink it leaves.
struct MaskChoice {
    IntImage* mask = nullptr;
    int32_t kind = 0;
    int32_t firstBit = 0;
    int32_t ink = 0;
};

MaskChoice chooseMask(const SettledInk& settled, const BlitParams& params, int32_t srcLeft,
                      MaskOffset offset) {
    MaskChoice choice{nullptr, 0, 0, params.ink};
    if (params.alphaMode == 0 && params.coverage == 0 && settled.maskServes) {
        choice.mask = settled.mask;
        if (settled.mask->bitsPerPixel == 1) {
            choice.kind = 1;
            choice.firstBit = 0x80 >> mod(srcLeft - offset.x, 8);
            if (choice.ink == ink::kMaskThreshold) choice.ink = ink::kMask;
        } else {
            choice.kind = 8;
        }
    } else if (choice.ink == ink::kMatte || choice.ink == ink::kMask ||
               choice.ink == ink::kMaskThreshold) {
        choice.ink = ink::kCopy;
    }
    return choice;
}

// One axis of a copy to a rect: the source and mask positions of the
// destination pixels along it, and the destination span [destFirst,
// destEnd) that reads inside the source.
struct AxisSetup {
    Axis source;
    int64_t mask = 0;  // 16.16 mask position of the first pixel
    bool stretch = false;
    int32_t destFirst = 0;
    int32_t destEnd = 0;
};

// One direction of a copy to a rect: where the source and destination rects
// start along it and their sizes as asked, and the clipped areas' edges.
struct AxisExtent {
    int32_t srcStart;
    int64_t srcSize;
    int32_t destStart;
    int64_t destSize;
    int32_t clippedSrcFirst;
    int32_t clippedSrcEnd;
    int32_t clippedDestFirst;
    int32_t clippedDestEnd;
};

AxisExtent columnsOf(const CopyRects& rects, const ClippedAreas& areas) {
    return AxisExtent{rects.src.left,  int64_t{rects.src.right} - rects.src.left,
                      rects.dest.left, int64_t{rects.dest.right} - rects.dest.left,
                      areas.src.left,  areas.src.right,
                      areas.dest.left, areas.dest.right};
}

AxisExtent rowsOf(const CopyRects& rects, const ClippedAreas& areas) {
    return AxisExtent{rects.src.top,  int64_t{rects.src.bottom} - rects.src.top,
                      rects.dest.top, int64_t{rects.dest.bottom} - rects.dest.top,
                      areas.src.top,  areas.src.bottom,
                      areas.dest.top, areas.dest.bottom};
}

// Destination pixel i along the axis samples source pixel
// (position + i x step) >> 16; packed sources and masks (below 8 bits) are
// addressed from the first pixel of their byte. Rows are whole bytes apart,
// so rows take 8 bits for both.
std::optional<AxisSetup> setupAxis(const AxisExtent& e, int32_t offset, int32_t srcBits,
                                   int32_t maskBits) {
    const int32_t count = e.clippedDestEnd - e.clippedDestFirst;
    AxisSetup axis{Axis{int64_t{e.clippedSrcFirst} << 16, 1 << 16, count},
                   int64_t{e.clippedSrcFirst - offset} << 16, false, e.clippedDestFirst,
                   e.clippedDestEnd};
    if (count == e.clippedSrcEnd - e.clippedSrcFirst) return axis;
    if (e.destSize <= 0) return std::nullopt;
    axis.stretch = true;
    const double start =
        e.srcStart + static_cast<double>(int64_t{e.clippedDestFirst} - e.destStart) *
                         static_cast<double>(e.srcSize) / static_cast<double>(e.destSize);
    const int64_t step = e.srcSize * 65536 / e.destSize;
    if (step > INT32_MAX) return std::nullopt;
    const int64_t fraction = static_cast<int64_t>(start * 65536.0) &
                             (srcBits == 1 || srcBits == 4 ? (0x80000 / srcBits) - 1 : 0xFFFF);
    axis.source =
        Axis{addressedPosition(static_cast<int64_t>(start), srcBits, fraction), step, count};
    const double maskStart = std::max(0.0, start - offset);
    const int64_t maskFraction =
        static_cast<int64_t>(maskStart * 65536.0) & (maskBits == 1 ? 0x7FFFF : 0xFFFF);
    axis.mask = addressedPosition(static_cast<int64_t>(maskStart), maskBits, maskFraction);
    return axis;
}

// A scaled axis reads only inside the clipped source [lo, hi): the
// destination span loses the edge pixels whose samples would fall outside,
// and the mask keeps its place under the source. False when no pixel stays.
bool keepInsideSource(AxisSetup& axis, int32_t lo, int32_t hi, int32_t offset) {
    int32_t skip = 0;
    int32_t count = 0;
    keepSamplesWithin(axis.source, lo, hi, skip, count);
    if (count <= 0) return false;
    if (skip != 0 || count != axis.source.count) {
        axis.source.position += int64_t{skip} * axis.source.step;
        axis.source.count = count;
        axis.destFirst += skip;
        axis.destEnd = axis.destFirst + count;
        axis.mask = axis.source.position - (int64_t{offset} << 16);
    }
    return true;
}

// Whether every mask sample of the axis lies inside [0, extent).
bool maskCovers(const AxisSetup& axis, int32_t extent) {
    int32_t skip = 0;
    int32_t count = 0;
    keepSamplesWithin(Axis{axis.mask, axis.source.step, axis.source.count}, 0, extent, skip, count);
    return skip == 0 && count == axis.source.count;
}

// The 16.16 start of a stepped row inside the byte its row address points
// at (inside the pixel for 8 bits and more, and for masks above 1 bit).
int32_t startInByte(int64_t position, int32_t bits, int32_t wholePixelAbove) {
    const int64_t byteStart = int64_t{floorDiv8((position >> 16) * bits)} * 8 / bits;
    int32_t start = static_cast<int32_t>(position - (byteStart << 16));
    if (bits > wholePixelAbove) start &= 0xFFFF;
    return start;
}

}  // namespace

bool setupCopyPixels(BlitParams& params, IntImage*& mask, IntImage* dest, IntImage* src,
                     const PixelRect& destRect, const PixelRect& srcRect, int32_t ink,
                     int32_t blendLevel, int32_t foreColor, int32_t bgColor,
                     const Point* maskOffset, const Quad* quad) {
    params = BlitParams();
    // A level outside 0..255 is taken as its nearest end.
    const int32_t level = std::clamp(blendLevel, 0, 255);
    if (src == nullptr || dest == nullptr || level == 0) return false;
    if (!src->hasPixels() || !dest->hasPixels()) return false;
    // A source rect without area (or turned inside out) has nothing to give.
    if (srcRect.isEmpty() || !sane(srcRect) || (quad == nullptr && !sane(destRect))) return false;

    const SettledInk settled = settleInk(ink, level, mask);
    mask = settled.mask;
    params.ink = settled.ink;
    params.blendLevel = level;
    params.foreColor = foreColor;
    params.bgColor = bgColor;

    const MaskOffset offset =
        maskOffset != nullptr ? MaskOffset{maskOffset->x, maskOffset->y} : MaskOffset{};
    const PixelRect srcWhole = imageRect(src);
    CopyRects rects{srcRect, destRect};
    if (settled.maskServes) {
        const std::optional<CopyRects> limited =
            limitToMask(rects, srcWhole, *mask, offset, quad != nullptr);
        if (!limited) return false;
        rects = *limited;
    }
    const std::optional<ClippedAreas> clipped = quad != nullptr
                                                    ? clipQuadCopy(rects, srcWhole, *dest)
                                                    : clipRectCopy(rects, srcWhole, *dest);
    if (!clipped) return false;
    ClippedAreas areas = *clipped;
    params.quadMode = quad != nullptr ? 1 : 0;

    const std::optional<SourceDepth> source = sourceDepth(*src, areas.src);
    if (!source) return false;
    params.srcFirstBit = source->firstBit;
    params.alphaMode = source->alphaMode;
    params.srcColors = source->colors;
    const std::optional<DestinationDepth> destination =
        destinationDepth(*dest, params.ink, params.alphaMode, foreColor, bgColor);
    if (!destination) return false;
    params.dstColors = destination->colors;
    params.ink = destination->ink;
    const int32_t srcBits = src->bitsPerPixel;
    const int32_t dstBits = dest->bitsPerPixel;
    if (params.ink == ink::kTextCoverage && srcBits == 8) params.coverage = 1;

    const MaskChoice maskChoice = chooseMask(settled, params, areas.src.left, offset);
    mask = maskChoice.mask;
    params.maskKind = maskChoice.kind;
    params.maskFirstBit = maskChoice.firstBit;
    params.ink = maskChoice.ink;
    // Alpha from a mask reads a mask byte per pixel and writes 32-bit words.
    if (params.ink == ink::kAlphaFromMask && (params.maskKind != 8 || dstBits != 32)) return false;

    if (quad != nullptr) {
        // Quads draw onto byte-addressed destinations only; a 1-bit one
        // would take no pixels from the drivers anyway.
        if (dstBits < 8) return false;
        // Mask positions are 16.16 in 32 bits as the source's are.
        if (mask != nullptr && (mask->width > kQuadSourceLimit || mask->height > kQuadSourceLimit))
            return false;
        if (!startQuadScan(params, *quad, areas.src, areas.dest)) return false;
        params.quadEdges.maskOffsetX = offset.x;
        params.quadEdges.maskOffsetY = offset.y;
        params.rowPixels = areas.dest.right - areas.dest.left + 10;
        params.srcRow = src->topRow;
        params.dstRow = dest->topRow;
        params.maskRow = mask != nullptr ? mask->topRow : nullptr;
        return true;
    }

    const int32_t maskBits = mask != nullptr ? mask->bitsPerPixel : 8;
    std::optional<AxisSetup> columns =
        setupAxis(columnsOf(rects, areas), offset.x, srcBits, maskBits);
    std::optional<AxisSetup> rows = setupAxis(rowsOf(rects, areas), offset.y, 8, 8);
    if (!columns || !rows) return false;
    if (!keepInsideSource(*columns, areas.src.left, areas.src.right, offset.x) ||
        !keepInsideSource(*rows, areas.src.top, areas.src.bottom, offset.y)) {
        return false;
    }
    if (mask != nullptr && (!maskCovers(*columns, mask->width) || !maskCovers(*rows, mask->height)))
        return false;

    params.stretchX = columns->stretch ? 1 : 0;
    params.stretchY = rows->stretch ? 1 : 0;
    if (params.stretchX) {
        params.stepX = static_cast<int32_t>(columns->source.step);
        params.startX = startInByte(columns->source.position, srcBits, 4);
        if (mask != nullptr) {
            params.maskStepX = params.stepX;
            params.maskStartX = startInByte(columns->mask, maskBits, 1);
        }
    }
    if (params.stretchY) {
        params.stepY = static_cast<int32_t>(rows->source.step);
        params.startY = static_cast<int32_t>(rows->source.position & 0xFFFF);
        if (mask != nullptr) params.maskStartY = static_cast<int32_t>(rows->mask & 0xFFFF);
    }
    const int32_t destLeft = columns->destFirst;
    const int32_t destTop = rows->destFirst;
    if (dstBits == 1) params.dstFirstBit = 0x80 >> mod(destLeft, 8);

    params.rowPixels = columns->destEnd - destLeft;
    params.rows = rows->destEnd - destTop;
    if (params.rowPixels <= 0 || params.rows <= 0) return false;

    const int64_t srcX = columns->source.position >> 16;
    const int64_t srcY = rows->source.position >> 16;
    params.srcRow =
        src->topRow + static_cast<std::ptrdiff_t>(srcY) * src->pitch + floorDiv8(srcX * srcBits);
    params.dstRow = dest->topRow + static_cast<std::ptrdiff_t>(destTop) * dest->pitch +
                    floorDiv8(int64_t{destLeft} * dstBits);
    if (mask != nullptr) {
        params.maskRow = mask->topRow +
                         static_cast<std::ptrdiff_t>(rows->mask >> 16) * mask->pitch +
                         floorDiv8((columns->mask >> 16) * maskBits);
    }
    if (src == dest && !params.stretchX && !params.stretchY) {
        if (destTop > srcY) {
            params.rowsUpward = 1;
        } else if (destTop == srcY && destLeft > srcX) {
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

void copyPixels(IntImage* dest, IntImage* src, const PixelRect& destRect, const PixelRect& srcRect,
                int32_t ink, int32_t blendLevel, int32_t foreColor, int32_t bgColor,
                const Point* maskOffset, IntImage* mask, const Quad* quad, BlitRoute route) {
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
