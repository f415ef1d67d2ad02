#pragma once

#include <cstdint>
#include <vector>

#include "values/ObjectPool.h"
#include "values/String.h"
#include "values/Value.h"

// The code that List and IntList share: an ordered array of elements,
// indexed from 1 by scripts, with the `sorted` flag that makes `add` insert in
// order. Kind is the concrete list (it makes the new lists of duplicate and
// arithmetic); Element is what one slot holds (a Value or an int32). The
// element-specific answers live in ListElements<Element> (ListKind.cpp).
template <class Kind, class Element>
class ListKind : public ValueObject, public PoolAllocated {
  public:
    // The furthest position that setAt and addAt pad a list out to; a store
    // beyond it is refused like one below position 1, so that no script
    // position makes the player allocate without bound.
    static constexpr int32_t kMaxPaddedPosition = 1 << 20;

    int32_t size() const { return static_cast<int32_t>(elements_.size()); }
    bool isEmpty() const { return elements_.empty(); }
    bool isSorted() const { return sorted_; }
    const std::vector<Element>& elements() const { return elements_; }

    // Adds at the end and clears `sorted` (the append method).
    void append(const Element& element);
    // Removes the element at a position in 1..count; elsewhere nothing.
    void deleteAt(int32_t position);
    // Removes every element; `sorted` stays as it was.
    void deleteAll() { elements_.clear(); }
    void reserve(std::size_t capacity) { elements_.reserve(capacity); }
    // Ascending order by the list's ordering test, then `sorted` is set. A
    // merge sort: the ordering tests of script values are not strict weak
    // orders, and no answer of theirs can take it outside the array.
    void sort();

    // The ValueObject operations.
    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    int32_t count() override { return size(); }
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;

  protected:
    explicit ListKind(int32_t ilk) : ValueObject(ilk) {}
    ListKind(const ListKind&) = delete;
    ListKind& operator=(const ListKind&) = delete;

    // The shared bodies of the getAt, setAt, add and addAt operations.
    // Pointer to the element at a 1-based position, null outside 1..count.
    const Element* find(int32_t position) const;
    void storeAt(int32_t position, const Element& element);
    void insertOrdered(const Element& element);
    void insertAt(int32_t position, const Element& element);

    std::vector<Element> elements_;
    bool sorted_ = false;

  private:
    // Position of the first element equal (exact comparison) to the value; 0 when none.
    int32_t findPos(const Value& value);
    int32_t findPosNear(const Value& value);
    Value extreme(bool smallest);
};
