/*
 * Builds Values of the basic kinds, each adopting the new object's first reference, and implements
 * the comparison and arithmetic helpers on the ValueObject operations. Every comparison first
 * checks identity, so a Value matches itself without calling compare; otherwise the left operand's
 * compare decides. Arithmetic and getAt hold copies of their operands and build the answer in a
 * local before moving it into result.
 */
#include "values/Value.h"

#include "values/List.h"
#include "values/Numbers.h"
#include "values/String.h"
#include "values/Symbol.h"

constinit VoidSingletonStorage voidSingletonStorage;

// Constant-initialised, so they are void before any other global is made.
constinit Value globalVoid;
constinit Value handlerResultSink;
constinit Value dummySprite;
constinit Value zeroValue;
constinit Value oneValue;

Value Value::fromInteger(int32_t value) {
    return adoptObject(new IntegerObject(value));
}

Value Value::fromFloat(double value) {
    return adoptObject(new FloatObject(value));
}

Value Value::fromSymbol(int32_t id) {
    return adoptObject(new Symbol(id));
}

Value Value::fromString(const String& text) {
    return adoptObject(new String(text));
}

Value Value::fromCString(const char* text) {
    return adoptObject(new String(text));
}

bool valuesEqual(const Value& a, const Value& b) {
    return a.sameObject(b) || a->compare(b, false) == kCompareEqual;
}

bool valuesDiffer(const Value& a, const Value& b) {
    return !a.sameObject(b) && a->compare(b, false) != kCompareEqual;
}

bool isLess(const Value& a, const Value& b) {
    return !a.sameObject(b) && a->compare(b, false) == kCompareLess;
}

bool isLessOrEqual(const Value& a, const Value& b) {
    if (a.sameObject(b)) return true;
    // Only isLessOrEqual and isGreater pass exact as true; valuesEqual, valuesDiffer and isLess
    // compare with exact false.
    const int32_t code = a->compare(b, true);
    return code == kCompareEqual || code == kCompareLess;
}

bool isGreater(const Value& a, const Value& b) {
    return !a.sameObject(b) && a->compare(b, true) == kCompareGreater;
}

// The operands are held for the length of the operation: result may be one
// of them, and assigning it must not end the object still at work.
static Value& combine(Value& result, const Value& a, int32_t op, const Value& b) {
    const Value left = a;
    const Value right = b;
    Value answer;
    left->arithmetic(answer, op, right);
    result = std::move(answer);
    return result;
}

Value& addValues(Value& result, const Value& a, const Value& b) {
    return combine(result, a, sym("add"), b);
}

Value& subtractValues(Value& result, const Value& a, const Value& b) {
    return combine(result, a, sym("subtract"), b);
}

Value& divideValues(Value& result, const Value& a, const Value& b) {
    return combine(result, a, sym("divide"), b);
}

Value& valueGetAt(const Value& value, Value& result, int32_t index) {
    // The copy keeps the value alive even if result is the same Value or is owned by it.
    const Value holder = value;
    // Lists, the common case, answer directly without an argument list.
    if (holder.ilk() == sym("list")) return holder.as<List>()->getAt(result, index);
    // Other kinds get the index as one integer argument to their getAt method, through call.
    const Value position = Value::fromInteger(index);
    Value answer;
    holder->callWith(answer, sym("getAt"), position);
    result = std::move(answer);
    return result;
}
