/*
 * Default bodies of the ValueObject operations, used by any kind that does not override them. They
 * offer no methods and no settable properties, compare by identity only, and read ilk as their one
 * property.
 */
#include "values/ValueObject.h"

#include <memory>

#include "host/HostSystem.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/Value.h"

void ValueObject::destroy(int32_t flags) {
    if (flags & kDestroyFree) {
        delete this;
    } else {
        // Without the free bit the destructor runs, but the storage stays with its owner.
        std::destroy_at(this);
    }
}

void ValueObject::call(Value& result, int32_t symbol, Args args) {
    Value answer;
    callMethod(symbol, answer, args, true);
    result = std::move(answer);
}

int32_t ValueObject::compare(const Value& other, bool) {
    return other.object() == this ? kCompareEqual : kNotComparable;
}

Value& ValueObject::arithmetic(Value& result, int32_t, const Value&) {
    HostSystem::log("This object does not support arithmetic operations");
    // The answer is the object itself, counted once more.
    result = Value::retainObject(this);
    return result;
}

int32_t ValueObject::count() {
    HostSystem::log("This object does not support the count() function");
    return 0;
}

bool ValueObject::callMethod(int32_t, Value&, Args, bool) {
    return false;
}

Value& ValueObject::getProp(Value& result, int32_t id) {
    if (id == sym("ilk")) {
        result = Value::fromSymbol(ilk());
    } else {
        result.makeVoid();
    }
    return result;
}

bool ValueObject::setProp(int32_t, const Value&) {
    return false;
}
