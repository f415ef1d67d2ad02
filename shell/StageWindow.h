#pragma once

#include "engine/MovieWindow.h"
#include "shell/StagePresenter.h"

class Movie;

namespace platform {
class Display;
class EventSource;
}  // namespace platform

// The movie's window on this platform: a present of the frame engine is the
// device's invalidate-and-update, done at once as a paint of the display
// rect the stage rect maps to; a close request becomes the close message.
class StageWindow final : public MovieWindow {
  public:
    StageWindow(Movie& movie, platform::Display& display, platform::EventSource& events)
        : movie_(movie), display_(display), events_(events), presenter_(display) {}

    // The stage rect is clipped to the stage, mapped through the rotation and
    // clipped to the display before it is painted.
    void presentStage(const Rect& stageRect) override;
    void paintStage(const IntImage& stage, const Rect& displayRect) override;
    void postClose() override;

  private:
    Movie& movie_;
    platform::Display& display_;
    platform::EventSource& events_;
    StagePresenter presenter_;
};
