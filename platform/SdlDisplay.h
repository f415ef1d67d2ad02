#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Display.h"
#include "platform/X11Connection.h"

namespace platform {

// The desktop window that shows the display: the frame buffer scaled up by
// a whole factor, nearest neighbour, so every device pixel stays a sharp
// square. The first scale is the largest that fits the desktop; the user
// changes it by resizing the window (the picture keeps to whole factors,
// centred) or with the scale keys of the event source, which stay between 1
// and the largest.
class SdlDisplay final : public Display {
  public:
    // Why no window could be opened.
    struct Refusal {
        std::string why;
        // The desktop's screen has fewer colours than the game draws with
        // (fewer than 16 bits per pixel).
        bool screenTooShallow = false;
    };

    // A window titled title (UTF-8) showing a display of that layout; null
    // when no window can be opened here, with why in refusal. SDL's video
    // drivers that show nothing are refused (refusesUnseenVideoDriver) unless
    // SDL_VIDEODRIVER names them: without a desktop the game would play
    // unseen. An X display that goes away before the window is made ends
    // the process as endWhileOpening says (see takeX11Errors). The window is
    // asked to show without waiting for the desktop: until a window manager
    // maps it, the game runs unseen.
    static std::unique_ptr<SdlDisplay> open(const std::string& title, Refusal& refusal,
                                            EndWhileOpening endWhileOpening = {},
                                            const DisplayProperties& layout = kVirtualScreen);
    // The window and the video system are left to the process's end (see
    // the .cpp), so there is one display for the process.
    ~SdlDisplay() override;

    int32_t scale() const { return scale_; }
    // Resizes the window to the display's size times scale, held between 1
    // and largestScale().
    void setScale(int32_t scale);
    // The largest whole scale at which the window fits the usable area of
    // the desktop it is on (the opening scale is this one).
    int32_t largestScale() const;

    // Brings the window to the front of the desktop, showing it if it is not
    // shown; without waiting for the desktop's answer.
    void raise();

    // The window's id among the video system's windows.
    uint32_t windowId() const;

    // What became of the window or its desktop when either went away from
    // outside (the display's server ended, the window was destroyed), naming
    // the display; none while both are there. Once lost nothing is drawn.
    std::optional<std::string> displayLost() const;
    // The same, after reading what the desktop has sent so far, so that a
    // loss before the call is known also where no event is read.
    std::optional<std::string> findLoss() const;

  private:
    struct Window;

    SdlDisplay(const DisplayProperties& layout, std::unique_ptr<Window> window, int32_t scale);
    void show() override;

    std::unique_ptr<Window> window_;
    int32_t scale_;
};

// The largest whole factor by which a picture of width x height fits an area
// of areaWidth x areaHeight pixels; at least 1.
int32_t wholeScaleToFit(int32_t areaWidth, int32_t areaHeight, uint32_t width, uint32_t height);

// Why no window is opened on a desktop screen of that many bits per pixel:
// fewer than 16, named. None for 16 or more, and none where nothing tells
// the depth (none given): the window is tried.
std::optional<std::string> screenDepthRefusal(std::optional<int32_t> bitsPerPixel);

// Whether SDL's video driver of that name shows nothing (offscreen, dummy and
// its evdev form) and is not named by requested, SDL_VIDEODRIVER's value (a
// comma-separated list of driver names; null when unset).
bool refusesUnseenVideoDriver(std::string_view driver, const char* requested);

}  // namespace platform
