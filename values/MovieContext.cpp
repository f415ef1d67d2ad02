#include "values/MovieContext.h"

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
