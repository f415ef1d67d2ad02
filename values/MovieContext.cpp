/*
 * Keeps the current movie in a file-local pointer that setMovieContext replaces; the precision and
 * delimiter queries fall back to a new movie's 4 and ',' while that pointer is null.
 */
#include "values/MovieContext.h"

#include "values/Value.h"

namespace {
MovieContext* current = nullptr;
}

MovieContext* movieContext() {
    return current;
}

void setMovieContext(MovieContext* context) {
    current = context;
}

int32_t currentFloatPrecision() {
    return current ? current->floatPrecision() : 4;
}

char currentItemDelimiter() {
    return current ? current->itemDelimiter() : ',';
}

// Each base lookup answers void, whatever its arguments.
Value& MovieContext::makeSpriteRef(Value& result, int32_t) {
    result.makeVoid();
    return result;
}

Value& MovieContext::sprite(Value& result, const Value&) {
    result.makeVoid();
    return result;
}

Value& MovieContext::member(Value& result, const Value&) {
    result.makeVoid();
    return result;
}

Value& MovieContext::memberInCastLib(Value& result, const Value&, const Value&) {
    result.makeVoid();
    return result;
}
