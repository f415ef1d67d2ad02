#include "imaging/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/IntImage.h"
#include "imaging/Palette.h"
#include "imaging/PixelRows.h"

namespace {

int32_t boundedLineSize(int32_t lineSize) {
    return std::clamp(lineSize, int32_t{0}, kMaxLineSize);
}

uint32_t paletteIndex(const IntImage* image, int32_t colour) {
    if (image->palette == nullptr) return 0;
    return static_cast<uint32_t>(nearestIndexRgb(*image->palette, static_cast<uint32_t>(colour)));
}

// A region of the image in pixels, right and bottom exclusive: where a shape
// may draw (the image, cut by its clip rect and the shape's rect; see
// intersect and isEmpty).
struct PixelBounds {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

PixelBounds imageBounds(const IntImage* image) {
    return {0, 0, image->width, image->height};
}

PixelBounds intersect(const PixelBounds& a, const PixelRect& r) {
    return {std::max(a.left, r.left), std::max(a.top, r.top), std::min(a.right, r.right),
            std::min(a.bottom, r.bottom)};
}

bool isEmpty(const PixelBounds& b) {
    return b.right <= b.left || b.bottom <= b.top;
}

// ---- Shape geometry -------------------------------------------------------------------------
//
// A box is a region of the pixel grid by its edges (right and bottom
// exclusive), in 64 bits so that a pen can reach past any int32 edge.

struct Box {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;

    int64_t width() const { return right - left; }
    int64_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    Box inset(int64_t d) const { return {left + d, top + d, right - d, bottom - d}; }
};

enum class Figure : uint8_t { kRect, kRoundRect, kOval };

// The corner ellipse of a rounded rectangle is 20 x 20.
constexpr double kCornerRadius = 10.0;

struct Shape {
    Figure figure;
    Box box;
    double radiusX = 0;  // round corners only
    double radiusY = 0;
};

Shape roundRectShape(const Box& box, double radiusX, double radiusY) {
    return {Figure::kRoundRect, box,
            std::clamp(radiusX, 0.0, static_cast<double>(std::max<int64_t>(box.width(), 0)) / 2),
            std::clamp(radiusY, 0.0, static_cast<double>(std::max<int64_t>(box.height(), 0)) / 2)};
}

// The pixels of row y whose centres lie in the shape: [x0, x1). False when
// the row misses it.
bool rowSpan(const Shape& shape, int64_t y, int64_t& x0, int64_t& x1) {
    const Box& b = shape.box;
    if (b.isEmpty() || y < b.top || y >= b.bottom) return false;
    const double centreY = static_cast<double>(y) + 0.5;
    double left = static_cast<double>(b.left);
    double right = static_cast<double>(b.right);
    switch (shape.figure) {
        case Figure::kRect:
            x0 = b.left;
            x1 = b.right;
            return true;
        case Figure::kOval: {
            const double halfW = static_cast<double>(b.width()) / 2;
            const double halfH = static_cast<double>(b.height()) / 2;
            const double t = (centreY - (static_cast<double>(b.top) + halfH)) / halfH;
            if (std::fabs(t) > 1) return false;
            const double reach = halfW * std::sqrt(1 - t * t);
            const double middle = left + halfW;
            left = middle - reach;
            right = middle + reach;
            break;
        }
        case Figure::kRoundRect: {
            double dy = 0;
            if (centreY < static_cast<double>(b.top) + shape.radiusY) {
                dy = static_cast<double>(b.top) + shape.radiusY - centreY;
            } else if (centreY > static_cast<double>(b.bottom) - shape.radiusY) {
                dy = centreY - (static_cast<double>(b.bottom) - shape.radiusY);
            }
            if (dy > 0 && shape.radiusY > 0) {
                const double t = std::min(dy / shape.radiusY, 1.0);
                const double inset = shape.radiusX * (1 - std::sqrt(1 - t * t));
                left += inset;
                right -= inset;
            }
            break;
        }
    }
    // Pixel x is inside when its centre x + 0.5 lies within [left, right].
    x0 = static_cast<int64_t>(std::ceil(left - 0.5));
    x1 = static_cast<int64_t>(std::floor(right - 0.5)) + 1;
    return x1 > x0;
}

// The shape traced by a pen of width w whose path is the box's outline:
// the box grown up and left by w / 2 and right and bottom by the rest, as a
// pen of width w covers path pixel p from p - w / 2.
Box penOuterBox(const Box& path, int64_t w) {
    const int64_t h = w >> 1;
    return {path.left - h, path.top - h, path.right - 1 - h + w, path.bottom - 1 - h + w};
}

Shape shapeOf(Figure figure, const Box& box) {
    if (figure == Figure::kRoundRect) return roundRectShape(box, kCornerRadius, kCornerRadius);
    return {figure, box};
}

// The inner edge of an outline w thick.
Shape innerShape(const Shape& outer, int64_t w) {
    const Box box = outer.box.inset(w);
    if (outer.figure == Figure::kRoundRect) {
        return roundRectShape(box, outer.radiusX - static_cast<double>(w),
                              outer.radiusY - static_cast<double>(w));
    }
    return {outer.figure, box};
}

void fillClipped(const SolidPainter& painter, const PixelBounds& clip, int64_t y, int64_t x0,
                 int64_t x1) {
    const int64_t from = std::max<int64_t>(x0, clip.left);
    const int64_t to = std::min<int64_t>(x1, clip.right);
    if (to > from)
        painter.fillRun(static_cast<int32_t>(y), static_cast<int32_t>(from),
                        static_cast<int32_t>(to));
}

// Paints the shape: with w > 0 its outer w pixels through ring and the rest
// through fill; with w == 0 all of it through fill. Either painter may be
// null (that part stays).
void paintShape(const Shape& outer, int64_t w, const SolidPainter* ring, const SolidPainter* fill,
                const PixelBounds& clip) {
    const Shape inner = w > 0 ? innerShape(outer, w) : outer;
    const int64_t firstRow = std::max<int64_t>(outer.box.top, clip.top);
    const int64_t endRow = std::min<int64_t>(outer.box.bottom, clip.bottom);
    for (int64_t y = firstRow; y < endRow; ++y) {
        int64_t oa = 0;
        int64_t ob = 0;
        if (!rowSpan(outer, y, oa, ob)) continue;
        if (w == 0) {
            if (fill != nullptr) fillClipped(*fill, clip, y, oa, ob);
            continue;
        }
        int64_t ia = 0;
        int64_t ib = 0;
        if (!rowSpan(inner, y, ia, ib)) {
            if (ring != nullptr) fillClipped(*ring, clip, y, oa, ob);
            continue;
        }
        ia = std::clamp(ia, oa, ob);
        ib = std::clamp(ib, ia, ob);
        if (ring != nullptr) {
            fillClipped(*ring, clip, y, oa, ia);
            fillClipped(*ring, clip, y, ib, ob);
        }
        if (fill != nullptr) fillClipped(*fill, clip, y, ia, ib);
    }
}

// ---- Lines ----------------------------------------------------------------------------------

// A line from (x1, y1) to (x2, y2), the end point excluded, by the usual
// stepping along the longer axis; each point is stamped with a w x w
// square. Only the points whose squares can reach the clip are visited, so
// the work is bounded by the clip and the pen, never by the line's length.
void paintLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w,
               const SolidPainter& painter, const PixelBounds& clip) {
    if (isEmpty(clip)) return;
    const int64_t h = w >> 1;
    const uint64_t adx = static_cast<uint64_t>(x2 > x1 ? x2 - x1 : x1 - x2);
    const uint64_t ady = static_cast<uint64_t>(y2 > y1 ? y2 - y1 : y1 - y2);
    const int64_t sx = x2 >= x1 ? 1 : -1;
    const int64_t sy = y2 >= y1 ? 1 : -1;
    const bool alongX = adx >= ady;
    const uint64_t major = alongX ? adx : ady;
    const uint64_t minor = alongX ? ady : adx;
    if (major == 0) return;

    // Step i reaches the clip when its major coordinate m satisfies
    // clipLow + h - w < m < clipHigh + h.
    const int64_t start = alongX ? x1 : y1;
    const int64_t sign = alongX ? sx : sy;
    const int64_t low = (alongX ? clip.left : clip.top) + h - w + 1;
    const int64_t high = (alongX ? clip.right : clip.bottom) + h - 1;
    int64_t firstStep = sign > 0 ? low - start : start - high;
    int64_t lastStep = sign > 0 ? high - start : start - low;
    firstStep = std::max<int64_t>(firstStep, 0);
    lastStep = std::min<int64_t>(lastStep, static_cast<int64_t>(major) - 1);
    if (lastStep < firstStep) return;

    // The columns each row's stamps cover, as the least and greatest path x.
    const int32_t rows = clip.bottom - clip.top;
    std::vector<int64_t> least(static_cast<std::size_t>(rows), INT64_MAX);
    std::vector<int64_t> greatest(static_cast<std::size_t>(rows), INT64_MIN);
    for (int64_t i = firstStep; i <= lastStep; ++i) {
        // Rounded position on the minor axis; i x minor stays below 2^64.
        const uint64_t along = (static_cast<uint64_t>(i) * minor + major / 2) / major;
        const int64_t m = start + sign * i;
        const int64_t n = (alongX ? y1 : x1) + (alongX ? sy : sx) * static_cast<int64_t>(along);
        const int64_t x = alongX ? m : n;
        const int64_t y = alongX ? n : m;
        const int64_t rowFrom = std::max<int64_t>(y - h, clip.top);
        const int64_t rowTo = std::min<int64_t>(y - h + w, clip.bottom);
        for (int64_t r = rowFrom; r < rowTo; ++r) {
            const auto k = static_cast<std::size_t>(r - clip.top);
            least[k] = std::min(least[k], x);
            greatest[k] = std::max(greatest[k], x);
        }
    }
    // Consecutive points differ by at most one column, so each row's
    // stamps join into one run.
    for (int32_t k = 0; k < rows; ++k) {
        if (least[static_cast<std::size_t>(k)] > greatest[static_cast<std::size_t>(k)]) continue;
        fillClipped(painter, clip, clip.top + k, least[static_cast<std::size_t>(k)] - h,
                    greatest[static_cast<std::size_t>(k)] - h + w);
    }
}

bool figureOf(int32_t shape, Figure& figure) {
    switch (shape) {
        case shape_code::kRect:
            figure = Figure::kRect;
            return true;
        case shape_code::kRoundRect:
            figure = Figure::kRoundRect;
            return true;
        case shape_code::kOval:
            figure = Figure::kOval;
            return true;
        default:
            return false;
    }
}

Box boxOf(const PixelRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// ---- The fast fill --------------------------------------------------------------------------

void fill16(IntImage* image, uint16_t pixel, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y)
        fillRow16(image->rowAddress(y) + static_cast<std::size_t>(x0) * 2, pixel, x1 - x0);
}

}  // namespace

// ---- SolidPainter ---------------------------------------------------------------------------

SolidPainter::SolidPainter(IntImage* image, int32_t colour) : image_(image) {
    const auto rgb = static_cast<uint32_t>(colour) & 0xFFFFFFu;
    switch (image->bitsPerPixel) {
        case 1:
        case 2:
        case 4:
        case 8:
            pixel_ = paletteIndex(image, colour) & ((1u << image->bitsPerPixel) - 1);
            break;
        case 16:
            pixel_ = image->depthCode == depth_code::k565 ? packPixel565(rgb) : packPixel555(rgb);
            break;
        case 32:
            pixel_ = 0xFF000000u | rgb;
            break;
        default:
            pixel_ = rgb;
            break;
    }
}

void SolidPainter::fillRun(int32_t y, int32_t x0, int32_t x1) const {
    if (x1 <= x0) return;
    uint8_t* row = image_->rowAddress(y);
    const auto n = static_cast<std::size_t>(x1 - x0);
    switch (image_->bitsPerPixel) {
        case 1:
        case 2:
        case 4:
            for (int32_t x = x0; x < x1; ++x)
                setPackedPixel(row, x, image_->bitsPerPixel, pixel_);
            break;
        case 8:
            std::memset(row + x0, static_cast<int>(pixel_), n);
            break;
        case 16:
            fillRow16(row + static_cast<std::size_t>(x0) * 2, static_cast<uint16_t>(pixel_),
                      x1 - x0);
            break;
        case 24: {
            uint8_t* p = row + static_cast<std::size_t>(x0) * 3;
            for (std::size_t i = 0; i < n; ++i, p += 3) {
                p[0] = static_cast<uint8_t>(pixel_);
                p[1] = static_cast<uint8_t>(pixel_ >> 8);
                p[2] = static_cast<uint8_t>(pixel_ >> 16);
            }
            break;
        }
        case 32: {
            uint8_t* p = row + static_cast<std::size_t>(x0) * 4;
            for (std::size_t i = 0; i < n; ++i)
                std::memcpy(p + 4 * i, &pixel_, 4);
            break;
        }
        default:
            break;
    }
}

// ---- The operations -------------------------------------------------------------------------

bool fillRectFast(IntImage* image, int32_t colour, const PixelRect& rect) {
    if (image == nullptr) return true;
    const PixelRect r = intersection(rect, image->clipRect);
    if (r.isEmpty()) return true;
    const int32_t x0 = std::max(r.left, 0);
    const int32_t x1 = std::min(r.right, image->width);
    const int32_t y0 = std::max(r.top, 0);
    const int32_t y1 = std::min(r.bottom, image->height);
    if (x1 <= x0 || y1 <= y0 || !image->hasPixels()) return true;

    switch (image->depthCode) {
        case depth_code::k8: {
            const auto i = static_cast<int>(paletteIndex(image, colour) & 0xFF);
            for (int32_t y = y0; y < y1; ++y)
                std::memset(image->rowAddress(y) + x0, i, static_cast<std::size_t>(x1 - x0));
            return true;
        }
        case depth_code::k555:
        case depth_code::k565: {
            const auto rgb = static_cast<uint32_t>(colour);
            const uint16_t pixel =
                image->depthCode == depth_code::k565 ? packPixel565(rgb) : packPixel555(rgb);
            fill16(image, pixel, x0, y0, x1, y1);
            return true;
        }
        case depth_code::k1:
        case depth_code::k2:
        case depth_code::k4: {
            if (x0 != 0 || y0 != 0 || x1 != image->width || y1 != image->height) return false;
            const uint32_t i = paletteIndex(image, colour);
            uint32_t byte = 0;
            if (image->depthCode == depth_code::k4) {
                byte = (i | (i << 4)) & 0xFF;
            } else if (image->depthCode == depth_code::k2) {
                byte = (i * 85) & 0xFF;
            } else {
                byte = i != 0 ? 0xFF : 0;
            }
            std::memset(image->bits, static_cast<int>(byte),
                        static_cast<std::size_t>(image->rowBytes) *
                            static_cast<std::size_t>(image->height));
            return true;
        }
        default:
            return false;
    }
}

void drawShape(IntImage* image, const PixelRect& rect, int32_t shape, int32_t lineSize,
               int32_t colour) {
    if (image == nullptr || !image->hasPixels()) return;
    const int64_t w = boundedLineSize(lineSize);
    if (w == 0) return;
    const int64_t h = w >> 1;
    const PixelBounds clip = imageBounds(image);
    const SolidPainter pen(image, colour);
    if (shape == shape_code::kLine) {
        // A line no wider (or no taller) than the pen asked for is drawn
        // straight, however wide the pen that actually draws it.
        const int64_t asked = lineSize;
        const int64_t x2 =
            std::llabs(int64_t{rect.right} - rect.left) <= asked ? rect.left : rect.right;
        const int64_t y2 =
            std::llabs(int64_t{rect.bottom} - rect.top) <= asked ? rect.top : rect.bottom;
        paintLine(rect.left, rect.top, x2, y2, w, pen, clip);
        return;
    }
    Figure figure;
    if (!figureOf(shape, figure)) return;
    // The path is inset by half the pen, so the outline stays in the rect.
    const Box path = boxOf(rect).inset(h);
    paintShape(shapeOf(figure, penOuterBox(path, w)), w, &pen, nullptr, clip);
}

void fillShape(IntImage* image, const PixelRect& rect, int32_t shape, int32_t lineSize,
               int32_t fillColour, int32_t lineColour) {
    if (image == nullptr) return;
    const int64_t w = boundedLineSize(lineSize);
    if (shape == shape_code::kRect && w == 0 && fillRectFast(image, fillColour, rect)) return;
    if (!image->hasPixels()) return;
    Figure figure;
    if (!figureOf(shape, figure)) return;
    const SolidPainter brush(image, fillColour);
    if (figure == Figure::kRect && w == 0) {
        // The plain rectangle keeps to the clip rect.
        const PixelBounds clip = intersect(intersect(imageBounds(image), image->clipRect), rect);
        if (isEmpty(clip)) return;
        for (int32_t y = clip.top; y < clip.bottom; ++y)
            brush.fillRun(y, clip.left, clip.right);
        return;
    }
    const PixelBounds clip = imageBounds(image);
    if (w == 0) {
        paintShape(shapeOf(figure, boxOf(rect)), 0, nullptr, &brush, clip);
        return;
    }
    const SolidPainter pen(image, lineColour);
    paintShape(shapeOf(figure, penOuterBox(boxOf(rect), w)), w, &pen, &brush, clip);
}
