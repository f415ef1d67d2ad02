#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestMovieContext.h"
#include "values/Point.h"
#include "values/Rect.h"
#include "values/String.h"
#include "values/Value.h"

// Short ways to make values and call their operations in tests.

inline Value integer(int32_t value) {
    return Value::fromInteger(value);
}
inline Value real(double value) {
    return Value::fromFloat(value);
}
inline Value text(std::string_view value) {
    return Value::fromString(String(value));
}
inline Value symbol(const char* name) {
    return Value::fromSymbol(testMovie().symbolFor(String(name)));
}
inline Value point(int32_t x, int32_t y) {
    return Value::adoptObject(new Point(x, y));
}
inline Value floatPoint(double x, double y) {
    return Value::adoptObject(new Point(x, y));
}
inline Value rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Value::adoptObject(new Rect(left, top, right, bottom));
}

inline std::string printed(const Value& value) {
    return std::string(value->toString().view());
}

// A result holder that starts as a marker, so that an operation that leaves
// it alone shows as #unknown.
inline Value untouchedResult() {
    return Value::fromSymbol(sym("unknown"));
}

// What a method call answered.
struct Answer {
    bool handled;
    Value result;
};

inline Answer callMethod(const Value& receiver, int32_t symbolId, const std::vector<Value>& args) {
    std::vector<const Value*> pointers;
    for (const Value& arg : args)
        pointers.push_back(&arg);
    Answer answer{false, untouchedResult()};
    answer.handled = receiver->callMethod(symbolId, answer.result, pointers, false);
    return answer;
}

// The result of a call that must be handled.
inline Value call(const Value& receiver, int32_t symbolId, const std::vector<Value>& args = {}) {
    Answer answer = callMethod(receiver, symbolId, args);
    EXPECT_TRUE(answer.handled) << "symbol " << symbolId;
    return answer.result;
}

inline Value combined(const Value& left, int32_t op, const Value& right) {
    Value result = untouchedResult();
    left->arithmetic(result, op, right);
    return result;
}

inline Value property(const Value& receiver, int32_t id) {
    Value result = untouchedResult();
    receiver->getProp(result, id);
    return result;
}
