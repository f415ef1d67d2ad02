/*
 * Behaviour of the void kind: it prints as <Void>, copies into a fresh pool object, and in
 * comparisons and arithmetic stands for the integer 0.
 */
#include "values/VoidObject.h"

#include "values/Numbers.h"
#include "values/String.h"
#include "values/Value.h"

String VoidObject::toString() {
    return String("<Void>");
}

ValueObject* VoidObject::duplicate() {
    return new VoidObject;
}

int32_t VoidObject::compare(const Value& other, bool) {
    if (other.object() == this || other.ilk() == sym("void")) return kCompareEqual;
    if (other.ilk() == sym("integer")) {
        const int32_t value = other.as<IntegerObject>()->value;
        if (value == 0) return kCompareEqual;
        // Ordered as 0 against the integer: against -3 void answers greater, against 5 less.
        return value < 0 ? kCompareGreater : kCompareLess;
    }
    return kNotComparable;
}

Value& VoidObject::arithmetic(Value& result, int32_t op, const Value& other) {
    // Void acts as the integer 0 in arithmetic.
    IntegerObject zero(0);
    return zero.arithmetic(result, op, other);
}
