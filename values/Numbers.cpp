#include "values/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "host/HostSystem.h"
#include "values/IntList.h"
#include "values/List.h"
#include "values/MovieContext.h"
#include "values/Point.h"
#include "values/Rect.h"
#include "values/String.h"

namespace {

bool isOperator(int32_t op) {
    switch (op) {
        case sym("add"):
        case sym("subtract"):
        case sym("multiply"):
        case sym("divide"):
        case sym("mod"):
            return true;
        default:
            return false;
    }
}

// Integer arithmetic wraps: it is done on the unsigned bits, and the way back
// to int32 is modular.
int32_t fromBits(uint32_t bits) {
    return static_cast<int32_t>(bits);
}
uint32_t bitsOf(int32_t value) {
    return static_cast<uint32_t>(value);
}

void reportDivisionByZero() {
    HostSystem::log("Division by zero");
}

// Truncates toward zero. A zero divisor answers 0; INT_MIN / -1 wraps to INT_MIN.
int32_t integerQuotient(int32_t dividend, int32_t divisor) {
    if (divisor == 0) {
        reportDivisionByZero();
        return 0;
    }
    if (divisor == -1) return fromBits(0u - bitsOf(dividend));
    return dividend / divisor;
}

// The remainder takes the sign of the dividend. A zero divisor answers 0;
// INT_MIN mod -1 is 0.
int32_t integerRemainder(int32_t dividend, int32_t divisor) {
    if (divisor == 0) {
        reportDivisionByZero();
        return 0;
    }
    if (divisor == -1) return 0;
    return dividend % divisor;
}

int32_t combineIntegers(int32_t op, int32_t a, int32_t b) {
    switch (op) {
        case sym("add"):
            return fromBits(bitsOf(a) + bitsOf(b));
        case sym("subtract"):
            return fromBits(bitsOf(a) - bitsOf(b));
        case sym("multiply"):
            return fromBits(bitsOf(a) * bitsOf(b));
        case sym("divide"):
            return integerQuotient(a, b);
        default:
            return integerRemainder(a, b);
    }
}

// IEEE division, written out for a zero divisor: the language leaves that
// case undefined, and a script dividing by 0.0 must get inf or nan, not a trap.
double divideFloats(double a, double b) {
    if (b != 0.0) return a / b;
    if (a == 0.0 || std::isnan(a)) return std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    return std::signbit(a) == std::signbit(b) ? infinity : -infinity;
}

// add, subtract, multiply or divide; mod never comes here.
double combineFloats(int32_t op, double a, double b) {
    switch (op) {
        case sym("add"):
            return a + b;
        case sym("subtract"):
            return a - b;
        case sym("multiply"):
            return a * b;
        default:
            return divideFloats(a, b);
    }
}

int32_t compareIntegers(int32_t a, int32_t b) {
    if (a == b) return kCompareEqual;
    return a > b ? kCompareGreater : kCompareLess;
}

int32_t compareFloats(double a, double b) {
    // Equal infinities differ by nan; they are still equal.
    if (a == b || std::fabs(a - b) < kFloatEqualityTolerance) return kCompareEqual;
    if (a > b) return kCompareGreater;
    if (a < b) return kCompareLess;
    return kNotComparable;
}

// Element by element with a point, rect, list or integer list: each element is
// combined with the number by the number's own arithmetic.
Value& combineElementwise(ValueObject& number, Value& result, int32_t op, const Value& other);

// What differs between an integer and a float on the left of an operator
// whose other operand is void, a number or numeric text.
template <class Number>
struct NumberOperands;

template <>
struct NumberOperands<IntegerObject> {
    // Integer arithmetic, mod included, when the other is void or an integer.
    static bool staysInteger(int32_t otherIlk) {
        return otherIlk == sym("void") || otherIlk == sym("integer");
    }
    // Text reads in single precision, and the integer meets it there.
    static double floatOperand(const IntegerObject& number, int32_t otherIlk) {
        if (otherIlk == sym("string")) return static_cast<float>(number.value);
        return number.value;
    }
    // A float divisor rounds by truncate(value + 0.5); text divides only when
    // it reads as an integer.
    static std::optional<int32_t> divisor(const Value& other) {
        if (other.ilk() == sym("float")) return truncateToInteger(other->toFloat() + 0.5);
        if (!other->isInteger()) return std::nullopt;
        return other->toInteger();
    }
};

template <>
struct NumberOperands<FloatObject> {
    static bool staysInteger(int32_t) { return false; }
    static double floatOperand(const FloatObject& number, int32_t) { return number.value; }
    static std::optional<int32_t> divisor(const Value& other) { return other->toInteger(); }
};

// The arithmetic of both numbers. A mod divides the number's own toInteger
// (a float rounds half away from zero) by the divisor its operands give. The
// operands stay alive until the answer is stored, and the number is never
// counted: void combines through an integer 0 on the stack.
template <class Number>
Value& combineNumber(Number& number, Value& result, int32_t op, const Value& other) {
    using Operands = NumberOperands<Number>;
    const int32_t otherIlk = other.ilk();
    Value answer;
    switch (otherIlk) {
        case sym("void"):
        case sym("integer"):
        case sym("float"):
        case sym("string"):
            if (!isOperator(op)) break;
            if (otherIlk == sym("string") && !other->isNumber()) break;
            if (Operands::staysInteger(otherIlk)) {
                answer =
                    Value::fromInteger(combineIntegers(op, number.toInteger(), other->toInteger()));
            } else if (op == sym("mod")) {
                const std::optional<int32_t> divisor = Operands::divisor(other);
                if (divisor)
                    answer = Value::fromInteger(integerRemainder(number.toInteger(), *divisor));
            } else {
                answer = Value::fromFloat(
                    combineFloats(op, Operands::floatOperand(number, otherIlk), other->toFloat()));
            }
            break;
        case sym("point"):
        case sym("rect"):
        case sym("list"):
        case sym("intList"):
            return combineElementwise(number, result, op, other);
        default:
            break;
    }
    result = std::move(answer);
    return result;
}

}  // namespace

int32_t truncateToInteger(double value) {
    // The int32 range is exact in a double; past it the answer saturates.
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t roundToInteger(double value) {
    return truncateToInteger(value >= 0.0 ? value + 0.5 : value - 0.5);
}

String IntegerObject::toString() {
    String printed;
    printed.format("%d", value);
    return printed;
}

ValueObject* IntegerObject::duplicate() {
    return new IntegerObject(value);
}

int32_t IntegerObject::compare(const Value& other, bool) {
    if (other.object() == this) return kCompareEqual;
    switch (other.ilk()) {
        case sym("void"):
            return compareIntegers(value, 0);
        case sym("integer"):
            return compareIntegers(value, other->toInteger());
        case sym("float"): {
            const double otherValue = other->toFloat();
            const double difference = static_cast<double>(value) - otherValue;
            if (std::fabs(difference) < kFloatEqualityTolerance) return kCompareEqual;
            if (value > otherValue) return kCompareGreater;
            if (value < otherValue) return kCompareLess;
            return kNotComparable;
        }
        case sym("string"):
            if (!other->isInteger()) return kNotComparable;
            return compareIntegers(value, other->toInteger());
        default:
            return kNotComparable;
    }
}

Value& IntegerObject::arithmetic(Value& result, int32_t op, const Value& other) {
    return combineNumber(*this, result, op, other);
}

String FloatObject::toString() {
    // The format is "%1.0<p>f": at least one character, p decimals.
    const int32_t precision = std::clamp(currentFloatPrecision(), 0, kMaxFloatPrecision);
    String printed;
    printed.format("%1.*f", static_cast<int>(precision), value);
    return printed;
}

ValueObject* FloatObject::duplicate() {
    return new FloatObject(value);
}

int32_t FloatObject::compare(const Value& other, bool) {
    if (other.object() == this) return kCompareEqual;
    switch (other.ilk()) {
        case sym("integer"):
        case sym("float"):
            return compareFloats(value, other->toFloat());
        case sym("string"):
            if (!other->isNumber()) return kNotComparable;
            return compareFloats(value, other->toFloat());
        default:
            // Unlike an integer, a float does not compare with void.
            return kNotComparable;
    }
}

int32_t FloatObject::toInteger() {
    return roundToInteger(value);
}

Value& FloatObject::arithmetic(Value& result, int32_t op, const Value& other) {
    return combineNumber(*this, result, op, other);
}

namespace {

// The answer of the number combined with one element, by the number's own table.
Value combinedWith(ValueObject& number, int32_t op, const Value& element) {
    Value answer;
    number.arithmetic(answer, op, element);
    return answer;
}

int32_t integerCombinedWith(ValueObject& number, int32_t op, const Value& element) {
    return combinedWith(number, op, element)->toInteger();
}

Value& combineElementwise(ValueObject& number, Value& result, int32_t op, const Value& other) {
    // Held while its elements are read: result may be the operand's only owner.
    const Value operand = other;
    Value answer;
    switch (operand.ilk()) {
        case sym("point"): {
            const Point& point = *operand.as<Point>();
            Value x;
            Value y;
            point.getAt(x, 1);
            point.getAt(y, 2);
            const int32_t newX = integerCombinedWith(number, op, x);
            const int32_t newY = integerCombinedWith(number, op, y);
            answer = Value::adoptObject(new Point(newX, newY));
            break;
        }
        case sym("rect"): {
            const Rect& rect = *operand.as<Rect>();
            int32_t edges[4];
            for (int32_t i = 0; i < 4; ++i) {
                edges[i] = integerCombinedWith(number, op, Value::fromInteger(rect.edgeAt(i + 1)));
            }
            answer = Value::adoptObject(new Rect(edges[0], edges[1], edges[2], edges[3]));
            break;
        }
        case sym("list"): {
            auto* list = new List;
            answer = Value::adoptObject(list);
            for (const Value& element : operand.as<List>()->elements()) {
                list->append(combinedWith(number, op, element));
            }
            break;
        }
        case sym("intList"): {
            auto* list = new IntList;
            answer = Value::adoptObject(list);
            for (const int32_t element : operand.as<IntList>()->elements()) {
                list->append(integerCombinedWith(number, op, Value::fromInteger(element)));
            }
            break;
        }
        default:
            break;
    }
    result = std::move(answer);
    return result;
}

}  // namespace
