#pragma once

#include <cstdint>

#include "values/Value.h"

// The built-in value(): text read back into a Value, the inverse of printing
// for numbers, strings, symbols, lists and property lists, points, rects,
// sprite references, members and colours. Symbols, sprites and members are
// made through the current movie (MovieContext).
//
// Each call reads with a parser of its own, so value() may be called from
// anywhere, a lookup it makes included.

// Lists, property lists and the literals inside point(), rect() and the like
// nest at most this deep; deeper text reads as void as a whole, so that no
// text can exhaust the stack.
inline constexpr int32_t kMaxValueNesting = 256;

// When x is a String: the value its text begins with (text after it is
// ignored; text that is no value gives void). Any other x is the answer
// itself, shared. Answers result.
Value& valueFromString(Value& result, const Value& x);
