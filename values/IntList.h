#pragma once

#include <cstdint>

#include "values/ListKind.h"
#include "values/Value.h"

// A list of plain int32 in order. It answers the same vocabulary as a List
// and calls itself a list; only arithmetic on one and duplicating one make
// them. Stored values are read with toInteger; compared ones are wrapped as
// IntegerObjects, so they compare as integers do.
class IntList final : public ListKind<IntList, int32_t> {
  public:
    IntList() : ListKind(sym("intList")) {}

    // The integer at the position; 0 outside 1..count.
    int32_t getAt(int32_t position) const;
    // As List::setAt, padding with 0. result := void.
    void setAt(Value& result, int32_t position, int32_t value);
    // Inserts before the first greater element when sorted, else appends.
    // result := this list.
    void add(Value& result, int32_t value);
    // As List::addAt. result := void.
    void addAt(Value& result, int32_t position, int32_t value);
};
static_assert(fitsPoolCell<IntList>);

extern template class ListKind<IntList, int32_t>;
