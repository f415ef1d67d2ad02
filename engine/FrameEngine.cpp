// The Movie's clock and score player: when frames are due, what a frame
// change sends and in which order, how sprites start, continue and end, and
// how their changes reach the stage image and the screen.

#include <algorithm>

#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "engine/MovieObserver.h"
#include "engine/MovieWindow.h"
#include "engine/ScopedValue.h"
#include "host/HostSystem.h"
#include "imaging/IntImage.h"
#include "imaging/Shapes.h"
#include "values/List.h"
#include "values/String.h"
#include "values/Symbol.h"

namespace {

bool isSprite(const Value& value) {
    return value.ilk() == sym("intSprite");
}

// Milliseconds since an earlier clock reading; the clock wraps, so the
// difference is taken modulo 2^32.
uint32_t elapsedSince(int32_t now, int32_t earlier) {
    return static_cast<uint32_t>(now) - static_cast<uint32_t>(earlier);
}

// A period of p ticks in milliseconds, p x 1000 / 60; in 64 bits, so that no
// period a script sets can overflow.
int64_t ticksToMilliseconds(int32_t ticks) {
    return int64_t{ticks} * 1000 / 60;
}

}  // namespace

// ---- Main loop ----------------------------------------------------------------------------------

void Movie::tick() {
    // A movie that asked its window to close plays nothing more, whatever
    // the host's loop still does before the window goes.
    if (closeRequested_ || ended_) return;
    const int32_t t = clockMilliseconds();
    tickTime = t;
    // Tempo below 1 is taken as 1, as load does for 0.
    const uint32_t framePeriod =
        tempo >= 1000 ? 0u : static_cast<uint32_t>(1000 / std::max(tempo, 1));
    if (elapsedSince(t, lastAdvanceTime) >= framePeriod) {
        advanceFrame();
        lastAdvanceTime = t;
        if (closeRequested_) return;
    }
    if (idleHandlerPeriod > 0 &&
        elapsedSince(t, lastIdleTime) >= ticksToMilliseconds(idleHandlerPeriod)) {
        if (channelSprite(0)) {
            const Value frameScript = channels[0];
            frameScript.as<IntSprite>()->sendSpriteEvent(event_bit::kIdle);
        }
        callMovieHandler(sym("idle"), nullptr);
        lastIdleTime = t;
        if (closeRequested_) return;
    }
    if (rolloverPeriod > 0 &&
        elapsedSince(t, lastRolloverTime) >= ticksToMilliseconds(rolloverPeriod)) {
        checkRollover();
        lastRolloverTime = t;
    }
}

void Movie::advanceFrame() {
    int32_t next;
    if (currentFrame == 0) {
        // The first advance plays frame 1, and frame 1 is what prepareMovie
        // and its exitFrame see.
        currentFrame = 1;
        next = 1;
    } else if (currentFrame == lastFrame) {
        next = 1;
    } else {
        next = currentFrame + 1;
    }
    changeFrame(next, true);
}

// ---- Frame changes ------------------------------------------------------------------------------

void Movie::goToFrame(int32_t frame) {
    if (inEvent) return;
    if (goDepth_ >= kMaxNestedGo) {
        // A handler that goes on every frame it reaches would recurse without end.
        String line;
        line.format("go to frame %d ignored: more than %d nested go calls", frame, kMaxNestedGo);
        HostSystem::log(line.view());
        return;
    }
    {
        const ScopedValue<int32_t> nested(goDepth_, goDepth_ + 1);
        changeFrame(frame, false);
    }
    frameChangedByGo = 1;
}

void Movie::go(const Value& target) {
    switch (target.ilk()) {
        case sym("integer"):
        case sym("float"):
            goToFrame(target->toInteger());
            break;
        case sym("string"): {
            const int32_t position = markers.findValueLoose(target);
            if (position < 1) return;
            Value frame;
            markers.getPropAt(frame, position);
            goToFrame(frame->toInteger());
            break;
        }
        case sym("symbol"): {
            const int32_t id = target.as<Symbol>()->id;
            const int32_t step = id == sym("next") ? 1 : id == sym("previous") ? -1 : 0;
            if (step == 0 && id != sym("loop")) return;
            goToFrame(markerFrame(Value::fromInteger(step)));
            break;
        }
        default:
            break;
    }
}

void Movie::changeFrame(int32_t frame, bool sendExit) {
    const int32_t target = frame < 0 ? 1 : std::min(frame, lastFrame);
    if (!prepareMovieSent) {
        prepareMovieSent = 1;
        const ScopedValue<uint8_t> sending(inEvent, 1);
        callMovieHandler(sym("prepareMovie"), nullptr);
    }
    frameChangedByGo = 0;
    if (sendExit) sendFrameEvent(event_bit::kExitFrame);
    if (frameChangedByGo) {
        // A go in exitFrame has already played its own frame.
        frameChangedByGo = 0;
        return;
    }
    playFrame(target);
    sendFrameEvent(event_bit::kEnterFrame);
}

void Movie::playFrame(int32_t frame) {
    // Old sprites, by index: a handler may change any channel. Each sprite is
    // held while it is worked on, since a handler may end it.
    for (std::size_t c = 0; c < channels.size(); ++c) {
        if (!isSprite(channels[c])) continue;
        const Value held = channels[c];
        IntSprite* sprite = held.as<IntSprite>();
        if (sprite->spansFrame(frame)) {
            const int32_t flags = sprite->updateFromScore(frame);
            if (flags != 0) applySpriteChange(sprite, flags, true);
        } else {
            invalidateSprite(sprite, false);
            drawOrder.remove(sprite);
            {
                const ScopedValue<uint8_t> sending(inEvent, 1);
                sprite->sendSpriteEvent(event_bit::kEndSprite);
            }
            if (c < channels.size() && channels[c].sameObject(held)) channels[c].makeVoid();
        }
    }
    currentFrame = frame;
    if (observer_) observer_->framePlayed(frame);

    std::vector<Value> started;
    startSpritesOfFrame(frame, started);

    inFrameUpdate = 1;
    {
        const ScopedValue<uint8_t> sending(inEvent, 1);
        for (const Value& sprite : started)
            sprite.as<IntSprite>()->sendSpriteEvent(event_bit::kBeginSprite);
    }

    {
        // The actor list by index, its count read again for every element:
        // a stepFrame may add or remove actors, even the one running.
        const Value listHold = actorList;
        const List& actors = *listHold.as<List>();
        for (int32_t i = 1; i <= actors.size(); ++i) {
            const Value actor = actors.elementAt(i);
            if (actor.ilk() == sym("instance") || actor.ilk() == sym("script")) {
                Value scratch;
                actor->call(scratch, sym("stepFrame"), {});
            }
        }
    }

    sendFrameEvent(event_bit::kPrepareFrame);
    if (!startMovieSent) {
        startMovieSent = 1;
        callMovieHandler(sym("startMovie"), nullptr);
    }
    inFrameUpdate = 0;

    render();
}

bool Movie::findMoreCoveringSpans() {
    CoveringSpans& covering = coveringSpans_;
    const std::size_t found = covering.indices.size();
    for (; covering.scannedUpTo < score.size(); ++covering.scannedUpTo) {
        const ScoreSpan* span = score[covering.scannedUpTo].get();
        if (span && span->covers(covering.frame)) covering.indices.push_back(covering.scannedUpTo);
    }
    return covering.indices.size() > found;
}

void Movie::startSpritesOfFrame(int32_t frame, std::vector<Value>& started) {
    CoveringSpans& covering = coveringSpans_;
    if (frame != covering.frame) {
        covering.frame = frame;
        covering.scannedUpTo = 0;
        covering.indices.clear();
    }
    // The covering spans by index, in score order, each held while it is
    // worked on; a span added meanwhile is taken at the end, in its turn.
    for (std::size_t k = 0; k < covering.indices.size() || findMoreCoveringSpans(); ++k) {
        const ScoreSpanRef span = score[covering.indices[k]];
        const int32_t c = span->channel;
        // A span outside the channel table has nowhere to play.
        if (c < 0 || static_cast<std::size_t>(c) >= channels.size()) continue;
        if (isSprite(channels[static_cast<std::size_t>(c)])) continue;
        const int32_t key = span->getInitialMember();
        if (key >= kFirstTempoKey && key <= kLastTempoKey) {
            tempo = key - kFirstTempoKey;
            if (tempo == 0) tempo = 1;
        } else if (key > 0) {
            Value sprite = spriteForMember(memberByNumber(key, 1), span);
            if (!isSprite(sprite)) continue;
            IntSprite* s = sprite.as<IntSprite>();
            s->updateFromScore(frame);
            s->refreshMember(false);
            invalidateSprite(s, false);
            channels[static_cast<std::size_t>(c)] = sprite;
            drawOrder.insert(sprite);
            started.push_back(std::move(sprite));
        }
    }
}

void Movie::sendFrameEvent(int32_t bit) {
    for (std::size_t c = 1; c < channels.size(); ++c) {
        if (!isSprite(channels[c])) continue;
        const Value held = channels[c];
        IntSprite* sprite = held.as<IntSprite>();
        if (sprite->eventMask & bit) sprite->sendSpriteEvent(bit);
    }
    bool handled = false;
    if (!channels.empty() && isSprite(channels[0])) {
        const Value frameScript = channels[0];
        IntSprite* sprite = frameScript.as<IntSprite>();
        if (sprite->eventMask & bit) handled = sprite->sendSpriteEvent(bit);
    }
    if (handled) return;
    switch (bit) {
        case event_bit::kEnterFrame:
            callMovieHandler(sym("enterFrame"), nullptr);
            break;
        case event_bit::kExitFrame:
            callMovieHandler(sym("exitFrame"), nullptr);
            break;
        case event_bit::kPrepareFrame:
            callMovieHandler(sym("prepareFrame"), nullptr);
            break;
        default:
            break;
    }
}

// ---- Render and present -------------------------------------------------------------------------

void Movie::render() {
    intersectRect(dirtyRect, dirtyRect, stageRect);
    if (!dirtyRect.isEmpty()) {
        drawStage(dirtyRect);
        if (!presentRect.isEmpty()) unionRect(dirtyRect, dirtyRect, presentRect);
    } else {
        if (presentRect.isEmpty()) return;
        dirtyRect = presentRect;
    }
    present();
    dirtyRect = Rect();
    presentRect = Rect();
}

void Movie::drawStage(const Rect& area) {
    IntImage* image = stage();
    if (image == nullptr) return;
    // The clip stays after the frame: copyPixels into the stage keeps to the
    // last rendered area until the next render.
    image->clipRect = area;
    // The background is the plain rect fill every image gets, so the stage's
    // pixels are those a script's fill of the colour makes.
    fillShape(image, area, shape_code::kRect, 0, bgColor, 0);
    for (int32_t i = 0; i < drawOrder.size(); ++i) {
        const Value held = drawOrder.at(i);
        IntSprite* sprite = held.as<IntSprite>();
        if (sprite->getVisible() && rectsIntersect(sprite->rect, area)) sprite->draw(*image);
    }
}

void Movie::present() {
    if (window_) window_->presentStage(dirtyRect);
}

// ---- Sprite bookkeeping -------------------------------------------------------------------------

void Movie::applySpriteChange(IntSprite* sprite, int32_t flags, bool force) {
    if (!force && !inFrameUpdate) return;  // the next frame change applies the recorded flags
    // Replacing the sprite lets go of the channel's reference.
    const Value hold = Value::retainObject(sprite);
    if (flags & sprite_change::kMember) {
        Member* oldMember = sprite->member;
        Member* newMember = memberByNumber(sprite->memberNum, sprite->castLibNum);
        const bool sameKind =
            oldMember == newMember ||
            (oldMember && newMember && memberType(oldMember) == memberType(newMember));
        if (!sameKind) {
            replaceSprite(sprite, newMember);
            return;
        }
    }
    if (flags & sprite_change::kLocZ) drawOrder.remove(sprite);
    if (flags != 0) {
        // Forced for a visibility change: the area the sprite covered is
        // redrawn even when it has just become invisible.
        invalidateSprite(sprite, (flags & sprite_change::kVisibility) != 0);
        sprite->refreshMember(false);
        invalidateSprite(sprite, false);
    }
    if (flags & sprite_change::kLocZ) drawOrder.insert(hold);
}

void Movie::replaceSprite(IntSprite* sprite, Member* newMember) {
    const Value old = Value::retainObject(sprite);
    drawOrder.remove(sprite);
    invalidateSprite(sprite, false);
    Value replacement = spriteForMember(newMember, sprite->scoreSpan);
    if (!isSprite(replacement)) return;
    IntSprite* fresh = replacement.as<IntSprite>();
    fresh->copyState(*sprite);
    // The behaviours now belong to the new sprite only.
    sprite->scriptInstanceList = Value::fromInteger(0);
    const int32_t c = sprite->channel();
    if (channelSprite(c) == sprite) {
        channels[static_cast<std::size_t>(c)] = replacement;
    } else if (dummySprite.sameObject(old)) {
        // The placeholder of channels outside the score has no channel and
        // stays off the stage.
        dummySprite = replacement;
        fresh->refreshMember(false);
        return;
    } else {
        return;
    }
    fresh->refreshMember(false);
    invalidateSprite(fresh, false);
    drawOrder.insert(replacement);
}

void Movie::invalidateSprite(const IntSprite* sprite, bool force) {
    if (!force && !sprite->getVisible()) return;
    const Rect r = sprite->rect;
    if (r.isEmpty() || !rectsIntersect(r, stageRect)) return;
    if (dirtyRect.isEmpty()) {
        dirtyRect = r;
    } else {
        unionRect(dirtyRect, dirtyRect, r);
    }
}

void Movie::invalidateStageRect(const Rect& rect) {
    if (rect.isEmpty()) return;
    if (presentRect.isEmpty()) {
        presentRect = rect;
    } else {
        unionRect(presentRect, presentRect, rect);
    }
}

void Movie::refreshSpritesOfMember(const Member* member) {
    for (std::size_t c = 0; c < channels.size(); ++c) {
        if (!isSprite(channels[c])) continue;
        const Value held = channels[c];
        IntSprite* sprite = held.as<IntSprite>();
        if (sprite->member != member) continue;
        invalidateSprite(sprite, false);
        // The forced refresh copies locZ into the draw order's key: the
        // sprite leaves the order while its key changes.
        const bool onStage = drawOrder.contains(sprite);
        if (onStage) drawOrder.remove(sprite);
        sprite->refreshMember(true);
        if (onStage) drawOrder.insert(held);
        invalidateSprite(sprite, false);
    }
}

IntSprite* Movie::channelSprite(int32_t channel) const {
    if (channel < 0 || static_cast<std::size_t>(channel) >= channels.size()) return nullptr;
    const Value& held = channels[static_cast<std::size_t>(channel)];
    return isSprite(held) ? held.as<IntSprite>() : nullptr;
}

bool Movie::channelVisible(int32_t channel) const {
    if (channel < 0 || static_cast<std::size_t>(channel) >= visibility.size()) return false;
    return visibility[static_cast<std::size_t>(channel)] != 0;
}

void Movie::setChannelVisible(int32_t channel, bool visible) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= visibility.size()) return;
    visibility[static_cast<std::size_t>(channel)] = visible ? 1 : 0;
}

IntSprite* Movie::getSprite(int32_t channel) {
    const bool inScore = channel >= 0 && channel <= channelCount &&
                         static_cast<std::size_t>(channel) < channels.size();
    if (!inScore) {
        if (!isSprite(dummySprite) || dummySprite.as<IntSprite>()->movie != this) {
            dummySprite = Value::adoptObject(new IntSprite(
                this, ScoreSpanRef::make(new ScoreSpan(0, 0, 0, channel, nullptr, 0))));
        }
        return dummySprite.as<IntSprite>();
    }
    Value& slot = channels[static_cast<std::size_t>(channel)];
    if (!isSprite(slot)) {
        slot = Value::adoptObject(
            new IntSprite(this, ScoreSpanRef::make(new ScoreSpan(0, 0, 0, channel, nullptr, 0))));
    }
    return slot.as<IntSprite>();
}

// ---- Score and markers --------------------------------------------------------------------------

bool Movie::addScoreSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                         const int32_t* program, int32_t wordCount) {
    score.push_back(
        ScoreSpanRef::make(new ScoreSpan(id, startFrame, endFrame, channel, program, wordCount)));
    return true;
}

void Movie::addMarker(int32_t frame, String label) {
    const Value key = Value::fromInteger(frame);
    const Value value = Value::fromString(label);
    if (!markers.replaceProp(key, value)) markers.addProp(key, value);
}

int32_t Movie::markerFrame(const Value& value) {
    if (value.ilk() == sym("string")) {
        const int32_t position = markers.findValueLoose(value);
        if (position < 1) return 0;
        Value frame;
        markers.getPropAt(frame, position);
        return frame->toInteger();
    }
    if (value.ilk() != sym("integer")) return 0;
    const int32_t count = markers.size();
    if (count == 0) return 1;
    int32_t passed = 0;
    for (const Value& frame : markers.keys()) {
        if (frame->toInteger() > currentFrame) break;
        ++passed;
    }
    const int64_t k = std::clamp<int64_t>(int64_t{passed} + value->toInteger(), 1, count);
    return markers.keys()[static_cast<std::size_t>(k - 1)]->toInteger();
}
