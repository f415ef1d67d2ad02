/*
 * Keeps a property list as two parallel vectors, keys_ and values_, which every method keeps the
 * same length so that index i is always one pair. The sorted_ flag is set only by sort. While it
 * is set, addProp inserts in key order, lookup does a binary search and findPosNear gives a
 * nearest-key answer; deleteAll leaves the flag set. Script positions are 1-based throughout, and
 * 0 stands for not found or out of range. The shared method table in PropListKind calls these
 * operations by name.
 */
#include "values/PropList.h"

#include <algorithm>
#include <utility>

#include "values/Symbol.h"

void PropList::addProp(const Value& key, const Value& value) {
    // The copies are taken before the vectors grow, so a key or value that is itself an element of
    // this list stays valid during the inserts.
    const Value heldKey = key;
    const Value heldValue = value;
    std::size_t at = keys_.size();
    if (sorted_) {
        // After the keys equal to it.
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            // A linear scan for the first key greater than the new one: adding b to keys a, b, b,
            // d stops at d, index 3, so the new pair follows both b's.
            if (isLess(heldKey, keys_[i])) {
                at = i;
                break;
            }
        }
    }
    keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(at), heldKey);
    values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(at), heldValue);
}

Value PropList::lookup(const Value& key) const {
    if (sorted_) {
        // By exact comparison, although sort ordered the keys without regard
        // to letter case; a key of another case can be missed, as it always was.
        int32_t low = 1;
        int32_t high = size();
        // Positions low..high are 1-based and converted to an index at each probe. A code of
        // kCompareLess means the key at middle sorts before the one sought, so the search moves
        // right; with four keys the first probe is middle 2, index 1.
        while (low <= high) {
            const int32_t middle = low + (high - low) / 2;
            const std::size_t index = static_cast<std::size_t>(middle - 1);
            const int32_t code = keys_[index]->compare(key, true);
            if (code == kCompareEqual) return values_[index];
            if (code == kCompareLess) {
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        return Value();
    }
    if (key.ilk() == sym("symbol")) {
        // Symbols match by id, without a comparison.
        const int32_t id = key.as<Symbol>()->id;
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i].ilk() == sym("symbol") && keys_[i].as<Symbol>()->id == id) {
                return values_[i];
            }
        }
        return Value();
    }
    // Other keys go through findKey's linear exact comparison, so with duplicate keys the first
    // pair wins.
    const int32_t position = findKey(key);
    return position ? values_[static_cast<std::size_t>(position - 1)] : Value();
}

bool PropList::replaceProp(const Value& key, const Value& value) {
    const int32_t position = findKey(key);
    // Only the first matching pair changes; later pairs with an equal key keep their values.
    if (!position) return false;
    values_[static_cast<std::size_t>(position - 1)] = value;
    return true;
}

ValueObject* PropList::duplicate() {
    PropList* copy = new PropList();
    copy->keys_.reserve(keys_.size());
    copy->values_.reserve(values_.size());
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // Every key and value is duplicated in turn and the new object adopted, so the copy shares
        // no element with this list.
        copy->keys_.push_back(Value::adoptObject(keys_[i]->duplicate()));
        copy->values_.push_back(Value::adoptObject(values_[i]->duplicate()));
    }
    // The copy keeps the sorted state, so its lookups search the same way.
    copy->sorted_ = sorted_;
    return copy;
}

Value& PropList::arithmetic(Value& result, int32_t op, const Value& other) {
    // Held for the whole loop, so the operand survives even when other and result are one handle.
    const Value operand = other;
    PropList* combined = new PropList();
    Value answer = Value::adoptObject(combined);
    // The result shares this list's key objects in the same order, but starts unsorted whatever
    // this list's state.
    combined->keys_ = keys_;
    combined->values_.reserve(values_.size());
    // A propList operand pairs with this list position by position, its keys ignored; any other
    // operand is combined whole with every value.
    const bool byPosition = operand.ilk() == sym("propList");
    for (std::size_t i = 0; i < values_.size(); ++i) {
        Value theirs = operand;
        // Positions past the operand's end read as its out-of-range answer, 0.
        if (byPosition) valueGetAt(operand, theirs, static_cast<int32_t>(i + 1));
        Value element;
        values_[i]->arithmetic(element, op, theirs);
        combined->values_.push_back(std::move(element));
    }
    result = std::move(answer);
    return result;
}

bool PropList::setAProp(const Value& key, const Value& value) {
    // True when an existing pair was replaced, false when a new one was added.
    if (replaceProp(key, value)) return true;
    addProp(key, value);
    return false;
}

void PropList::deleteProp(const Value& key) {
    const int32_t position = findKey(key);
    // Removes only the first match; with duplicate keys the later pairs remain.
    if (position) removePair(static_cast<std::size_t>(position - 1));
}

void PropList::deleteAt(int32_t position) {
    if (position >= 1 && position <= size()) removePair(static_cast<std::size_t>(position - 1));
}

void PropList::deleteAll() {
    keys_.clear();
    values_.clear();
}

void PropList::setAt(int32_t position, const Value& value) {
    if (position >= 1 && position <= size())
        values_[static_cast<std::size_t>(position - 1)] = value;
}

void PropList::sort() {
    sorted_ = true;
    // The flag is set and the whole list ordered, so later adds keep key order.
    sortRange(1, size());
}

bool PropList::setProp(int32_t id, const Value& value) {
    return setAProp(Value::fromSymbol(id), value);
}

int32_t PropList::findKey(const Value& key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // Linear and exact whatever sorted_ is, so a key that differs only in letter case is not
        // found.
        if (keys_[i]->compare(key, true) == kCompareEqual) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

Value& PropList::getAt(Value& result, int32_t position) const {
    // A position outside 1..count answers zeroValue rather than void.
    result = position >= 1 && position <= size() ? values_[static_cast<std::size_t>(position - 1)]
                                                 : zeroValue;
    return result;
}

Value& PropList::getPropAt(Value& result, int32_t position) const {
    result = position >= 1 && position <= size() ? keys_[static_cast<std::size_t>(position - 1)]
                                                 : zeroValue;
    return result;
}

int32_t PropList::findValue(const Value& value) const {
    return findValueBy(value, true);
}

int32_t PropList::findValueLoose(const Value& value) const {
    return findValueBy(value, false);
}

int32_t PropList::findValueBy(const Value& value, bool exact) const {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (values_[i]->compare(value, exact) == kCompareEqual) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

void PropList::sortRange(int32_t first, int32_t last) {
    // A first below 1 counts as 1, and last is held to 0..count, so sortRange(0, 10) on three
    // pairs sorts indices 0..2; when first exceeds last the loops do nothing.
    const std::size_t begin = static_cast<std::size_t>(std::max(first, 1) - 1);
    const std::size_t end = static_cast<std::size_t>(std::clamp(last, 0, size()));
    for (std::size_t i = begin; i < end; ++i) {
        for (std::size_t j = i + 1; j < end; ++j) {
            // Each slot i takes the least key of the rest by exchanges, moving its value
            // alongside. Equal keys need not keep their order: keys b1, b2, a end as a, b2, b1.
            if (isLess(keys_[j], keys_[i])) {
                std::swap(keys_[i], keys_[j]);
                std::swap(values_[i], values_[j]);
            }
        }
    }
}

int32_t PropList::findPosNear(const Value& key) const {
    if (!sorted_) {
        const int32_t position = findKey(key);
        // Unsorted, an absent key answers count + 1, one past the end.
        return position ? position : size() + 1;
    }
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // The first key not less than the sought one: with keys a, c, e, d gives 3 and f gives 4.
        if (isLessOrEqual(key, keys_[i])) return static_cast<int32_t>(i + 1);
    }
    return size() + 1;
}

void PropList::removePair(std::size_t index) {
    // Released only once both arrays are whole again.
    const Value key = std::move(keys_[index]);
    const Value value = std::move(values_[index]);
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
}

Value newPropListOf(std::span<const Value* const> keysAndValues) {
    // Builds through the shared factory, which adds each pair with addProp in order.
    return newPropListKindOf<PropList>(keysAndValues);
}
