#pragma once

#include <vector>

#include "platform/PixelRect.h"

namespace platform {

// Where the program declares parts of the window stale, to be painted again
// (without erasing what is there). The window implements it.
class InvalidationSink {
  public:
    virtual ~InvalidationSink() = default;
    virtual void invalidate(const PixelRect& rect) = 0;
};

// The headless window's sink: it keeps the rects, in order, for tests to read.
class InvalidationRecorder final : public InvalidationSink {
  public:
    void invalidate(const PixelRect& rect) override { rects_.push_back(rect); }

    const std::vector<PixelRect>& rects() const { return rects_; }

  private:
    std::vector<PixelRect> rects_;
};

}  // namespace platform
