#pragma once

#include "values/ObjectPool.h"
#include "values/ValueObject.h"

// The void kind. Fresh void handles share one singleton that is never
// destroyed; duplicate makes a separate pool object.
class VoidObject final : public ValueObject, public PoolAllocated {
  public:
    constexpr VoidObject() : ValueObject(sym("void")) {}

    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    bool isInteger() override { return true; }
    bool isNumber() override { return true; }
};
static_assert(fitsPoolCell<VoidObject>);

// Storage of the singleton: constant-initialised before any other global is
// made, and its destructor never runs.
union VoidSingletonStorage {
    constexpr VoidSingletonStorage() : object() {}
    ~VoidSingletonStorage() {}
    VoidObject object;
};
extern constinit VoidSingletonStorage voidSingletonStorage;

// The one void object every fresh void handle refers to.
constexpr VoidObject& voidSingleton() {
    return voidSingletonStorage.object;
}
