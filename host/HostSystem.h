#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Handles.h"
#include "platform/PixelRect.h"

// The host's small services: the program's clock, the screen's properties,
// the debug log, window invalidation, and the last stylus and key input.
// The shell makes the one object once the window exists and destroys it
// before the sound mixer. User-interface thread only.
class HostSystem {
  public:
    HostSystem(platform::WindowHandle window, platform::InstanceHandle instance);
    virtual ~HostSystem();
    HostSystem(const HostSystem&) = delete;
    HostSystem& operator=(const HostSystem&) = delete;

    // Ends the object; frees it as well when bit 0 of flags is set (else the
    // storage is the caller's).
    virtual void destroy(uint32_t flags);

    // The program's clock in milliseconds, counting on from the system's
    // tick count at the object's making; wraps modulo 2^32.
    int32_t milliseconds() const;

    // Bits per pixel of the display; -16 for 16-bit 5-6-5.
    int32_t screenDepth() const;
    // The same, for code that runs without the object (tests, tools).
    static int32_t displayDepth();
    int32_t screenWidth() const;
    int32_t screenHeight() const;

    // Starts the file "debuglog.txt" in the program's folder afresh and sends
    // later lines to it as well. Without it the lines go to the debugger
    // output only.
    static void openDebugLog();
    static void closeDebugLog();

    // Writes one debug line, "-- " + text + CR LF. Needs no HostSystem object.
    static void log(std::string_view text);

    // Declares rect of the window (display pixels) stale, to be painted
    // again without erasing it first.
    void invalidate(const platform::PixelRect& rect);

    platform::WindowHandle window;
    platform::InstanceHandle instance;
    // Written by the window procedure before it hands an input to the movie,
    // which reads them back.
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    uint8_t charCode = 0;
    uint8_t keyCode = 0;  // Macintosh key code; 193 to 197 for the application keys
    bool hasCounter = false;
    int64_t counterStart = 0;
    int64_t frequency = 0;  // counter ticks per second
    int32_t startTick = 0;
};

// The host services object; null outside its life.
extern HostSystem* hostSystem;
