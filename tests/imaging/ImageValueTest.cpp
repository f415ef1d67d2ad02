/*
 * Tests the Image value, a handle that reaches pixels through a target: either an IntImage held
 * directly, or an owner asked for its intImage property each time the handle is used. FakeOwner
 * plays that owner, answering its image field and counting each request. Probe stands in for an
 * IntImage and records the symbol, printed arguments, call flag and exact flag it receives; it can
 * also void an owner's image during a call. OwnedImage pairs an owner with an image made on it.
 * The tests follow properties, setProp, callMethod and compare through the handle, along with
 * duplicate, the printed form, reference counts and the movie taken from the current MovieContext.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/IntImage.h"
#include "tests/imaging/ImagingFixtures.h"
#include "tests/support/TestMovieContext.h"
#include "tests/support/ValueBuilders.h"
#include "values/Image.h"
#include "values/MovieContext.h"
#include "values/String.h"
#include "values/Value.h"

namespace {

using imaging_test::fillValue;
using imaging_test::makeImage;

// An owner of pixels as a member is one: its intImage property answers
// whatever it holds now (an IntImage, or void while unloaded).
class FakeOwner final : public ValueObject {
  public:
    // The ilk "member" is what targetIlk reports for an owned image.
    FakeOwner() : ValueObject(sym("member")) {}
    String toString() override { return String("owner"); }
    // The object is returned with one more reference, which the caller takes over, as
    // Value::adoptObject does in DuplicateIsTheImageItself.
    ValueObject* duplicate() override {
        retain();
        return this;
    }
    Value& getProp(Value& result, int32_t id) override {
        if (id == sym("intImage")) {
            // asked counts only intImage requests, which TheOwnerIsAskedAnewAtEveryUse uses to see
            // each fresh query.
            ++asked;
            result = image;
        } else {
            result.makeVoid();
        }
        return result;
    }

    Value image;
    int asked = 0;
};

// Stands where an IntImage stands and records what reaches it.
class Probe final : public ValueObject {
  public:
    // The ilk "intImage" is what lets an Image accept the probe as its pixels.
    Probe() : ValueObject(sym("intImage")) {}
    String toString() override { return String("probe"); }
    ValueObject* duplicate() override {
        retain();
        return this;
    }
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override {
        lastSymbol = symbol;
        argumentTexts.clear();
        for (const Value* arg : args)
            argumentTexts.push_back(printed(*arg));
        lastFromCall = fromCall;
        // A method that makes the owner let go of its pixels mid-call.
        if (ownerToEmpty != nullptr) ownerToEmpty->image.makeVoid();
        // When handles is false, result is left as the caller gave it, which is why a call that is
        // refused later still holds untouchedResult.
        if (handles) result = Value::fromInteger(42);
        return handles;
    }
    Value& getProp(Value& result, int32_t id) override {
        lastSymbol = id;
        result = Value::fromInteger(7);
        return result;
    }
    bool setProp(int32_t id, const Value& value) override {
        lastSymbol = id;
        argumentTexts = {printed(value)};
        // setProp reports handles, so with handles off the handle's setProp fails too.
        return handles;
    }
    int32_t compare(const Value& other, bool exact) override {
        lastExact = exact;
        // A probe equals only itself and reports any other value as greater, so two probes compare
        // greater.
        return other.object() == this ? kCompareEqual : kCompareGreater;
    }

    bool handles = true;
    int32_t lastSymbol = 0;
    std::vector<std::string> argumentTexts;
    bool lastFromCall = false;
    bool lastExact = false;
    FakeOwner* ownerToEmpty = nullptr;
};

struct OwnedImage {
    OwnedImage()
        : ownerValue(Value::adoptObject(new FakeOwner)), image(newImageValue(ownerValue)) {}
    FakeOwner& owner() const { return *ownerValue.as<FakeOwner>(); }
    Value ownerValue;
    Value image;
};

Value probeValue() {
    return Value::adoptObject(new Probe);
}

TEST(ImageValue, ADirectImageForwardsToItsIntImage) {
    const auto pixels = makeImage(5, 3, 32);
    // The IntImage itself is the target here, so targetIlk reports "intImage".
    const Value image = newImageValue(pixels.value);
    ASSERT_EQ(image.ilk(), sym("image"));
    EXPECT_EQ(image.as<Image>()->targetIlk(), sym("intImage"));
    EXPECT_TRUE(valuesEqual(property(image, sym("width")), integer(5)));
    EXPECT_TRUE(valuesEqual(property(image, sym("height")), integer(3)));
    EXPECT_TRUE(property(image, sym("intImage")).sameObject(pixels.value));
    EXPECT_EQ(printed(property(image, sym("ilk"))), printed(Value::fromSymbol(sym("image"))));

    EXPECT_TRUE(image->setProp(sym("useAlpha"), integer(1)));
    EXPECT_EQ(pixels->useAlpha, 1);
    // width cannot be set: the call fails and the pixels keep their width.
    EXPECT_FALSE(image->setProp(sym("width"), integer(9)));
    EXPECT_EQ(pixels->width, 5);
    EXPECT_TRUE(intImageOf(image).sameObject(pixels.value));
}

TEST(ImageValue, AnOwnedImageFollowsItsOwnersCurrentPixels) {
    OwnedImage held;
    EXPECT_EQ(held.image.as<Image>()->targetIlk(), sym("member"));
    const auto first = makeImage(4, 4, 8);
    held.owner().image = first.value;
    EXPECT_TRUE(valuesEqual(property(held.image, sym("width")), integer(4)));

    // Unloaded: the owner's void answers every property, ilk included,
    // while the handle itself stays an image.
    held.owner().image.makeVoid();
    EXPECT_TRUE(property(held.image, sym("width")).isVoid());
    EXPECT_TRUE(property(held.image, sym("intImage")).isVoid());
    EXPECT_TRUE(intImageOf(held.image).isVoid());
    EXPECT_EQ(printed(property(held.image, sym("ilk"))), printed(Value::fromSymbol(sym("void"))));
    EXPECT_EQ(held.image.ilk(), sym("image"));
    EXPECT_FALSE(held.image->setProp(sym("useAlpha"), integer(1)));
    Value untouched = untouchedResult();
    // With no pixels, a method call is refused.
    EXPECT_FALSE(held.image->callMethod(sym("getPixel"), untouched, {}, true));

    // Reloaded with other pixels: the same handle reaches them.
    const auto second = makeImage(9, 2, 32);
    held.owner().image = second.value;
    EXPECT_TRUE(valuesEqual(property(held.image, sym("width")), integer(9)));
    EXPECT_TRUE(property(held.image, sym("intImage")).sameObject(second.value));
    EXPECT_TRUE(held.image->setProp(sym("useAlpha"), integer(1)));
    EXPECT_EQ(second->useAlpha, 1);

    // An owner answering something else than an image (0 after a file
    // change) has no pixels either.
    held.owner().image = integer(0);
    EXPECT_TRUE(intImageOf(held.image).isVoid());
    // A value that is not an image at all also yields void.
    EXPECT_TRUE(intImageOf(integer(3)).isVoid());
}

TEST(ImageValue, TheOwnerIsAskedAnewAtEveryUse) {
    OwnedImage held;
    held.owner().image = probeValue();
    const int before = held.owner().asked;
    property(held.image, sym("width"));
    held.image->setProp(sym("width"), integer(1));
    callMethod(held.image, sym("fill"), {});
    // One property read, one setProp and one method call make exactly three queries to the owner,
    // so no answer is cached between uses.
    EXPECT_EQ(held.owner().asked - before, 3);
}

TEST(ImageValue, MethodsArriveWithAllTheirArgumentsAndTheCallFlag) {
    OwnedImage held;
    held.owner().image = probeValue();
    Probe& probe = *held.owner().image.as<Probe>();

    Value result = untouchedResult();
    const Value a = integer(3);
    const Value b = text("x");
    const Value* args[] = {&a, &b};
    EXPECT_TRUE(held.image->callMethod(sym("setPixel"), result, args, true));
    EXPECT_EQ(probe.lastSymbol, sym("setPixel"));
    // The text argument prints with its quotes, so the probe sees each argument as it was given.
    EXPECT_EQ(probe.argumentTexts, (std::vector<std::string>{"3", "\"x\""}));
    EXPECT_TRUE(probe.lastFromCall);
    EXPECT_TRUE(valuesEqual(result, integer(42)));

    // What the image answers is what the pixels answer.
    probe.handles = false;
    result = untouchedResult();
    EXPECT_FALSE(held.image->callMethod(sym("crop"), result, {}, false));
    EXPECT_FALSE(probe.lastFromCall);
    // The result still holds untouchedResult, a symbol, because the refusing probe left it alone.
    EXPECT_EQ(result.ilk(), sym("symbol"));

    // The probe answers 7 to every property, and the handle passes that answer through.
    EXPECT_TRUE(valuesEqual(property(held.image, sym("depth")), integer(7)));
    EXPECT_EQ(probe.lastSymbol, sym("depth"));
    EXPECT_FALSE(held.image->setProp(sym("useAlpha"), integer(5)));
    EXPECT_EQ(probe.lastSymbol, sym("useAlpha"));
    EXPECT_EQ(probe.argumentTexts, (std::vector<std::string>{"5"}));
}

TEST(ImageValue, PixelsAreHeldForTheLengthOfAMethodThatDropsThem) {
    OwnedImage held;
    held.owner().image = probeValue();
    Probe* probe = held.owner().image.as<Probe>();
    probe->ownerToEmpty = &held.owner();
    // The owner lets go of the only other reference during the call; the
    // call still runs on live pixels (the sanitizer build sees any misuse).
    Value result;
    EXPECT_TRUE(held.image->callMethod(sym("fill"), result, {}, true));
    EXPECT_TRUE(valuesEqual(result, integer(42)));
    // The probe voided the owner's image during the call.
    EXPECT_TRUE(held.owner().image.isVoid());
}

TEST(ImageValue, DuplicateIsTheImageItself) {
    const auto pixels = makeImage(2, 2, 8);
    const Value image = newImageValue(pixels.value);
    const int32_t before = image->refCount();
    // duplicate adds a reference to the same object, and adoptObject takes that reference over, so
    // the count rises by one.
    const Value copy = Value::adoptObject(image->duplicate());
    EXPECT_TRUE(copy.sameObject(image));
    EXPECT_EQ(image->refCount(), before + 1);
}

TEST(ImageValue, PrintedFormIdentifiesTheTarget) {
    OwnedImage held;
    // A second handle on the same owner prints the same, so the printed form depends on the target
    // and not on the handle.
    const Value other = newImageValue(held.ownerValue);
    const std::string text = printed(held.image);
    EXPECT_EQ(text, printed(other));
    EXPECT_EQ(text.rfind("<image:", 0), 0u) << text;
    EXPECT_EQ(text.back(), '>');
    EXPECT_GT(text.size(), std::string("<image:>").size());
    // After "<image:", which is seven characters, only lowercase hex digits follow until the
    // closing '>'.
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef", 7), text.size() - 1) << text;

    OwnedImage another;
    EXPECT_NE(printed(another.image), text);
}

TEST(ImageValue, ComparisonComparesTheCurrentPixels) {
    const auto a = makeImage(3, 3, 8);
    const auto b = makeImage(3, 3, 8);
    const auto c = makeImage(3, 3, 8);
    fillValue(a.get(), 5);
    fillValue(b.get(), 5);
    fillValue(c.get(), 6);
    const Value imageA = newImageValue(a.value);
    const Value imageB = newImageValue(b.value);
    const Value imageC = newImageValue(c.value);
    EXPECT_EQ(imageA->compare(imageA, false), kCompareEqual);
    // Two distinct IntImages with equal pixels compare equal, and unequal pixels give
    // kNotComparable rather than an order.
    EXPECT_EQ(imageA->compare(imageB, false), kCompareEqual);
    EXPECT_EQ(imageA->compare(imageC, false), kNotComparable);
    EXPECT_EQ(imageA->compare(a.value, false), kNotComparable);  // the IntImage is not an Image
    EXPECT_EQ(imageA->compare(integer(0), false), kNotComparable);
    EXPECT_TRUE(valuesEqual(imageA, imageB));

    // Two owners without pixels compare as their void answers do; one
    // without pixels never equals one with them; one of the same pixels does.
    OwnedImage first;
    OwnedImage second;
    // Both owners answer void, and two voids compare equal.
    EXPECT_EQ(first.image->compare(second.image, false), kCompareEqual);
    EXPECT_EQ(first.image->compare(imageA, false), kNotComparable);
    EXPECT_EQ(imageA->compare(first.image, false), kNotComparable);
    first.owner().image = b.value;
    EXPECT_EQ(first.image->compare(imageA, false), kCompareEqual);
    EXPECT_EQ(imageA->compare(first.image, false), kCompareEqual);
}

TEST(ImageValue, ComparisonPassesTheExactFlagOn) {
    OwnedImage held;
    held.owner().image = probeValue();
    const Probe& probe = *held.owner().image.as<Probe>();
    OwnedImage other;
    other.owner().image = probeValue();
    // The probes are different objects, so the probe's compare answers greater, and the handle
    // returns that answer unchanged.
    EXPECT_EQ(held.image->compare(other.image, true), kCompareGreater);
    EXPECT_TRUE(probe.lastExact);
    held.image->compare(other.image, false);
    EXPECT_FALSE(probe.lastExact);
}

TEST(ImageValue, HoldsItsTargetUntilItGoes) {
    Value owner = Value::adoptObject(new FakeOwner);
    FakeOwner* raw = owner.as<FakeOwner>();
    Value image = newImageValue(owner);
    // One reference comes from owner and one from the image's hold on its target.
    EXPECT_EQ(raw->refCount(), 2);
    EXPECT_TRUE(image.as<Image>()->target().sameObject(owner));
    owner.makeVoid();
    // Once owner is voided, the image's reference alone keeps the FakeOwner alive.
    EXPECT_EQ(raw->refCount(), 1);
    raw->image = makeImage(6, 1, 16).value;
    EXPECT_TRUE(valuesEqual(property(image, sym("width")), integer(6)));
    image.makeVoid();  // the sanitizer build reports a target that leaks
}

// A movie context that says which movie is current.
class ContextWithMovie final : public MovieContext {
  public:
    int32_t floatPrecision() const override { return 4; }
    char itemDelimiter() const override { return ','; }
    int32_t symbolFor(const String& name) override { return testMovie().symbolFor(name); }
    // The movie is a member object returned by address, and nothing here retains it.
    ValueObject* movieObject() override { return &movie; }
    FakeOwner movie;
};

TEST(ImageValue, NewImagesBelongToTheCurrentMovie) {
    // Under the context in place before the test, a new image has no movie.
    EXPECT_EQ(newImageValue(Value()).as<Image>()->movie(), nullptr);

    MovieContext* const saved = movieContext();
    ContextWithMovie context;
    setMovieContext(&context);
    const Value image = newImageValue(Value());
    // The saved context is restored at once; the image keeps the movie it got when it was made.
    setMovieContext(saved);
    EXPECT_EQ(image.as<Image>()->movie(), &context.movie);
    // The movie is not counted.
    EXPECT_EQ(context.movie.refCount(), 1);
    // An image without a target is an image without pixels.
    EXPECT_TRUE(intImageOf(image).isVoid());
    EXPECT_TRUE(property(image, sym("width")).isVoid());
}

}  // namespace
