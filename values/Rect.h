#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/PixelRect.h"
#include "values/ObjectPool.h"
#include "values/Point.h"
#include "values/Value.h"

// Coordinate arithmetic: int32 that wraps instead of overflowing, and a
// division that answers 0 for a zero divisor and wraps INT32_MIN / -1.
namespace geometry {
inline int32_t add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t subtract(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t multiply(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t divide(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return subtract(0, a);
    return a / b;
}
// a * b / c, truncating toward zero, each step wrapping as above.
inline int32_t scale(int32_t a, int32_t b, int32_t c) {
    return divide(multiply(a, b), c);
}
}  // namespace geometry

// The script's integer rectangle: a PixelRect (its four edges, which nothing
// keeps ordered) that is also a script object. Code that only computes with
// rects takes PixelRects, which a Rect is.
//
// A Rect is a plain value as well as a script object: images, sprites and
// the movie hold rects by value, pass them by value and copy them freely (a
// copy is a new object with a count of its own). Only one made with new (a
// pool cell) may be handed to a Value.
class Rect final : public ValueObject, public PoolAllocated, public platform::PixelRect {
  public:
    Rect() : Rect(0, 0, 0, 0) {}
    Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : ValueObject(sym("rect")), PixelRect{left, top, right, bottom} {}
    Rect(const platform::PixelRect& edges) : ValueObject(sym("rect")), PixelRect(edges) {}
    Rect(const Rect& other) = default;
    // Copies the edges; the count stays this one's.
    Rect& operator=(const Rect& other) = default;
    Rect& operator=(const platform::PixelRect& edges) {
        PixelRect::operator=(edges);
        return *this;
    }

    // The ValueObject operations.
    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    int32_t count() override { return 4; }
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;

    // Element 1 left, 2 top, 3 right, 4 bottom, as integers; void at any
    // other position.
    Value& getAt(Value& result, int32_t position) const;
    // The edge at a position 1 to 4; 0 elsewhere.
    int32_t edgeAt(int32_t position) const;

    // Each edge moved from one rect's frame into another's, each with its
    // own reference edge.
    Rect mapped(const Rect& from, const Rect& to) const;

    friend bool operator==(const Rect& a, const Rect& b) {
        return static_cast<const PixelRect&>(a) == static_cast<const PixelRect&>(b);
    }
};
static_assert(fitsPoolCell<Rect>);

// The rect functions of the engine and the imaging code: on rects held
// anywhere (a Rect is a PixelRect), allocating nothing. Edges are inclusive
// throughout, so rects that only touch intersect. `out` may be `a` or `b`.
using platform::PixelRect;

// out := the smallest rect holding both; empty rects are not special, so a
// union with (0, 0, 0, 0) reaches the origin.
inline void unionRect(const PixelRect& a, PixelRect& out, const PixelRect& b) {
    out = PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}

// Rects that share an edge or a corner count as intersecting.
inline bool rectsIntersect(const PixelRect& a, const PixelRect& b) {
    return b.right >= a.left && b.bottom >= a.top && a.right >= b.left && a.bottom >= b.top;
}

// The common part of a and b, or (0, 0, 0, 0) when they do not meet.
inline PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    if (!rectsIntersect(a, b)) return PixelRect{};
    return PixelRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
}

// out := intersection(a, b).
inline void intersectRect(const PixelRect& a, PixelRect& out, const PixelRect& b) {
    out = intersection(a, b);
}

inline bool rectContainsPoint(const PixelRect& rect, int32_t x, int32_t y) {
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

// Each of a's four edges lies within b, b's edges included.
inline bool rectWithin(const PixelRect& a, const PixelRect& b) {
    return b.left <= a.left && a.left <= b.right && b.left <= a.right && a.right <= b.right &&
           b.top <= a.top && a.top <= b.bottom && b.top <= a.bottom && a.bottom <= b.bottom;
}

// Moves the rect in place by the point's integer coordinates.
inline void offsetRectByPoint(PixelRect& rect, const Point& point) {
    rect.left = geometry::add(rect.left, point.x);
    rect.right = geometry::add(rect.right, point.x);
    rect.top = geometry::add(rect.top, point.y);
    rect.bottom = geometry::add(rect.bottom, point.y);
}

// Moves each edge of the rect in place by as much as the matching edge of
// `to` differs from that of `from`, scaled from from's size to the rect's:
// with a destination rect as `from` and its clipped part as `to`, the
// matching source rect is clipped in proportion. A zero-width (zero-height)
// `from` moves no horizontal (vertical) edge.
void mapRect(PixelRect& rect, const PixelRect& from, const PixelRect& to);

// mapRect in 64 bits, for the copy setup: answers false (and leaves the
// rect) when from has no width or height or an edge would leave the 32-bit
// range.
bool mapRectChecked(PixelRect& rect, const PixelRect& from, const PixelRect& to);
