#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <span>

#include "values/ObjectPool.h"
#include "values/Value.h"

// A property list keyed by symbols only: one value per symbol id, kept in
// ascending id order (not name order), which is the order of its positions
// and of its printed form. Scripts see it as a propList.
class SymbolPropList final : public ValueObject, public PoolAllocated {
  public:
    SymbolPropList() : ValueObject(sym("propList")) {}
    SymbolPropList(const SymbolPropList&) = delete;
    SymbolPropList& operator=(const SymbolPropList&) = delete;

    int32_t size() const { return static_cast<int32_t>(entries_.size()); }
    const std::map<int32_t, Value>& entries() const { return entries_; }

    // The value of an id; void when absent.
    Value lookup(int32_t id) const;

    // The ValueObject operations.
    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    // Always void.
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    int32_t count() override { return size(); }
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    // Inserts or replaces the entry; always true.
    bool setProp(int32_t id, const Value& value) override;

    // result := the value of the entry at the position, in id order; 0
    // outside 1..count.
    Value& getAt(Value& result, int32_t position) const;

  private:
    // The entry at a 1-based position; entries_.end() outside 1..count.
    std::map<int32_t, Value>::const_iterator entryAt(int32_t position) const;
    Value extreme(bool smallest) const;

    std::map<int32_t, Value> entries_;
};
static_assert(fitsPoolCell<SymbolPropList>);

// A new SymbolPropList of the pairs given as key, value, ...: each pair whose
// key is a Symbol is stored (a later pair of the same symbol replaces an
// earlier one); pairs with other keys are left out, as is an odd last Value.
Value newSymbolPropListOf(std::span<const Value* const> keysAndValues);

template <class... V>
requires(std::same_as<V, Value>&&...) Value newSymbolPropList(const V&... keysAndValues) {
    static_assert(sizeof...(V) % 2 == 0, "a property list is built from key, value pairs");
    const std::array<const Value*, sizeof...(V)> pointers{&keysAndValues...};
    return newSymbolPropListOf(std::span<const Value* const>(pointers));
}
