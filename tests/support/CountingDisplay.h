#pragma once

#include <cstdint>

#include "platform/Display.h"
#include "platform/VirtualScreen.h"

namespace platform {

// A display in memory, as the headless one, that counts how often drawing
// began on it, suspended or not: for tests of who draws when.
class CountingDisplay final : public Display {
  public:
    explicit CountingDisplay(const DisplayProperties& layout = kVirtualScreen) : Display(layout) {}

    uint8_t* beginDraw() override {
        ++beginDrawCount_;
        return Display::beginDraw();
    }

    int32_t beginDrawCount() const { return beginDrawCount_; }

  private:
    int32_t beginDrawCount_ = 0;
};

}  // namespace platform
