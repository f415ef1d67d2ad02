/*
 * Each sprite is built for a score span, takes its behaviours from the movie and keeps the union
 * of their event bits in eventMask. The movie drives it: spansFrame decides whether it survives a
 * frame change, refreshMember re-resolves its member after recorded changes, and sendSpriteEvent
 * delivers events to each behaviour instance.
 */
#include "engine/IntSprite.h"

#include "engine/Movie.h"
#include "engine/ScriptInstance.h"
#include "values/List.h"
#include "values/String.h"

// Exact single bits only: combined or unknown bits give 0.
int32_t eventSymbolOfBit(int32_t bit) {
    switch (bit) {
        case event_bit::kBeginSprite:
            return sym("beginSprite");
        case event_bit::kEndSprite:
            return sym("endSprite");
        case event_bit::kEnterFrame:
            return sym("enterFrame");
        case event_bit::kExitFrame:
            return sym("exitFrame");
        case event_bit::kPrepareFrame:
            return sym("prepareFrame");
        case event_bit::kMouseDown:
            return sym("mouseDown");
        case event_bit::kMouseUp:
            return sym("mouseUp");
        case event_bit::kMouseUpOutside:
            return sym("mouseUpOutside");
        case event_bit::kMouseEnter:
            return sym("mouseEnter");
        case event_bit::kMouseLeave:
            return sym("mouseLeave");
        case event_bit::kMouseWithin:
            return sym("mouseWithin");
        case event_bit::kKeyDown:
            return sym("keyDown");
        case event_bit::kKeyUp:
            return sym("keyUp");
        case event_bit::kIdle:
            return sym("idle");
        default:
            return 0;
    }
}

// With no span the sprite sits at locZ 0; a void behaviour list from the movie becomes an empty
// list.
IntSprite::IntSprite(Movie* movie, const ScoreSpanRef& span) : ValueObject(sym("intSprite")) {
    this->movie = movie;
    drawLocZ = span ? span->channel : 0;
    locZ = drawLocZ;
    scoreSpan = span;
    runUntil = span_op::addFrames(span ? span->startFrame : 0, -1);
    if (movie && span) scriptInstanceList = movie->spanBehaviors(span->id, span->channel);
    if (scriptInstanceList.isVoid()) scriptInstanceList = Value::adoptObject(new List);
    collectInstanceFlags();
}

IntSprite::~IntSprite() {
    IntSprite::release();
    scoreSpan.release();
}

String IntSprite::toString() {
    String text;
    text.format("(sprite %d)", channel());
    return text;
}

// Shares this sprite with one more reference, so every copy of the value is the same sprite.
ValueObject* IntSprite::duplicate() {
    retain();
    return this;
}

bool IntSprite::containsPoint(int32_t x, int32_t y) {
    if (useQuad) return quadContainsPoint(quad, static_cast<float>(x), static_cast<float>(y));
    return rectContainsPoint(rect, x, y);
}

// Without recorded changes or force nothing happens. Copying locZ into drawLocZ is why callers
// take the sprite out of the draw order around a forced refresh.
bool IntSprite::refreshMember(bool force) {
    if (changeFlags == 0 && !force) return false;
    member = movie ? movie->memberByNumber(memberNum, castLibNum) : nullptr;
    changeFlags = 0;
    drawLocZ = locZ;
    return true;
}

void IntSprite::draw(IntImage&) {}

void IntSprite::computeBounds() {
    rect = Rect();
}

// The integer 0 makes collectInstanceFlags clear the mask and sendSpriteEvent return false.
void IntSprite::release() {
    scriptInstanceList = Value::fromInteger(0);
    member = nullptr;
}

// A puppet stays in its channel on every frame.
bool IntSprite::spansFrame(int32_t frame) const {
    return puppet || (scoreSpan && scoreSpan->covers(frame));
}

// Visibility belongs to the channel, so a replacement sprite keeps it.
bool IntSprite::getVisible() const {
    return movie && movie->channelVisible(channel());
}

void IntSprite::setPuppet(bool on) {
    puppet = on ? 1 : 0;
    if (!on) {
        puppetFlags.fill(0);
        quadMode = 0;
        restartPending = 1;
    }
}

void IntSprite::collectInstanceFlags() {
    if (scriptInstanceList.ilk() != sym("list")) {
        eventMask = 0;
        return;
    }
    // Not cleared first: the mask only gains bits.
    const Value listValue = scriptInstanceList;
    const List& list = *listValue.as<List>();
    for (int32_t i = 1; i <= list.size(); ++i) {
        const Value element = list.elementAt(i);
        if (element.ilk() == sym("instance"))
            eventMask |= element.as<ScriptInstance>()->scriptEventMask;
    }
}

// Each instance gets the current channel just before its send; true if any handled it, which lets
// the frame script skip the movie handler.
bool IntSprite::sendSpriteEvent(int32_t bit) {
    if (scriptInstanceList.ilk() != sym("list")) return false;
    // A handler may end this sprite (a go) or replace its list: both stay
    // alive until the last instance has been sent the event.
    const Value self = Value::retainObject(this);
    const Value listValue = scriptInstanceList;
    const List& list = *listValue.as<List>();
    bool handled = false;
    for (int32_t i = 1; i <= list.size(); ++i) {
        const Value element = list.elementAt(i);
        if (element.ilk() != sym("instance")) continue;
        element.as<ScriptInstance>()->spriteNum = channel();
        handled |= sendEventBit(element.object(), bit);
    }
    return handled;
}

// Only the SpriteState base is assigned.
void IntSprite::copyState(const IntSprite& source) {
    static_cast<SpriteState&>(*this) = source;
}
