/*
 * The span factory answers a default Value, the instance factory writes integer 0, and the reset
 * does nothing.
 */
#include "movie/ScriptFactoryStandIn.h"

// STAND-IN: see the header.

Value standInSpanBehaviors(int32_t, int32_t) {
    return Value();
}

Value& standInScriptInstance(Value& result, int32_t, int32_t) {
    result = Value::fromInteger(0);
    return result;
}

void standInClearGlobals() {}
