/*
 * Exercises Rect as a script value through the Value handle and the test builders: printed form,
 * named properties, positional getAt and setAt, methods that build rects, argument-count refusal,
 * map, comparison, arithmetic and reference counts. Most checks compare printed text, where
 * "<Void>" marks a handled call with no usable result and "#unknown" a refused one. Methods that
 * build rects return fresh objects holding a single reference and leave the receiver as it was;
 * only setAt and setProp change it. The last tests pass one handle as both result and receiver or
 * argument to check aliasing, and compare plain copies with pooled objects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/ValueBuilders.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Point.h"
#include "values/Rect.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/Value.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(RectValue, PrintedForm) {
    EXPECT_EQ(printed(rect(1, 2, 3, 4)), "rect(1, 2, 3, 4)");
    EXPECT_EQ(printed(rect(-1, kMin, kMax, 0)), "rect(-1, -2147483648, 2147483647, 0)");
    // A default Rect prints all zeros; adoptObject wraps the raw object in a handle.
    EXPECT_EQ(printed(Value::adoptObject(new Rect)), "rect(0, 0, 0, 0)");
}

// width is right minus left (30 - 10 = 20) and height bottom minus top (60 - 20 = 40); count is
// always 4 for a rect, and an unknown name such as locH yields Void.
TEST(RectValue, Properties) {
    const Value r = rect(10, 20, 30, 60);
    struct Case {
        int32_t id;
        const char* text;
    };
    const Case cases[] = {
        {sym("width"), "20"}, {sym("height"), "40"}, {sym("left"), "10"},
        {sym("top"), "20"},   {sym("right"), "30"},  {sym("bottom"), "60"},
        {sym("count"), "4"},  {sym("ilk"), "#rect"}, {sym("locH"), "<Void>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed(property(r, c.id)), c.text) << c.id;
    EXPECT_EQ(r->count(), 4);

    // Widths of rects whose edges are far apart wrap.
    EXPECT_EQ(printed(property(rect(kMin, 0, kMax, 0), sym("width"))), "-1");
    // Nothing orders the edges.
    EXPECT_EQ(printed(property(rect(5, 5, 0, 0), sym("height"))), "-5");
}

// Only the four edges can be set, from integers or reals; reals are rounded, so 2.5 becomes 3 and
// -0.5 becomes -1.
TEST(RectValue, SetProp) {
    const Value r = rect(1, 2, 3, 4);
    EXPECT_TRUE(r->setProp(sym("left"), integer(-5)));
    EXPECT_TRUE(r->setProp(sym("top"), real(2.5)));
    EXPECT_TRUE(r->setProp(sym("right"), integer(50)));
    EXPECT_TRUE(r->setProp(sym("bottom"), real(-0.5)));
    EXPECT_EQ(printed(r), "rect(-5, 3, 50, -1)");

    // Derived width and height, and values that are not numbers, are refused without touching the
    // edges.
    EXPECT_FALSE(r->setProp(sym("width"), integer(9)));
    EXPECT_FALSE(r->setProp(sym("height"), integer(9)));
    EXPECT_FALSE(r->setProp(sym("left"), Value::fromSymbol(sym("left"))));
    EXPECT_FALSE(r->setProp(sym("left"), point(1, 1)));
    EXPECT_EQ(printed(r), "rect(-5, 3, 50, -1)");
}

// Positions 1 to 4 are left, top, right, bottom; 0 and 5 are still handled but give Void.
TEST(RectValue, PositionsAndMethods) {
    const Value r = rect(10, 20, 30, 60);
    struct Position {
        int32_t position;
        const char* text;
    };
    for (const Position& c : {Position{1, "10"}, Position{2, "20"}, Position{3, "30"},
                              Position{4, "60"}, Position{0, "<Void>"}, Position{5, "<Void>"}}) {
        const Answer answer = callMethod(r, sym("getAt"), {integer(c.position)});
        EXPECT_TRUE(answer.handled);
        EXPECT_EQ(printed(answer.result), c.text) << c.position;
    }

    const Answer set = callMethod(r, sym("setAt"), {integer(3), integer(50)});
    EXPECT_TRUE(set.handled);
    EXPECT_TRUE(set.result.isVoid());
    EXPECT_EQ(printed(r), "rect(10, 20, 50, 60)");
    // An out-of-range position or a string value is handled yet changes nothing, as the print
    // below shows.
    EXPECT_TRUE(callMethod(r, sym("setAt"), {integer(5), integer(1)}).handled);
    EXPECT_TRUE(callMethod(r, sym("setAt"), {integer(1), Value::fromCString("x")}).handled);
    EXPECT_EQ(printed(r), "rect(10, 20, 50, 60)");

    // ilk answers #rect even when given an argument.
    const Answer ilk = callMethod(r, sym("ilk"), {integer(1)});
    EXPECT_TRUE(ilk.handled);
    EXPECT_EQ(printed(ilk.result), "#rect");

    const Answer copy = callMethod(r, sym("duplicate"), {});
    EXPECT_TRUE(copy.handled);
    // duplicate makes a separate object whose only reference is the returned handle.
    EXPECT_FALSE(copy.result.sameObject(r));
    EXPECT_EQ(copy.result->refCount(), 1);
    EXPECT_EQ(printed(copy.result), "rect(10, 20, 50, 60)");
}

TEST(RectValue, MethodsMakingRects) {
    const Value r = rect(0, 0, 10, 10);
    struct Case {
        int32_t symbol;
        std::vector<Value> args;
        const char* text;
    };
    const Case cases[] = {
        {sym("intersect"), {rect(10, 0, 20, 10)}, "rect(10, 0, 10, 10)"},
        {sym("intersect"), {rect(11, 0, 20, 10)}, "rect(0, 0, 0, 0)"},
        {sym("intersect"), {rect(-5, 5, 5, 50)}, "rect(0, 5, 5, 10)"},
        {sym("intersect"), {newList(integer(0), integer(0), integer(5), integer(5))}, "<Void>"},
        {sym("union"), {rect(5, -5, 20, 5)}, "rect(0, -5, 20, 10)"},
        {sym("union"), {rect(0, 0, 0, 0)}, "rect(0, 0, 10, 10)"},
        {sym("union"), {point(1, 1)}, "<Void>"},
        {sym("offset"), {integer(3), integer(-4)}, "rect(3, -4, 13, 6)"},
        {sym("offset"), {integer(3), integer(-4), integer(100)}, "rect(3, -4, 13, 6)"},
        {sym("offset"), {real(1.5), real(-1.5)}, "rect(2, -2, 12, 8)"},
        {sym("offset"), {integer(kMax), integer(0)}, "rect(2147483647, 0, -2147483639, 10)"},
        {sym("inflate"), {integer(2), integer(3)}, "rect(-2, -3, 12, 13)"},
        {sym("inflate"), {integer(-5), integer(0)}, "rect(5, 0, 5, 10)"},
        {sym("map"), {rect(0, 0, 10, 10), rect(0, 0, 20, 20)}, "rect(0, 0, 20, 20)"},
        {sym("map"), {rect(0, 0, 10, 10), integer(1)}, "<Void>"},
    };
    for (const Case& c : cases) {
        const Answer answer = callMethod(r, c.symbol, c.args);
        EXPECT_TRUE(answer.handled) << c.symbol;
        EXPECT_EQ(printed(answer.result), c.text) << c.symbol << " " << printed(c.args[0]);
        // Only rect results are fresh objects whose count can be checked.
        if (answer.result.ilk() == sym("rect")) {
            EXPECT_EQ(answer.result->refCount(), 1);
        }
    }
    // None of them changes the rect itself.
    EXPECT_EQ(printed(r), "rect(0, 0, 10, 10)");
}

// A wrong number of arguments, or a name the rect does not answer in that form, comes back
// unhandled with #unknown as the result.
TEST(RectValue, WrongArgumentCountsAreRefused) {
    const Value r = rect(0, 0, 10, 10);
    struct Case {
        int32_t symbol;
        std::vector<Value> args;
    };
    const Case cases[] = {
        {sym("duplicate"), {integer(1)}},
        {sym("getAt"), {}},
        {sym("setAt"), {integer(1)}},
        {sym("intersect"), {}},
        {sym("intersect"), {rect(0, 0, 1, 1), rect(0, 0, 1, 1)}},
        {sym("union"), {}},
        {sym("offset"), {integer(1)}},
        {sym("inflate"), {integer(1)}},
        {sym("inflate"), {integer(1), integer(1), integer(1)}},
        {sym("map"), {rect(0, 0, 1, 1)}},
        {sym("inside"), {rect(0, 0, 1, 1)}},
        {sym("locH"), {}},
    };
    for (const Case& c : cases) {
        const Answer answer = callMethod(r, c.symbol, c.args);
        EXPECT_FALSE(answer.handled) << c.symbol << " with " << c.args.size();
        EXPECT_EQ(printed(answer.result), "#unknown") << c.symbol;
    }
}

// Each edge keeps its distance from its own edge of from, scaled by to's size over from's size and
// truncated, then is placed against the matching edge of to. Row two: right is 9 - 10 = -1 from
// from's right, times 5/10 truncates to 0, so it lands on 105; bottom -1 times 10/10 lands on 209.
// A zero-width from puts left and right on to's left and right.
TEST(RectValue, Map) {
    struct Case {
        Value rect;
        Value from;
        Value to;
        const char* text;
    };
    const Case cases[] = {
        // Each edge keeps its distance from its own reference edge, scaled.
        {rect(2, 2, 5, 5), rect(0, 0, 10, 10), rect(0, 0, 20, 20), "rect(4, 4, 10, 10)"},
        {rect(1, 1, 9, 9), rect(0, 0, 10, 10), rect(100, 200, 105, 210),
         "rect(100, 201, 105, 209)"},
        {rect(-3, 0, 13, 10), rect(0, 0, 10, 10), rect(0, 0, 3, 3), "rect(0, 0, 3, 3)"},
        // Widths scale horizontal edges, heights vertical ones.
        {rect(2, 3, 6, 9), rect(0, 0, 10, 20), rect(0, 0, 30, 40), "rect(6, 6, 18, 18)"},
        // A frame of no width (height) puts the horizontal (vertical) edges
        // on the target's.
        {rect(2, 2, 5, 5), rect(3, 0, 3, 10), rect(100, 100, 120, 120), "rect(100, 104, 120, 110)"},
        {rect(2, 2, 5, 5), rect(0, 0, 0, 0), rect(7, 8, 9, 10), "rect(7, 8, 9, 10)"},
        {rect(kMin, 0, 0, 0), rect(0, 0, -1, 1), rect(0, 0, 1, 1), "rect(-2147483648, 0, 0, 0)"},
    };
    for (const Case& c : cases) {
        const Answer answer = callMethod(c.rect, sym("map"), {c.from, c.to});
        EXPECT_TRUE(answer.handled);
        EXPECT_EQ(printed(answer.result), c.text) << printed(c.rect) << " " << printed(c.from);
    }
}

// A rect compares edge by edge with a rect or a four-number list, reals equal to their integers,
// and the first differing edge decides: (1,2,9,0) is greater than (1,2,3,5) because right is
// checked before bottom. A point counts as smaller and a five-element list as larger; a
// non-numeric element, a scalar or a symbol gives kNotComparable.
TEST(RectValue, Compare) {
    struct Case {
        Value a;
        Value b;
        int32_t code;
    };
    const Case cases[] = {
        {rect(1, 2, 3, 4), rect(1, 2, 3, 4), kCompareEqual},
        {rect(1, 2, 3, 4), newList(integer(1), integer(2), integer(3), integer(4)), kCompareEqual},
        {rect(1, 2, 3, 4), newList(integer(1), integer(2), real(3.0), integer(4)), kCompareEqual},
        {rect(1, 2, 3, 4), rect(1, 2, 3, 5), kCompareLess},
        {rect(1, 2, 9, 0), rect(1, 2, 3, 5), kCompareGreater},
        {rect(1, 2, 3, 4), point(1, 2), kCompareGreater},
        {point(1, 2), rect(1, 2, 3, 4), kCompareLess},
        {rect(1, 2, 3, 4), newList(integer(1), integer(2), integer(3), integer(4), integer(5)),
         kCompareLess},
        {rect(1, 2, 3, 4), newList(integer(1), Value::fromCString("a"), integer(3), integer(4)),
         kNotComparable},
        {rect(1, 2, 3, 4), integer(1), kNotComparable},
        {rect(1, 2, 3, 4), Value::fromSymbol(sym("rect")), kNotComparable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->compare(c.b, false), c.code) << printed(c.a) << " vs " << printed(c.b);
    }
}

// A number applies to each edge; a point gives a point from the first two edges; a four-element
// list or a rect gives a rect; other lists give a list as long as the shorter of the two. Reals
// are rounded after the operation (multiply by 2.4: 4.8 to 5, 9.6 to 10), integer division
// truncates (-1/2 to 0), division by zero gives zeros, Void leaves the rect as is, kMax + 1 wraps
// to kMin, and non-numeric text or a symbol gives Void.
TEST(RectValue, Arithmetic) {
    struct Case {
        Value left;
        int32_t op;
        Value right;
        const char* text;
    };
    const Case cases[] = {
        {rect(1, 2, 3, 4), sym("add"), integer(1), "rect(2, 3, 4, 5)"},
        {rect(1, 2, 3, 4), sym("add"), point(10, 20), "[11, 22]"},
        {rect(1, 2, 3, 4), sym("add"), floatPoint(0.5, 0.25), "[1.5000, 2.2500]"},
        {rect(1, 2, 3, 4), sym("add"), newList(integer(1), integer(1), integer(1), integer(1)),
         "rect(2, 3, 4, 5)"},
        {rect(1, 2, 3, 4), sym("add"), newList(integer(1), integer(2)), "[2, 4]"},
        {rect(1, 2, 3, 4), sym("add"),
         newList(integer(1), integer(1), integer(1), integer(1), integer(1)), "[2, 3, 4, 5]"},
        {rect(1, 2, 3, 4), sym("add"), newList(), "[]"},
        {rect(1, 2, 3, 4), sym("multiply"), rect(2, 2, 2, 2), "rect(2, 4, 6, 8)"},
        {rect(1, 2, 3, 4), sym("add"), real(0.5), "rect(2, 3, 4, 5)"},
        {rect(1, 2, 3, 4), sym("multiply"), real(2.4), "rect(2, 5, 7, 10)"},
        {rect(-1, -2, 3, 4), sym("divide"), integer(2), "rect(0, -1, 1, 2)"},
        {rect(1, 2, 3, 4), sym("divide"), integer(0), "rect(0, 0, 0, 0)"},
        {rect(1, 2, 3, 4), sym("subtract"), Value(), "rect(1, 2, 3, 4)"},
        {rect(kMax, kMin, 0, 0), sym("add"), integer(1), "rect(-2147483648, -2147483647, 1, 1)"},
        {rect(1, 2, 3, 4), sym("add"), Value::fromCString("abc"), "<Void>"},
        {rect(1, 2, 3, 4), sym("add"), Value::fromSymbol(sym("left")), "<Void>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(combined(c.left, c.op, c.right)), c.text)
            << printed(c.left) << " op " << c.op << " " << printed(c.right);
    }
}

// A numeric string acts as its number: 1 + 1.5 = 2.5 rounds to 3.
TEST(RectValue, ArithmeticWithANumericString) {
    EXPECT_EQ(printed(combined(rect(1, 2, 3, 4), sym("add"), Value::fromCString("1.5"))),
              "rect(3, 4, 5, 6)");
}

TEST(RectValue, ResultHandleMayBeTheReceiverOrAnArgument) {
    // The result handle is the rect's only handle.
    Value r = rect(1, 2, 3, 4);
    // The receiver, argument and result are one object, so both operands are read before the
    // result is written: each edge doubles.
    r->arithmetic(r, sym("add"), r);
    EXPECT_EQ(printed(r), "rect(2, 4, 6, 8)");

    Value only = rect(0, 0, 10, 10);
    const Value* args[] = {&only};
    ValueObject* receiver = only.object();
    // The result handle is also the sole argument; intersecting a rect with itself leaves it
    // unchanged.
    EXPECT_TRUE(receiver->callMethod(sym("intersect"), only, args, false));
    EXPECT_EQ(printed(only), "rect(0, 0, 10, 10)");

    Value from = rect(0, 0, 10, 10);
    const Value to = rect(0, 0, 20, 20);
    const Value* mapArgs[] = {&from, &to};
    const Value r2 = rect(2, 2, 5, 5);
    // from is both an argument and the result handle, so the mapping reads from before storing
    // rect(4,4,10,10) into that handle.
    EXPECT_TRUE(r2->callMethod(sym("map"), from, mapArgs, false));
    EXPECT_EQ(printed(from), "rect(4, 4, 10, 10)");
}

// A plain copy starts with its own count of 1 instead of the source's, and assigning into a
// counted object keeps the target's count of 2 from its two handles.
TEST(RectValue, PlainValueCopiesKeepTheirOwnCount) {
    const Rect held(1, 2, 3, 4);
    Rect copy = held;
    EXPECT_EQ(copy.refCount(), 1);
    EXPECT_EQ(copy.ilk(), sym("rect"));
    EXPECT_TRUE(copy == held);

    const Value counted = rect(0, 0, 0, 0);
    const Value second = counted;
    Rect& target = *counted.as<Rect>();
    target = held;
    EXPECT_EQ(target.refCount(), 2);
    EXPECT_EQ(printed(counted), "rect(1, 2, 3, 4)");

    // Adopting a new Rect adds one live pooled object, and dropping the handle at the end of the
    // block returns the count to where it was.
    const int32_t before = objectPool().liveCount();
    {
        const Value pooled = Value::adoptObject(new Rect(held));
        EXPECT_EQ(objectPool().liveCount(), before + 1);
    }
    EXPECT_EQ(objectPool().liveCount(), before);
}

}  // namespace
