#pragma once

#include <cstdint>
#include <string_view>

class IntImage;
class Rect;

namespace platform {
class Display;
}

// Copies a part of the stage image to the display's frame buffer, turned by
// 90 or -90 degrees when the movie's rotation asks for it. Display pixel
// (x, y) shows
//   rotation 0:    stage (x, y)
//   rotation 90:   stage (H - 1 - y, x)
//   rotation -90:  stage (y, W - 1 - x)
// on a display of W x H, which is the pixel form of Movie::stageToDisplayRect.
// Pixels of the display's own size are copied unchanged; a stage whose
// pixels the frame buffer cannot take as they are is converted on the way
// (5-6-5, 5-5-5, 24 and 32 bits). User-interface thread only.
class StagePresenter {
  public:
    // The device model whose frame buffer is written at its fixed place,
    // without beginDraw, as the OEM information names it.
    static constexpr std::string_view kFixedFrameBufferDevice = "Compaq iPAQ H3800";

    explicit StagePresenter(platform::Display& display) : display_(display) {}

    // Copies paintRect (display pixels) of the display from the stage. The
    // rect is clipped to the display and to the part of it the stage covers.
    // A rotation other than 0, 90 and -90 presents nothing (and says so once
    // on the debug output).
    void presentStage(const IntImage& stage, const Rect& paintRect, int32_t rotation);

  private:
    platform::Display& display_;
    bool presentInitialised_ = false;
    bool fixedFrameBufferDevice_ = false;
    bool rotationReported_ = false;
};
