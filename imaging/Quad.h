#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "values/Value.h"

class Rect;

// One corner of a quad, in stage pixels.
struct QuadCorner {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const QuadCorner&, const QuadCorner&) = default;
};

// The on-stage shape of a source rectangle that has been moved, skewed,
// rotated or flipped. The corners follow the texture, not the stage: corner
// 0 shows the source's left-top, 1 its right-top, 2 its right-bottom and 3
// its left-bottom, so after a flip corner 0 may lie right of corner 1. Edges
// run from corner i to corner (i + 1) mod 4.
//
// A quad lives inside its sprite or on the stack of a blit and owns nothing:
// it is plain data, copied and destroyed like any struct.
struct Quad {
    static constexpr int kCorners = 4;

    std::array<QuadCorner, kCorners> corners{};

    friend bool operator==(const Quad&, const Quad&) = default;
};
static_assert(std::is_trivially_copyable_v<Quad> && std::is_trivially_destructible_v<Quad>);

// The largest distance from the origin, in each coordinate, at which a quad's
// corners may lie and still be drawn. The scan converter holds corners as
// 16.16 fixed point in int32: at 2^14 a coordinate is at most 2^30 there,
// which leaves room for rounding up to the next whole pixel and for adding
// two of them; differences of two need 64 bits, as the scan setup does them.
// Nothing on a 240 x 320 stage comes anywhere near it.
inline constexpr float kQuadCoordinateLimit = 16384.0f;

// True when every corner is finite and within kQuadCoordinateLimit of the
// origin in both coordinates. Drawing refuses any other quad: scripts can
// set corners to anything, and float maths can make infinities and NaNs.
bool quadIsValid(const Quad& quad);

// Fills the quad of a rect of width x height whose registration point
// (regX, regY) lands on (locH, locV): skewed by `skew` and then turned
// clockwise by `rotation` (degrees) about that point, then flipped
// (non-zero flipH or flipV) by swapping corners.
void buildQuad(Quad& quad, float regX, float regY, float width, float height, float rotation,
               float skew, uint8_t flipH, uint8_t flipV, int32_t locH, int32_t locV);

// The whole-pixel box around the corners: left and top are the smallest x
// and y truncated toward zero; right and bottom the largest, truncated and
// raised by one when not whole. Defined for any corners: each coordinate is
// held to +-2^29 first (so that no width or height of the box overflows
// int32) and NaN counts as 0.
void quadBounds(const Quad& quad, Rect& result);

// Crossing-count inside test toward +x. On an axis-aligned quad, points on
// the bottom and right edges are inside, on the top and left edges outside.
bool quadContainsPoint(const Quad& quad, float x, float y);

// True when segment P1-P2 meets segment P3-P4. Segments that touch at an end
// point meet; parallel and collinear segments never do.
bool segmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                       float y4);

// True when every corner of a lies inside b and no edge of b meets an edge
// of a.
bool quadWithin(const Quad& a, const Quad& b);

// True when a corner of either lies inside the other or an edge of b meets
// an edge of a.
bool quadIntersects(const Quad& a, const Quad& b);

// A new List of four float Points, corners 0 to 3.
Value quadToList(const Quad& quad);

// Sets the corners from a List of four items of two elements each (points
// or lists), read as floats. Answers false and leaves the quad untouched
// when the value is anything else.
bool listToQuad(Quad& quad, const Value& value);

// Moves every corner by (dx, dy).
void offsetQuad(Quad& quad, int32_t dx, int32_t dy);
