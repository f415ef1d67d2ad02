#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "values/Value.h"

// The argument array of one handler call: pointers to Values the caller
// keeps alive, with room in front for a receiver that the array holds by a
// counted Value of its own. It always has room for the receiver plus every
// argument: up to kLocalEntries entries live inside the object, longer arrays
// come from the heap.
class ArgumentArray {
  public:
    // The receiver and eight arguments fit without allocating.
    static constexpr std::size_t kLocalEntries = 9;

    ArgumentArray() = default;
    // The arguments as given.
    explicit ArgumentArray(Args arguments);
    // The receiver first, then the arguments.
    ArgumentArray(const Value& receiver, Args arguments);
    // The entries point into the object itself.
    ArgumentArray(const ArgumentArray&) = delete;
    ArgumentArray& operator=(const ArgumentArray&) = delete;

    Args args() const { return Args(entries_, size_); }
    // The entries after the first (none for an empty array).
    Args rest() const { return size_ == 0 ? Args() : Args(entries_ + 1, size_ - 1); }
    std::size_t size() const { return size_; }
    bool onHeap() const { return entries_ != local_.data(); }

    // The entry at a position; void beyond the end.
    const Value& operator[](std::size_t position) const;

    // The first entry becomes a counted copy of value, held by the array (a
    // fresh instance in place of the script object it was made from). An
    // empty array gets it as its one entry.
    void replaceFirst(const Value& value);

    // Every position from `from` up to `to` - 1 that the array does not hold
    // yet becomes a void entry. Entries the caller gave are never overwritten.
    void pad(std::size_t from, std::size_t to);
    // Takes back the void entries that pad added at positions from `from` up
    // to `to` - 1; entries the caller gave are never touched.
    void releasePadding(std::size_t from, std::size_t to);

  private:
    void reserve(std::size_t entries);
    void append(const Value* entry);

    std::array<const Value*, kLocalEntries> local_{};
    std::vector<const Value*> heap_;
    const Value** entries_ = local_.data();
    std::size_t size_ = 0;
    std::size_t givenSize_ = 0;  // the entries before any padding
    Value first_;
};

// The generated handlers' way to give every declared argument a Value: the
// object is the receiving instance, which neither reads.
void padArguments(const ValueObject* object, std::size_t from, std::size_t to,
                  ArgumentArray& arguments);
void releasePaddedArguments(const ValueObject* object, std::size_t from, std::size_t to,
                            ArgumentArray& arguments);
