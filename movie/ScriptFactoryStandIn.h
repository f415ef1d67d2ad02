#pragma once

#include <cstdint>

#include "values/Value.h"

// STAND-IN until the movie's script classes exist: the compiled movie's two
// factories and its globals' reset reach the scripts through these three
// functions, which for now attach no behaviour and make no script object.
Value standInSpanBehaviors(int32_t spanId, int32_t channel);
Value& standInScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum);
void standInClearGlobals();
