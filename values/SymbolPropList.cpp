/*
 * Stores symbol-keyed properties in a std::map from id to Value, so lookups and edits cost
 * logarithmic time and positions follow ascending id. Each key-taking method reads the id straight
 * from the key as a Symbol. Each positional read walks the map from its start through entryAt, so
 * it costs time in proportion to the position.
 */
#include "values/SymbolPropList.h"

#include <iterator>
#include <map>
#include <utility>

Value SymbolPropList::lookup(int32_t id) const {
    const auto entry = entries_.find(id);
    return entry != entries_.end() ? entry->second : Value();
}

bool SymbolPropList::replaceProp(const Value& key, const Value& value) {
    const auto entry = entries_.find(idOf(key));
    if (entry == entries_.end()) return false;
    entry->second = value;
    return true;
}

void SymbolPropList::deleteProp(const Value& key) {
    const auto entry = entries_.find(idOf(key));
    if (entry == entries_.end()) return;
    // Released only once the map is whole again.
    const Value removed = std::move(entry->second);
    entries_.erase(entry);
}

ValueObject* SymbolPropList::duplicate() {
    SymbolPropList* copy = new SymbolPropList();
    for (const auto& [id, value] : entries_) {
        // Each value is duplicated rather than shared, and the copy's map adopts it as its first
        // reference; the end hint fits because ids arrive in ascending order.
        copy->entries_.emplace_hint(copy->entries_.end(), id,
                                    Value::adoptObject(value->duplicate()));
    }
    return copy;
}

Value& SymbolPropList::arithmetic(Value& result, int32_t, const Value&) {
    result.makeVoid();
    return result;
}

bool SymbolPropList::setProp(int32_t id, const Value& value) {
    entries_.insert_or_assign(id, value);
    return true;
}

Value& SymbolPropList::getAt(Value& result, int32_t position) const {
    const auto entry = entryAt(position);
    // Outside 1..count, for example position 0 or 4 of three entries, the answer is zeroValue,
    // which stays void until the shell sets it.
    result = entry != entries_.end() ? entry->second : zeroValue;
    return result;
}

Value& SymbolPropList::getPropAt(Value& result, int32_t position) const {
    const auto entry = entryAt(position);
    result = entry != entries_.end() ? Value::fromSymbol(entry->first) : zeroValue;
    return result;
}

std::map<int32_t, Value>::const_iterator SymbolPropList::entryAt(int32_t position) const {
    if (position < 1 || position > size()) return entries_.end();
    return std::next(entries_.begin(), position - 1);
}

Value newSymbolPropListOf(std::span<const Value* const> keysAndValues) {
    return newPropListKindOf<SymbolPropList>(keysAndValues);
}
