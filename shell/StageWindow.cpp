#include "shell/StageWindow.h"

#include "engine/Movie.h"
#include "platform/Display.h"
#include "platform/EventSource.h"
#include "values/Rect.h"

void StageWindow::presentStage(const Rect& stageRect) {
    // Drawing into the stage image may name pixels beyond it (a setPixel
    // outside): only the stage itself, and only on the display, is shown.
    Rect onStage;
    intersectRect(stageRect, onStage, Rect(0, 0, movie_.stageWidth, movie_.stageHeight));
    if (onStage.isEmpty()) return;
    const platform::DisplayProperties& layout = display_.properties();
    Rect onDisplay;
    intersectRect(
        movie_.stageToDisplayRect(onStage), onDisplay,
        Rect(0, 0, static_cast<int32_t>(layout.width), static_cast<int32_t>(layout.height)));
    if (onDisplay.isEmpty()) return;
    movie_.paint(onDisplay);
}

void StageWindow::paintStage(const IntImage& stage, const Rect& displayRect) {
    presenter_.presentStage(stage, displayRect, movie_.rotation);
}

void StageWindow::postClose() {
    events_.postMessage(platform::plainMessage(platform::MessageKind::kClose));
}
