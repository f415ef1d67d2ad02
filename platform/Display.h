#pragma once

#include <cstdint>
#include <vector>

#include "platform/PixelRect.h"
#include "platform/VirtualScreen.h"

namespace platform {

// Our stand-in for the device's direct display access: a persistent frame
// buffer laid out as its properties say (either pitch may be negative),
// reached between beginDraw and endDraw. The backends decide what showing it
// means: the desktop window scales it up, the headless display keeps it in
// memory for tests to read or save. User-interface thread only.
class Display {
  public:
    virtual ~Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    const DisplayProperties& properties() const { return layout_; }

    // The address of pixel (0, 0) for drawing, or null while the display is
    // suspended. Each beginDraw that answers an address is ended by endDraw.
    // Virtual, so that a display may take note of each drawing begun (the
    // tests count them to see who draws when).
    virtual uint8_t* beginDraw();
    // Drawing is over: what the frame buffer holds is shown.
    void endDraw();

    // While the program is in the background it may not draw.
    void suspend() { suspended_ = true; }
    void resume() { suspended_ = false; }
    bool suspended() const { return suspended_; }

    // The frame buffer of the one device model that is written at a fixed
    // place without beginDraw (see kFixedFrameBufferScreen): pixel (0, 0) of
    // this display when it has that layout, else null. Whoever writes there
    // calls update() to have it shown.
    uint8_t* fixedFrameBuffer();

    // Shows what the frame buffer holds now.
    void update() { show(); }

    // The stored value of pixel (x, y) (the low bits of a 32-bit word); 0
    // outside the display.
    uint32_t pixel(int32_t x, int32_t y) const;
    // The display's pixels as 0xRRGGBB, row by row from the top.
    std::vector<uint32_t> rgbPixels() const;

  protected:
    // A display of that layout, all pixels 0.
    explicit Display(const DisplayProperties& layout);

    // Puts the frame buffer on the screen; nothing on a display without one.
    virtual void show() {}

    const uint8_t* pixelAddress(int32_t x, int32_t y) const;

  private:
    DisplayProperties layout_;
    std::vector<uint8_t> memory_;
    std::ptrdiff_t originOffset_ = 0;  // where pixel (0, 0) lies in memory_
    bool suspended_ = false;
};

// A display pixel value as 0xRRGGBB, by the display's depth and format:
// 5-6-5 or 5-5-5 for 16 bits, blue-green-red bytes for 24, 0x00RRGGBB for 32.
uint32_t displayPixelToRgb(const DisplayProperties& layout, uint32_t value);

// The keys the device assigns to games, by virtual key: the four arrows, the
// three application keys A, B and C, and the start key.
struct GameKeys {
    uint16_t vkUp;
    uint16_t vkDown;
    uint16_t vkLeft;
    uint16_t vkRight;
    uint16_t vkA;
    uint16_t vkB;
    uint16_t vkC;
    uint16_t vkStart;
};

// The default game keys: the arrow keys, application keys 3, 4 and 2, and
// the action key (the desktop keys that stand for them are in the event
// source).
GameKeys defaultGameKeys();

}  // namespace platform
