#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "values/ValueObject.h"
#include "values/VoidObject.h"

class Symbol;

// A handle holding one counted reference to a ValueObject; never empty: a
// void handle refers to the shared void singleton, which it does not count.
class Value final {
  public:
    // makeVoid.
    constexpr Value() noexcept : object_(&voidSingleton()) {}
    Value(const Value& other) noexcept : object_(other.object_) { retain(object_); }
    Value(Value&& other) noexcept : object_(std::exchange(other.object_, &voidSingleton())) {}
    ~Value() { release(object_); }

    // Self-assignment changes nothing; the new object is counted before the
    // old one is released, so assigning an element of the old object's own
    // contents is safe.
    Value& operator=(const Value& other) noexcept {
        ValueObject* old = object_;
        retain(other.object_);
        object_ = other.object_;
        release(old);
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            ValueObject* old =
                std::exchange(object_, std::exchange(other.object_, &voidSingleton()));
            release(old);
        }
        return *this;
    }

    static Value fromInteger(int32_t value);
    static Value fromFloat(double value);
    static Value fromSymbol(int32_t id);
    static Value fromString(const String& text);
    static Value fromCString(const char* text);
    // Refers to an existing object and counts it once more.
    static Value retainObject(ValueObject* object) {
        retain(object);
        return Value(object);
    }
    // Takes over the first reference of a newly made object.
    static Value adoptObject(ValueObject* object) { return Value(object); }

    void makeVoid() { *this = Value(); }

    ValueObject* object() const { return object_; }
    ValueObject* operator->() const { return object_; }
    ValueObject& operator*() const { return *object_; }
    int32_t ilk() const { return object_->ilk(); }
    bool isVoid() const { return object_->ilk() == sym("void"); }
    bool sameObject(const Value& other) const { return object_ == other.object_; }

    // The object as its concrete kind, for callers that have read the ilk.
    template <class Kind>
    Kind* as() const {
        return static_cast<Kind*>(object_);
    }

  private:
    explicit Value(ValueObject* object) : object_(object) {}

    static void retain(ValueObject* object) {
        if (object != &voidSingleton()) object->retain();
    }
    static void release(ValueObject* object) {
        if (object != &voidSingleton() && object->releaseReference()) object->destroy(kDestroyFree);
    }

    ValueObject* object_;
};

// Comparison helpers; the exact flag matters only for text.
bool valuesEqual(const Value& a, const Value& b);
bool valuesDiffer(const Value& a, const Value& b);
bool isLess(const Value& a, const Value& b);
bool isLessOrEqual(const Value& a, const Value& b);
bool isGreater(const Value& a, const Value& b);

// result := a op b; each answers result.
Value& addValues(Value& result, const Value& a, const Value& b);
Value& subtractValues(Value& result, const Value& a, const Value& b);
Value& divideValues(Value& result, const Value& a, const Value& b);

// Element index (1-based) of a list-like value.
Value& valueGetAt(const Value& value, Value& result, int32_t index);

template <class... A>
void ValueObject::callWith(Value& result, int32_t symbol, const A&... args) {
    const std::array<const Value*, sizeof...(A)> pointers{&args...};
    call(result, symbol, Args(pointers.data(), pointers.size()));
}

// The global Values of the value system. zeroValue and oneValue are void
// until the shell sets them to the integers 0 and 1.
extern Value globalVoid;
extern Value handlerResultSink;
extern Value dummySprite;
extern Value zeroValue;
extern Value oneValue;
