#pragma once

class IntImage;
class Rect;

// What the movie asks of the window it plays in. The host's window
// implements it; a movie without one renders but shows nothing.
class MovieWindow {
  public:
    virtual ~MovieWindow() = default;

    // Puts the given part of the stage image on the screen now: the host maps
    // it through the rotation, marks that part of the window stale and paints
    // it before returning.
    virtual void presentStage(const Rect& stageRect) = 0;

    // Copies a part of the display (display pixels) from the stage image to
    // the screen; the window's paint comes here through Movie::paint.
    virtual void paintStage(const IntImage& stage, const Rect& displayRect) = 0;

    // Asks the window to close; the program then ends through the window's
    // own shutdown.
    virtual void postClose() = 0;
};
