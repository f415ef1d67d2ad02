#include "engine/Arguments.h"

#include <algorithm>

namespace {

// What padded positions point at. Void handles are never counted, so one
// read-only void serves every array.
const Value& padding() {
    static const Value voidValue;
    return voidValue;
}

}  // namespace

ArgumentArray::ArgumentArray(Args arguments) {
    reserve(arguments.size());
    for (const Value* argument : arguments)
        append(argument);
    givenSize_ = size_;
}

ArgumentArray::ArgumentArray(const Value& receiver, Args arguments) : first_(receiver) {
    reserve(arguments.size() + 1);
    append(&first_);
    for (const Value* argument : arguments)
        append(argument);
    givenSize_ = size_;
}

const Value& ArgumentArray::operator[](std::size_t position) const {
    if (position >= size_ || entries_[position] == nullptr) return padding();
    return *entries_[position];
}

void ArgumentArray::replaceFirst(const Value& value) {
    // Assigning first_ may release the object the first entry names, which
    // value might be a part of: take the copy before anything is let go.
    Value copy = value;
    if (size_ == 0) {
        reserve(1);
        append(&first_);
        givenSize_ = std::max<std::size_t>(givenSize_, 1);
    }
    first_ = std::move(copy);
    entries_[0] = &first_;
}

void ArgumentArray::pad(std::size_t from, std::size_t to) {
    if (from >= to || to <= size_) return;
    reserve(to);
    while (size_ < to)
        append(&padding());
}

void ArgumentArray::releasePadding(std::size_t from, std::size_t to) {
    if (from >= to) return;
    // Padding only ever extends the end, so taking it back shortens the array
    // to where the released range begins, never below what the caller gave.
    if (to >= size_) size_ = std::min(size_, std::max(from, givenSize_));
}

void ArgumentArray::reserve(std::size_t entries) {
    if (entries <= kLocalEntries) return;
    if (!onHeap()) {
        heap_.assign(entries_, entries_ + size_);
    }
    if (heap_.size() < entries) heap_.resize(entries, nullptr);
    entries_ = heap_.data();
}

void ArgumentArray::append(const Value* entry) {
    reserve(size_ + 1);
    entries_[size_++] = entry;
}

void padArguments(const ValueObject*, std::size_t from, std::size_t to, ArgumentArray& arguments) {
    arguments.pad(from, to);
}

void releasePaddedArguments(const ValueObject*, std::size_t from, std::size_t to,
                            ArgumentArray& arguments) {
    arguments.releasePadding(from, to);
}
