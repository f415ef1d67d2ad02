/*
 * Tests how integer, float and void values combine with a second operand through
 * arithmetic(result, op, right), where op is one of five operator symbols and any other symbol
 * answers void. Each case starts from a result holding stale text and calls arithmetic on the left
 * operand. It then checks that the returned reference is that same result and that the result
 * holds the expected kind and number. Later tests cover operands that hold text, lists, integer
 * lists, points and rects, which combine element by element. A debug-output capture checks when
 * division by zero is reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/DebuggerOutput.h"
#include "values/IntList.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Point.h"
#include "values/Rect.h"
#include "values/String.h"
#include "values/Value.h"

namespace {

// Bounds for the overflow cases, where int32 results wrap in two's complement and float divisors
// are held to this range.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// Infinity and NaN feed the float-division and rounding cases; NaN expectations are matched with
// isnan in expectAnswer.
const double kInfinity = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// The operator symbols are constexpr so they can serve as case labels in operatorName below.
constexpr int32_t kAdd = sym("add");
constexpr int32_t kSubtract = sym("subtract");
constexpr int32_t kMultiply = sym("multiply");
constexpr int32_t kDivide = sym("divide");
constexpr int32_t kMod = sym("mod");

// Names an operator only for failure messages; getAt and any other symbol fall to the default
// text.
const char* operatorName(int32_t op) {
    switch (op) {
        case kAdd:
            return "+";
        case kSubtract:
            return "-";
        case kMultiply:
            return "*";
        case kDivide:
            return "/";
        case kMod:
            return "mod";
        default:
            return "(not an operator)";
    }
}

// Copies the value's printed text into a std::string so it can be joined into failure messages.
std::string printed(const Value& value) {
    return std::string(value->toString().view());
}

// What an operation should answer: a kind and, for numbers, the number.
struct Expected {
    // Symbol of the kind the answer must have, compared with Value::ilk.
    int32_t ilk;
    // Compared with the answer's toFloat, so the void cases also check that void reads as 0.0.
    double number;
};
// Every int32 is exact in a double, so storing the expected integer as a double loses nothing.
Expected integer(int32_t value) {
    return {sym("integer"), static_cast<double>(value)};
}
Expected real(double value) {
    return {sym("float"), value};
}
const Expected kVoid{sym("void"), 0.0};

struct Case {
    Value left;
    int32_t op;
    Value right;
    Expected expected;
};

std::string describe(const Case& c) {
    return printed(c.left) + " " + operatorName(c.op) + " " + printed(c.right);
}

// ASSERT_EQ on the kind returns from this helper early, so a wrong kind is not also reported as a
// wrong number. NaN never equals itself, so a NaN expectation is checked with isnan rather than
// EXPECT_EQ.
void expectAnswer(const Value& answer, const Expected& expected, const std::string& what) {
    ASSERT_EQ(answer.ilk(), expected.ilk) << what << " gave " << printed(answer);
    if (std::isnan(expected.number)) {
        EXPECT_TRUE(std::isnan(answer->toFloat())) << what;
    } else {
        EXPECT_EQ(answer->toFloat(), expected.number) << what;
    }
}

// Runs each case into a result that held something else, as scripts do.
void runCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // The result starts as text so each case shows that arithmetic replaces whatever the
        // result held, whatever its kind.
        Value result = Value::fromCString("stale");
        Value& answered = c.left->arithmetic(result, c.op, c.right);
        // arithmetic must return a reference to the very result it was given, compared by address.
        EXPECT_EQ(&answered, &result);
        expectAnswer(result, c.expected, describe(c));
    }
}

// The overloads pick by literal type: number(7) gives an integer, number(2.0) a float.
Value number(int32_t value) {
    return Value::fromInteger(value);
}
Value number(double value) {
    return Value::fromFloat(value);
}

// Division truncates toward zero and mod takes the sign of the left side, as in C++: -7 / 2 is -3
// and 7 mod -2 is 1. A void right side acts as 0, so 5 + void is 5 and 5 * void is 0.
TEST(IntegerArithmetic, WithIntegersAndVoid) {
    const Value none;
    runCases({
        {number(7), kAdd, number(2), integer(9)},
        {number(7), kSubtract, number(9), integer(-2)},
        {number(6), kMultiply, number(-7), integer(-42)},
        {number(7), kDivide, number(2), integer(3)},
        {number(-7), kDivide, number(2), integer(-3)},
        {number(7), kDivide, number(-2), integer(-3)},
        {number(-7), kMod, number(2), integer(-1)},
        {number(7), kMod, number(-2), integer(1)},
        {number(5), kAdd, none, integer(5)},
        {number(5), kSubtract, none, integer(5)},
        {number(5), kMultiply, none, integer(0)},
        // Any other symbol is not an operator.
        {number(7), sym("getAt"), number(2), kVoid},
        {number(7), sym("add") - 1, none, kVoid},
    });
}

// 65536 * 65536 is 2^32, whose low 32 bits are 0, and kMax * 2 is 2^32 - 2, which wraps to -2.
// kMin mod kMax is -1 because kMin equals -kMax - 1.
TEST(IntegerArithmetic, WrapsOnOverflow) {
    runCases({
        {number(kMax), kAdd, number(1), integer(kMin)},
        {number(kMin), kSubtract, number(1), integer(kMax)},
        {number(0), kSubtract, number(kMin), integer(kMin)},
        {number(65536), kMultiply, number(65536), integer(0)},
        {number(kMax), kMultiply, number(2), integer(-2)},
        {number(kMin), kMultiply, number(-1), integer(kMin)},
        // The one quotient that does not fit wraps; its remainder is 0.
        {number(kMin), kDivide, number(-1), integer(kMin)},
        {number(kMin), kMod, number(-1), integer(0)},
        {number(kMin), kDivide, number(1), integer(kMin)},
        {number(kMin), kMod, number(kMax), integer(-1)},
    });
}

// An integer with a float gives a float, except for mod, which stays integer; kMax + 1.0 gives
// 2147483648.0 with no wrap. For mod, 2.6 + 0.5 = 3.1 truncates to 3, so 7 mod 3 is 1, and -1.7 +
// 0.5 = -1.2 truncates to -1, giving 0. 1e10 is held to kMax and -1e300 to kMin, so 7 stays 7.
TEST(IntegerArithmetic, WithFloats) {
    runCases({
        {number(7), kDivide, number(2.0), real(3.5)},
        {number(7), kAdd, number(0.25), real(7.25)},
        {number(7), kSubtract, number(0.5), real(6.5)},
        {number(7), kMultiply, number(0.5), real(3.5)},
        {number(kMax), kAdd, number(1.0), real(2147483648.0)},
        // The divisor of mod is the float plus 0.5, truncated.
        {number(7), kMod, number(2.6), integer(1)},
        {number(7), kMod, number(-1.7), integer(0)},
        {number(7), kMod, number(-1.5), integer(0)},
        {number(-7), kMod, number(2.5), integer(-1)},
        // Divisors past the int32 range are held to it.
        {number(7), kMod, number(1e10), integer(7)},
        {number(kMin), kMod, number(1e300), integer(-1)},
        {number(7), kMod, number(-1e300), integer(7)},
        {number(7), sym("getAt"), number(2.0), kVoid},
    });
}

// With a float on the left, mod rounds both sides half away from zero, unlike the integer-left
// rule. 7.0 mod -1.5 becomes 7 mod -2, which is 1. -7.5 becomes -8, giving 0. 1e300 saturates to
// kMax before the mod.
TEST(FloatArithmetic, WithNumbersAndVoid) {
    const Value none;
    runCases({
        {number(1.5), kAdd, number(2), real(3.5)},
        {number(1.5), kSubtract, number(2.25), real(-0.75)},
        {number(1.5), kMultiply, number(2.0), real(3.0)},
        {number(7.0), kDivide, number(2), real(3.5)},
        {number(1.5), kAdd, none, real(1.5)},
        {number(1.5), kMultiply, none, real(0.0)},
        // mod works on both sides rounded half away from zero.
        {number(7.5), kMod, number(2), integer(0)},
        {number(-7.5), kMod, number(2), integer(0)},
        {number(2.5), kMod, number(2), integer(1)},
        {number(-2.5), kMod, number(2), integer(-1)},
        {number(7.0), kMod, number(-1.5), integer(1)},
        {number(7.4), kMod, number(2.5), integer(1)},
        {number(1e300), kMod, number(10), integer(kMax % 10)},
        {number(1.5), sym("getAt"), number(2), kVoid},
        {number(1.5), sym("getAt"), none, kVoid},
    });
}

// Void on the left behaves as integer 0: void - 5 is -5, void * 2.5 is the float 0.0, and void mod
// 2.6 is 0 mod 3. The last row holds a duplicate of the void singleton in its own Value and
// expects the same answer as a default Value.
TEST(VoidArithmetic, ActsAsTheIntegerZero) {
    const Value none;
    runCases({
        {none, kAdd, number(5), integer(5)},
        {none, kSubtract, number(5), integer(-5)},
        {none, kMultiply, number(2.5), real(0.0)},
        {none, kSubtract, number(2.5), real(-2.5)},
        {none, kMod, number(2.6), integer(0)},
        {none, kAdd, none, integer(0)},
        {none, sym("getAt"), number(1), kVoid},
        {Value::adoptObject(voidSingleton().duplicate()), kAdd, number(3), integer(3)},
    });
}

// A symbol operand is not a number, so each case answers void; the capture spans the whole test
// and must stay empty, so nothing is logged either.
TEST(NumberArithmetic, UnsupportedOperandsGiveVoidQuietly) {
    const platform::DebugOutputCapture log;
    const Value symbol = Value::fromSymbol(sym("point"));
    runCases({
        {number(3), kAdd, symbol, kVoid},
        {number(3), kMod, symbol, kVoid},
        {number(1.5), kMultiply, symbol, kVoid},
        {Value(), kAdd, symbol, kVoid},
    });
    EXPECT_EQ(log.text(), "");
}

// Integer division or mod by zero answers integer 0 and logs one line. Void counts as zero here,
// and so does a float divisor that rounds to 0: 0.4 + 0.5 = 0.9 and -0.5 + 0.5 = 0 both truncate
// to 0, and NaN reads as 0.
TEST(NumberArithmetic, IntegerDivisionByZeroAnswersZeroAndSaysSo) {
    const Value none;
    const std::initializer_list<Case> cases = {
        {number(7), kDivide, number(0), integer(0)},
        {number(7), kMod, number(0), integer(0)},
        {number(kMin), kDivide, number(0), integer(0)},
        {number(7), kDivide, none, integer(0)},
        {number(7), kMod, none, integer(0)},
        {none, kDivide, none, integer(0)},
        // Divisors that round to 0.
        {number(7), kMod, number(0.4), integer(0)},
        {number(7), kMod, number(-0.5), integer(0)},
        {number(7), kMod, number(kNan), integer(0)},
        {number(7.5), kMod, number(0.49), integer(0)},
        {number(7.5), kMod, none, integer(0)},
    };
    // A fresh capture per case checks that each case logs exactly one line on its own.
    for (const Case& c : cases) {
        const platform::DebugOutputCapture log;
        runCases({c});
        EXPECT_EQ(log.text(), "-- Division by zero\r\n") << describe(c);
    }
}

// Any division with a float side is done in floating point, so a zero divisor gives infinity
// signed by the zero's sign, or NaN, and nothing is logged. An integer 0 or void divisor under a
// float also gives infinity.
TEST(NumberArithmetic, FloatDivisionByZeroGivesTheIeeeAnswer) {
    const platform::DebugOutputCapture log;
    const Value none;
    runCases({
        {number(1.0), kDivide, number(0.0), real(kInfinity)},
        {number(-1.0), kDivide, number(0.0), real(-kInfinity)},
        {number(1.0), kDivide, number(-0.0), real(-kInfinity)},
        {number(1.0), kDivide, number(0), real(kInfinity)},
        {number(1.0), kDivide, none, real(kInfinity)},
        {number(0.0), kDivide, number(0.0), real(kNan)},
        {number(kNan), kDivide, number(0.0), real(kNan)},
        {number(7), kDivide, number(0.0), real(kInfinity)},
        {number(kInfinity), kSubtract, number(kInfinity), real(kNan)},
    });
    EXPECT_EQ(log.text(), "");
}

TEST(NumberArithmetic, TheResultMayBeAnOperand) {
    // The only reference to the left operand is the result it writes into.
    Value left = number(3);
    // The operand doubles as the result, so arithmetic has to read both operands before it
    // overwrites the result for 3 + 3 to give 6.
    left->arithmetic(left, kAdd, left);
    expectAnswer(left, integer(6), "3 + 3 into itself");

    Value right = number(2.5);
    // The right operand is the result: 1 * 2.5 leaves the float 2.5 in it.
    number(1)->arithmetic(right, kMultiply, right);
    expectAnswer(right, real(2.5), "1 * 2.5 into the right operand");

    Value none;
    // Void on the left and as the result: 0 - 4 gives the integer -4.
    none->arithmetic(none, kSubtract, number(4));
    expectAnswer(none, integer(-4), "void - 4 into void");
}

// The helpers take the result first and return it, so expectAnswer reads the returned reference;
// one result Value is reused across all three calls, each overwriting the last.
TEST(NumberArithmetic, HelpersCombineLeftWithRight) {
    Value result;
    expectAnswer(addValues(result, number(2), number(0.5)), real(2.5), "addValues");
    expectAnswer(subtractValues(result, number(2), number(5)), integer(-3), "subtractValues");
    expectAnswer(divideValues(result, number(9.0), number(4)), real(2.25), "divideValues");
}

// Text that reads as a number combines as a float even when it looks like an integer, so 3 + "4"
// gives 7.0. Text that does not read as a number gives void. Mod reads the text as an integer, so
// 7.5 mod "3.9" is 8 mod 3, which is 2.
TEST(NumberArithmetic, WithNumericText) {
    const auto text = [](const char* t) { return Value::fromCString(t); };
    // Widening 0.1f gives the value the text "0.1" becomes, since text is read in single
    // precision.
    const double tenth = static_cast<double>(0.1f);
    runCases({
        {number(3), kAdd, text("4"), real(7.0)},
        {number(3), kAdd, text("abc"), kVoid},
        {number(3), kMultiply, text(" 2.5"), real(7.5)},
        {number(7), kMod, text("2"), integer(1)},
        // The text reads as the integer 2 for mod.
        {number(7), kMod, text("2.5"), integer(1)},
        {number(7), kMod, text("x"), kVoid},
        {number(7), sym("getAt"), text("2"), kVoid},
        // The integer passes through a 32-bit float: 2^24 + 1 is lost.
        {number(16777217), kAdd, text("0"), real(16777216.0)},
        {number(1.5), kAdd, text("0.1"), real(1.5 + tenth)},
        {number(1.5), kSubtract, text("abc"), kVoid},
        {number(7.5), kMod, text("2"), integer(0)},
        {number(7.5), kMod, text("3.9"), integer(2)},
        {number(7.5), kMod, text("x"), kVoid},
        {Value(), kAdd, text("1.5"), real(1.5)},
    });
    // The capture accumulates. After the mod by "0" logs its line, the unchanged text shows that
    // the float division by "0" logs nothing and gives infinity.
    const platform::DebugOutputCapture log;
    runCases({{number(7), kMod, text("0"), integer(0)}});
    EXPECT_EQ(log.text(), "-- Division by zero\r\n");
    runCases({{number(7), kDivide, text("0"), real(kInfinity)}});
    EXPECT_EQ(log.text(), "-- Division by zero\r\n");
}

// The list is wrapped in a Value before any append, then filled through the raw pointer that the
// Value holds.
Value intListOf(std::initializer_list<int32_t> integers) {
    auto* list = new IntList;
    Value holder = Value::adoptObject(list);
    for (const int32_t integer : integers)
        list->append(integer);
    return holder;
}

Value pointOf(int32_t x, int32_t y) {
    return Value::adoptObject(new Point(x, y));
}

Value rectOf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Value::adoptObject(new Rect(left, top, right, bottom));
}

// Starts from a void result, so the answer's kind comes only from the operation.
Value combined(const Value& left, int32_t op, const Value& right) {
    Value result;
    left->arithmetic(result, op, right);
    return result;
}

// Elements are read from position 1, matching elementAt's numbering; the answer must also not be
// marked sorted.
void expectList(const Value& answer, std::initializer_list<Expected> elements,
                const std::string& what) {
    ASSERT_EQ(answer.ilk(), sym("list")) << what << " gave " << printed(answer);
    const List& list = *answer.as<List>();
    ASSERT_EQ(list.size(), static_cast<int32_t>(elements.size())) << what;
    EXPECT_FALSE(list.isSorted()) << what;
    int32_t position = 1;
    for (const Expected& element : elements) {
        expectAnswer(list.elementAt(position), element,
                     what + ", element " + std::to_string(position));
        ++position;
    }
}

void expectIntList(const Value& answer, const std::vector<int32_t>& elements,
                   const std::string& what) {
    ASSERT_EQ(answer.ilk(), sym("intList")) << what << " gave " << printed(answer);
    EXPECT_EQ(answer.as<IntList>()->elements(), elements) << what;
}

// Requires an integer point: isFloat false plus exact coordinates.
void expectPoint(const Value& answer, int32_t x, int32_t y, const std::string& what) {
    ASSERT_EQ(answer.ilk(), sym("point")) << what << " gave " << printed(answer);
    const Point& point = *answer.as<Point>();
    EXPECT_FALSE(point.isFloat) << what;
    EXPECT_EQ(point.x, x) << what;
    EXPECT_EQ(point.y, y) << what;
}

void expectRect(const Value& answer, const Rect& expected, const std::string& what) {
    ASSERT_EQ(answer.ilk(), sym("rect")) << what << " gave " << printed(answer);
    EXPECT_TRUE(*answer.as<Rect>() == expected) << what << " gave " << printed(answer);
}

// A list operand gives a new list whose elements are what the number gives with each element: 2 *
// 2.5 is the float 5.0 and 2 * "x" is void. 7 mod [2, 2.6, -2] is 7 mod 2, 7 mod 3 and 7 mod -2,
// each 1.
TEST(NumberElementwise, ListsKeepWhatEachElementGives) {
    const Value list = newList(number(1), number(2.5), Value::fromCString("x"));
    expectList(combined(number(2), kMultiply, list), {integer(2), real(5.0), kVoid}, "2 * list");
    expectList(combined(number(0.5), kAdd, list), {real(1.5), real(3.0), kVoid}, "0.5 + list");
    expectList(combined(number(7), kMod, newList(number(2), number(2.6), number(-2))),
               {integer(1), integer(1), integer(1)}, "7 mod list");
    expectList(combined(Value(), kSubtract, newList(number(3))), {integer(-3)}, "void - list");
    // Any other symbol reaches every element, which answers void.
    expectList(combined(number(7), sym("getAt"), newList(number(1), number(2))), {kVoid, kVoid},
               "7 getAt list");
    expectList(combined(number(3), kAdd, newList()), {}, "3 + []");
    // The operand is left as it was.
    EXPECT_EQ(list.as<List>()->size(), 3);
    expectAnswer(list.as<List>()->elementAt(1), integer(1), "the operand's first element");
}

// The answer's inner list must be a new object, not the operand's inner list, with each element
// combined.
TEST(NumberElementwise, NestedListsCombineAllTheWayDown) {
    const Value inner = newList(number(1), number(2));
    const Value answer = combined(number(2), kMultiply, newList(inner, number(3)));
    ASSERT_EQ(answer.ilk(), sym("list"));
    const Value first = answer.as<List>()->elementAt(1);
    EXPECT_FALSE(first.sameObject(inner));
    expectList(first, {integer(2), integer(4)}, "the inner list");
    expectAnswer(answer.as<List>()->elementAt(2), integer(6), "the outer element");
}

// An integer list keeps integer elements, so float answers are rounded: 1.5 * -3 = -4.5 becomes
// -5. Division truncates, so 10 / -3 is -3. A non-operator stores 0 for each element, and kMax + 1
// wraps.
TEST(NumberElementwise, IntegerListsStoreIntegers) {
    const Value list = intListOf({1, 2, -3});
    expectIntList(combined(number(2), kMultiply, list), {2, 4, -6}, "2 * intList");
    // Float answers round half away from zero.
    expectIntList(combined(number(1.5), kMultiply, list), {2, 3, -5}, "1.5 * intList");
    expectIntList(combined(number(10), kDivide, list), {10, 5, -3}, "10 / intList");
    expectIntList(combined(number(1), sym("getAt"), list), {0, 0, 0}, "1 getAt intList");
    expectIntList(combined(number(kMax), kAdd, intListOf({1})), {kMin}, "wrap in an intList");
    expectIntList(combined(number(1), kAdd, intListOf({})), {}, "1 + empty intList");
}

TEST(NumberElementwise, PointsBecomeIntegerPoints) {
    expectPoint(combined(number(1), kAdd, pointOf(1, 2)), 2, 3, "1 + point(1, 2)");
    // 2.5 rounds half away from zero.
    expectPoint(combined(number(1), kAdd, Value::adoptObject(new Point(1.5, 2.0))), 3, 3,
                "1 + point(1.5, 2)");
    expectPoint(combined(number(1), kAdd, Value::adoptObject(new Point(1.5, -1.7))), 3, -1,
                "1 + point(1.5, -1.7)");
    expectPoint(combined(number(1.5), kMultiply, pointOf(2, 3)), 3, 5, "1.5 * point(2, 3)");
    expectPoint(combined(number(-1.5), kMultiply, pointOf(1, 1)), -2, -2, "-1.5 * point(1, 1)");
    expectPoint(combined(number(7), kMod, pointOf(2, -4)), 1, 3, "7 mod point(2, -4)");
    expectPoint(combined(Value(), kAdd, pointOf(4, 5)), 4, 5, "void + point(4, 5)");
    expectPoint(combined(number(1), sym("getAt"), pointOf(4, 5)), 0, 0, "1 getAt point");
}

// Each edge is combined on its own: 2.5 + 1 = 3.5 rounds to 4, 12.0 / 5 = 2.4 rounds to 2, and
// kMin / -1 wraps to kMin.
TEST(NumberElementwise, RectsCombineEveryEdge) {
    expectRect(combined(number(10), kSubtract, rectOf(1, 2, 3, 4)), Rect(9, 8, 7, 6),
               "10 - rect(1, 2, 3, 4)");
    expectRect(combined(number(2.5), kAdd, rectOf(0, 0, 1, -1)), Rect(3, 3, 4, 2),
               "2.5 + rect(0, 0, 1, -1)");
    expectRect(combined(number(12.0), kDivide, rectOf(1, 2, 3, 5)), Rect(12, 6, 4, 2),
               "12.0 / rect(1, 2, 3, 5)");
    expectRect(combined(number(kMin), kDivide, rectOf(-1, 1, -1, 1)), Rect(kMin, kMin, kMin, kMin),
               "INT_MIN / rect(-1, 1, -1, 1)");
}

// Each of the two zero edges answers 0 and logs its own line, while the other edges still divide:
// 7 / 1 is 7.
TEST(NumberElementwise, DivisionByZeroInsideSaysSoForEachElement) {
    const platform::DebugOutputCapture log;
    expectRect(combined(number(7), kDivide, rectOf(0, 1, 0, 1)), Rect(0, 7, 0, 7),
               "7 / rect(0, 1, 0, 1)");
    EXPECT_EQ(log.text(), "-- Division by zero\r\n-- Division by zero\r\n");
}

TEST(NumberElementwise, TheResultMayBeTheOperand) {
    // The operand's only reference is the result the answer goes into.
    Value list = newList(number(1), number(2));
    number(3)->arithmetic(list, kAdd, list);
    expectList(list, {integer(4), integer(5)}, "3 + list into the list");

    Value point = pointOf(1, 2);
    // As with plain numbers, the operand is read before the result replaces it: 0.5 * (1, 2) gives
    // (0.5, 1.0), rounded to (1, 1).
    number(0.5)->arithmetic(point, kMultiply, point);
    expectPoint(point, 1, 1, "0.5 * point into the point");
}

}  // namespace
