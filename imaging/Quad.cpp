#include "imaging/Quad.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "values/List.h"
#include "values/Point.h"
#include "values/Rect.h"

// Sprite corners, bounds and hit tests are float32 arithmetic that must come
// out the same to the bit as the player always computed it: every step below
// is one float operation in the order written, with float operands only (no
// double literal or double function sneaks in a wider intermediate), and the
// build contracts nothing into fused multiply-adds.

namespace {

// Degrees to radians as the player has always converted them: 3.141592654 /
// 180, which is not quite pi / 180. A rotation of 90 therefore leaves a cosine
// of about -2e-10 rather than 6e-17, and corners near the origin show it.
constexpr double kRadiansPerDegree = 0.017453292522222223;

struct SineCosine {
    float sine;
    float cosine;
};

// Sine and cosine in double precision, narrowed to float: sinf or cosf of
// the float angle would round the angle first and give other corners.
SineCosine sineCosineOf(float degrees) {
    const double radians = static_cast<double>(degrees) * kRadiansPerDegree;
    return {static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians))};
}

// Bounds are held to +-2^29 so that the box's width and height, and the sum
// of two of them, stay inside int32 whatever the corners hold.
constexpr float kBoundsLimit = 536870912.0f;

// A coordinate as the bounds see it: NaN as 0, then held to the bounds
// limit, so that the conversion to int32 is defined.
float heldForBounds(float value) {
    if (value != value) return 0.0f;
    return std::clamp(value, -kBoundsLimit, kBoundsLimit);
}

// Toward zero; `value` is already held.
int32_t truncatedEdge(float value) {
    return static_cast<int32_t>(value);
}

// Toward zero, plus one when not whole; `value` is already held. (Not whole
// means below 2^23 in size, so the plus one cannot overflow.)
int32_t raisedEdge(float value) {
    const int32_t edge = static_cast<int32_t>(value);
    return value != std::trunc(value) ? edge + 1 : edge;
}

bool coordinateIsValid(float value) {
    // Written so that NaN fails as well as the infinities.
    return value >= -kQuadCoordinateLimit && value <= kQuadCoordinateLimit;
}

// Whether segment p1-p2 of one quad meets segment p3-p4 of another.
bool edgesMeet(const QuadCorner& p1, const QuadCorner& p2, const QuadCorner& p3,
               const QuadCorner& p4) {
    return segmentsIntersect(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y);
}

// Whether any edge of b meets any edge of a, b's edges in the outer loop.
bool anyEdgesMeet(const Quad& b, const Quad& a) {
    for (int i = 0; i < Quad::kCorners; ++i) {
        const QuadCorner& b1 = b.corners[i];
        const QuadCorner& b2 = b.corners[(i + 1) % Quad::kCorners];
        for (int j = 0; j < Quad::kCorners; ++j) {
            if (edgesMeet(b1, b2, a.corners[j], a.corners[(j + 1) % Quad::kCorners])) return true;
        }
    }
    return false;
}

// 0 <= n <= d when d > 0, else d <= n <= 0.
bool liesBetweenZeroAnd(float n, float d) {
    return d > 0.0f ? n >= 0.0f && n <= d : n >= d && n <= 0.0f;
}

}  // namespace

bool quadIsValid(const Quad& quad) {
    return std::all_of(quad.corners.begin(), quad.corners.end(), [](const QuadCorner& corner) {
        return coordinateIsValid(corner.x) && coordinateIsValid(corner.y);
    });
}

void buildQuad(Quad& quad, float regX, float regY, float width, float height, float rotation,
               float skew, uint8_t flipH, uint8_t flipV, int32_t locH, int32_t locV) {
    // About the registration point.
    const float left = -regX;
    const float top = -regY;
    const float right = width - regX;
    const float bottom = height - regY;
    std::array<QuadCorner, Quad::kCorners>& c = quad.corners;
    c[0] = {left, top};
    c[1] = {right, top};
    c[2] = {right, bottom};
    c[3] = {left, bottom};

    if (skew != 0.0f) {
        const SineCosine turn = sineCosineOf(skew);
        for (QuadCorner& corner : c) {
            const float x = corner.x;
            const float y = corner.y;
            corner = {x - turn.sine * y, turn.cosine * y};
        }
    }

    // int32 to float is defined for every int32 (it rounds beyond 2^24).
    const float h = static_cast<float>(locH);
    const float v = static_cast<float>(locV);
    if (rotation != 0.0f) {
        const SineCosine turn = sineCosineOf(rotation);
        for (QuadCorner& corner : c) {
            const float x = corner.x;
            const float y = corner.y;
            corner = {(turn.cosine * x - turn.sine * y) + h, (turn.cosine * y + turn.sine * x) + v};
        }
    } else {
        for (QuadCorner& corner : c)
            corner = {corner.x + h, corner.y + v};
    }

    // The corners keep following the texture, so a flip only renames them.
    if (flipH != 0) {
        std::swap(c[0], c[1]);
        std::swap(c[2], c[3]);
    }
    if (flipV != 0) {
        std::swap(c[0], c[3]);
        std::swap(c[1], c[2]);
    }
}

void quadBounds(const Quad& quad, Rect& result) {
    float minX = heldForBounds(quad.corners[0].x);
    float maxX = minX;
    float minY = heldForBounds(quad.corners[0].y);
    float maxY = minY;
    for (int i = 1; i < Quad::kCorners; ++i) {
        const float x = heldForBounds(quad.corners[i].x);
        const float y = heldForBounds(quad.corners[i].y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    result.left = truncatedEdge(minX);
    result.top = truncatedEdge(minY);
    result.right = raisedEdge(maxX);
    result.bottom = raisedEdge(maxY);
}

bool quadContainsPoint(const Quad& quad, float x, float y) {
    bool inside = false;
    const QuadCorner* p = &quad.corners[Quad::kCorners - 1];
    for (const QuadCorner& q : quad.corners) {
        if ((p->y >= y) != (q.y >= y)) {
            if (p->x >= x && q.x >= x) {
                inside = !inside;
            } else if (p->x < x && q.x < x) {
                // Wholly left of the point: no crossing toward +x.
            } else {
                // The edge crosses, so p.y and q.y differ and the division is
                // by a non-zero number (or by NaN, which fails the test).
                const float xi = q.x - ((p->x - q.x) * (q.y - y)) / (p->y - q.y);
                if (xi >= x) inside = !inside;
            }
        }
        p = &q;
    }
    return inside;
}

bool segmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                       float y4) {
    const float ax = x2 - x1;
    const float ay = y2 - y1;
    const float bx = x3 - x4;
    const float by = y3 - y4;
    const float cx = x1 - x3;
    const float cy = y1 - y3;

    // The boxes must overlap, bounds included.
    const float loX = std::min(x1, x2);
    const float hiX = std::max(x1, x2);
    if (bx > 0.0f ? !(hiX >= x4 && loX <= x3) : !(hiX >= x3 && loX <= x4)) return false;
    const float loY = std::min(y1, y2);
    const float hiY = std::max(y1, y2);
    if (by > 0.0f ? !(hiY >= y4 && loY <= y3) : !(hiY >= y3 && loY <= y4)) return false;

    const float den = ay * bx - by * ax;
    const float na = cx * by - cy * bx;
    if (!liesBetweenZeroAnd(na, den)) return false;
    const float nb = cy * ax - cx * ay;
    return liesBetweenZeroAnd(nb, den) && den != 0.0f;
}

bool quadWithin(const Quad& a, const Quad& b) {
    for (const QuadCorner& corner : a.corners) {
        if (!quadContainsPoint(b, corner.x, corner.y)) return false;
    }
    return !anyEdgesMeet(b, a);
}

bool quadIntersects(const Quad& a, const Quad& b) {
    for (int i = 0; i < Quad::kCorners; ++i) {
        if (quadContainsPoint(a, b.corners[i].x, b.corners[i].y)) return true;
        if (quadContainsPoint(b, a.corners[i].x, a.corners[i].y)) return true;
    }
    return anyEdgesMeet(b, a);
}

Value quadToList(const Quad& quad) {
    List* list = new List();
    Value answer = Value::adoptObject(list);
    for (const QuadCorner& corner : quad.corners) {
        list->append(Value::adoptObject(
            new Point(static_cast<double>(corner.x), static_cast<double>(corner.y))));
    }
    return answer;
}

bool listToQuad(Quad& quad, const Value& value) {
    if (value.ilk() != sym("list") || value->count() != Quad::kCorners) return false;
    const List& list = *value.as<List>();
    std::array<Value, Quad::kCorners> items;
    for (int k = 0; k < Quad::kCorners; ++k) {
        items[k] = list.elementAt(k + 1);
        if (items[k]->count() != 2) return false;
    }
    Value element;
    for (int k = 0; k < Quad::kCorners; ++k) {
        // narrowToFloat32 turns a double beyond float range into an infinity
        // instead of leaving the conversion undefined; quadIsValid then
        // keeps such a quad from being drawn.
        valueGetAt(items[k], element, 1);
        quad.corners[k].x = narrowToFloat32(element->toFloat());
        valueGetAt(items[k], element, 2);
        quad.corners[k].y = narrowToFloat32(element->toFloat());
    }
    return true;
}

void offsetQuad(Quad& quad, int32_t dx, int32_t dy) {
    const float h = static_cast<float>(dx);
    const float v = static_cast<float>(dy);
    for (QuadCorner& corner : quad.corners) {
        corner.x = corner.x + h;
        corner.y = corner.y + v;
    }
}
