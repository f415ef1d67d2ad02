#pragma once

#include <cstdint>
#include <deque>

#include "platform/PixelRect.h"

namespace platform {

// What the window procedure is handed: the platform's events in the form of
// the device's window messages.
enum class MessageKind : uint8_t {
    kStylusDown,  // x, y
    kStylusMove,  // x, y
    kStylusUp,    // x, y
    kKeyDown,     // virtualKey (a Windows virtual key), extended
    kKeyUp,       // virtualKey, extended
    kCharacter,   // character (a UTF-16 code unit), extended
    kFocusGained,
    kFocusLost,
    kPaint,      // paintRect
    kClose,      // the window is asked to close
    kLowMemory,  // the system runs short of memory
};

struct WindowMessage {
    MessageKind kind = MessageKind::kPaint;
    // The stylus position in screen pixels, always inside the screen.
    int32_t x = 0;
    int32_t y = 0;
    uint32_t virtualKey = 0;
    char16_t character = 0;
    // The key is one of the extended keys (the keypad's Enter, for one).
    bool extended = false;
    PixelRect paintRect;

    friend bool operator==(const WindowMessage&, const WindowMessage&) = default;
};

// Where the window's messages come from. The program drains it without
// waiting; what the program posts itself comes after what is pending.
// User-interface thread only.
class EventSource {
  public:
    virtual ~EventSource() = default;

    // Takes the next message; false when none is pending. Never blocks.
    virtual bool nextMessage(WindowMessage& message) = 0;
    // Queues a message of the program's own (close, low memory, a repaint).
    void postMessage(const WindowMessage& message) { posted_.push_back(message); }

  protected:
    bool takePosted(WindowMessage& message);

  private:
    std::deque<WindowMessage> posted_;
};

// The event source of headless runs: only what tests and the program post.
class HeadlessEventSource final : public EventSource {
  public:
    bool nextMessage(WindowMessage& message) override { return takePosted(message); }
};

// The messages of common events.
WindowMessage stylusMessage(MessageKind kind, int32_t x, int32_t y);
WindowMessage keyMessage(MessageKind kind, uint32_t virtualKey, bool extended = false);
WindowMessage characterMessage(char16_t character, bool extended = false);
WindowMessage plainMessage(MessageKind kind);

}  // namespace platform
