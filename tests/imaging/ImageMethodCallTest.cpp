/*
 * Tests the script-facing image methods by calling them through call and callMethod. The resulting
 * pixels are compared with known raw values or with drawShape, fillShape and copyPixels called
 * directly on a twin image. The fixture installs an ImagingContext that hands each stage
 * invalidation to a RecordingMovie owner, and CountingMember owners count modified notifications,
 * so each test checks both the pixels and who was told. Arguments that a method handles but cannot
 * use answer the symbol #unknown, while a wrong argument count leaves some methods unhandled. On
 * the 4- and 8-bit images here, a script index and its raw value sum to the largest raw value, so
 * script 10 is raw 245 at 8 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/BlitParams.h"
#include "imaging/CopyPixels.h"
#include "imaging/ImageMethods.h"
#include "imaging/ImagingContext.h"
#include "imaging/IntImage.h"
#include "imaging/Shapes.h"
#include "tests/imaging/ImagingFixtures.h"
#include "tests/support/ValueBuilders.h"
#include "values/Color.h"
#include "values/Image.h"
#include "values/List.h"
#include "values/PropList.h"
#include "values/String.h"

namespace {

using imaging_test::fillRandom;
using imaging_test::fillValue;
using imaging_test::makeImage;
using imaging_test::pixelBytes;

// A member as an image owner sees it: it counts the times it is marked modified.
class CountingMember final : public ValueObject {
  public:
    CountingMember() : ValueObject(sym("member")) {}
    String toString() override { return String("member"); }
    // Answers itself with one more reference, so any duplicate shares the same object and the same
    // count.
    ValueObject* duplicate() override {
        retain();
        return this;
    }
    // Accepts only #modified and counts only the integer 1. Any other value is accepted but not
    // counted.
    bool setProp(int32_t id, const Value& value) override {
        if (id != sym("modified")) return false;
        if (value.ilk() == sym("integer") && value->toInteger() == 1) ++modifiedCount;
        return true;
    }
    int modifiedCount = 0;
};

// A movie as an image owner: the stage rects it is asked to re-present.
class RecordingMovie final : public ValueObject {
  public:
    RecordingMovie() : ValueObject(sym("movie")) {}
    String toString() override { return String("movie"); }
    ValueObject* duplicate() override {
        retain();
        return this;
    }
    std::vector<Rect> invalidated;
};

// An image held as a script holds it, with an owner to watch.
class ImageMethodTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousContext = imagingContext();
        setImagingContext(&context);
    }
    void TearDown() override { setImagingContext(previousContext); }

    // An image of the size and depth as a Value of its own.
    static Value image(int32_t width, int32_t height, int32_t depth, int32_t alphaFlag = 0) {
        return Value::adoptObject(newImage(width, height, depth, alphaFlag, 0, Value()));
    }
    // Unwraps a script Image to its IntImage, or takes the value as an IntImage directly.
    static IntImage* pixels(const Value& value) {
        return value.ilk() == sym("image") ? intImageOf(value).as<IntImage>()
                                           : value.as<IntImage>();
    }
    // Replaces any earlier owner. The fixture keeps the Value, so the returned pointer stays
    // usable until the next call replaces it.
    CountingMember* ownByMember(const Value& target) {
        memberOwner = Value::adoptObject(new CountingMember());
        pixels(target)->owner = memberOwner;
        return memberOwner.as<CountingMember>();
    }
    RecordingMovie* ownByMovie(const Value& target) {
        movieOwner = Value::adoptObject(new RecordingMovie());
        pixels(target)->owner = movieOwner;
        return movieOwner.as<RecordingMovie>();
    }

    // The current movie's side: it hands each stage change to its owner.
    class OwnerContext final : public ImagingContext {
      public:
        bool purgeMembers(int32_t) override { return false; }
        void invalidateStage(ValueObject* movie, const Rect& rect) override {
            // The cast holds because every movie owner in these tests comes from ownByMovie.
            static_cast<RecordingMovie*>(movie)->invalidated.push_back(rect);
        }
    };

    OwnerContext context;
    ImagingContext* previousContext = nullptr;
    Value memberOwner;
    Value movieOwner;
};

// The answer a handled method gives when it cannot use its arguments.
bool isUntouched(const Value& result) {
    return result.ilk() == sym("symbol") && printed(result) == "#unknown";
}

Value rgb(int32_t r, int32_t g, int32_t b) {
    return Color::rgbValue(r, g, b);
}

Value propList(const std::vector<Value>& keysAndValues) {
    // The pointers point into keysAndValues, which outlives the call that builds the list.
    std::vector<const Value*> pointers;
    for (const Value& v : keysAndValues)
        pointers.push_back(&v);
    return newPropListOf(pointers);
}

Value list(const std::vector<Value>& items) {
    return newListOf(std::span<const Value>(items));
}

TEST_F(ImageMethodTest, DuplicateAndCropAnswerNewImages) {
    Value source = image(6, 5, 8);
    fillRandom(pixels(source), 3);
    Value copy = call(source, sym("duplicate"));
    ASSERT_EQ(copy.ilk(), sym("image"));
    IntImage* copied = pixels(copy);
    ASSERT_NE(copied, nullptr);
    // duplicate gives a new IntImage with no owner and the same bytes.
    EXPECT_NE(copied, pixels(source));
    EXPECT_TRUE(copied->owner.isVoid());
    EXPECT_EQ(pixelBytes(copied), pixelBytes(pixels(source)));
    // The same through a script's Image handle.
    const Value handle = newImageValue(source);
    EXPECT_EQ(pixelBytes(pixels(call(handle, sym("duplicate")))), pixelBytes(pixels(source)));

    // Exactly one rect, two points or four integers.
    const std::vector<std::vector<Value>> rectForms = {
        {rect(1, 2, 4, 5)},
        {point(1, 2), point(4, 5)},
        {integer(1), integer(2), integer(4), integer(5)},
        {real(1.0), integer(2), text("4"), integer(5)},
    };
    // Rects are left, top, right, bottom, so rect(1, 2, 4, 5) gives a 3 x 3 crop whose first pixel
    // is source pixel (1, 2). The real 1.0 and the text "4" are accepted as numbers.
    for (const auto& args : rectForms) {
        Value cropped = call(source, sym("crop"), args);
        ASSERT_EQ(cropped.ilk(), sym("image"));
        EXPECT_EQ(pixels(cropped)->width, 3);
        EXPECT_EQ(pixels(cropped)->height, 3);
        EXPECT_EQ(getRawPixel(pixels(cropped), 0, 0), getRawPixel(pixels(source), 1, 2));
    }
    const std::vector<std::vector<Value>> notRects = {
        {},
        {rect(1, 2, 4, 5), integer(1)},
        {point(1, 2)},
        {point(1, 2), point(4, 5), point(6, 6)},
        {integer(1), integer(2), integer(4)},
        {integer(1), integer(2), integer(4), integer(5), integer(6)},
        {integer(1), integer(2), text("x"), integer(5)},
        {point(1, 2), integer(4)},
    };
    // Wrong counts, non-numeric text and a point mixed with an integer are handled but answer
    // #unknown.
    for (const auto& args : notRects) {
        Answer answer = callMethod(source, sym("crop"), args);
        EXPECT_TRUE(answer.handled);
        EXPECT_TRUE(isUntouched(answer.result)) << args.size();
    }
}

TEST_F(ImageMethodTest, GetPixelAnswersColoursIndicesAndZeroOutside) {
    Value indexed = image(4, 3, 8);
    fillValue(pixels(indexed), 0);
    // The image is all raw 0, which reads as script index 255. A third argument of any kind,
    // integer or symbol, asks for the plain integer.
    EXPECT_EQ(printed(call(indexed, sym("getPixel"), {integer(1), integer(1), integer(0)})), "255");
    EXPECT_EQ(printed(call(indexed, sym("getPixel"), {point(1, 1), symbol("any")})), "255");
    // Without the third argument the answer is a Color of type paletteIndex.
    const Value colour = call(indexed, sym("getPixel"), {point(1, 1)});
    EXPECT_EQ(colour.ilk(), sym("color"));
    EXPECT_EQ(colour.as<Color>()->colorType, sym("paletteIndex"));
    EXPECT_EQ(colour.as<Color>()->paletteIndex, 255);
    // x 4 is just past a width of 4 and y -1 is above the image, so both read 0.
    EXPECT_EQ(printed(call(indexed, sym("getPixel"), {integer(4), integer(0)})), "0");
    EXPECT_EQ(printed(call(indexed, sym("getPixel"), {point(0, -1), integer(1)})), "0");

    Value deep = image(4, 3, 32);
    setRawPixel(pixels(deep), 2, 1, 0x00102030);
    // The top byte is ignored: 0x00102030 reads as rgb 16, 32, 48.
    EXPECT_EQ(printed(call(deep, sym("getPixel"), {integer(2), integer(1)})), "rgb( 16, 32, 48 )");

    // No arguments, a lone integer, or text coordinates are all handled with #unknown.
    for (const auto& args :
         std::vector<std::vector<Value>>{{}, {integer(1)}, {text("a"), text("b")}}) {
        Answer answer = callMethod(deep, sym("getPixel"), args);
        EXPECT_TRUE(answer.handled);
        EXPECT_TRUE(isUntouched(answer.result));
    }
}

TEST_F(ImageMethodTest, SetPixelStoresScriptIndicesAndColours) {
    Value nibbles = image(4, 2, 4);
    CountingMember* member = ownByMember(nibbles);
    // At 4 bits script index 3 is stored as raw 15 - 3 = 12, and script 0 as 15. Each store
    // answers 1 and marks the member modified.
    EXPECT_EQ(printed(call(nibbles, sym("setPixel"), {integer(1), integer(1), integer(3)})), "1");
    EXPECT_EQ(getRawPixel(pixels(nibbles), 1, 1), 12u);
    EXPECT_EQ(printed(call(nibbles, sym("setPixel"), {point(0, 0), integer(0)})), "1");
    EXPECT_EQ(getRawPixel(pixels(nibbles), 0, 0), 15u);
    EXPECT_EQ(member->modifiedCount, 2);

    Value deep = image(4, 2, 32);
    RecordingMovie* movie = ownByMovie(deep);
    EXPECT_EQ(printed(call(deep, sym("setPixel"), {point(3, 1), rgb(1, 2, 3)})), "1");
    // The colour is stored in the low 24 bits as 0xRRGGBB.
    EXPECT_EQ(getRawPixel(pixels(deep), 3, 1) & 0xFFFFFF, 0x010203u);
    // Outside: nothing stored, but the rect is still reported.
    EXPECT_EQ(printed(call(deep, sym("setPixel"), {integer(9), integer(-2), integer(5)})), "0");
    // The reported rect covers just the addressed pixel, whether or not that pixel is inside the
    // image.
    ASSERT_EQ(movie->invalidated.size(), 2u);
    EXPECT_EQ(movie->invalidated[0], Rect(3, 1, 4, 2));
    EXPECT_EQ(movie->invalidated[1], Rect(9, -2, 10, -1));

    // No pixel value, or one that is neither a colour nor an integer.
    for (const auto& args : std::vector<std::vector<Value>>{
             {point(1, 1)}, {integer(1), integer(1)}, {point(1, 1), text("red")}}) {
        Answer answer = callMethod(deep, sym("setPixel"), args);
        EXPECT_TRUE(answer.handled);
        EXPECT_TRUE(isUntouched(answer.result));
    }
    // Refused calls report nothing to the stage.
    EXPECT_EQ(movie->invalidated.size(), 2u);
}

TEST_F(ImageMethodTest, FloodFillTakesAPointOrXAndY) {
    Value target = image(5, 5, 8);
    fillValue(pixels(target), 0);
    CountingMember* member = ownByMember(target);
    // The fill from (2, 2) spreads over the whole uniform image, as far as the corner (4, 4).
    EXPECT_EQ(printed(call(target, sym("floodFill"), {point(2, 2), integer(10)})), "1");
    EXPECT_EQ(getRawPixel(pixels(target), 4, 4), 245u);  // script index 10
    EXPECT_EQ(member->modifiedCount, 1);
    // Black differs from the raw 245 now stored, so this fill changes pixels and answers 1.
    EXPECT_EQ(printed(call(target, sym("floodFill"), {integer(0), integer(0), rgb(0, 0, 0)})), "1");
    // Its own colour, and a seed outside: 0, nothing changed, nobody told.
    const std::vector<uint8_t> before = pixelBytes(pixels(target));
    EXPECT_EQ(printed(call(target, sym("floodFill"), {integer(0), integer(0), rgb(0, 0, 0)})), "0");
    // x 5 is outside a 5-wide image.
    EXPECT_EQ(printed(call(target, sym("floodFill"), {point(5, 0), integer(1)})), "0");
    EXPECT_EQ(pixelBytes(pixels(target)), before);
    EXPECT_EQ(member->modifiedCount, 2);
    // Without a pixel value, or with no arguments, floodFill is handled and answers #unknown.
    for (const auto& args :
         std::vector<std::vector<Value>>{{point(1, 1)}, {integer(1), integer(1)}, {}}) {
        Answer answer = callMethod(target, sym("floodFill"), args);
        EXPECT_TRUE(answer.handled);
        EXPECT_TRUE(isUntouched(answer.result));
    }
}

TEST_F(ImageMethodTest, MethodsWithoutArgumentsRefuseOtherCounts) {
    // White and opaque everywhere except the centre, which is black with alpha 0x80.
    Value deep = image(3, 3, 32, 1);
    fillValue(pixels(deep), 0xFFFFFFFF);
    setRawPixel(pixels(deep), 1, 1, 0x80000000);
    for (const int32_t method : {sym("trimWhiteSpace"), sym("extractAlpha")}) {
        // One argument leaves these methods unhandled; with none they answer an Image.
        EXPECT_FALSE(callMethod(deep, method, {integer(1)}).handled);
        EXPECT_EQ(call(deep, method).ilk(), sym("image"));
    }
    // Only the centre differs from white, so trimming leaves a 1-pixel-wide image.
    EXPECT_EQ(pixels(call(deep, sym("trimWhiteSpace")))->width, 1);
    // The extracted 8-bit raw value is 255 minus the alpha, so 0x80 gives 0x7F.
    EXPECT_EQ(getRawPixel(pixels(call(deep, sym("extractAlpha"))), 1, 1), 0x7Fu);
    Value shallow = image(3, 3, 8);
    // An 8-bit image has no alpha to extract and answers 0.
    EXPECT_EQ(printed(call(shallow, sym("extractAlpha"))), "0");

    // setAlpha and unlock are handled only with exactly one argument. sort and width are not
    // handled here at all.
    EXPECT_FALSE(callMethod(deep, sym("setAlpha"), {}).handled);
    EXPECT_FALSE(callMethod(deep, sym("setAlpha"), {integer(1), integer(2)}).handled);
    EXPECT_FALSE(callMethod(deep, sym("unlock"), {}).handled);
    EXPECT_FALSE(callMethod(deep, sym("unlock"), {integer(1), integer(2)}).handled);
    EXPECT_FALSE(callMethod(deep, sym("sort"), {}).handled);
    EXPECT_FALSE(callMethod(deep, sym("width"), {}).handled);
}

TEST_F(ImageMethodTest, SetAlphaTakesAnImageOrAnInteger) {
    Value deep = image(2, 2, 32, 1);
    CountingMember* member = ownByMember(deep);
    // An integer sets the alpha of every pixel.
    call(deep, sym("setAlpha"), {integer(0x40)});
    EXPECT_EQ(getRawPixel(pixels(deep), 1, 1) >> 24, 0x40u);
    Value alpha = image(2, 2, 8);
    fillValue(pixels(alpha), 0x0F);
    // An 8-bit alpha image is read through the same inversion, so raw 0x0F gives alpha 0xF0.
    call(deep, sym("setAlpha"), {newImageValue(alpha)});
    EXPECT_EQ(getRawPixel(pixels(deep), 1, 1) >> 24, 0xF0u);
    EXPECT_EQ(member->modifiedCount, 2);
    // Anything else is handled and changes nothing.
    call(deep, sym("setAlpha"), {text("opaque")});
    EXPECT_EQ(getRawPixel(pixels(deep), 1, 1) >> 24, 0xF0u);
    EXPECT_EQ(member->modifiedCount, 2);
}

TEST_F(ImageMethodTest, MattesAndMasksComeBackAsImages) {
    Value picture = image(4, 3, 8);
    fillValue(pixels(picture), 255);
    setRawPixel(pixels(picture), 1, 1, 0);
    // A 1-bit matte: the raw-0 centre gives 0 and the raw-255 surround gives 1.
    Value matte = call(picture, sym("createMatte"));
    ASSERT_EQ(matte.ilk(), sym("image"));
    EXPECT_EQ(pixels(matte)->depthCode, 1);
    EXPECT_EQ(getRawPixel(pixels(matte), 1, 1), 0u);
    EXPECT_EQ(getRawPixel(pixels(matte), 0, 0), 1u);

    Value alphaPicture = image(2, 1, 32, 1);
    setRawPixel(pixels(alphaPicture), 0, 0, 0x05000000);
    setRawPixel(pixels(alphaPicture), 1, 0, 0x20000000);
    // With threshold 0x10, alpha 0x05 below it gives 1 and alpha 0x20 above it gives 0.
    Value alphaMatte = call(alphaPicture, sym("createMatte"), {integer(0x10)});
    EXPECT_EQ(getRawPixel(pixels(alphaMatte), 0, 0), 1u);
    EXPECT_EQ(getRawPixel(pixels(alphaMatte), 1, 0), 0u);

    Value mask = call(picture, sym("createMask"));
    ASSERT_EQ(mask.ilk(), sym("image"));
    // At 8 bits the mask has the same bytes as the picture.
    EXPECT_EQ(pixelBytes(pixels(mask)), pixelBytes(pixels(picture)));
    // A depth that gives no mask answers an Image without pixels.
    Value noMask = call(image(2, 2, 24), sym("createMask"));
    ASSERT_EQ(noMask.ilk(), sym("image"));
    EXPECT_TRUE(intImageOf(noMask).isVoid());
}

TEST_F(ImageMethodTest, LockAndUnlockTellTheOwnerOnce) {
    Value target = image(4, 4, 8);
    CountingMember* member = ownByMember(target);
    // lock is handled with two arguments and answers #unknown. It still locks, as locked reads 1
    // below.
    Answer locked = callMethod(target, sym("lock"), {integer(1), integer(2)});
    EXPECT_TRUE(locked.handled);
    EXPECT_TRUE(isUntouched(locked.result));
    call(target, sym("setPixel"), {integer(0), integer(0), integer(1)});
    call(target, sym("setPixel"), {integer(1), integer(0), integer(1)});
    call(target, sym("floodFill"), {integer(3), integer(3), integer(9)});
    // Changes made while locked tell the owner nothing.
    EXPECT_EQ(member->modifiedCount, 0);
    // unlock needs exactly one argument. Without it the image stays locked and nobody is told.
    EXPECT_FALSE(callMethod(target, sym("unlock"), {}).handled);
    EXPECT_EQ(pixels(target)->locked, 1);
    EXPECT_EQ(member->modifiedCount, 0);
    // The one notification at unlock stands for every change made while locked.
    call(target, sym("unlock"), {integer(0)});
    EXPECT_EQ(pixels(target)->locked, 0);
    EXPECT_EQ(member->modifiedCount, 1);

    // The stage hears of the whole image at unlock.
    Value stage = image(6, 5, 8);
    RecordingMovie* movie = ownByMovie(stage);
    call(stage, sym("lock"));
    call(stage, sym("setPixel"), {integer(2), integer(2), integer(1)});
    // A void Value counts as the one argument.
    call(stage, sym("unlock"), {Value()});
    ASSERT_EQ(movie->invalidated.size(), 1u);
    // The stage hears of the whole image's bounds, not of the single changed pixel.
    EXPECT_EQ(movie->invalidated[0], Rect(0, 0, 6, 5));
}

TEST_F(ImageMethodTest, MethodsThatChangeNothingTellNobody) {
    Value target = image(4, 4, 8);
    CountingMember* member = ownByMember(target);
    call(target, sym("duplicate"));
    call(target, sym("crop"), {rect(0, 0, 2, 2)});
    call(target, sym("getPixel"), {point(1, 1)});
    call(target, sym("trimWhiteSpace"));
    call(target, sym("createMatte"));
    call(target, sym("createMask"));
    call(target, sym("setAlpha"), {integer(3)});  // the whole image, even at 8 bits
    // Only setAlpha counted; none of the other calls marked the member modified.
    EXPECT_EQ(member->modifiedCount, 1);
    // Owners that are neither members nor movies hear nothing.
    pixels(target)->owner = Value::fromInteger(4);
    // No assertion here: the call only has to complete with an owner of another kind.
    call(target, sym("setPixel"), {point(1, 1), integer(0)});
}

TEST_F(ImageMethodTest, DrawAndFillPassTheirStyleToTheShapes) {
    // Each case gives the method's arguments and the shape call that must give identical pixels.
    // Colours are 0xRRGGBB. The expected defaults are a white line of size 1 for draw, and a rect
    // of line size 0 with bgColor 0 for fill.
    struct Case {
        const char* what;
        bool fill;
        std::vector<Value> args;
        Rect rect;
        int32_t shape;
        int32_t lineSize;
        int32_t colour;
        int32_t bgColour;
    };
    const std::vector<Case> cases = {
        {"draw default",
         false,
         {rect(2, 3, 20, 15)},
         Rect(2, 3, 20, 15),
         sym("line"),
         1,
         0xFFFFFF,
         0},
        {"fill default",
         true,
         {rect(2, 3, 20, 15)},
         Rect(2, 3, 20, 15),
         sym("rect"),
         0,
         0xFFFFFF,
         0},
        {"draw colour",
         false,
         {point(1, 1), point(9, 20), rgb(255, 0, 0)},
         Rect(1, 1, 9, 20),
         sym("line"),
         1,
         0xFF0000,
         0},
        {"draw list",
         false,
         {integer(3), integer(4), integer(21), integer(19),
          propList({symbol("shapeType"), symbol("oval"), symbol("lineSize"), integer(3),
                    symbol("color"), rgb(0, 200, 0)})},
         Rect(3, 4, 21, 19),
         sym("oval"),
         3,
         0x00C800,
         0},
        {"fill list",
         true,
         {rect(0, 0, 16, 12),
          propList({symbol("shapeType"), symbol("roundRect"), symbol("bgColor"), rgb(1, 2, 3),
                    symbol("lineSize"), integer(2), symbol("color"), rgb(9, 9, 9)})},
         Rect(0, 0, 16, 12),
         sym("roundRect"),
         2,
         0x090909,
         0x010203},
        {"wrong kinds skipped",
         true,
         {rect(4, 4, 12, 12), propList({symbol("shapeType"), symbol("banana"), symbol("lineSize"),
                                        real(4.0), symbol("color"), integer(5), integer(1),
                                        rgb(1, 1, 1), symbol("bgColor"), text("red")})},
         Rect(4, 4, 12, 12),
         sym("rect"),
         0,
         0xFFFFFF,
         0},
        {"neither colour nor list",
         false,
         {rect(4, 4, 12, 12), integer(7)},
         Rect(4, 4, 12, 12),
         sym("line"),
         1,
         0xFFFFFF,
         0},
    };
    // In "wrong kinds skipped", each entry whose key or value has the wrong kind is ignored, so
    // the fill keeps every default.
    for (const Case& c : cases) {
        Value viaMethod = image(24, 24, 32);
        Value direct = image(24, 24, 32);
        // Only viaMethod has a movie owner, so every invalidation recorded comes from the method
        // call.
        RecordingMovie* movie = ownByMovie(viaMethod);
        call(viaMethod, c.fill ? sym("fill") : sym("draw"), c.args);
        if (c.fill) {
            fillShape(pixels(direct), c.rect, c.shape, c.lineSize, c.colour, c.bgColour);
        } else {
            drawShape(pixels(direct), c.rect, c.shape, c.lineSize, c.colour);
        }
        // The shape must change a blank image, or comparing two untouched images would prove
        // nothing.
        EXPECT_NE(pixelBytes(pixels(direct)), pixelBytes(pixels(image(24, 24, 32)))) << c.what;
        EXPECT_EQ(pixelBytes(pixels(viaMethod)), pixelBytes(pixels(direct))) << c.what;
        // Each call reports exactly the shape's rect to the stage.
        ASSERT_EQ(movie->invalidated.size(), 1u) << c.what;
        EXPECT_EQ(movie->invalidated[0], c.rect) << c.what;
    }

    // Palette colours go through the image's own palette.
    Value indexed = image(8, 8, 8);
    Value twin = image(8, 8, 8);
    call(indexed, sym("fill"),
         {rect(0, 0, 8, 8), propList({symbol("color"), Color::paletteIndexValue(3)})});
    // Both 8-bit images come from image(), so the index is converted through the same palette on
    // each side.
    fillShape(
        pixels(twin), Rect(0, 0, 8, 8), sym("rect"), 0,
        static_cast<int32_t>(colorToRgb(*pixels(twin)->palette, ColorFields::index(3)) & 0xFFFFFF),
        0);
    EXPECT_EQ(pixelBytes(pixels(indexed)), pixelBytes(pixels(twin)));

    // Without a rect nothing is drawn and nobody is told.
    Value blank = image(8, 8, 32);
    CountingMember* member = ownByMember(blank);
    // Without a rect (no arguments, a lone point, or a colour alone) both calls are handled, but
    // nothing is drawn and nobody is told.
    for (const auto& args : std::vector<std::vector<Value>>{{}, {point(1, 1)}, {rgb(1, 1, 1)}}) {
        EXPECT_TRUE(callMethod(blank, sym("draw"), args).handled);
        EXPECT_TRUE(callMethod(blank, sym("fill"), args).handled);
    }
    EXPECT_EQ(member->modifiedCount, 0);
    EXPECT_EQ(pixelBytes(pixels(blank)), pixelBytes(pixels(image(8, 8, 32))));
}

// copyPixels through the method against the engine called directly.
class CopyPixelsMethodTest : public ImageMethodTest {
  protected:
    void SetUp() override {
        ImageMethodTest::SetUp();
        // A 4 x 4 random source with seed 11. The method receives it wrapped as a script Image,
        // since a bare IntImage is refused.
        source = image(4, 4, 32);
        fillRandom(pixels(source), 11);
        sourceImage = newImageValue(source);
        viaMethod = image(8, 8, 32);
        direct = image(8, 8, 32);
        // Both destinations start with the same grey, so the method and the direct call draw onto
        // equal images.
        fillValue(pixels(viaMethod), 0x00808080);
        fillValue(pixels(direct), 0x00808080);
    }
    void copyDirect(const Rect& dest, const Rect& src, int32_t inkCode, int32_t level,
                    int32_t fore = 0x000000, int32_t back = 0xFFFFFF, const Point* offset = nullptr,
                    IntImage* mask = nullptr) {
        // The defaults mirror what the method uses with no property list: black foreground, white
        // background, offset (0, 0) and no mask.
        const Point origin(0, 0);
        copyPixels(pixels(direct), pixels(source), dest, src, inkCode, level, fore, back,
                   offset != nullptr ? offset : &origin, mask, nullptr);
    }
    void expectSame(const char* what) {
        EXPECT_EQ(pixelBytes(pixels(viaMethod)), pixelBytes(pixels(direct))) << what;
    }

    Value source;
    Value sourceImage;
    Value viaMethod;
    Value direct;
};

TEST_F(CopyPixelsMethodTest, ReadsItsPropertyList) {
    struct Case {
        const char* what;
        std::vector<Value> props;
        int32_t ink;
        int32_t level;
        int32_t fore;
        int32_t back;
    };
    // Blend is a percentage turned into a level and truncated, so 50 gives 127 (from 127.5). Ink
    // symbols map to codes, e.g. darkest gives 39, and matte without a mask gives 8.
    const std::vector<Case> cases = {
        {"defaults", {}, 0, 255, 0x000000, 0xFFFFFF},
        {"blend 50", {symbol("blend"), integer(50)}, 0, 127, 0x000000, 0xFFFFFF},
        {"blendLevel", {symbol("blendLevel"), integer(60)}, 0, 60, 0x000000, 0xFFFFFF},
        {"ink number", {symbol("ink"), integer(34)}, 34, 255, 0x000000, 0xFFFFFF},
        {"ink symbol", {symbol("ink"), symbol("darkest")}, 39, 255, 0x000000, 0xFFFFFF},
        {"ink float skipped", {symbol("ink"), real(34.0)}, 0, 255, 0x000000, 0xFFFFFF},
        {"unknown ink symbol",
         {symbol("ink"), symbol("lighten"), symbol("ink"), symbol("noSuchInk")},
         40,
         255,
         0x000000,
         0xFFFFFF},
        {"colours",
         {symbol("color"), rgb(10, 20, 30), symbol("bgColor"), rgb(200, 100, 0), symbol("ink"),
          integer(2)},
         2,
         255,
         0x0A141E,
         0xC86400},
        {"wrong kinds skipped",
         {symbol("color"), integer(5), text("ink"), integer(3), integer(7), integer(1),
          symbol("blend"), text("x"), symbol("maskImage"), integer(1)},
         0,
         255,
         0x000000,
         0xFFFFFF},
        {"matte without a mask", {symbol("ink"), symbol("matte")}, 8, 255, 0x000000, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        // Refilled for each case so the results of earlier cases do not stack.
        fillValue(pixels(viaMethod), 0x00808080);
        fillValue(pixels(direct), 0x00808080);
        std::vector<Value> args{sourceImage, rect(1, 1, 5, 5), rect(0, 0, 4, 4)};
        args.push_back(propList(c.props));
        call(viaMethod, sym("copyPixels"), args);
        copyDirect(Rect(1, 1, 5, 5), Rect(0, 0, 4, 4), c.ink, c.level, c.fore, c.back);
        expectSame(c.what);
    }
    // blend 50 is level 127, not 128.
    fillValue(pixels(direct), 0x00808080);
    copyDirect(Rect(1, 1, 5, 5), Rect(0, 0, 4, 4), 0, 128);
    fillValue(pixels(viaMethod), 0x00808080);
    call(viaMethod, sym("copyPixels"),
         {sourceImage, rect(1, 1, 5, 5), rect(0, 0, 4, 4),
          propList({symbol("blend"), integer(50)})});
    // Levels 127 and 128 already give different pixels, so matching at 127 above pins the
    // truncation.
    EXPECT_NE(pixelBytes(pixels(viaMethod)), pixelBytes(pixels(direct)));
}

TEST_F(CopyPixelsMethodTest, UsesTheMaskImageAndItsOffset) {
    Value mask = image(4, 4, 1);
    // All ones except pixels (1, 2) and (3, 3), so the mask has some effect on the copy.
    fillValue(pixels(mask), 1);
    setRawPixel(pixels(mask), 1, 2, 0);
    setRawPixel(pixels(mask), 3, 3, 0);
    const Point offset(1, 1);
    call(viaMethod, sym("copyPixels"),
         {sourceImage, rect(2, 2, 6, 6), rect(0, 0, 4, 4),
          propList({symbol("ink"), symbol("mask"), symbol("maskImage"), newImageValue(mask),
                    symbol("maskOffset"), point(1, 1)})});
    // Ink code 9 is the mask ink. The maskOffset point arrives as the offset (1, 1).
    copyDirect(Rect(2, 2, 6, 6), Rect(0, 0, 4, 4), 9, 255, 0, 0xFFFFFF, &offset, pixels(mask));
    expectSame("mask");
    // A mask Image without pixels is no mask.
    call(viaMethod, sym("copyPixels"),
         {sourceImage, rect(2, 2, 6, 6), rect(0, 0, 4, 4),
          propList({symbol("maskImage"), newImageValue(Value())})});
    // Neither image is refilled: both hold the same result from the first copy, so this copy
    // starts from equal images.
    copyDirect(Rect(2, 2, 6, 6), Rect(0, 0, 4, 4), 0, 255);
    expectSame("no mask");

    // An image whose matte found no white border is no mask from then on.
    Value framed = image(4, 4, 8);
    fillValue(pixels(framed), 0);
    setRawPixel(pixels(framed), 1, 1, 255);
    call(framed, sym("createMatte"));
    // The picture's border is raw 0, so createMatte finds no white border and records that on the
    // image.
    EXPECT_EQ(pixels(framed)->noWhiteBorder, 1);
    fillValue(pixels(viaMethod), 0x00808080);
    fillValue(pixels(direct), 0x00808080);
    call(viaMethod, sym("copyPixels"),
         {sourceImage, rect(2, 2, 6, 6), rect(0, 0, 4, 4),
          propList({symbol("ink"), symbol("mask"), symbol("maskImage"), newImageValue(framed)})});
    // The framed image is ignored as a mask, so the result matches mask ink with no mask image.
    copyDirect(Rect(2, 2, 6, 6), Rect(0, 0, 4, 4), 9, 255);
    expectSame("no white border");
}

TEST_F(CopyPixelsMethodTest, ResetsTheClipAndReportsTheDestination) {
    RecordingMovie* movie = ownByMovie(viaMethod);
    // This clip would hide the copy to (3, 3)-(7, 7) if the method kept it.
    pixels(viaMethod)->clipRect = Rect(0, 0, 2, 2);
    call(viaMethod, sym("copyPixels"), {sourceImage, rect(3, 3, 7, 7), rect(0, 0, 4, 4)});
    // After the call the clip spans the whole 8 x 8 image again.
    EXPECT_EQ(pixels(viaMethod)->clipRect, Rect(0, 0, 8, 8));
    copyDirect(Rect(3, 3, 7, 7), Rect(0, 0, 4, 4), 0, 255);
    expectSame("clip reset");
    ASSERT_EQ(movie->invalidated.size(), 1u);
    EXPECT_EQ(movie->invalidated[0], Rect(3, 3, 7, 7));

    // A quad: drawn into its corners, reported by its bounds.
    const Value quad = list({point(1, 1), point(5, 1), point(5, 6), point(1, 6)});
    call(viaMethod, sym("copyPixels"), {sourceImage, quad, rect(0, 0, 4, 4)});
    ASSERT_EQ(movie->invalidated.size(), 2u);
    EXPECT_EQ(movie->invalidated[1], Rect(1, 1, 5, 6));
}

TEST_F(CopyPixelsMethodTest, CopiesWithinOneImage) {
    // Onto itself: a part that does not overlap arrives as it was, and an
    // overlapping copy stays inside the image.
    Value self = newImageValue(viaMethod);
    fillRandom(pixels(viaMethod), 21);
    // direct keeps the original bytes, because viaMethod is both source and destination and its
    // source pixels are overwritten.
    imaging_test::copyBytes(pixels(direct), pixels(viaMethod));
    call(viaMethod, sym("copyPixels"), {self, rect(4, 4, 8, 8), rect(0, 0, 4, 4)});
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(getRawPixel(pixels(viaMethod), x + 4, y + 4),
                      getRawPixel(pixels(direct), x, y));
    }
    // These copies overlap by one pixel in each direction and carry no assertions.
    call(viaMethod, sym("copyPixels"), {self, rect(1, 1, 8, 8), rect(0, 0, 7, 7)});
    call(viaMethod, sym("copyPixels"),
         {self, rect(0, 0, 7, 7), rect(1, 1, 8, 8), propList({symbol("blend"), integer(50)})});
}

TEST_F(CopyPixelsMethodTest, RefusesArgumentsItCannotUse) {
    RecordingMovie* movie = ownByMovie(viaMethod);
    const std::vector<uint8_t> before = pixelBytes(pixels(viaMethod));
    // Each set is handled and answers #unknown: a missing source rect, an IntImage in place of an
    // Image, a point or a two-point list as the destination, or a list of integers as the source
    // rect.
    const std::vector<std::vector<Value>> refused = {
        {sourceImage, rect(0, 0, 4, 4)},
        {source, rect(0, 0, 4, 4), rect(0, 0, 4, 4)},  // an IntImage, not an Image
        {sourceImage, point(0, 0), rect(0, 0, 4, 4)},
        {sourceImage, list({point(0, 0), point(1, 1)}), rect(0, 0, 4, 4)},
        {sourceImage, rect(0, 0, 4, 4), list({integer(0), integer(0), integer(4), integer(4)})},
    };
    for (const auto& args : refused) {
        Answer answer = callMethod(viaMethod, sym("copyPixels"), args);
        EXPECT_TRUE(answer.handled);
        EXPECT_TRUE(isUntouched(answer.result));
    }
    // An Image without pixels voids the result.
    Answer empty = callMethod(viaMethod, sym("copyPixels"),
                              {newImageValue(Value()), rect(0, 0, 4, 4), rect(0, 0, 4, 4)});
    EXPECT_TRUE(empty.handled);
    EXPECT_TRUE(empty.result.isVoid());
    // None of the refused calls changed a pixel or reported anything to the stage.
    EXPECT_EQ(pixelBytes(pixels(viaMethod)), before);
    EXPECT_TRUE(movie->invalidated.empty());
}

}  // namespace
