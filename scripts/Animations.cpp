/*
 * Drives sprite behaviours. Each beginSprite sets up a sprite or its script's properties, and each
 * exitFrame turns, bobs, flashes or fades the sprite whose channel comes from the instance's
 * spriteNum. Timing comes from scriptClock ticks taken modulo a period. State for each instance
 * lives in the script's properties slots: beginSprite writes them and exitFrame reads them.
 */
#include "scripts/ScriptClasses.h"
#include "scripts/ScriptServices.h"

// Reads the instance's spriteNum property; channelOf turns it into an integer channel.
Value spriteNumOf(const Value& instance) {
    Value channel;
    instance->getProp(channel, sym("spriteNum"));
    return channel;
}

int32_t channelOf(const Value& instance) {
    return spriteNumOf(instance)->toInteger();
}

namespace {

// A turn back to 0 happens only on a whole circle the other way.
constexpr int32_t kFullTurnBack = -360;
// A road mark sits 3 pixels lower for 9 ticks of every 20.
constexpr int32_t kBobTicks = 20;
constexpr int32_t kBobUpTicks = 10;
// The small clock shows for 21 ticks of every 40.
constexpr int32_t kFlashTicks = 40;
constexpr int32_t kFlashShownTicks = 20;

}  // namespace

void RotateTextScript::beginSprite(HandlerArguments) {
    // properties[0] is the direction, which exitFrame compares with 1, and properties[1] is the
    // step, twice a second random number.
    properties[0] = integerValue(randomNumber(2));
    properties[1] = integerValue(2 * randomNumber(2));
}

void RotateTextScript::exitFrame(HandlerArguments arguments) {
    const Value& rotationdir = properties[0];
    const Value& ro = properties[1];
    const int32_t channel = channelOf(arguments[0]);
    const bool forward = equalsLiteral(rotationdir, 1);
    Value turned;
    if (forward)
        addValues(turned, spriteRefProp(channel, sym("rotation")), ro);
    else
        subtractValues(turned, spriteRefProp(channel, sym("rotation")), ro);
    setSpriteRefProp(channel, sym("rotation"), turned);
    // Only a turn that lands exactly on a whole circle starts again at 0.
    const Value fullTurn = forward ? literal(360) : integerValue(kFullTurnBack);
    if (valuesEqual(spriteRefProp(channel, sym("rotation")), fullTurn))
        setSpriteRefProp(channel, sym("rotation"), literal(0));
}

void RoadWayScript::beginSprite(HandlerArguments arguments) {
    properties[0] = spriteRefProp(channelOf(arguments[0]), sym("locV"));
}

void RoadWayScript::exitFrame(HandlerArguments arguments) {
    const Value& orilocv = properties[0];
    const int32_t channel = channelOf(arguments[0]);
    // With a period of 20 and a bound of 10, ticks 0 to 10 (11 of 20) keep the original height,
    // and ticks 11 to 19 (the other 9) sit 3 pixels lower.
    if (scriptClock() % kBobTicks <= kBobUpTicks) {
        setSpriteRefProp(channel, sym("locV"), orilocv);
    } else {
        Value lower;
        addValues(lower, orilocv, literal(3));
        setSpriteRefProp(channel, sym("locV"), lower);
    }
}

void FlashingClockScript::beginSprite(HandlerArguments arguments) {
    setSpriteInt(channelOf(arguments[0]), sym("blend"), 0);
}

void FlashingClockScript::exitFrame(HandlerArguments arguments) {
    // Ticks 0 to 20 of each 40 show the clock at full blend, and the other 19 hide it.
    setSpriteInt(channelOf(arguments[0]), sym("blend"),
                 scriptClock() % kFlashTicks <= kFlashShownTicks ? 100 : 0);
}

void SlowFadeInScript::beginSprite(HandlerArguments arguments) {
    setSpriteInt(channelOf(arguments[0]), sym("blend"), 0);
}

void SlowFadeInScript::exitFrame(HandlerArguments arguments) {
    const int32_t channel = channelOf(arguments[0]);
    const int32_t blend = spriteInt(channel, sym("blend"));
    // From the 0 set in beginSprite, ten calls reach 100, after which the blend stays there.
    if (blend < 100) setSpriteInt(channel, sym("blend"), blend + 10);
}

// A target for taps that takes them and does nothing.
void FakeButtonScript::mouseDown(HandlerArguments) {}
void FakeButtonScript::mouseUp(HandlerArguments) {}
void FakeButtonScript::mouseEnter(HandlerArguments) {}
void FakeButtonScript::mouseLeave(HandlerArguments) {}
