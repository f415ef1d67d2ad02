#pragma once

#include <cstdint>

#include "platform/EventSource.h"

namespace platform {

class SdlDisplay;

// The desktop's events as the window procedure's messages. The mouse is the
// stylus (in display pixels, held inside the display); keys arrive as
// Windows virtual keys, typed text as characters, and the keys that the
// device's translation turns into characters (Return, the keypad's Enter,
// Backspace, Tab, Escape) also give their character. The desktop keys of the
// device's own keys:
//   Ctrl+1 to Ctrl+5   application keys 1 to 5 (virtual keys 0xC1 to 0xC5);
//                      Ctrl+1 and Ctrl+3 are the movie's two exit keys
//   Ctrl+= / Ctrl+-    make the window one step larger / smaller, from 1x up to
//                      the largest scale that fits the desktop (not passed on)
// Closing the window gives the close message (Ctrl+C, SIGTERM and the rest
// are the shutdown signals' to report), and so does the window's loss from
// outside (see SdlDisplay::displayLost), once.
class SdlEventSource final : public EventSource {
  public:
    explicit SdlEventSource(SdlDisplay& display) : display_(display) {}

    bool nextMessage(WindowMessage& message) override;

  private:
    // Turns every pending desktop event into messages, queued in order.
    void pumpEvents();

    SdlDisplay& display_;
    // The text that follows a Ctrl combination is not typed text.
    bool dropNextText_ = false;
    bool lossTold_ = false;
};

// The Windows virtual key of a desktop key code (SDL's key codes), or 0 for
// a key the device has no virtual key for.
uint32_t virtualKeyOfSdlKey(int32_t sdlKey);

}  // namespace platform
