#pragma once

#include "platform/PixelRect.h"

namespace platform {

// Where the program declares parts of the window stale, to be painted again
// (without erasing what is there). The window implements it.
class InvalidationSink {
  public:
    virtual ~InvalidationSink() = default;
    virtual void invalidate(const PixelRect& rect) = 0;
};

}  // namespace platform
