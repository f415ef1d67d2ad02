#pragma once

#include <vector>

#include "platform/InvalidationSink.h"
#include "platform/PixelRect.h"

namespace platform {

// A window for tests of who declares what stale: it keeps the rects, in
// order, for the test to read.
class InvalidationRecorder final : public InvalidationSink {
  public:
    void invalidate(const PixelRect& rect) override { rects_.push_back(rect); }

    const std::vector<PixelRect>& rects() const { return rects_; }

  private:
    std::vector<PixelRect> rects_;
};

}  // namespace platform
