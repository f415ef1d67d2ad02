/*
 * These tests cover SpriteRef, a value that names a sprite only by channel number and looks the
 * sprite up through the current movie each time it is used. With no movie, every property read,
 * write or method call on it comes back void, false or null. Inside a movie, getProp, setProp and
 * callMethod pass through to whatever sprite the channel holds at that moment, so replacing that
 * sprite changes what an existing reference sees. ProbeSprite stands in for a real sprite: it has
 * one property and one method with a hook, so the tests can watch what gets passed through.
 */
#include "engine/SpriteRef.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/CastRegistry.h"
#include "tests/engine/CastTestSupport.h"
#include "values/String.h"
#include "values/Symbol.h"

namespace {

// Any non-integer result becomes -999, so a void from a failed lookup fails the comparison instead
// of reading as a number.
int32_t integer(const Value& value) {
    return value.ilk() == sym("integer") ? value->toInteger() : -999;
}

Value reference(int32_t channel) {
    return Value::adoptObject(new SpriteRef(channel));
}

// A sprite that answers its locH as a property, takes a locH, and runs one
// method, `mouseUp`, through a test function.
class ProbeSprite final : public IntSprite {
  public:
    ProbeSprite(Movie* movie, int32_t channel, int32_t h)
        : IntSprite(movie, ScoreSpanRef::make(new ScoreSpan(0, 1, 3, channel, nullptr, 0))) {
        locH = h;
    }

    // Ids other than locH fall through to IntSprite, which is where the ilk check later gets
    // #sprite.
    Value& getProp(Value& result, int32_t id) override {
        if (id == sym("locH")) {
            result = Value::fromInteger(locH);
            return result;
        }
        return IntSprite::getProp(result, id);
    }
    // Only locH is accepted; every other id reports false.
    bool setProp(int32_t id, const Value& value) override {
        if (id != sym("locH")) return false;
        locH = value->toInteger();
        return true;
    }
    // With no hook set this reports unhandled, which lets the forwarding tests see false come back
    // through the reference. The last flag is ignored.
    bool callMethod(int32_t symbol, Value& result, Args args, bool) override {
        if (symbol != sym("mouseUp") || !onMouseUp) return false;
        onMouseUp(result, args);
        return true;
    }

    std::function<void(Value& result, Args args)> onMouseUp;
};

TEST(SpriteRef, PrintsComparesAndIsShared) {
    const Value five = reference(5);
    EXPECT_EQ(five->toString().view(), "(sprite 5)");
    EXPECT_EQ(reference(-3)->toString().view(), "(sprite -3)");
    // Duplicating hands back the same object with its count raised to 2 rather than a new
    // reference.
    const Value copy = Value::adoptObject(five->duplicate());
    EXPECT_TRUE(copy.sameObject(five));
    EXPECT_EQ(five->refCount(), 2);

    EXPECT_EQ(five->compare(five, false), kCompareEqual);
    EXPECT_EQ(five->compare(reference(5), true), kCompareEqual);
    EXPECT_TRUE(valuesEqual(reference(5), reference(5)));
    // Equality goes by channel number: a different channel, or a bare integer with the same
    // number, cannot be compared.
    EXPECT_EQ(five->compare(reference(6), false), kNotComparable);
    EXPECT_EQ(five->compare(Value::fromInteger(5), false), kNotComparable);
    EXPECT_EQ(five.ilk(), sym("sprite"));
}

TEST(SpriteRef, WithoutAMovieReachesNothing) {
    // This test depends on no movie being current; it uses no fixture that would set one.
    ASSERT_EQ(currentMovie, nullptr);
    const Value five = reference(5);
    Value result = Value::fromInteger(1);
    EXPECT_TRUE(five->getProp(result, sym("locH")).isVoid());
    EXPECT_FALSE(five->setProp(sym("locH"), Value::fromInteger(3)));
    EXPECT_FALSE(five->callMethod(sym("mouseUp"), result, {}, true));
    EXPECT_EQ(five.as<SpriteRef>()->resolveSprite(), nullptr);
}

using SpriteRefInMovie = CastMovieTest;

TEST_F(SpriteRefInMovie, ReachesTheSpriteTheChannelHoldsAtEachUse) {
    movie->channels[5] = Value::adoptObject(new ProbeSprite(movie, 5, 11));
    const Value five = reference(5);
    Value result;
    EXPECT_EQ(integer(five->getProp(result, sym("locH"))), 11);
    EXPECT_TRUE(five->setProp(sym("locH"), Value::fromInteger(12)));
    EXPECT_EQ(movie->channels[5].as<IntSprite>()->locH, 12);

    // The channel gets a new sprite: the same reference reads the new one.
    movie->channels[5] = Value::adoptObject(new ProbeSprite(movie, 5, 40));
    EXPECT_EQ(integer(five->getProp(result, sym("locH"))), 40);
    EXPECT_EQ(five.as<SpriteRef>()->resolveSprite(), movie->channels[5].as<IntSprite>());
    // Every property is the sprite's, ilk included (a sprite answers #sprite).
    Value ilk;
    five->getProp(ilk, sym("ilk"));
    EXPECT_EQ(ilk.as<Symbol>()->id, sym("sprite"));
}

TEST_F(SpriteRefInMovie, MethodsAreForwardedUnchanged) {
    auto* sprite = new ProbeSprite(movie, 3, 0);
    movie->channels[3] = Value::adoptObject(sprite);
    const Value x = Value::fromInteger(9);
    const std::array<const Value*, 1> args{&x};
    std::size_t argc = 0;
    sprite->onMouseUp = [&](Value& result, Args given) {
        argc = given.size();
        result = Value::fromInteger(5);
    };
    Value result;
    EXPECT_TRUE(reference(3)->callMethod(sym("mouseUp"), result, Args(args.data(), 1), true));
    EXPECT_EQ(argc, 1u);
    EXPECT_EQ(integer(result), 5);
    EXPECT_FALSE(reference(3)->callMethod(sym("mouseDown"), result, {}, true));
}

TEST_F(SpriteRefInMovie, TheSpriteLivesThroughAMethodThatEndsIt) {
    auto* sprite = new ProbeSprite(movie, 3, 0);
    movie->channels[3] = Value::adoptObject(sprite);
    // Voiding the channel drops the channel's hold on the sprite in the middle of the call. The
    // test only passes if the forwarded call keeps the sprite alive until it returns.
    sprite->onMouseUp = [&](Value&, Args) {
        movie->channels[3].makeVoid();  // as a go out of the sprite's span would
        sprite->locH = 1;               // still a live object
    };
    Value result;
    EXPECT_TRUE(reference(3)->callMethod(sym("mouseUp"), result, {}, true));
}

TEST_F(SpriteRefInMovie, ChannelsOutsideTheScoreReachTheSharedPlaceholder) {
    // Channel 999 and channel -1 both resolve to one placeholder sprite, the same one
    // getSprite(999) returns. A write through either reference therefore changes state that all
    // out-of-range references share.
    const Value far = reference(999);
    IntSprite* placeholder = far.as<SpriteRef>()->resolveSprite();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(reference(-1).as<SpriteRef>()->resolveSprite(), placeholder);
    EXPECT_EQ(movie->getSprite(999), placeholder);
    EXPECT_TRUE(far->setProp(sym("locH"), Value::fromInteger(3)));
    EXPECT_EQ(placeholder->locH, 3);
}

}  // namespace
