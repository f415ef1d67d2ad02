#pragma once

#include <cstdint>
#include <span>

#include "values/ObjectPool.h"
#include "values/Value.h"

class Rect;

// A stage position. An integer point has only x and y; once a float enters
// it, it is a float point whose floats are the coordinates and whose x and y
// are derived from them (so code that wants whole pixels always reads x, y).
//
// A Point is a plain value as well as a script object: it may be held by
// value inside other objects or on the stack and copied freely (a copy is a
// new object with a count of its own). Only one made with new (a pool cell)
// may be handed to a Value.
class Point final : public ValueObject, public PoolAllocated {
  public:
    // An integer point at the origin.
    Point() : Point(int32_t{0}, int32_t{0}) {}
    // An integer point.
    Point(int32_t x, int32_t y) : ValueObject(sym("point")), x(x), y(y) {}
    // A float point: the floats are the doubles narrowed to float32; x and y
    // are each float plus 0.5 truncated toward zero (1.5 gives 2, -1.7
    // gives -1), saturating at the int32 range, NaN giving 0.
    Point(double floatX, double floatY);
    Point(const Point& other) = default;
    // Copies the coordinates and the float flag; the count stays this one's.
    Point& operator=(const Point& other) = default;
    ~Point() override = default;

    // The ValueObject operations.
    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    int32_t count() override { return 2; }
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;

    // Element 1 (x) or 2 (y): a float for a float point, else an integer;
    // void at any other position.
    Value& getAt(Value& result, int32_t position) const;

    // The point moved from one rect's frame into another's, on the integer
    // coordinates: a new integer point.
    Point mapped(const Rect& from, const Rect& to) const;

    float floatX = 0.0f;
    float floatY = 0.0f;
    bool isFloat = false;
    int32_t x;
    int32_t y;
};
static_assert(fitsPoolCell<Point>);

// The built-in point(x, y): an integer point of the two toInteger answers
// unless either value is a float, else a float point of their toFloat.
Value newPointOf(const Value& x, const Value& y);

// A coordinate narrowed to float32, defined for every double: one beyond
// float32's range becomes what it rounds to (the largest float or an infinity).
float narrowToFloat32(double value);

// What the point and rect operations share.
namespace geometry {
// compare of a point or rect, whose elements are `own`, with another value:
// not comparable unless it is a point or list-like; against a shorter one 1,
// a longer one -1; else the first element that differs decides.
int32_t compareElements(const ValueObject* self, std::span<const Value> own, const Value& other);
}  // namespace geometry
