#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "values/PropListKind.h"
#include "values/Value.h"

// The script language's property list: key and value pairs in insertion
// order (or in key order after sort), any Value a key, a key possibly more
// than once. Every key and value is one counted reference. Too large for a
// pool cell, so it lives on the general heap. A PropList may also be a part
// of another object; it is then constructed and destroyed with that object.
class PropList final : public PropListKind<PropList> {
  public:
    static constexpr PropListTraits kTraits{
        .anyKey = true, .scriptOrder = true, .anyPosition = true};

    PropList() = default;

    int32_t size() const { return static_cast<int32_t>(keys_.size()); }
    bool isSorted() const { return sorted_; }
    const std::vector<Value>& keys() const { return keys_; }
    const std::vector<Value>& values() const { return values_; }

    // Adds a pair: at the end, or in key order while sorted (after keys equal
    // to it). Never replaces.
    void addProp(const Value& key, const Value& value);
    // The value for a key (binary search while sorted); void when absent.
    Value lookup(const Value& key) const;
    // The same for a Symbol of the id.
    Value lookup(int32_t id) const { return lookup(Value::fromSymbol(id)); }
    // Replaces the value of the first pair whose key equals the key exactly;
    // false, with nothing changed, when there is none.
    bool replaceProp(const Value& key, const Value& value);
    // replaceProp, else addProp: true when a pair with the key was there.
    bool setAProp(const Value& key, const Value& value);
    // Removes the first pair whose key equals the key exactly, if any.
    void deleteProp(const Value& key);
    // Removes the pair at a position in 1..count; elsewhere nothing.
    void deleteAt(int32_t position);
    // Removes every pair; `sorted` stays as it was.
    void deleteAll();
    // Replaces the value at a position in 1..count; elsewhere nothing.
    void setAt(int32_t position, const Value& value);
    // Sets `sorted` and orders every pair by key (sortRange).
    void sort();

    // The ValueObject operations of a PropList's own.
    ValueObject* duplicate() override;
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    // setAProp with a Symbol of the id: true when a pair with that key was
    // there (its value replaced), false when one was added.
    bool setProp(int32_t id, const Value& value) override;

    // Position of the first key equal (exact comparison) to the Value; 0 when none.
    int32_t findKey(const Value& key) const;
    // result := values[position]; 0 outside 1..count.
    Value& getAt(Value& result, int32_t position) const;
    // result := keys[position]; 0 outside 1..count.
    Value& getPropAt(Value& result, int32_t position) const;
    // Position of the first value equal to the Value, by exact comparison;
    // 0 when none.
    int32_t findValue(const Value& value) const;
    // The same by comparison without regard to letter case.
    int32_t findValueLoose(const Value& value) const;
    // The findPosNear method: while sorted, the position of the first key the
    // key does not exceed; else findKey's; count + 1 when there is none.
    int32_t findPosNear(const Value& key) const;
    // Orders the pairs first..last (1-based, inclusive) by key, exchanging
    // pair i with each later pair whose key is less. Positions outside the
    // list are held to it.
    void sortRange(int32_t first, int32_t last);

    // Calls visit(printed key, value) for each pair in order.
    template <class Visit>
    void forEachPair(Visit&& visit) const {
        for (std::size_t i = 0; i < keys_.size(); ++i)
            visit(keys_[i]->toString(), values_[i]);
    }

  private:
    int32_t findValueBy(const Value& value, bool exact) const;
    void removePair(std::size_t index);

    bool sorted_ = false;
    std::vector<Value> keys_;
    std::vector<Value> values_;
};

// A new PropList of the pairs given as key, value, key, value, ..., sharing
// their objects; an odd last Value is ignored.
Value newPropListOf(std::span<const Value* const> keysAndValues);

template <class... V>
requires(std::same_as<V, Value>&&...) Value newPropList(const V&... keysAndValues) {
    return newPropListOf(keyValuePointers(keysAndValues...));
}

extern template class PropListKind<PropList>;
