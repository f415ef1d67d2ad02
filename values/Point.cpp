/*
 * Implements the two-coordinate point value: whole coordinates are always held, and once a float
 * enters, single-precision copies flagged by isFloat. On a float point, getAt, printing and
 * arithmetic read the floats; otherwise they read the integers. Arithmetic combines each
 * coordinate through the number objects' own arithmetic, so their wrapping and zero-divisor rules
 * carry over. compareElements is shared with other geometry kinds.
 */
#include "values/Point.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

#include "values/List.h"
#include "values/Numbers.h"
#include "values/Rect.h"
#include "values/String.h"
#include "values/Symbol.h"

// A point is integer only when neither coordinate is a float, so void or numeric text still gives
// an integer point through toInteger.
Value newPointOf(const Value& x, const Value& y) {
    if (x.ilk() != sym("float") && y.ilk() != sym("float"))
        return Value::adoptObject(new Point(x->toInteger(), y->toInteger()));
    return Value::adoptObject(new Point(x->toFloat(), y->toFloat()));
}

// Gives the float that a rounding conversion would: magnitudes just past FLT_MAX give FLT_MAX,
// larger ones give infinity, and the sign is kept.
float narrowToFloat32(double value) {
    // Between FLT_MAX and FLT_MAX plus half its step a double still rounds
    // to FLT_MAX; from there on it rounds to infinity.
    constexpr double kLargest = FLT_MAX;
    constexpr double kHalfStep = 0x1p103;
    if (!(std::fabs(value) > kLargest)) return static_cast<float>(value);  // NaN too
    if (std::isinf(value)) return static_cast<float>(value);
    const float limit =
        std::fabs(value) < kLargest + kHalfStep ? FLT_MAX : std::numeric_limits<float>::infinity();
    return std::signbit(value) ? -limit : limit;
}

// The whole coordinates come from the narrowed floats by adding 0.5 and truncating: 2.5 gives 3,
// but -2.5 gives truncate(-2.0) = -2.
Point::Point(double floatX, double floatY)
    : ValueObject(sym("point")),
      floatX(narrowToFloat32(floatX)),
      floatY(narrowToFloat32(floatY)),
      isFloat(true),
      x(truncateToInteger(static_cast<double>(this->floatX) + 0.5)),
      y(truncateToInteger(static_cast<double>(this->floatY) + 0.5)) {}

String Point::toString() {
    String text;
    if (isFloat) {
        // Always four decimals, whatever the movie's floatPrecision.
        text.format("point(%1.4f, %1.4f)", static_cast<double>(floatX),
                    static_cast<double>(floatY));
    } else {
        text.format("point(%1d, %1d)", x, y);
    }
    return text;
}

ValueObject* Point::duplicate() {
    // A float point's whole coordinates are derived from its floats anew.
    if (isFloat) return new Point(static_cast<double>(floatX), static_cast<double>(floatY));
    return new Point(x, y);
}

Value& Point::getAt(Value& result, int32_t position) const {
    if (position == 1) {
        result = isFloat ? Value::fromFloat(floatX) : Value::fromInteger(x);
    } else if (position == 2) {
        result = isFloat ? Value::fromFloat(floatY) : Value::fromInteger(y);
    } else {
        result.makeVoid();
    }
    return result;
}

int32_t Point::compare(const Value& other, bool) {
    // Compares through what getAt answers, so a float point compares its floats.
    std::array<Value, 2> own;
    getAt(own[0], 1);
    getAt(own[1], 2);
    return geometry::compareElements(this, own, other);
}

namespace {

// One coordinate combined with an operand as a number object would combine.
int32_t combineInteger(int32_t coordinate, int32_t op, const Value& other) {
    // The integer is wrapped as a number value, so its rules apply: 7 divide 2 gives 3.
    Value answer;
    Value::fromInteger(coordinate)->arithmetic(answer, op, other);
    return answer->toInteger();
}

double combineFloat(const Value& coordinate, int32_t op, const Value& other) {
    Value answer;
    coordinate->arithmetic(answer, op, other);
    return answer->toFloat();
}

bool isListLike(int32_t ilk) {
    return ilk == sym("list") || ilk == sym("rect") || ilk == sym("intList");
}

}  // namespace

Value& Point::arithmetic(Value& result, int32_t op, const Value& other) {
    // The operand is held: result may be the operand or refer to this point.
    const Value operand = other;
    Value answer;
    Value otherX;
    Value otherY;
    bool floatResult = isFloat;
    bool combine = true;

    const int32_t ilk = operand.ilk();
    if (ilk == sym("void") || ilk == sym("integer")) {
        otherX = otherY = operand;
    } else if (ilk == sym("float")) {
        otherX = otherY = operand;
        floatResult = true;
    } else if (ilk == sym("string")) {
        // Numeric text is read as a float, so adding "2" makes a float point.
        if (operand->isNumber()) {
            otherX = otherY = Value::fromFloat(operand->toFloat());
            floatResult = true;
        } else {
            combine = false;
        }
    } else if (ilk == sym("point")) {
        const Point* point = operand.as<Point>();
        point->getAt(otherX, 1);
        point->getAt(otherY, 2);
        floatResult = floatResult || point->isFloat;
    } else if (isListLike(ilk)) {
        const int32_t count = operand->count();
        // A two-element list-like operand acts as a point; any element that is not an integer
        // makes the answer a float point.
        if (count == 2) {
            valueGetAt(operand, otherX, 1);
            valueGetAt(operand, otherY, 2);
            if (otherX.ilk() != sym("integer") || otherY.ilk() != sym("integer"))
                floatResult = true;
        } else {
            // Element by element, as far as both go.
            std::array<Value, 2> elements;
            // Other counts answer a list of at most two elementwise results: a three-element
            // operand gives two, and an empty one gives an empty list.
            const auto n = static_cast<std::size_t>(std::clamp(count, 0, 2));
            for (std::size_t i = 0; i < n; ++i) {
                Value mine;
                Value theirs;
                getAt(mine, static_cast<int32_t>(i) + 1);
                valueGetAt(operand, theirs, static_cast<int32_t>(i) + 1);
                mine->arithmetic(elements[i], op, theirs);
            }
            answer = newListOf(std::span<const Value>(elements.data(), n));
            combine = false;
        }
    } else {
        combine = false;
    }

    if (combine) {
        if (floatResult) {
            // An integer point's coordinates enter as integers, and the number arithmetic turns
            // them into floats: point(3, 4) + 0.5 gives 3.5 and 4.5, whose whole coordinates
            // become 4 and 5.
            const Value ownX = isFloat ? Value::fromFloat(floatX) : Value::fromInteger(x);
            const Value ownY = isFloat ? Value::fromFloat(floatY) : Value::fromInteger(y);
            answer = Value::adoptObject(
                new Point(combineFloat(ownX, op, otherX), combineFloat(ownY, op, otherY)));
        } else {
            answer = Value::adoptObject(
                new Point(combineInteger(x, op, otherX), combineInteger(y, op, otherY)));
        }
    }
    result = std::move(answer);
    return result;
}

Value& Point::getProp(Value& result, int32_t id) {
    switch (id) {
        case sym("locH"):
            return getAt(result, 1);
        case sym("locV"):
            return getAt(result, 2);
        case sym("count"):
            result = Value::fromInteger(2);
            return result;
        default:
            return ValueObject::getProp(result, id);
    }
}

bool Point::setProp(int32_t id, const Value& value) {
    // Only locH and locV are taken, and only with a value that answers isInteger, which a float
    // also does. The whole coordinate takes toInteger, so 2.5 sets 3.
    if (id != sym("locH") && id != sym("locV")) return false;
    if (!value->isInteger()) return false;
    const bool horizontal = id == sym("locH");
    int32_t& whole = horizontal ? x : y;
    float& fraction = horizontal ? floatX : floatY;
    whole = value->toInteger();
    if (value.ilk() == sym("float")) {
        // A float entering either coordinate makes this a float point for good.
        if (!isFloat) {
            // The other float is filled from its whole value before the flag is set, so both
            // floats hold the point once it is a float point.
            float& otherFraction = horizontal ? floatY : floatX;
            otherFraction = static_cast<float>(horizontal ? y : x);
            isFloat = true;
        }
        fraction = narrowToFloat32(value->toFloat());
    } else if (isFloat) {
        // An integer stored into a float point keeps that coordinate's float in step.
        fraction = static_cast<float>(whole);
    }
    return true;
}

Point Point::mapped(const Rect& from, const Rect& to) const {
    using namespace geometry;
    // Uses the whole coordinates even of a float point. Each is offset from the from rect's
    // corner, scaled with the two rects' widths or heights, and added to the to rect's corner.
    return Point(add(to.left, scale(subtract(x, from.left), to.width(), from.width())),
                 add(to.top, scale(subtract(y, from.top), to.height(), from.height())));
}

bool Point::callMethod(int32_t symbol, Value& result, Args args, bool) {
    // Answers false for an unknown method or a wrong argument count.
    switch (symbol) {
        case sym("duplicate"):
            if (!checkArgCount(this, 0, args.size(), symbol)) return false;
            result = Value::adoptObject(duplicate());
            return true;
        case sym("getAt"): {
            if (!checkArgCount(this, 1, args.size(), symbol)) return false;
            Value answer;
            getAt(answer, (*args[0])->toInteger());
            result = std::move(answer);
            return true;
        }
        case sym("setAt"): {
            if (!checkArgCount(this, 2, args.size(), symbol)) return false;
            const int32_t position = (*args[0])->toInteger();
            const Value value = *args[1];
            // Positions other than 1 and 2, and values setProp refuses, leave the point unchanged;
            // the answer is void either way.
            if (position == 1) setProp(sym("locH"), value);
            if (position == 2) setProp(sym("locV"), value);
            result.makeVoid();
            return true;
        }
        case sym("ilk"):
            result = Value::fromSymbol(sym("point"));
            return true;
        case sym("map"): {
            if (!checkArgCount(this, 2, args.size(), symbol)) return false;
            const Value& from = *args[0];
            const Value& to = *args[1];
            Value answer;
            // Unless both arguments are rects, the answer is the default Value.
            if (from.ilk() == sym("rect") && to.ilk() == sym("rect")) {
                answer = Value::adoptObject(new Point(mapped(*from.as<Rect>(), *to.as<Rect>())));
            }
            result = std::move(answer);
            return true;
        }
        case sym("inside"):
            // Any further arguments are not looked at.
            if (!args.empty() && args[0]->ilk() == sym("rect")) {
                const bool inside = rectContainsPoint(*args[0]->as<Rect>(), x, y);
                result = inside ? oneValue : zeroValue;
            }
            // With no first argument, or one that is not a rect, result is left as it was and true
            // is still returned.
            return true;
        default:
            return false;
    }
}

namespace geometry {

// The other must be a point or list-like. A differing count decides first, the shorter being the
// lesser, so a point against a three-element list answers kCompareLess. Otherwise the elements
// compare in order with exact set, and the first difference decides.
int32_t compareElements(const ValueObject* self, std::span<const Value> own, const Value& other) {
    if (other.object() == self) return kCompareEqual;
    const int32_t ilk = other.ilk();
    if (ilk != sym("point") && !isListLike(ilk)) return kNotComparable;
    // Held so that the other stays alive while its count and elements are fetched through its own
    // getProp and getAt.
    const Value holder = other;
    const auto n = static_cast<int32_t>(own.size());
    Value count;
    holder->getProp(count, sym("count"));
    const int32_t m = count->toInteger();
    if (m != n) return m < n ? kCompareGreater : kCompareLess;
    for (int32_t i = 1; i <= n; ++i) {
        Value theirs;
        holder->callWith(theirs, sym("getAt"), Value::fromInteger(i));
        const int32_t code = own[static_cast<std::size_t>(i) - 1]->compare(theirs, true);
        if (code != kCompareEqual) return code;
    }
    return kCompareEqual;
}

}  // namespace geometry
