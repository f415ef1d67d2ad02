#pragma once

#include <cstdint>
#include <span>

#include "values/BuiltinSymbols.h"

class String;
class Value;

// The arguments of a method or handler call: pointers to Values the caller
// keeps alive for the length of the call.
using Args = std::span<const Value* const>;

// Compare codes answered by ValueObject::compare.
inline constexpr int32_t kCompareEqual = 0;
inline constexpr int32_t kCompareGreater = 1;
inline constexpr int32_t kCompareLess = -1;
inline constexpr int32_t kNotComparable = -10;

// Bit 0 of the flags given to destroy: also free the object's storage.
inline constexpr int32_t kDestroyFree = 1;

// Root of every script-visible object. The kind of an object is its ilk, a
// built-in symbol id; code reads it instead of asking the C++ type.
class ValueObject {
  public:
    explicit constexpr ValueObject(int32_t ilk) : ilk_(ilk) {}
    ValueObject(const ValueObject& other) : ilk_(other.ilk_) {}
    ValueObject& operator=(const ValueObject&) { return *this; }
    virtual ~ValueObject() = default;

    int32_t ilk() const { return ilk_; }
    int32_t refCount() const { return refCount_; }
    void retain() { ++refCount_; }
    // Drops one reference; answers true when it was the last one.
    bool releaseReference() { return --refCount_ == 0; }

    // The fourteen operations, in their order.
    virtual void destroy(int32_t flags);
    virtual void call(Value& result, int32_t symbol, Args args);
    virtual String toString() = 0;
    virtual ValueObject* duplicate() = 0;
    virtual int32_t compare(const Value& other, bool exact);
    virtual Value& arithmetic(Value& result, int32_t op, const Value& other);
    virtual int32_t count();
    virtual bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall);
    virtual Value& getProp(Value& result, int32_t id);
    virtual bool setProp(int32_t id, const Value& value);
    virtual bool isInteger() { return false; }
    virtual bool isNumber() { return false; }
    virtual int32_t toInteger() { return 0; }
    virtual double toFloat() { return 0.0; }

    // call with the arguments written out.
    template <class... A>
    void callWith(Value& result, int32_t symbol, const A&... args);

  protected:
    // Re-tags the object as another kind of its own family (an instance that
    // becomes the script object of a script member).
    void setIlk(int32_t ilk) { ilk_ = ilk; }

  private:
    int32_t ilk_;
    int32_t refCount_ = 1;
};

// True when actual equals expected; callMethod bodies refuse other counts.
inline bool checkArgCount(const ValueObject*, int32_t expected, std::size_t actual, int32_t) {
    return actual == static_cast<std::size_t>(expected);
}
