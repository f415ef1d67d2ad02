#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Display.h"

namespace platform {

// The desktop window that shows the display: the frame buffer scaled up by
// a whole factor, nearest neighbour, so every device pixel stays a sharp
// square. The first scale is the largest that fits the desktop; the user
// changes it by resizing the window (the picture keeps to whole factors,
// centred) or with the scale keys of the event source.
class SdlDisplay final : public Display {
  public:
    // A window titled title (UTF-8) showing a display of that layout; null
    // when no video device can be had.
    static std::unique_ptr<SdlDisplay> open(const std::string& title,
                                            const DisplayProperties& layout = kVirtualScreen);
    ~SdlDisplay() override;

    int32_t scale() const { return scale_; }
    // Resizes the window to the display's size times scale (at least 1).
    void setScale(int32_t scale);

    // Brings the window to the front of the desktop.
    void raise();

    // The window's id among the video system's windows.
    uint32_t windowId() const;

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

}  // namespace platform
