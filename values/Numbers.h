#pragma once

#include <climits>
#include <cstdint>

#include "values/ObjectPool.h"
#include "values/Value.h"

// A 32-bit integer value; arithmetic wraps. A division or remainder by 0
// answers 0 and writes a debug line.
class IntegerObject final : public ValueObject, public PoolAllocated {
  public:
    explicit IntegerObject(int32_t value) : ValueObject(sym("integer")), value(value) {}

    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    bool isInteger() override { return true; }
    bool isNumber() override { return true; }
    int32_t toInteger() override { return value; }
    double toFloat() override { return value; }

    int32_t value;
};
static_assert(fitsPoolCell<IntegerObject>);

// A 64-bit IEEE double value, printed with the movie's floatPrecision.
class FloatObject final : public ValueObject, public PoolAllocated {
  public:
    explicit FloatObject(double value) : ValueObject(sym("float")), value(value) {}

    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    bool isInteger() override { return true; }
    bool isNumber() override { return true; }
    // Rounded half away from zero.
    int32_t toInteger() override;
    double toFloat() override { return value; }

    double value;
};
static_assert(fitsPoolCell<FloatObject>);

// Two floats closer than this compare as equal.
inline constexpr double kFloatEqualityTolerance = 1e-13;

// A 64-bit integer held to the int32 range.
constexpr int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// The one conversion of a double to int32 the value system uses: toward zero,
// saturating at the int32 range; NaN gives 0.
int32_t truncateToInteger(double value);

// Rounds half away from zero (2.5 gives 3, -2.5 gives -3), saturating as
// truncateToInteger does: a float's toInteger.
int32_t roundToInteger(double value);

// Printed floats never carry more decimals than this: a double's exact
// decimal expansion ends by then, and a script's huge floatPrecision must not
// make the printer build megabytes of zeros.
inline constexpr int32_t kMaxFloatPrecision = 1074;
