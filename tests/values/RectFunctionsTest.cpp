/*
 * Checks the free rect functions against tables of edge quadruples: emptiness, intersection,
 * union, point containment, containment in another rect, offsetting by a point and proportional
 * mapping. Each row is written as an Edges aggregate and turned into a Rect by make, so cases read
 * as left, top, right, bottom. Intersection and union run with both argument orders and with the
 * output aliasing an input, so results must not depend on which rect comes first or on writing
 * into one of the inputs. PrintTo lets gtest show a failing rect by its four edges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "values/Point.h"
#include "values/Rect.h"

namespace {

// The int32 extremes probe edges whose differences or offsets wrap.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A plain aggregate so table rows can be brace-initialized; make passes the fields to Rect in the
// same left, top, right, bottom order.
struct Edges {
    int32_t left, top, right, bottom;
};

Rect make(const Edges& e) {
    return Rect(e.left, e.top, e.right, e.bottom);
}

}  // namespace

// Rects print as their edges in failure messages.
void PrintTo(const Rect& r, std::ostream* out) {
    *out << "rect(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Emptiness follows the edges: zero height as in {0,0,10,0}, or right below left as in {5,0,2,10},
// makes a rect empty. The full int32 span is not empty even though its width wraps to -1, so
// emptiness cannot rest on a computed width.
TEST(RectFunctions, IsEmpty) {
    struct Case {
        Edges rect;
        bool empty;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, true},      {{0, 0, 1, 1}, false},
        {{0, 0, 10, 0}, true},     {{0, 5, 10, 5}, true},
        {{5, 0, 2, 10}, true},     {{0, 10, 10, 2}, true},
        {{-5, -5, -4, -4}, false}, {{kMin, kMin, kMax, kMax}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make(c.rect).isEmpty(), c.empty) << c.rect.left;
}

// Intersection is inclusive: rects sharing an edge or a corner meet, and the result is that line
// or point, e.g. {0,0,10,10} and {10,0,20,10} give {10,0,10,10}. Rects that do not meet produce an
// all-zero result, and an empty rect like {3,3,3,3} lying inside the other still meets it.
TEST(RectFunctions, IntersectionCountsTouchingEdges) {
    struct Case {
        Edges a, b;
        bool meet;
        Edges common;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}},    // sharing an edge
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false, {0, 0, 0, 0}},      // a column apart
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true, {10, 10, 10, 10}},  // a corner
        {{0, 0, 10, 10}, {0, 11, 10, 20}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {-5, -5, 0, 0}, true, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},  // inside
        {{0, 0, 10, 10}, {5, -5, 15, 5}, true, {5, 0, 10, 5}},
        // Empty rects are not special.
        {{5, 5, 10, 10}, {0, 0, 0, 0}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {0, 0, 0, 0}, true, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {3, 3, 3, 3}, true, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        const Rect a = make(c.a);
        const Rect b = make(c.b);
        EXPECT_EQ(rectsIntersect(a, b), c.meet) << testing::PrintToString(b);
        EXPECT_EQ(rectsIntersect(b, a), c.meet) << testing::PrintToString(b);
        // Starting from nines shows that an all-zero result was written by intersectRect and not
        // left over.
        Rect out(9, 9, 9, 9);
        // Argument order is first input, output, second input.
        intersectRect(a, out, b);
        EXPECT_EQ(out, make(c.common)) << testing::PrintToString(b);
        intersectRect(b, out, a);
        EXPECT_EQ(out, make(c.common)) << testing::PrintToString(b);
    }
}

// Union takes the smaller left and top and the larger right and bottom of both rects, empty or
// not: {10,10,0,0} with {2,2,5,5} gives min(10,2)=2 and max(0,5)=5 on each axis, so {2,2,5,5}.
TEST(RectFunctions, UnionReachesEveryEdgeEvenOfEmptyRects) {
    struct Case {
        Edges a, b, joined;
    };
    const Case cases[] = {
        {{5, 5, 10, 10}, {0, 0, 0, 0}, {0, 0, 10, 10}},
        {{0, 0, 1, 1}, {20, 30, 40, 50}, {0, 0, 40, 50}},
        {{-5, 2, 3, 8}, {0, -1, 1, 9}, {-5, -1, 3, 9}},
        {{10, 10, 0, 0}, {2, 2, 5, 5}, {2, 2, 5, 5}},
    };
    for (const Case& c : cases) {
        Rect out;
        unionRect(make(c.a), out, make(c.b));
        EXPECT_EQ(out, make(c.joined));
        // The result may be one of the rects joined.
        Rect a = make(c.a);
        unionRect(a, a, make(c.b));
        EXPECT_EQ(a, make(c.joined));
    }
}

// Containment is closed on all four edges: (5,5) lies in rect(0,0,5,5), while (6,5) and (-1,0) do
// not.
TEST(RectFunctions, ContainsPointIncludesAllFourEdges) {
    const Rect r(0, 0, 5, 5);
    struct Case {
        int32_t x, y;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, true},  {5, 5, true},  {5, 0, true},   {0, 5, true},   {2, 3, true},
        {6, 5, false}, {5, 6, false}, {-1, 0, false}, {0, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rectContainsPoint(r, c.x, c.y), c.inside) << c.x << "," << c.y;
    // An empty rect still holds its own edges.
    EXPECT_TRUE(rectContainsPoint(Rect(3, 3, 3, 3), 3, 3));
}

// Each inner edge only has to lie between the outer bounds inclusively, so {10,10,10,10} and the
// unordered {8,8,2,2} both count as within {0,0,10,10}.
TEST(RectFunctions, WithinIncludesTheBounds) {
    const Rect outer(0, 0, 10, 10);
    struct Case {
        Edges inner;
        bool within;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, true}, {{2, 2, 8, 8}, true},    {{10, 10, 10, 10}, true},
        {{-1, 0, 5, 5}, false}, {{0, 0, 11, 10}, false}, {{0, 0, 5, 11}, false},
        {{8, 8, 2, 2}, true},  // edges out of order, each one still inside
        {{0, -1, 5, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rectWithin(make(c.inner), outer), c.within) << c.inner.left;
    // The first argument is the inner rect; swapping the two reverses the answer.
    EXPECT_FALSE(rectWithin(outer, Rect(2, 2, 8, 8)));
}

TEST(RectFunctions, OffsetByPointUsesItsWholeCoordinates) {
    Rect r(1, 2, 3, 4);
    offsetRectByPoint(r, Point(10, -20));
    EXPECT_EQ(r, Rect(11, -18, 13, -16));
    offsetRectByPoint(r, Point(0.6, -0.6));  // whole coordinates 1 and 0
    EXPECT_EQ(r, Rect(12, -18, 14, -16));

    // Offsets wrap: kMax-1 plus 2 becomes kMin, kMax plus 2 becomes kMin+1, and kMin minus 1
    // becomes kMax.
    Rect far(kMax - 1, kMin, kMax, kMin + 1);
    offsetRectByPoint(far, Point(2, -1));
    EXPECT_EQ(far, Rect(kMin, kMax, kMin + 1, kMin));
}

// Each edge of the rect moves by how far the matching edge of to differs from from, times the
// rect's size over from's size on that axis, truncated. Truncation case: delta 1 times 10 over 3
// gives 3, delta -1 gives -3, so left 3, top -3 and right 10 + (-3) = 7. Multiplying before
// dividing matters: 1/3 first would give 0. A zero-width or zero-height from leaves that axis
// untouched instead of dividing by zero.
TEST(RectFunctions, MapRectClipsTheMatchingRectInProportion) {
    struct Case {
        Edges rect, from, to, moved;
    };
    const Case cases[] = {
        // A destination of 200 x 100 clipped on the left by 50: the 100 x 50
        // source loses a quarter of its width.
        {{0, 0, 100, 50}, {0, 0, 200, 100}, {50, 0, 200, 100}, {25, 0, 100, 50}},
        // Widths scale the horizontal clip, heights the vertical one.
        {{0, 0, 100, 50}, {0, 0, 200, 100}, {40, 20, 200, 100}, {20, 10, 100, 50}},
        // Clipped on every side.
        {{0, 0, 100, 100}, {-10, -20, 90, 80}, {0, 0, 80, 60}, {10, 20, 90, 80}},
        // Nothing clipped: nothing moves.
        {{3, 4, 30, 40}, {0, 0, 10, 10}, {0, 0, 10, 10}, {3, 4, 30, 40}},
        // Steps truncate toward zero.
        {{0, 0, 10, 10}, {0, 0, 3, 3}, {1, -1, 2, 2}, {3, -3, 7, 7}},
        // A destination of no width (height) moves no horizontal (vertical) edge.
        {{0, 0, 10, 10}, {5, 0, 5, 10}, {6, 1, 7, 9}, {0, 1, 10, 9}},
        {{0, 0, 10, 10}, {0, 5, 10, 5}, {1, 6, 9, 7}, {1, 0, 9, 10}},
        {{0, 0, 10, 10}, {0, 0, 0, 0}, {1, 1, 2, 2}, {0, 0, 10, 10}},
        // Overflowing steps wrap, and INT32_MIN / -1 with them.
        {{0, 0, 1, 0}, {0, 0, -1, 1}, {kMin, 0, -1, 1}, {kMin, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        Rect r = make(c.rect);
        mapRect(r, make(c.from), make(c.to));
        EXPECT_EQ(r, make(c.moved))
            << testing::PrintToString(make(c.from)) << " to " << testing::PrintToString(make(c.to));
    }

    // The rect may be its own reference.
    Rect self(0, 0, 10, 10);
    // With from equal to the rect, each step is delta*size/size, so the rect lands exactly on to.
    mapRect(self, self, Rect(2, 3, 8, 9));
    EXPECT_EQ(self, Rect(2, 3, 8, 9));
}

TEST(RectFunctions, RectsAreCheapPlainValues) {
    // Kept small so rects pass and copy as plain values.
    static_assert(sizeof(Rect) <= 32);
    Rect clip(0, 0, 240, 320);
    // saved is an independent copy; the in-place intersection below must not reach it.
    const Rect saved = clip;
    intersectRect(clip, clip, Rect(100, 100, 400, 400));
    EXPECT_EQ(clip, Rect(100, 100, 240, 320));
    EXPECT_EQ(saved, Rect(0, 0, 240, 320));
    // Width is right minus left: 240 - 100 = 140.
    EXPECT_EQ(clip.width(), 140);
    EXPECT_EQ(clip.height(), 220);
}

}  // namespace
