/*
 * Tests the quad geometry: buildQuad placing, skewing, turning and flipping a rect about its
 * registration point, rounded step by step in float; quadBounds turning corners into an integer
 * rect; quadIsValid; point containment with its edge rules; segment crossing; quadWithin and
 * quadIntersects built on those; offsetQuad; and conversion between quads and script lists. Small
 * helpers (quadOf, box, describe, sameBits, builtSample) are shared by all the tests. Many
 * expectations compare float bit patterns, so any change to the order or precision of buildQuad's
 * arithmetic shows up here even when the corners move by one ulp.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "imaging/Quad.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Point.h"
#include "values/Rect.h"
#include "values/Value.h"

namespace {

// Non-finite corner and point values for the refusal and bounds tests.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Corners are stored in the order given, with no check; the flip and containment tests depend on
// that order, so swapping two arguments gives a different quad.
Quad quadOf(QuadCorner c0, QuadCorner c1, QuadCorner c2, QuadCorner c3) {
    Quad quad;
    quad.corners = {c0, c1, c2, c3};
    return quad;
}

// The axis-aligned quad from (left, top) to (right, bottom), corners in
// texture order.
Quad box(float left, float top, float right, float bottom) {
    return quadOf({left, top}, {right, top}, {right, bottom}, {left, bottom});
}

// %.9g prints enough significant digits to tell any two floats apart, so a failure message shows
// the values that sameBits actually compared.
std::string describe(const Quad& quad) {
    std::string text;
    for (const QuadCorner& c : quad.corners) {
        char corner[64];
        std::snprintf(corner, sizeof corner, "(%.9g, %.9g) ", static_cast<double>(c.x),
                      static_cast<double>(c.y));
        text += corner;
    }
    return text;
}

// Equal to the bit: -0 differs from 0, and a NaN equals the same NaN.
testing::AssertionResult sameBits(const Quad& actual, const Quad& expected) {
    // Stops at the first corner that differs and reports both whole quads.
    for (int i = 0; i < Quad::kCorners; ++i) {
        const QuadCorner& a = actual.corners[i];
        const QuadCorner& e = expected.corners[i];
        // Bit patterns rather than == or a tolerance: the build tests require buildQuad's exact
        // float rounding, and one ulp of difference must fail.
        if (std::bit_cast<uint32_t>(a.x) != std::bit_cast<uint32_t>(e.x) ||
            std::bit_cast<uint32_t>(a.y) != std::bit_cast<uint32_t>(e.y)) {
            return testing::AssertionFailure() << "corner " << i << ": got " << describe(actual)
                                               << "expected " << describe(expected);
        }
    }
    return testing::AssertionSuccess();
}

// One expected quad per rotation and flip setting of builtSample.
struct BuildCase {
    const char* name;
    float rotation;
    uint8_t flipH;
    uint8_t flipV;
    Quad expected;
};

// A 20 x 10 rect whose registration point (10, 5) is placed at (100, 50).
Quad builtSample(float rotation, uint8_t flipH, uint8_t flipV) {
    Quad quad;
    // Registration (10, 5) is subtracted before placing, so unturned corners run from 100 - 10 =
    // 90 to 110 and from 50 - 5 = 45 to 55.
    buildQuad(quad, 10.0f, 5.0f, 20.0f, 10.0f, rotation, 0.0f, flipH, flipV, 100, 50);
    return quad;
}

TEST(QuadBuild, PlacesTurnsAndFlipsToTheBit) {
    // flipH swaps corners 0 with 1 and 2 with 3; flipV swaps 0 with 3 and 1 with 2. For rotation
    // 90, corner 0 at (-10, -5) becomes (-y, x) = (5, -10), so it lands at (105, 40).
    const BuildCase cases[] = {
        {"plain", 0.0f, 0, 0, quadOf({90, 45}, {110, 45}, {110, 55}, {90, 55})},
        {"flipH", 0.0f, 1, 0, quadOf({110, 45}, {90, 45}, {90, 55}, {110, 55})},
        {"flipV", 0.0f, 0, 1, quadOf({90, 55}, {110, 55}, {110, 45}, {90, 45})},
        {"both flips", 0.0f, 1, 1, quadOf({110, 55}, {90, 55}, {90, 45}, {110, 45})},
        {"any non-zero byte flips", 0.0f, 0x80, 0,
         quadOf({110, 45}, {90, 45}, {90, 55}, {110, 55})},
        // Clockwise on a stage whose y grows downwards.
        {"rotation 90", 90.0f, 0, 0, quadOf({105, 40}, {105, 60}, {95, 60}, {95, 40})},
        {"rotation 180", 180.0f, 0, 0, quadOf({110, 55}, {90, 55}, {90, 45}, {110, 45})},
        {"rotation -90", -90.0f, 0, 0, quadOf({95, 60}, {95, 40}, {105, 40}, {105, 60})},
        {"rotation 90, flipH", 90.0f, 1, 0, quadOf({105, 60}, {105, 40}, {95, 40}, {95, 60})},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameBits(builtSample(c.rotation, c.flipH, c.flipV), c.expected));
    }
}

TEST(QuadBuild, SkewsBeforeItPlaces) {
    Quad quad;
    // With registration and location at 0, only the skew acts: corner 2 at (20, 10) moves left by
    // 10 sin 30 = 5 to x = 15, and corner 3 moves to -5.
    buildQuad(quad, 0.0f, 0.0f, 20.0f, 10.0f, 0.0f, 30.0f, 0, 0, 0, 0);
    // The cosine of 30 degrees, narrowed from double, times the height.
    const float slantedY = static_cast<float>(std::cos(30.0 * 0.017453292522222223)) * 10.0f;
    EXPECT_TRUE(sameBits(quad, quadOf({0, 0}, {20, 0}, {15, slantedY}, {-5, slantedY})));
    EXPECT_NEAR(slantedY, 8.660254f, 1e-6f);
}

TEST(QuadBuild, UsesThePlayersDegreeConstantAndDoubleTrigonometry) {
    // The far corner of a 20-wide rect turned 90 degrees about its own
    // origin: its x is exactly the narrowed cosine times 20. With pi / 180
    // the cosine would be +6e-17, with cosf of the float angle -4e-8; the
    // player's 3.141592654 / 180 leaves about -2.05e-10.
    Quad quad;
    buildQuad(quad, 0.0f, 0.0f, 20.0f, 10.0f, 90.0f, 0.0f, 0, 0, 0, 0);
    const float cosine = static_cast<float>(std::cos(90.0 * 0.017453292522222223));
    // The exact bits show that the corner is the narrowed cosine times 20, with nothing summed in
    // double.
    EXPECT_EQ(std::bit_cast<uint32_t>(quad.corners[1].x), std::bit_cast<uint32_t>(cosine * 20.0f));
    // -2.05e-10 times 20 is about -4.1e-9; these bounds tell that result from the other two
    // constants' +1.2e-15 and -8e-7.
    EXPECT_LT(quad.corners[1].x, -4e-9f);
    EXPECT_GT(quad.corners[1].x, -5e-9f);
    // The narrowed sine of 90 degrees is exactly 1, so y is exactly 20.
    EXPECT_EQ(quad.corners[1].y, 20.0f);
}

TEST(QuadBuild, RoundsEveryStepToFloat) {
    // A corner where rounding (c x - s y) + L once in double gives another
    // float than rounding each product, the difference and the sum in turn.
    Quad quad;
    // Registration (20, 14) makes corner 0 sit at (-20, -14) before turning and (100, 50) is added
    // after.
    buildQuad(quad, 20.0f, 14.0f, 30.0f, 30.0f, 1.0f, 0.0f, 0, 0, 100, 50);
    const float s = static_cast<float>(std::sin(1.0 * 0.017453292522222223));
    const float c = static_cast<float>(std::cos(1.0 * 0.017453292522222223));
    // Each product, the difference and the sum below are narrowed to float one at a time,
    // mirroring the steps buildQuad is expected to take.
    const float cx = c * -20.0f;
    const float sy = s * -14.0f;
    const float turned = cx - sy;
    const float expected = turned + 100.0f;
    EXPECT_EQ(std::bit_cast<uint32_t>(quad.corners[0].x), std::bit_cast<uint32_t>(expected));
    const float inDouble = static_cast<float>(
        (static_cast<double>(c) * -20.0 - static_cast<double>(s) * -14.0) + 100.0);
    // Guards the test itself: if both routes agreed, the first expectation could no longer tell
    // them apart.
    EXPECT_NE(std::bit_cast<uint32_t>(expected), std::bit_cast<uint32_t>(inDouble))
        << "this corner no longer tells float steps from double ones";
}

// Flipping only permutes the corners of the turned, skewed quad: horizontal swaps 0 with 1 and 2
// with 3, vertical swaps 0 with 3 and 1 with 2, and both swap 0 with 2 and 1 with 3.
TEST(QuadBuild, FlipsAfterARotationSwapTheSameCorners) {
    Quad turned;
    buildQuad(turned, 7.0f, 3.0f, 31.0f, 17.0f, 37.0f, 12.0f, 0, 0, 60, 80);
    const auto& t = turned.corners;
    Quad flipped;
    buildQuad(flipped, 7.0f, 3.0f, 31.0f, 17.0f, 37.0f, 12.0f, 1, 0, 60, 80);
    EXPECT_TRUE(sameBits(flipped, quadOf(t[1], t[0], t[3], t[2])));
    buildQuad(flipped, 7.0f, 3.0f, 31.0f, 17.0f, 37.0f, 12.0f, 0, 1, 60, 80);
    EXPECT_TRUE(sameBits(flipped, quadOf(t[3], t[2], t[1], t[0])));
    buildQuad(flipped, 7.0f, 3.0f, 31.0f, 17.0f, 37.0f, 12.0f, 1, 1, 60, 80);
    EXPECT_TRUE(sameBits(flipped, quadOf(t[2], t[3], t[0], t[1])));
}

TEST(QuadBuild, TurnsAboutTheRegistrationPoint) {
    // The registration point sits at the rect's centre, so the corners'
    // centre stays on the location whatever the angle.
    for (const float rotation : {0.0f, 30.0f, 90.0f, 135.0f, -200.0f}) {
        SCOPED_TRACE(rotation);
        Quad quad;
        // Registration (20, 10) is the centre of the 40 x 20 rect.
        buildQuad(quad, 20.0f, 10.0f, 40.0f, 20.0f, rotation, 0.0f, 0, 0, 120, 160);
        float sumX = 0.0f;
        float sumY = 0.0f;
        for (const QuadCorner& c : quad.corners) {
            sumX += c.x;
            sumY += c.y;
        }
        // A tolerance, since the four float corners carry rounding from the narrowed sine and
        // cosine.
        EXPECT_NEAR(sumX / 4.0f, 120.0f, 1e-4f);
        EXPECT_NEAR(sumY / 4.0f, 160.0f, 1e-4f);
    }
}

TEST(QuadBuild, SkewsFirstAndTurnsTheSkewedShape) {
    // Skew 90 folds the rect onto the x axis (y * cos 90 is about 0, x
    // shifts by -y); rotation 90 then stands it on the y axis. Turning first
    // and skewing afterwards would give another shape.
    Quad quad;
    // Skew 90 maps (x, y) to about (x - y, 0), giving corners (0, 0), (20, 0), (10, 0) and (-10,
    // 0); turning 90 maps (x, y) to (-y, x), giving (0, 0), (0, 20), (0, 10) and (0, -10), and the
    // location adds 100 to each.
    buildQuad(quad, 0.0f, 0.0f, 20.0f, 10.0f, 90.0f, 90.0f, 0, 0, 100, 100);
    const QuadCorner expected[] = {{100, 100}, {100, 120}, {100, 110}, {100, 90}};
    for (int i = 0; i < Quad::kCorners; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(quad.corners[i].x, expected[i].x, 1e-4f);
        EXPECT_NEAR(quad.corners[i].y, expected[i].y, 1e-4f);
    }
}

struct BoundsCase {
    const char* name;
    Quad quad;
    Rect expected;
};

TEST(QuadBounds, TruncatesTheLowEdgesAndRaisesFractionalHighEdges) {
    // The low edges truncate toward zero and a fractional high edge becomes its truncation plus
    // one: bottom -1.5 truncates to -1 and becomes 0, and right -0.5 becomes 1, while whole values
    // stay as they are.
    const BoundsCase cases[] = {
        {"fractions", quadOf({0.5f, 0}, {10.5f, 0}, {10.5f, 5.25f}, {0.5f, 5.25f}),
         Rect(0, 0, 11, 6)},
        {"whole square", box(0, 0, 10, 10), Rect(0, 0, 10, 10)},
        {"negative fractions", box(-1.5f, -2.5f, -0.5f, -1.5f), Rect(-1, -2, 1, 0)},
        {"flipped corners", quadOf({10, 10}, {0, 10}, {0, 0}, {10, 0}), Rect(0, 0, 10, 10)},
        {"turned", builtSample(90.0f, 0, 0), Rect(95, 40, 105, 60)},
        {"diamond", quadOf({5, 0}, {10, 5}, {5, 10}, {0, 5}), Rect(0, 0, 10, 10)},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with -7 so that a field quadBounds failed to write would show.
        Rect bounds(-7, -7, -7, -7);
        quadBounds(c.quad, bounds);
        EXPECT_EQ(bounds, c.expected)
            << bounds.left << " " << bounds.top << " " << bounds.right << " " << bounds.bottom;
    }
}

TEST(QuadBounds, AreDefinedForNonFiniteAndHugeCorners) {
    // Every coordinate is held to +-2^29 and NaN counts as 0, so the box's
    // width and height stay inside int32 and no conversion is undefined.
    constexpr int32_t kLimit = 1 << 29;
    const BoundsCase cases[] = {
        {"all NaN", box(kNan, kNan, kNan, kNan), Rect(0, 0, 0, 0)},
        {"one NaN corner", quadOf({kNan, kNan}, {10, 2}, {10.5f, 8}, {2, 8}), Rect(0, 0, 11, 8)},
        {"infinities", quadOf({-kInf, 3}, {kInf, 3}, {kInf, kInf}, {-kInf, kInf}),
         Rect(-kLimit, 3, kLimit, kLimit)},
        {"huge", box(-3e38f, -1e10f, 3e38f, 1e10f), Rect(-kLimit, -kLimit, kLimit, kLimit)},
        {"large but held", box(-1e8f, 0, 1e8f, 1), Rect(-100000000, 0, 100000000, 1)},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rect bounds;
        quadBounds(c.quad, bounds);
        EXPECT_EQ(bounds, c.expected)
            << bounds.left << " " << bounds.top << " " << bounds.right << " " << bounds.bottom;
        // The width is taken in 64 bits so that a box wider than int32 would show as a failure
        // instead of wrapping.
        EXPECT_GE(static_cast<int64_t>(bounds.right) - bounds.left, 0);
        EXPECT_LE(static_cast<int64_t>(bounds.right) - bounds.left,
                  std::numeric_limits<int32_t>::max());
    }
}

TEST(QuadValidity, RefusesNonFiniteAndFarCorners) {
    // A default-constructed Quad and a turned, flipped one are accepted.
    EXPECT_TRUE(quadIsValid(Quad()));
    EXPECT_TRUE(quadIsValid(builtSample(37.0f, 1, 0)));
    EXPECT_TRUE(quadIsValid(box(-kQuadCoordinateLimit, -kQuadCoordinateLimit, kQuadCoordinateLimit,
                                kQuadCoordinateLimit)));
    // The limit itself is accepted (checked just above); the next float past it is refused.
    const float beyond = std::nextafter(kQuadCoordinateLimit, kInf);
    for (const float bad : {kNan, kInf, -kInf, beyond, -beyond, 1e30f}) {
        // Each bad value is placed in the x, then the y, of every corner in turn, on a fresh box
        // each time.
        for (int i = 0; i < Quad::kCorners; ++i) {
            SCOPED_TRACE(testing::Message() << "value " << bad << " at corner " << i);
            Quad quad = box(1, 2, 30, 40);
            quad.corners[i].x = bad;
            EXPECT_FALSE(quadIsValid(quad));
            quad = box(1, 2, 30, 40);
            quad.corners[i].y = bad;
            EXPECT_FALSE(quadIsValid(quad));
        }
    }
    // A rotation by a non-finite angle makes NaN corners, which are refused.
    Quad quad;
    // An infinite angle gives a non-finite sine and cosine, so the corners come out NaN.
    buildQuad(quad, 0.0f, 0.0f, 20.0f, 10.0f, kInf, 0.0f, 0, 0, 0, 0);
    EXPECT_FALSE(quadIsValid(quad));
}

// The square (0, 0) to (10, 10).
const Quad kSquare = box(0, 0, 10, 10);

TEST(QuadContainsPoint, CountsBottomAndRightEdgesAsInside) {
    struct Case {
        float x, y;
        bool inside;
    };
    // Points on the right or bottom edge count as inside and points on the left or top edge as
    // outside; 0.001 just past the left edge is inside.
    const Case cases[] = {
        {5, 5, true},   {10, 5, true},  {5, 10, true},  {10, 10, true}, {0.001f, 5, true},
        {0, 5, false},  {5, 0, false},  {0, 0, false},  {10, 0, false}, {0, 10, false},
        {11, 5, false}, {5, 11, false}, {-1, 5, false}, {5, -1, false}, {10.001f, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(quadContainsPoint(kSquare, c.x, c.y), c.inside);
    }
}

TEST(QuadContainsPoint, FollowsSlantedEdgesAndIgnoresCornerOrder) {
    const Quad diamond = quadOf({5, 0}, {10, 5}, {5, 10}, {0, 5});
    EXPECT_TRUE(quadContainsPoint(diamond, 5, 5));
    EXPECT_TRUE(quadContainsPoint(diamond, 7.4f, 7.4f));
    EXPECT_FALSE(quadContainsPoint(diamond, 7.6f, 7.6f));
    EXPECT_FALSE(quadContainsPoint(diamond, 1, 1));
    // On a slanted edge the crossing lands exactly on the point: on the
    // right-hand edges that is inside, on the left-hand ones outside.
    EXPECT_TRUE(quadContainsPoint(diamond, 7.5f, 7.5f));
    EXPECT_TRUE(quadContainsPoint(diamond, 7.5f, 2.5f));
    EXPECT_FALSE(quadContainsPoint(diamond, 2.5f, 7.5f));
    EXPECT_FALSE(quadContainsPoint(diamond, 2.5f, 2.5f));
    // A flipped quad runs its edges the other way round: same inside.
    const Quad flipped = quadOf({10, 0}, {0, 0}, {0, 10}, {10, 10});
    EXPECT_TRUE(quadContainsPoint(flipped, 5, 5));
    EXPECT_TRUE(quadContainsPoint(flipped, 10, 10));
    EXPECT_FALSE(quadContainsPoint(flipped, 0, 5));
    // The turned sample holds its own registration point.
    EXPECT_TRUE(quadContainsPoint(builtSample(90.0f, 0, 0), 100, 50));
    // The turned sample covers x 95 to 105 (see the bounds test), so x 108 is outside.
    EXPECT_FALSE(quadContainsPoint(builtSample(90.0f, 0, 0), 108, 50));
}

TEST(QuadContainsPoint, NonFiniteInputIsOutside) {
    EXPECT_FALSE(quadContainsPoint(kSquare, kNan, 5));
    EXPECT_FALSE(quadContainsPoint(kSquare, 5, kNan));
    EXPECT_FALSE(quadContainsPoint(kSquare, kInf, 5));
    EXPECT_FALSE(quadContainsPoint(box(kNan, kNan, kNan, kNan), 5, 5));
    EXPECT_FALSE(quadContainsPoint(quadOf({0, 0}, {kInf, 0}, {kInf, kNan}, {0, 10}), 5, 5));
}

TEST(SegmentsIntersect, EndPointsTouchButParallelsNeverMeet) {
    struct Case {
        const char* name;
        float x1, y1, x2, y2, x3, y3, x4, y4;
        bool meet;
    };
    // Touching at an end point counts as meeting. Collinear and parallel pairs, and a segment
    // shrunk to a single point, never meet, even when they overlap.
    const Case cases[] = {
        {"corner to corner", 0, 0, 10, 0, 10, 0, 10, 10, true},
        {"end on the middle", 0, 0, 10, 0, 5, 0, 5, 5, true},
        {"end on the middle, reversed", 0, 0, 10, 0, 5, 5, 5, 0, true},
        {"crossing", 0, 0, 10, 10, 0, 10, 10, 0, true},
        {"crossing, reversed", 10, 10, 0, 0, 10, 0, 0, 10, true},
        {"collinear overlap", 0, 0, 10, 0, 5, 0, 15, 0, false},
        {"parallel", 0, 0, 10, 0, 0, 1, 10, 1, false},
        {"short of the line", 0, 0, 10, 0, 5, 1, 5, 5, false},
        {"beyond the end", 0, 0, 10, 0, 11, -5, 11, 5, false},
        {"boxes overlap, lines miss", 0, 0, 10, 10, 6, 0, 10, 3, false},
        {"a point on a segment", 0, 0, 10, 0, 5, 0, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.meet);
    }
}

TEST(SegmentsIntersect, NonFiniteSegmentsDoNotMeet) {
    EXPECT_FALSE(segmentsIntersect(kNan, 0, 10, 0, 5, -5, 5, 5));
    EXPECT_FALSE(segmentsIntersect(0, 0, 10, 0, 5, kNan, 5, 5));
    EXPECT_FALSE(segmentsIntersect(-kInf, 0, kInf, 0, 5, -5, 5, 5));
}

TEST(QuadWithin, NeedsEveryCornerInsideAndNoEdgeCrossing) {
    const Quad small = box(2, 2, 8, 8);
    // Corner (0, 0) lies on the left and top edges, which count as outside.
    EXPECT_FALSE(quadWithin(kSquare, kSquare)) << "its top-left corner is outside";
    EXPECT_TRUE(quadWithin(small, kSquare));
    EXPECT_FALSE(quadWithin(kSquare, small));
    // Touching b's right edge from inside: the corners count as inside, but
    // a's top edge ends on b's right edge, and touching edges meet.
    EXPECT_FALSE(quadWithin(box(2, 2, 10, 8), kSquare));
    // An arrowhead with a notch: a bar across the notch has all four corners
    // inside, yet its top edge leaves the arrowhead.
    const Quad arrowhead = quadOf({0, 0}, {5, 5}, {10, 0}, {5, 10});
    // The bar's top edge from (2, 3) to (8, 3) crosses the arrowhead's edge from (0, 0) to (5, 5)
    // at (3, 3).
    const Quad bar = box(2, 3, 8, 3.5f);
    for (const QuadCorner& c : bar.corners)
        ASSERT_TRUE(quadContainsPoint(arrowhead, c.x, c.y));
    EXPECT_FALSE(quadWithin(bar, arrowhead));
    // A small box in the arrowhead's lower point, below the notch, with no edge crossing.
    EXPECT_TRUE(quadWithin(box(4.5f, 6, 5.5f, 7), arrowhead));
}

TEST(QuadIntersects, OverlapsWhenCornersOrEdgesMeet) {
    struct Case {
        const char* name;
        Quad other;
        bool overlap;
    };
    const Case cases[] = {
        {"itself", kSquare, true},
        {"inside", box(2, 2, 8, 8), true},
        {"around", box(-5, -5, 15, 15), true},
        {"overlapping", box(5, 5, 15, 15), true},
        {"sharing the right edge", box(10, 0, 20, 10), true},
        {"sharing the left edge", box(-10, 0, 0, 10), true},
        {"touching at the bottom-right corner", box(10, 10, 20, 20), true},
        {"touching at the top-left corner", box(-10, -10, 0, 0), true},
        {"a cross, no corner inside", box(-5, 4, 15, 6), true},
        {"apart", box(11, 0, 20, 10), false},
        {"apart diagonally", quadOf({11, 11}, {20, 11}, {20, 20}, {11, 20}), false},
        {"NaN corners", box(kNan, kNan, kNan, kNan), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both argument orders are checked, since each case must give the same answer either way
        // round.
        EXPECT_EQ(quadIntersects(kSquare, c.other), c.overlap);
        EXPECT_EQ(quadIntersects(c.other, kSquare), c.overlap);
    }
}

TEST(OffsetQuad, MovesEveryCornerByTheFloatOfTheOffset) {
    Quad quad = quadOf({0.5f, 1}, {10, -2}, {3, 4}, {-7.25f, 8});
    // Whole offsets move halves and quarters exactly, so the result is compared bit for bit.
    offsetQuad(quad, 3, -4);
    EXPECT_TRUE(sameBits(quad, quadOf({3.5f, -3}, {13, -6}, {6, 0}, {-4.25f, 4})));
    // The offset is converted to float once: 16777217 becomes 16777216.
    Quad origin;
    // 16777217 is 2^24 + 1, which float cannot hold; int32's minimum, -2^31, converts exactly.
    offsetQuad(origin, 16777217, std::numeric_limits<int32_t>::min());
    for (const QuadCorner& c : origin.corners) {
        EXPECT_EQ(c.x, 16777216.0f);
        EXPECT_EQ(c.y, -2147483648.0f);
    }
}

// The list a script would write: four points or pairs.
Value pointValue(double x, double y) {
    // A script point made from two doubles, held by a Value.
    return Value::adoptObject(new Point(x, y));
}

TEST(QuadList, HandsOutFourFloatPointsInCornerOrder) {
    const Quad quad = quadOf({90.5f, 45}, {110, 45.25f}, {-3, 55}, {0.1f, 1e-3f});
    const Value list = quadToList(quad);
    ASSERT_EQ(list.ilk(), sym("list"));
    // A count of one: the caller holds the only reference to the new list.
    EXPECT_EQ(list->refCount(), 1);
    ASSERT_EQ(list->count(), 4);
    for (int k = 0; k < Quad::kCorners; ++k) {
        SCOPED_TRACE(k);
        Value item;
        // List positions start at 1 in valueGetAt.
        valueGetAt(list, item, k + 1);
        ASSERT_EQ(item.ilk(), sym("point"));
        const Point& point = *item.as<Point>();
        EXPECT_TRUE(point.isFloat);
        EXPECT_EQ(std::bit_cast<uint32_t>(point.floatX),
                  std::bit_cast<uint32_t>(quad.corners[k].x));
        EXPECT_EQ(std::bit_cast<uint32_t>(point.floatY),
                  std::bit_cast<uint32_t>(quad.corners[k].y));
    }
    // And it reads back into the same corners.
    Quad back;
    ASSERT_TRUE(listToQuad(back, list));
    EXPECT_TRUE(sameBits(back, quad));
}

TEST(QuadList, TakesPointsAndPairsOfNumbers) {
    // Four accepted forms: a float point, an integer point, a list of two integers, and a list of
    // a float and a zero.
    const Value list = newList(pointValue(1.5, 2), Value::adoptObject(new Point(3, 4)),
                               newIntegerList(5, 6), newList(Value::fromFloat(7.25), zeroValue));
    // Filled with -1 so that every corner must be overwritten for the expectation to pass.
    Quad quad = box(-1, -1, -1, -1);
    ASSERT_TRUE(listToQuad(quad, list));
    EXPECT_TRUE(sameBits(quad, quadOf({1.5f, 2}, {3, 4}, {5, 6}, {7.25f, 0})));
}

TEST(QuadList, RefusesAnythingElseAndLeavesTheQuad) {
    const Value p = pointValue(1, 2);
    // Each case is refused: too few or too many items, a pair of the wrong length, a bare number
    // in place of a point, an empty list, and values that are not lists at all.
    const Value cases[] = {
        newList(p, p, p),
        newList(p, p, p, p, p),
        newList(p, p, p, newIntegerList(1, 2, 3)),
        newList(newIntegerList(1), p, p, p),
        newList(p, p, p, Value::fromFloat(2.0)),
        newList(),
        Value::fromInteger(4),
        p,
        Value(),
    };
    for (const Value& value : cases) {
        SCOPED_TRACE(std::string(value->toString().view()));
        // Starts from a known quad so that a refusal can be checked to leave every corner
        // untouched.
        Quad quad = builtSample(90.0f, 0, 0);
        EXPECT_FALSE(listToQuad(quad, value));
        EXPECT_TRUE(sameBits(quad, builtSample(90.0f, 0, 0)));
    }
}

TEST(QuadList, OutOfRangeNumbersBecomeInfinitiesThatDrawingRefuses) {
    // 1e300 is far outside float range; listToQuad accepts the pair, the corner becomes infinite,
    // and quadIsValid then refuses the quad.
    const Value list =
        newList(pointValue(0, 0), newList(Value::fromFloat(1e300), Value::fromFloat(-1e300)),
                pointValue(1, 1), pointValue(0, 1));
    Quad quad;
    ASSERT_TRUE(listToQuad(quad, list));
    EXPECT_EQ(quad.corners[1].x, kInf);
    EXPECT_EQ(quad.corners[1].y, -kInf);
    EXPECT_FALSE(quadIsValid(quad));
}

}  // namespace
