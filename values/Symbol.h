#pragma once

#include <cstdint>

#include "values/ObjectPool.h"
#include "values/Value.h"

// A script-visible symbol: one id. Symbols are shared, not copied; the name
// is fetched from the symbol table at most once, when first printed or ordered.
class Symbol final : public ValueObject, public PoolAllocated {
  public:
    Symbol() : Symbol(0) {}
    explicit Symbol(int32_t id) : ValueObject(sym("symbol")), id(id) {}
    Symbol(const Symbol& other) : ValueObject(other), id(other.id) {}
    Symbol& operator=(const Symbol&) = delete;
    ~Symbol() override;

    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;

    // The name, fetched into the cache on first need.
    const char* name();
    bool hasCachedName() const { return nameCache_ != nullptr; }

    const int32_t id;

  private:
    char* nameCache_ = nullptr;
};
static_assert(fitsPoolCell<Symbol>);
