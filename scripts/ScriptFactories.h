#pragma once

#include <cstdint>

#include "values/Value.h"

// The two factories through which the compiled movie attaches its scripts.

// The behaviour instances of the sprite that a score span starts: a new List
// of fresh instances (each made for the channel and sent `new`), or void for
// a span that carries none.
Value makeSpanBehaviors(int32_t spanId, int32_t channel);

// result := a fresh instance (channel 0) of the script class of member
// memberNum of castLib castLibNum, or the integer 0 for a member without one.
Value& makeScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum);
