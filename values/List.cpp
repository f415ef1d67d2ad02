#include "values/List.h"

#include <utility>
#include <vector>

Value& List::getAt(Value& result, int32_t position) const {
    const Value* element = find(position);
    // The element is counted by result before result lets go of what it
    // held, which may be this very list.
    result = element ? *element : Value();
    return result;
}

void List::setAt(Value& result, int32_t position, const Value& value) {
    storeAt(position, value);
    result.makeVoid();
}

void List::add(Value& result, const Value& value) {
    insertOrdered(value);
    result = Value::retainObject(this);
}

void List::addAt(Value& result, int32_t position, const Value& value) {
    insertAt(position, value);
    result.makeVoid();
}

Value List::elementAt(int32_t position) const {
    const Value* element = find(position);
    return element ? *element : Value();
}

void List::assign(List& target, const List& source) {
    if (&target == &source) return;
    // Count the new elements before the old ones go: releasing an old element
    // may end the source itself.
    std::vector<Value> taken = source.elements_;
    const bool sorted = source.sorted_;
    target.elements_.swap(taken);
    target.sorted_ = sorted;
}

Value newListOf(std::span<const Value* const> values) {
    List* list = new List();
    Value answer = Value::adoptObject(list);
    list->reserve(values.size());
    for (const Value* value : values)
        list->append(*value);
    return answer;
}

Value newListOf(std::span<const Value> values) {
    List* list = new List();
    Value answer = Value::adoptObject(list);
    list->reserve(values.size());
    for (const Value& value : values)
        list->append(value);
    return answer;
}

Value newIntegerListOf(std::span<const int32_t> values) {
    List* list = new List();
    Value answer = Value::adoptObject(list);
    list->reserve(values.size());
    for (const int32_t value : values) {
        if (value == 0) {
            list->append(zeroValue);
        } else if (value == 1) {
            list->append(oneValue);
        } else {
            list->append(Value::fromInteger(value));
        }
    }
    return answer;
}
