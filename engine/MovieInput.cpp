// The Movie's input: stylus and key events to the sprite under the stylus,
// the frame script and the movie script, the exit keys, the rollover check,
// and the mapping between display and stage when the stage is shown turned.

#include <algorithm>

#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "engine/MovieWindow.h"
#include "host/HostSystem.h"
#include "imaging/IntImage.h"
#include "values/Symbol.h"

namespace {

// A stylus position the host stored, held inside the display: positions come
// from outside the movie, and a hit test may index pixels by them.
int32_t insideDisplay(int32_t coordinate, int32_t size) {
    if (size <= 0) return coordinate;
    return std::clamp(coordinate, 0, size - 1);
}

// The last stylus position on the movie's display; the origin without host
// services.
Point stylusOnDisplay(const Movie& movie) {
    if (!hostSystem) return Point(0, 0);
    return Point(insideDisplay(hostSystem->mouseX, movie.screenWidth()),
                 insideDisplay(hostSystem->mouseY, movie.screenHeight()));
}

}  // namespace

// ---- Events -------------------------------------------------------------------------------------

bool Movie::handleInput(int32_t code) {
    switch (code) {
        case input_code::kStylusDown:
        case input_code::kStylusUp:
            break;
        case input_code::kKeyDown:
        case input_code::kKeyUp: {
            const int32_t keyCode = hostSystem ? hostSystem->keyCode : 0;
            if (!exitLock && std::ranges::find(kExitKeyCodes, keyCode) != std::end(kExitKeyCodes)) {
                endMovie();
                return true;
            }
            bool handled = false;
            if (channelSprite(0)) {
                const Value frameScript = channels[0];
                handled = frameScript.as<IntSprite>()->sendSpriteEvent(code);
            }
            if (!handled) {
                handled = callMovieHandler(
                    code == input_code::kKeyDown ? sym("keyDown") : sym("keyUp"), nullptr);
            }
            return handled;
        }
        default:
            // A stylus move only updates the position, which the host has
            // stored; the rollover check follows it.
            return false;
    }

    const bool down = code == input_code::kStylusDown;
    const int32_t target = spriteAt(mouseH(), mouseV(), event_bit::kMouseEvents, true);
    if (down) {
        mouseDownSprite = target;
    } else if (mouseDownSprite != 0 && mouseDownSprite != target) {
        if (channelSprite(mouseDownSprite)) {
            const Value pressed = channels[static_cast<std::size_t>(mouseDownSprite)];
            pressed.as<IntSprite>()->sendSpriteEvent(event_bit::kMouseUpOutside);
        }
    }
    bool handled = false;
    // A release reaches a sprite only after a press that hit one. The
    // target's channel is read again: a handler may have ended its sprite.
    if (target != 0 && (down || mouseDownSprite != 0) && channelSprite(target)) {
        const Value sprite = channels[static_cast<std::size_t>(target)];
        handled = sprite.as<IntSprite>()->sendSpriteEvent(code);
    }
    if (!handled && channelSprite(0)) {
        const Value frameScript = channels[0];
        handled = frameScript.as<IntSprite>()->sendSpriteEvent(code);
    }
    if (!handled) handled = callMovieHandler(down ? sym("mouseDown") : sym("mouseUp"), nullptr);
    return handled;
}

void Movie::checkRollover() {
    const int32_t target = spriteAt(mouseH(), mouseV(), event_bit::kRolloverEvents, true);
    const int32_t old = rolloverSprite;
    // Each send holds its sprite and finds it again in its channel, since a
    // handler may end sprites.
    const auto send = [this](int32_t channel, int32_t bit) {
        if (!channelSprite(channel)) return;
        const Value sprite = channels[static_cast<std::size_t>(channel)];
        sprite.as<IntSprite>()->sendSpriteEvent(bit);
    };
    if (target == 0) {
        if (old != 0) {
            send(old, event_bit::kMouseLeave);
            rolloverSprite = 0;
        }
    } else if (target == old) {
        send(target, event_bit::kMouseWithin);
    } else {
        if (old != 0) send(old, event_bit::kMouseLeave);
        send(target, event_bit::kMouseEnter);
        rolloverSprite = target;
    }
}

int32_t Movie::spriteAt(int32_t x, int32_t y, int32_t mask, bool visibleOnly) {
    for (int32_t i = drawOrder.size() - 1; i >= 0; --i) {
        const Value held = drawOrder.at(i);
        IntSprite* sprite = held.as<IntSprite>();
        const int32_t channel = sprite->channel();
        if (visibleOnly && !channelVisible(channel)) continue;
        if (mask != 0 && (sprite->eventMask & mask) == 0) continue;
        if (sprite->containsPoint(x, y)) return channel;
    }
    return 0;
}

// ---- The stage on the display -------------------------------------------------------------------

int32_t Movie::mouseH() const {
    return displayToStagePoint(stylusOnDisplay(*this)).x;
}

int32_t Movie::mouseV() const {
    return displayToStagePoint(stylusOnDisplay(*this)).y;
}

Point Movie::displayToStagePoint(const Point& displayPoint) const {
    using geometry::subtract;
    const int32_t x = displayPoint.x;
    const int32_t y = displayPoint.y;
    switch (rotation) {
        case 90:
            return Point(subtract(screenHeight(), y), x);
        case -90:
            return Point(y, subtract(screenWidth(), x));
        default:
            return Point(x, y);
    }
}

Rect Movie::stageToDisplayRect(const Rect& r) const {
    using geometry::subtract;
    switch (rotation) {
        case 90:
            return Rect(r.top, subtract(screenHeight(), r.right), r.bottom,
                        subtract(screenHeight(), r.left));
        case -90:
            return Rect(subtract(screenWidth(), r.bottom), r.left, subtract(screenWidth(), r.top),
                        r.right);
        default:
            return Rect(r.left, r.top, r.right, r.bottom);
    }
}

void Movie::paint(const Rect& displayRect) {
    if (IntImage* image = stage(); image && window_) window_->paintStage(*image, displayRect);
}
