#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Handles.h"
#include "platform/PixelRect.h"

// The host's small services: the program's clock, the screen's properties,
// the debug log, window invalidation, and the last stylus and key input.
// The shell makes the one object once the window exists and destroys it
// before the sound mixer. User-interface thread only.
class HostSystem final {
  public:
    HostSystem(platform::WindowHandle window, platform::InstanceHandle instance);
    ~HostSystem();
    HostSystem(const HostSystem&) = delete;
    HostSystem& operator=(const HostSystem&) = delete;

    // Ends the object; frees it as well when bit 0 of flags is set (else the
    // storage is the caller's).
    virtual void destroy(uint32_t flags);

    // The program's clock in milliseconds, counting on from the system's
    // tick count at the object's making, less the time it stood still;
    // wraps modulo 2^32.
    int32_t milliseconds() const;
    // While the window is in the background the clock stands still, so the
    // movie's timer, ticks and milliseconds go on from the same millisecond
    // when it comes back. Each does nothing when the clock is so already.
    void holdClock();
    void releaseClock();
    bool clockHeld() const { return clockHeld_; }
    // The host services object's clock, or the system's tick count while
    // there is none (tests and tools run without one).
    static int32_t clockMilliseconds();

    // Bits per pixel of the display; -16 for 16-bit 5-6-5. The display's
    // figures need no HostSystem object.
    static int32_t screenDepth();
    static int32_t screenWidth();
    static int32_t screenHeight();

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

  private:
    // The clock as it counts, stood still or not.
    int32_t runningMilliseconds() const;

    bool clockHeld_ = false;
    int32_t heldAt_ = 0;       // what the clock reads while it stands still
    uint32_t stoodStill_ = 0;  // milliseconds taken out of the running clock
};

// The host services object; null outside its life.
extern HostSystem* hostSystem;
