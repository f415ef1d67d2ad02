#include "scripts/ScriptClasses.h"
#include "scripts/ScriptServices.h"

int32_t channelOf(const Value& instance) {
    Value channel;
    instance->getProp(channel, sym("spriteNum"));
    return channel->toInteger();
}

void RotateTextScript::beginSprite(HandlerArguments) {
    properties[0] = integerValue(randomNumber(2));
    properties[1] = integerValue(2 * randomNumber(2));
}

void RotateTextScript::exitFrame(HandlerArguments arguments) {
    const Value& rotationdir = properties[0];
    const Value& ro = properties[1];
    const int32_t channel = channelOf(arguments[0]);
    const bool forward = equalsInteger(rotationdir, 1);
    Value turned;
    if (forward)
        addValues(turned, spriteRefProp(channel, sym("rotation")), ro);
    else
        subtractValues(turned, spriteRefProp(channel, sym("rotation")), ro);
    setSpriteRefProp(channel, sym("rotation"), turned);
    // Only a turn that lands exactly on a whole circle starts again at 0.
    if (equalsInteger(spriteRefProp(channel, sym("rotation")), forward ? 360 : -360))
        setSpriteRefProp(channel, sym("rotation"), integerValue(0));
}

void RoadWayScript::beginSprite(HandlerArguments arguments) {
    properties[0] = spriteRefProp(channelOf(arguments[0]), sym("locV"));
}

void RoadWayScript::exitFrame(HandlerArguments arguments) {
    const Value& orilocv = properties[0];
    const int32_t channel = channelOf(arguments[0]);
    if (scriptClock() % 20 <= 10) {
        setSpriteRefProp(channel, sym("locV"), orilocv);
    } else {
        Value lower;
        addValues(lower, orilocv, integerValue(3));
        setSpriteRefProp(channel, sym("locV"), lower);
    }
}

void FlashingClockScript::beginSprite(HandlerArguments arguments) {
    setSpriteInt(channelOf(arguments[0]), sym("blend"), 0);
}

void FlashingClockScript::exitFrame(HandlerArguments arguments) {
    setSpriteInt(channelOf(arguments[0]), sym("blend"), scriptClock() % 40 <= 20 ? 100 : 0);
}

void SlowFadeInScript::beginSprite(HandlerArguments arguments) {
    setSpriteInt(channelOf(arguments[0]), sym("blend"), 0);
}

void SlowFadeInScript::exitFrame(HandlerArguments arguments) {
    const int32_t channel = channelOf(arguments[0]);
    const int32_t blend = spriteInt(channel, sym("blend"));
    if (blend < 100) setSpriteInt(channel, sym("blend"), blend + 10);
}

// A target for taps that takes them and does nothing.
void FakeButtonScript::mouseDown(HandlerArguments) {}
void FakeButtonScript::mouseUp(HandlerArguments) {}
void FakeButtonScript::mouseEnter(HandlerArguments) {}
void FakeButtonScript::mouseLeave(HandlerArguments) {}
