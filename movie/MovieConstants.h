#pragma once

#include <array>
#include <cstdint>

#include "values/Value.h"

// The literal values the compiled scripts read: one shared Value per slot,
// assigned once by the movie's build and never changed by a script.
inline constexpr int32_t kMovieConstantCount = 89;
extern std::array<Value, kMovieConstantCount> movieConstants;

struct MovieConstantRecord {
    enum class Kind : uint8_t { integer, string, symbol, none };
    int32_t slot;
    Kind kind;
    int32_t number;    // the integer, or the symbol id
    const char* text;  // the string
};

// The constants in the order the build assigns them.
extern const std::array<MovieConstantRecord, kMovieConstantCount> movieConstantTable;

// Gives every slot its value: integers and strings as new objects, symbols
// as new Symbol objects, void as the shared void.
void assignMovieConstants();
