/*
 * Restoring the saved depth on destruction undoes exactly what construction counted, refused calls
 * included.
 */
#include "engine/HandlerCall.h"

#include "engine/Movie.h"

int32_t HandlerCall::depth_ = 0;

HandlerCall::HandlerCall() : saved_(depth_), admitted_(depth_ < Movie::kMaxHandlerDepth) {
    if (admitted_) ++depth_;
}

HandlerCall::~HandlerCall() {
    depth_ = saved_;
}
