/*
 * Checks the point value: its printed forms, how a float point derives and clamps its whole
 * coordinates, its properties and positions, property setting, duplication, comparison,
 * arithmetic, and the inside and map methods. Points come from the point and floatPoint builders.
 * Each test reaches them either through Point's own members or through callMethod and combined,
 * which dispatch by symbol. The one test that changes the shared test movie's precision restores
 * it, so later tests see the old setting.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/TestMovieContext.h"
#include "tests/support/ValueBuilders.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Point.h"
#include "values/Rect.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/Value.h"

namespace {

// The int32 limits, used as the expected clamped whole coordinates and as inputs that must wrap in
// arithmetic and map.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Only called with values known to hold a point, because the pointer from as<Point>() is
// dereferenced without a check.
const Point& asPoint(const Value& value) {
    return *value.as<Point>();
}

// Whole points print their integers as they are, including both int32 limits. Float points print
// four decimals per coordinate.
TEST(PointValue, PrintedForms) {
    struct Case {
        Value point;
        const char* text;
    };
    const Case cases[] = {
        {point(1, 2), "point(1, 2)"},
        {point(-7, 0), "point(-7, 0)"},
        {point(kMin, kMax), "point(-2147483648, 2147483647)"},
        {floatPoint(1.5, 2), "point(1.5000, 2.0000)"},
        {floatPoint(-0.25, 1000.125), "point(-0.2500, 1000.1250)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed(c.point), c.text);

    // The four decimals do not follow the movie's float precision.
    const int32_t saved = testMovie().precision;
    // With precision at 1, a print that followed the movie setting would show one decimal, so the
    // four-decimal expectation shows the setting is ignored.
    testMovie().precision = 1;
    EXPECT_EQ(printed(floatPoint(1.5, 2)), "point(1.5000, 2.0000)");
    // Restores the shared movie state so that tests run afterwards are unaffected.
    testMovie().precision = saved;
}

TEST(PointValue, FloatPointDerivesItsWholeCoordinates) {
    struct Case {
        double fx, fy;
        int32_t x, y;
    };
    const Case cases[] = {
        {1.5, -1.7, 2, -1}, {0.49, -0.5, 0, 0},        {2.5, -2.5, 3, -2},
        {-3.0, 3.0, -2, 3}, {0.1, 1e9, 0, 1000000000},
    };
    for (const Case& c : cases) {
        const Point p(c.fx, c.fy);
        EXPECT_TRUE(p.isFloat);
        EXPECT_EQ(p.x, c.x) << c.fx;
        EXPECT_EQ(p.y, c.y) << c.fy;
        // The stored floats must equal a plain narrowing of the given doubles, so no other
        // rounding is applied on the way in.
        EXPECT_EQ(p.floatX, static_cast<float>(c.fx));
        EXPECT_EQ(p.floatY, static_cast<float>(c.fy));
    }
}

// Doubles outside float range narrow to signed infinity. Whole coordinates clamp to the int32
// limits instead of overflowing, and NaN gives 0 while positive infinity gives kMax.
TEST(PointValue, HugeAndNanCoordinatesConvertWithoutOverflow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    const Point huge(1e300, -1e300);
    EXPECT_EQ(huge.floatX, std::numeric_limits<float>::infinity());
    EXPECT_EQ(huge.floatY, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(huge.x, kMax);
    EXPECT_EQ(huge.y, kMin);

    // 3e9 fits in a float but not in int32, so only the whole coordinates clamp here.
    const Point beyondInteger(3e9, -3e9);
    EXPECT_EQ(beyondInteger.x, kMax);
    EXPECT_EQ(beyondInteger.y, kMin);

    const Point notANumber(nan, inf);
    EXPECT_TRUE(std::isnan(notANumber.floatX));
    EXPECT_EQ(notANumber.x, 0);
    EXPECT_EQ(notANumber.y, kMax);

    // Just past the largest float a double still rounds down to it.
    EXPECT_EQ(narrowToFloat32(static_cast<double>(FLT_MAX) * (1 + 1e-9)), FLT_MAX);
    // The negative side mirrors the positive: slightly past -FLT_MAX still rounds to -FLT_MAX.
    EXPECT_EQ(narrowToFloat32(-static_cast<double>(FLT_MAX) * (1 + 1e-9)), -FLT_MAX);
    // One percent past FLT_MAX is far enough to become infinity.
    EXPECT_EQ(narrowToFloat32(static_cast<double>(FLT_MAX) * 1.01),
              std::numeric_limits<float>::infinity());
    // Ordinary values narrow exactly as a static_cast to float would.
    EXPECT_EQ(narrowToFloat32(0.1), 0.1f);

    // Setting a coordinate to such a float converts the same way.
    Point p(1, 2);
    // locV set from -1e300 narrows to negative infinity and clamps the whole y to kMin, as the
    // constructor does.
    EXPECT_TRUE(p.setProp(sym("locV"), real(-1e300)));
    EXPECT_EQ(p.floatY, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.y, kMin);
}

// The ilk of locH and locV follows the point's float flag: integer for a whole point, float for a
// float point. count is always 2, and an unknown property such as width reads as void.
TEST(PointValue, PropertiesAndPositions) {
    const Value whole = point(3, -4);
    EXPECT_EQ(printed(property(whole, sym("locH"))), "3");
    EXPECT_EQ(property(whole, sym("locH")).ilk(), sym("integer"));
    EXPECT_EQ(printed(property(whole, sym("locV"))), "-4");
    EXPECT_EQ(printed(property(whole, sym("count"))), "2");
    EXPECT_EQ(printed(property(whole, sym("ilk"))), "#point");
    EXPECT_TRUE(property(whole, sym("width")).isVoid());
    EXPECT_EQ(whole->count(), 2);

    const Value fractional = floatPoint(1.5, -2.25);
    EXPECT_EQ(property(fractional, sym("locH")).ilk(), sym("float"));
    EXPECT_EQ(property(fractional, sym("locV"))->toFloat(), -2.25);

    struct Case {
        int32_t position;
        const char* text;
    };
    // Only positions 1 and 2 read x and y. Any other position writes void over the preset 99,
    // which shows the out-of-range case still stores a result.
    for (const Case& c :
         {Case{1, "3"}, Case{2, "-4"}, Case{0, "<Void>"}, Case{3, "<Void>"}, Case{-1, "<Void>"}}) {
        Value result = integer(99);
        asPoint(whole).getAt(result, c.position);
        EXPECT_EQ(printed(result), c.text) << c.position;
        // The dispatched getAt reports handled even for positions out of range, answering the same
        // text as the direct call.
        const Answer answer = callMethod(whole, sym("getAt"), {integer(c.position)});
        EXPECT_TRUE(answer.handled);
        EXPECT_EQ(printed(answer.result), c.text) << c.position;
    }
}

// Storing a float through setProp makes the point a float point. The other coordinate keeps its
// value as a float: y = 2 becomes floatY = 2.0.
TEST(PointValue, StoringAFloatMakesAFloatPointForGood) {
    const Value p = point(1, 2);
    Point& pt = *p.as<Point>();

    EXPECT_TRUE(p->setProp(sym("locH"), real(2.5)));
    EXPECT_TRUE(pt.isFloat);
    EXPECT_EQ(pt.x, 3);
    EXPECT_EQ(pt.y, 2);
    EXPECT_EQ(pt.floatX, 2.5f);
    EXPECT_EQ(pt.floatY, 2.0f);
    EXPECT_EQ(printed(p), "point(2.5000, 2.0000)");

    // A later integer leaves isFloat set and writes both forms: x = 7 and floatX = 7.0.
    EXPECT_TRUE(p->setProp(sym("locH"), integer(7)));
    EXPECT_TRUE(pt.isFloat);
    EXPECT_EQ(pt.x, 7);
    EXPECT_EQ(pt.floatX, 7.0f);

    // The whole coordinate takes the float's own rounding: halves away from zero.
    EXPECT_TRUE(p->setProp(sym("locV"), real(-2.5)));
    // Here -2.5 gives -3, while the constructor's rule gives -2 for the same float, as the
    // duplicate below shows.
    EXPECT_EQ(pt.y, -3);
    EXPECT_EQ(pt.floatY, -2.5f);
    // A duplicate derives it anew from the float, as the constructor does.
    const Value copy = Value::adoptObject(p->duplicate());
    EXPECT_EQ(asPoint(copy).y, -2);
    EXPECT_EQ(printed(copy), "point(7.0000, -2.5000)");
}

// Only numbers are accepted: a symbol or a point value is refused, as is an unknown property name,
// and each refusal leaves the point unchanged.
TEST(PointValue, SetPropRefusals) {
    const Value p = point(1, 2);
    EXPECT_FALSE(p->setProp(sym("locH"), Value::fromSymbol(sym("left"))));
    EXPECT_FALSE(p->setProp(sym("width"), integer(5)));
    EXPECT_FALSE(p->setProp(sym("locH"), point(3, 3)));
    EXPECT_EQ(printed(p), "point(1, 2)");
    // An integer into an integer point leaves it integer.
    EXPECT_TRUE(p->setProp(sym("locV"), integer(-9)));
    EXPECT_FALSE(asPoint(p).isFloat);
    EXPECT_EQ(printed(p), "point(1, -9)");
}

// duplicate makes a separate object whose only owner is the adopting Value, with count 1. The
// dispatched form answers a new object too.
TEST(PointValue, DuplicateIsANewEqualPoint) {
    const Value p = point(4, 5);
    const Value copy = Value::adoptObject(p->duplicate());
    EXPECT_FALSE(copy.sameObject(p));
    EXPECT_EQ(copy->refCount(), 1);
    EXPECT_EQ(printed(copy), "point(4, 5)");
    EXPECT_FALSE(asPoint(copy).isFloat);

    const Answer answer = callMethod(p, sym("duplicate"), {});
    EXPECT_TRUE(answer.handled);
    EXPECT_FALSE(answer.result.sameObject(p));
    EXPECT_EQ(printed(answer.result), "point(4, 5)");
}

// Assigning one Point onto another copies the coordinates and the float flag but keeps the
// target's own reference count. The target stays at 2 because counted and second both hold it.
TEST(PointValue, PlainValueCopiesKeepTheirOwnCount) {
    Point held(1.5, 2.5);
    const Value counted = point(0, 0);
    const Value second = counted;
    Point& target = *counted.as<Point>();
    // held is a plain stack Point, so this copies its fields into the pooled object and leaves
    // that object's ownership alone.
    target = held;
    EXPECT_EQ(target.refCount(), 2);
    EXPECT_TRUE(target.isFloat);
    EXPECT_EQ(target.x, 2);
    EXPECT_EQ(printed(counted), "point(1.5000, 2.5000)");

    // A copy-constructed Point starts with its own count of 1 and keeps the point ilk.
    const Point copy(target);
    EXPECT_EQ(copy.refCount(), 1);
    EXPECT_EQ(copy.floatY, 2.5f);
    EXPECT_EQ(copy.ilk(), sym("point"));
}

// A point compares like a two-element list. The count decides first: it is greater than a
// one-element list and less than a three-element list of zeros, and less than a rect. Equal counts
// compare x, then y, so (2, 0) is above (1, 9). Whole and float points with equal coordinates are
// equal. Integers, strings and void cannot be compared.
TEST(PointValue, Compare) {
    struct Case {
        Value a;
        Value b;
        int32_t code;
    };
    const Case cases[] = {
        {point(1, 2), newList(integer(1), integer(2)), kCompareEqual},
        {point(1, 2), point(1, 2), kCompareEqual},
        {point(1, 2), floatPoint(1.0, 2.0), kCompareEqual},
        {point(1, 2), point(1, 3), kCompareLess},
        {point(2, 0), point(1, 9), kCompareGreater},
        {point(1, 2), newList(integer(1)), kCompareGreater},
        {point(1, 2), newList(integer(0), integer(0), integer(0)), kCompareLess},
        {point(1, 2), rect(0, 0, 0, 0), kCompareLess},
        {rect(0, 0, 0, 0), point(1, 2), kCompareGreater},
        {point(1, 2), integer(1), kNotComparable},
        {point(1, 2), Value::fromCString("point(1, 2)"), kNotComparable},
        {point(1, 2), Value(), kNotComparable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->compare(c.b, false), c.code) << printed(c.a) << " vs " << printed(c.b);
    }
    const Value p = point(1, 2);
    // A point compared with itself is equal.
    EXPECT_EQ(p->compare(p, false), kCompareEqual);
    EXPECT_TRUE(valuesEqual(point(1, 2), newList(integer(1), integer(2))));
    EXPECT_TRUE(isLess(point(1, 2), point(1, 3)));
}

struct ArithmeticCase {
    Value left;
    int32_t op;
    Value right;
    const char* text;
};

// A number applies to both coordinates, and a float number makes a float point. A point or
// two-element list applies coordinate by coordinate. A list or rect of any other length yields a
// plain list as long as the shorter side: [1, 2, 3] gives [2, 4], [5] gives [6]. A void operand
// leaves the point as it is, and non-numeric text or a symbol gives void. Division truncates and
// mod keeps the dividend's sign (-7 / 2 = -3, -7 mod 4 = -3), and kMax + 1 wraps to kMin.
TEST(PointValue, Arithmetic) {
    const ArithmeticCase cases[] = {
        {point(1, 2), sym("multiply"), integer(2), "point(2, 4)"},
        {point(1, 2), sym("add"), real(0.5), "point(1.5000, 2.5000)"},
        {point(1, 2), sym("add"), point(10, 20), "point(11, 22)"},
        {point(1, 2), sym("subtract"), floatPoint(0.5, 0.5), "point(0.5000, 1.5000)"},
        {point(1, 2), sym("add"), newList(integer(10), integer(20)), "point(11, 22)"},
        {point(1, 2), sym("add"), newList(integer(1), real(2.5)), "point(2.0000, 4.5000)"},
        {point(1, 2), sym("add"), newList(integer(1), integer(2), integer(3)), "[2, 4]"},
        {point(1, 2), sym("add"), newList(integer(5)), "[6]"},
        {point(1, 2), sym("add"), newList(), "[]"},
        {point(1, 2), sym("add"), rect(1, 2, 3, 4), "[2, 4]"},
        {point(1, 2), sym("add"), Value(), "point(1, 2)"},
        {point(7, -7), sym("divide"), integer(2), "point(3, -3)"},
        {point(7, -7), sym("mod"), integer(4), "point(3, -3)"},
        {point(kMax, kMin), sym("add"), integer(1), "point(-2147483648, -2147483647)"},
        {floatPoint(1.5, 2.5), sym("add"), integer(1), "point(2.5000, 3.5000)"},
        {floatPoint(1.5, 2.5), sym("multiply"), point(2, 4), "point(3.0000, 10.0000)"},
        {floatPoint(1.5, 2.5), sym("add"), newList(integer(1), integer(1)),
         "point(2.5000, 3.5000)"},
        {floatPoint(1.5, 2.5), sym("add"), newList(integer(1), integer(1), integer(1)),
         "[2.5000, 3.5000]"},
        {point(1, 2), sym("add"), Value::fromCString("abc"), "<Void>"},
        {point(1, 2), sym("add"), Value::fromSymbol(sym("left")), "<Void>"},
    };
    for (const ArithmeticCase& c : cases) {
        EXPECT_EQ(printed(combined(c.left, c.op, c.right)), c.text)
            << printed(c.left) << " op " << c.op << " " << printed(c.right);
    }

    // A float result is made by the float constructor, whole parts and all.
    const Value sum = combined(point(1, 2), sym("add"), real(0.5));
    EXPECT_EQ(asPoint(sum).x, 2);
    EXPECT_EQ(asPoint(sum).y, 3);
}

// Text that reads as a number acts as a float, so the result is a float point.
TEST(PointValue, ArithmeticWithANumericString) {
    EXPECT_EQ(printed(combined(point(1, 2), sym("add"), Value::fromCString("3"))),
              "point(4.0000, 5.0000)");
}

TEST(PointValue, ArithmeticIntoItsOwnHandle) {
    // The result handle is the point's only handle and also the operand.
    Value p = point(1, 2);
    // Adding p to itself gives point(2, 4). The operand's old coordinates are therefore used even
    // though the same handle receives the result.
    p->arithmetic(p, sym("add"), p);
    EXPECT_EQ(printed(p), "point(2, 4)");

    Value q = floatPoint(0.5, 0.5);
    const Value operand = point(1, 1);
    // A float point plus a whole point stays a float point: 0.5 + 1 gives 1.5 per coordinate.
    q->arithmetic(q, sym("add"), operand);
    EXPECT_EQ(printed(q), "point(1.5000, 1.5000)");
}

// ilk ignores extra arguments. setAt answers void: positions 1 and 2 store x and y, and a real
// value turns the point into a float point. Position 3 is handled without effect, so the point
// ends as (30.0, 0.5).
TEST(PointValue, Methods) {
    const Value p = point(3, 4);
    const Answer ilk = callMethod(p, sym("ilk"), {integer(1), integer(2)});
    EXPECT_TRUE(ilk.handled);
    EXPECT_EQ(printed(ilk.result), "#point");

    const Answer setX = callMethod(p, sym("setAt"), {integer(1), integer(30)});
    EXPECT_TRUE(setX.handled);
    EXPECT_TRUE(setX.result.isVoid());
    EXPECT_TRUE(callMethod(p, sym("setAt"), {integer(2), real(0.5)}).handled);
    EXPECT_TRUE(callMethod(p, sym("setAt"), {integer(3), integer(99)}).handled);
    EXPECT_EQ(printed(p), "point(30.0000, 0.5000)");

    // Wrong counts are refused and leave the result alone.
    struct Refusal {
        // Symbol id of the method to call, paired with the arguments that make the call a refusal.
        int32_t symbol;
        std::vector<Value> args;
    };
    const Refusal refusals[] = {
        {sym("duplicate"), {integer(1)}},         {sym("getAt"), {}},
        {sym("getAt"), {integer(1), integer(2)}}, {sym("setAt"), {integer(1)}},
        {sym("map"), {rect(0, 0, 1, 1)}},         {sym("union"), {rect(0, 0, 1, 1)}},
    };
    // Each refusal uses the raw callMethod with pointer arguments. It returns false and must not
    // overwrite the preset #unknown result. union with a rect is refused like the wrong counts.
    for (const Refusal& r : refusals) {
        std::vector<const Value*> pointers;
        for (const Value& arg : r.args)
            pointers.push_back(&arg);
        Value result = Value::fromSymbol(sym("unknown"));
        EXPECT_FALSE(p->callMethod(r.symbol, result, pointers, false)) << r.symbol;
        EXPECT_EQ(printed(result), "#unknown") << r.symbol;
    }
}

// Both edges of the rect count as inside: (0, 0) and (5, 5) are in rect(0, 0, 5, 5). A float point
// is tested by its whole coordinates: 5.4 becomes 5 and is inside, 5.5 becomes 6 and is outside.
TEST(PointValue, InsideCountsTheEdges) {
    struct Case {
        Value point;
        const char* answer;
    };
    const Value frame = rect(0, 0, 5, 5);
    const Case cases[] = {
        {point(5, 5), "1"},          {point(0, 0), "1"},  {point(6, 5), "0"},
        {point(5, 6), "0"},          {point(-1, 2), "0"}, {floatPoint(5.4, 0.0), "1"},
        {floatPoint(5.5, 0.0), "0"},
    };
    for (const Case& c : cases) {
        const Answer answer = callMethod(c.point, sym("inside"), {frame});
        EXPECT_TRUE(answer.handled);
        EXPECT_EQ(printed(answer.result), c.answer) << printed(c.point);
    }
    // The shared 0 and 1 are answered.
    EXPECT_TRUE(callMethod(point(1, 1), sym("inside"), {frame}).result.sameObject(oneValue));

    // Not a rect, or nothing: handled, result as it was.
    for (const Answer& answer : {callMethod(point(1, 1), sym("inside"), {}),
                                 callMethod(point(1, 1), sym("inside"), {point(9, 9)})}) {
        // Without an argument, or with a point instead of a rect, inside still reports handled but
        // leaves the preset result.
        EXPECT_TRUE(answer.handled);
        EXPECT_EQ(printed(answer.result), "#unknown");
    }
}

// Map moves the point's offset in the source rect to the target rect, scaled by width for x and
// height for y, with truncating division. For example, (5 - 0) * 20 / 10 + 100 = 110, and (15 - 0)
// * 3 / 10 = 4 with the fraction dropped. A float point maps by its whole coordinates: (2.6, 2.4)
// becomes (3, 2), which scales to (30, 20). A source or target that is not a rect, even a
// four-element list, gives void.
TEST(PointValue, Map) {
    struct Case {
        Value point;
        Value from;
        Value to;
        const char* text;
    };
    const Case cases[] = {
        {point(5, 5), rect(0, 0, 10, 10), rect(100, 100, 120, 120), "point(110, 110)"},
        {point(-5, 15), rect(0, 0, 10, 10), rect(0, 0, 3, 3), "point(-1, 4)"},
        // Widths scale x, heights y.
        {point(4, 10), rect(0, 0, 10, 20), rect(0, 0, 30, 40), "point(12, 20)"},
        {floatPoint(2.6, 2.4), rect(0, 0, 1, 1), rect(0, 0, 10, 10), "point(30, 20)"},
        // A frame of no width or height puts the point on the target's
        // reference edge in that direction.
        {point(5, 5), rect(3, 0, 3, 10), rect(100, 100, 120, 120), "point(100, 110)"},
        {point(5, 5), rect(0, 0, 0, 0), rect(7, 8, 20, 20), "point(7, 8)"},
        // Overflowing steps wrap, INT32_MIN / -1 included.
        {point(kMin, 0), rect(0, 0, -1, 1), rect(0, 0, 1, 1), "point(-2147483648, 0)"},
        {point(kMax, kMax), rect(kMin, kMin, kMax, kMax), rect(0, 0, kMax, kMax),
         "point(2147483647, 2147483647)"},
        {point(1, 1), rect(0, 0, 10, 10), integer(3), "<Void>"},
        {point(1, 1), newList(integer(0), integer(0), integer(9), integer(9)), rect(0, 0, 1, 1),
         "<Void>"},
    };
    for (const Case& c : cases) {
        const Answer answer = callMethod(c.point, sym("map"), {c.from, c.to});
        EXPECT_TRUE(answer.handled);
        EXPECT_EQ(printed(answer.result), c.text) << printed(c.point) << " " << printed(c.from);
    }
}

// Each point takes one live cell in the object pool, and the cell is released when the last Value
// holding the point goes out of scope.
TEST(PointValue, IsAPoolCell) {
    const int32_t before = objectPool().liveCount();
    {
        const Value p = point(1, 2);
        EXPECT_EQ(objectPool().liveCount(), before + 1);
    }
    EXPECT_EQ(objectPool().liveCount(), before);
}

}  // namespace
