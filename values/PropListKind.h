#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>

#include "values/String.h"
#include "values/Value.h"

// What sets one kind of property list apart from the other, as data: the
// shared method table reads it instead of keeping a table per kind.
struct PropListTraits {
    // Any Value is a key. When false only Symbols are: a method given another
    // key changes nothing, and its result keeps the 1 it starts with.
    bool anyKey;
    // The pairs stand in an order the script makes (insertion, sort), and the
    // methods that search by value, edit by position, sort or find a key's
    // position act. When false the list is ordered by its keys alone: those
    // methods change nothing and answer void (findPos, findPosNear) or the 1.
    bool scriptOrder;
    // getPropAt reads its argument as a position whatever its kind. When false
    // only a number is a position, and anything else leaves the 1.
    bool anyPosition;
};

// The code that PropList and SymbolPropList share: both are propLists to
// scripts, answer one method vocabulary, and compare, print and pick their
// min and max by their values in positional order. Kind is the concrete list;
// its kTraits say where it differs, and it gives the operations the shared
// code calls:
//   size(), values()                 the pair count; the values in order
//   lookup(key), lookup(symbol id)   the value for a key; void when absent
//   addProp, setAProp, replaceProp   the stores of the methods of those names
//   deleteProp(key), deleteAll()
//   getAt, getPropAt (result, position)
//   forEachPair(visit(printed key, value))
// and, when kTraits.scriptOrder is set, findKey, findValue, findPosNear,
// deleteAt, setAt and sort.
template <class Kind>
class PropListKind : public ValueObject {
  public:
    // The ValueObject operations both kinds answer alike.
    String toString() override;
    int32_t compare(const Value& other, bool exact) override;
    int32_t count() override { return kind().size(); }
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;

  protected:
    PropListKind() : ValueObject(sym("propList")) {}
    PropListKind(const PropListKind&) = delete;
    PropListKind& operator=(const PropListKind&) = delete;

  private:
    Kind& kind() { return static_cast<Kind&>(*this); }
};

// A new property list of the kind from the pairs given as key, value, key,
// value, ..., sharing their objects, added with addProp in order; an odd last
// Value is ignored, and so is a pair whose key the kind does not hold.
template <class Kind>
Value newPropListKindOf(std::span<const Value* const> keysAndValues);

// The pointers to key, value pairs written out as arguments, for the
// factories that take them as a span.
template <class... V>
requires(std::same_as<V, Value>&&...) std::array<const Value*, sizeof...(V)> keyValuePointers(
    const V&... keysAndValues) {
    static_assert(sizeof...(V) % 2 == 0, "a property list is built from key, value pairs");
    return {&keysAndValues...};
}
