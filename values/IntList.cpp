/*
 * Thin IntList entry points over the shared ListKind storage; reads answer 0 outside 1..count.
 */
#include "values/IntList.h"

int32_t IntList::getAt(int32_t position) const {
    const int32_t* element = find(position);
    return element ? *element : 0;
}

void IntList::setAt(Value& result, int32_t position, int32_t value) {
    storeAt(position, value);
    result.makeVoid();
}

void IntList::add(Value& result, int32_t value) {
    insertOrdered(value);
    // The answer shares this list, as List::add does.
    result = Value::retainObject(this);
}

void IntList::addAt(Value& result, int32_t position, int32_t value) {
    insertAt(position, value);
    result.makeVoid();
}
