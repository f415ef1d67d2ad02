#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <span>

#include "values/ObjectPool.h"
#include "values/PropListKind.h"
#include "values/Symbol.h"
#include "values/Value.h"

// A property list keyed by symbols only: one value per symbol id, kept in
// ascending id order (not name order), which is the order of its positions
// and of its printed form. Scripts see it as a propList.
class SymbolPropList final : public PropListKind<SymbolPropList>, public PoolAllocated {
  public:
    static constexpr PropListTraits kTraits{
        .anyKey = false, .scriptOrder = false, .anyPosition = false};

    SymbolPropList() = default;

    int32_t size() const { return static_cast<int32_t>(entries_.size()); }

    // The value of an id; void when absent.
    Value lookup(int32_t id) const;
    // The methods' stores and reads by a key, which is a Symbol.
    Value lookup(const Value& key) const { return lookup(idOf(key)); }
    // Inserts or replaces the entry.
    void addProp(const Value& key, const Value& value) { setProp(idOf(key), value); }
    // The same; always true.
    bool setAProp(const Value& key, const Value& value) { return setProp(idOf(key), value); }
    // Replaces the value of the entry; false, with nothing changed, when absent.
    bool replaceProp(const Value& key, const Value& value);
    // Removes the entry, if any.
    void deleteProp(const Value& key);
    void deleteAll() { entries_.clear(); }

    // The ValueObject operations of a SymbolPropList's own.
    ValueObject* duplicate() override;
    // Always void.
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    // Inserts or replaces the entry; always true.
    bool setProp(int32_t id, const Value& value) override;

    // result := the value of the entry at the position, in id order; 0
    // outside 1..count.
    Value& getAt(Value& result, int32_t position) const;
    // result := a Symbol of the id of the entry at the position; 0 outside
    // 1..count.
    Value& getPropAt(Value& result, int32_t position) const;

    // The values in id order.
    class Values {
      public:
        using Entry = std::map<int32_t, Value>::const_iterator;
        struct iterator {
            Entry at;
            const Value& operator*() const { return at->second; }
            iterator& operator++() {
                ++at;
                return *this;
            }
            bool operator!=(const iterator& other) const { return at != other.at; }
        };
        explicit Values(const std::map<int32_t, Value>& entries) : entries_(entries) {}
        iterator begin() const { return {entries_.begin()}; }
        iterator end() const { return {entries_.end()}; }

      private:
        const std::map<int32_t, Value>& entries_;
    };
    Values values() const { return Values(entries_); }

    // Calls visit(printed key, value) for each entry in id order.
    template <class Visit>
    void forEachPair(Visit&& visit) const {
        for (const auto& [id, value] : entries_)
            visit(Symbol(id).toString(), value);
    }

  private:
    static int32_t idOf(const Value& key) { return key.as<Symbol>()->id; }
    // The entry at a 1-based position; entries_.end() outside 1..count.
    std::map<int32_t, Value>::const_iterator entryAt(int32_t position) const;

    std::map<int32_t, Value> entries_;
};
static_assert(fitsPoolCell<SymbolPropList>);

// A new SymbolPropList of the pairs given as key, value, ...: each pair whose
// key is a Symbol is stored (a later pair of the same symbol replaces an
// earlier one); pairs with other keys are left out, as is an odd last Value.
Value newSymbolPropListOf(std::span<const Value* const> keysAndValues);

template <class... V>
requires(std::same_as<V, Value>&&...) Value newSymbolPropList(const V&... keysAndValues) {
    return newSymbolPropListOf(keyValuePointers(keysAndValues...));
}

extern template class PropListKind<SymbolPropList>;
