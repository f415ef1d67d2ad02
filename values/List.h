#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>

#include "values/ListKind.h"
#include "values/Value.h"

// The script language's list: Values in order, each one counted reference.
// Reading an element shares its object; only duplicate copies elements.
// A List may also be a part of another object (the movie's actor list); it
// is then constructed and destroyed with that object.
class List final : public ListKind<List, Value> {
  public:
    List() : ListKind(sym("list")) {}

    // result := the element at the position (shared); void outside 1..count.
    Value& getAt(Value& result, int32_t position) const;
    // Stores at the position, padding with zeroValue up to it when it lies
    // past the end; nothing below 1. `sorted` is left alone. result := void.
    void setAt(Value& result, int32_t position, const Value& value);
    // Inserts in order when sorted, else appends. result := this list.
    void add(Value& result, const Value& value);
    // Clears `sorted`; inserts before the position, or pads out to it as
    // setAt does; nothing below 1. result := void.
    void addAt(Value& result, int32_t position, const Value& value);

    // The element at a position (shared); void outside 1..count.
    Value elementAt(int32_t position) const;

    // target takes over source's elements (sharing them) and its `sorted`
    // flag, keeping its own ilk and count. Assigning a list to itself keeps
    // its elements.
    static void assign(List& target, const List& source);
};
static_assert(fitsPoolCell<List>);

// A new List of the Values given, sharing their objects, in order.
Value newListOf(std::span<const Value* const> values);
Value newListOf(std::span<const Value> values);

template <class... V>
requires(std::same_as<V, Value>&&...) Value newList(const V&... values) {
    const std::array<const Value*, sizeof...(V)> pointers{&values...};
    return newListOf(std::span<const Value* const>(pointers));
}

// A new List (not an IntList) of integers; 0 and 1 share the objects of
// zeroValue and oneValue.
Value newIntegerListOf(std::span<const int32_t> values);

template <class... I>
requires(std::same_as<I, int32_t>&&...) Value newIntegerList(I... values) {
    const std::array<int32_t, sizeof...(I)> integers{values...};
    return newIntegerListOf(std::span<const int32_t>(integers));
}

extern template class ListKind<List, Value>;
