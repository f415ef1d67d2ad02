/*
 * Tests bitmap and text members against media blobs built by the MediaMemberTest fixture. Each
 * test appends BMP entries with addBmp and calls installMedia. It then builds a member that points
 * at an entry's offset and packed and unpacked sizes, and registers it with add. The checks cover
 * properties, raw pixels, reported sizes and unloading. Bitmap tests cover declared versus loaded
 * sizes, 16-bit layouts chosen by the movie's use565 flag, alpha entries, and the image and
 * filename properties. Text tests cover coverage pictures coloured with the member's colour, and
 * 32-bit pictures drawn onto the stage through their alpha.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/BitmapMember.h"
#include "engine/SpriteKinds.h"
#include "engine/TextMember.h"
#include "imaging/IntImage.h"
#include "platform/ProgramFolder.h"
#include "tests/engine/MediaMemberFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "values/Image.h"
#include "values/Point.h"
#include "values/String.h"

namespace {

// Reads the property into a scratch Value and converts the answer to an integer, so width, height,
// depth and flags can be compared directly.
int32_t intProp(ValueObject* object, int32_t id) {
    Value result;
    return object->getProp(result, id)->toInteger();
}

// Declares every member 10 by 10, so a test can tell when loading replaced the size; the media
// offset and sizes come from the entry, and the alpha sizes stay 0 unless an alpha entry is given.
BitmapMember* bitmapMember(int32_t number, int32_t depth, const MediaWriter::Entry& entry,
                           const MediaWriter::Entry* alpha = nullptr, bool useAlpha = false) {
    return new BitmapMember(number, 1, 10, 10, depth, 1, 2, useAlpha, 1, 0, false,
                            String("picture"), String(), static_cast<int32_t>(entry.offset),
                            static_cast<int32_t>(entry.packedSize),
                            static_cast<int32_t>(entry.unpackedSize),
                            alpha ? static_cast<int32_t>(alpha->packedSize) : 0,
                            alpha ? static_cast<int32_t>(alpha->unpackedSize) : 0, false);
}

// Answers null unless the image value holds an intImage, so an unloaded member yields null rather
// than a wrong cast.
IntImage* imageOf(BitmapMember* member) {
    return member->image.ilk() == sym("intImage") ? member->image.as<IntImage>() : nullptr;
}

using BitmapMemberTest = MediaMemberTest;

TEST_F(BitmapMemberTest, LoadingReplacesTheDeclaredSizeWithThePictures) {
    // The same 3 by 2 picture is stored twice, the second with addBmp's extra true flag. The first
    // pixels differ (1 against 9), so each pass of the loop proves it read its own entry.
    const auto stored = addBmp(bmpLayout(3, 2, 8, greyRamp()), {1, 2, 3, 4, 5, 6});
    const auto packed = addBmp(bmpLayout(3, 2, 8, greyRamp()), {9, 8, 7, 6, 5, 4}, true);
    installMedia();
    for (const auto& [entry, first] : {std::pair{stored, 1u}, std::pair{packed, 9u}}) {
        // The member number follows the entry (1 for the stored one, 2 for the other), so the two
        // members take different keys in the cast.
        BitmapMember* member = add(bitmapMember(entry.offset == stored.offset ? 1 : 2, 8, entry));
        EXPECT_EQ(intProp(member, sym("width")), 10);  // declared until loaded
        EXPECT_TRUE(member->load());
        EXPECT_EQ(intProp(member, sym("width")), 3);
        EXPECT_EQ(intProp(member, sym("height")), 2);
        EXPECT_EQ(intProp(member, sym("depth")), 8);
        EXPECT_EQ(getRawPixel(imageOf(member), 0, 0), first);
        // The loaded image names the member as its owner.
        EXPECT_TRUE(imageOf(member)->owner.sameObject(Value::retainObject(member)));
    }
}

TEST_F(BitmapMemberTest, ADeclared16BitMemberTakesTheMoviesLayout) {
    // Pure red and pure blue at 24 bits. Red becomes 0xF800 in 565 (five red bits at the top) and
    // 0x7C00 in 555, while blue is 0x001F in both. A depthCode of -16 marks 565 and 16 marks 555.
    const auto entry = addBmp(bmpLayout(2, 1, 24), {0xFF0000, 0x0000FF});
    installMedia();
    for (const uint8_t use565 : {1, 0}) {
        movie->use565 = use565;
        BitmapMember* member = add(bitmapMember(use565 ? 1 : 2, 16, entry));
        ASSERT_TRUE(member->load());
        EXPECT_EQ(imageOf(member)->depthCode, use565 ? -16 : 16);
        EXPECT_EQ(member->depth, 16);
        EXPECT_EQ(getRawPixel(imageOf(member), 0, 0), use565 ? 0xF800u : 0x7C00u);
        EXPECT_EQ(getRawPixel(imageOf(member), 1, 0), 0x001Fu);
    }
}

TEST_F(BitmapMemberTest, AnAlphaEntryIsMergedIntoTheDeclaredDepth) {
    // Two opaque red pixels. With the alpha entry, the first keeps alpha 255 and the second gets
    // 0.
    const auto picture = addBmp(bmpLayout(2, 1, 32), {0xFFFF0000, 0xFFFF0000});
    // Stored alpha indices: 0 opaque, 255 clear.
    const auto alpha = addBmp(bmpLayout(2, 1, 8, greyRamp()), {0, 255});
    installMedia();
    BitmapMember* kept = add(bitmapMember(1, 32, picture, &alpha, true));
    ASSERT_TRUE(kept->load());
    EXPECT_EQ(imageOf(kept)->bitsPerPixel, 32);
    EXPECT_EQ(getRawPixel(imageOf(kept), 0, 0) >> 24, 255u);
    EXPECT_EQ(getRawPixel(imageOf(kept), 1, 0) >> 24, 0u);
    EXPECT_EQ(intProp(kept, sym("useAlpha")), 1);

    movie->use565 = 1;
    // At 16 bits the alpha cannot be kept, so the clear second pixel comes out white, while the
    // opaque one stays red.
    BitmapMember* flattened = add(bitmapMember(2, 16, picture, &alpha, true));
    ASSERT_TRUE(flattened->load());
    EXPECT_EQ(imageOf(flattened)->depthCode, -16);
    EXPECT_EQ(getRawPixel(imageOf(flattened), 0, 0), pixel565(0xFF0000));
    EXPECT_EQ(getRawPixel(imageOf(flattened), 1, 0), pixel565(0xFFFFFF));  // over white
}

TEST_F(BitmapMemberTest, SettingTheImageCopiesItAndCentresTheRegistrationPoint) {
    installMedia();
    BitmapMember* member = add(bitmapMember(1, 16, {}));
    // The 101 by 51 source gives a registration point of (101/2, 51/2) = (50, 25) under integer
    // halving. The member keeps a copy, not the source object, and is flagged modified.
    IntImage* source = newImage(101, 51, 32, 0, 0, Value());
    ASSERT_NE(source, nullptr);
    const Value sourceValue = newImageValue(Value::adoptObject(source));
    EXPECT_TRUE(member->setProp(sym("image"), sourceValue));
    Value regPoint;
    member->getProp(regPoint, sym("regPoint"));
    ASSERT_EQ(regPoint.ilk(), sym("point"));
    EXPECT_EQ(regPoint.as<Point>()->x, 50);
    EXPECT_EQ(regPoint.as<Point>()->y, 25);
    EXPECT_EQ(intProp(member, sym("modified")), 1);
    EXPECT_EQ(intProp(member, sym("depth")), 32);
    EXPECT_NE(imageOf(member), source);
    // Modified pixels stay unless the unload is forced.
    member->unload(false);
    EXPECT_TRUE(member->loaded);
    member->unload(true);
    EXPECT_FALSE(member->loaded);
}

TEST_F(BitmapMemberTest, SizesFollowTheLoadedPixelsAndTheMatte) {
    // 52 by 52 white pixels at 24 bits, loaded into a member declared 16 bits.
    const auto entry = addBmp(bmpLayout(52, 52, 24), std::vector<uint32_t>(52 * 52, 0xFFFFFF));
    installMedia();
    BitmapMember* member = add(bitmapMember(1, 16, entry));
    // Before loading, the member reports 172 bytes. Loading raises this to the pixels' size, and
    // making the matte adds a one-bit mask of 52*52/8 = 338 bytes plus 1164.
    EXPECT_EQ(member->size(), 172);
    Value useAlpha;
    EXPECT_TRUE(member->getProp(useAlpha, sym("useAlpha")).isVoid());
    ASSERT_TRUE(member->load());
    EXPECT_EQ(member->size(), 6744);
    ASSERT_NE(member->matte(), nullptr);
    EXPECT_EQ(member->size(), 6744 + 52 * 52 / 8 + 1164);
}

TEST_F(BitmapMemberTest, AnUnreadableEntryLeavesTheMemberUnloaded) {
    auto entry = addBmp(bmpLayout(2, 2, 8, greyRamp()), {1, 2, 3, 4});
    installMedia();
    // The sizes are set to the whole blob's length after installing, so reading from the entry's
    // offset runs past the end. The load fails, and the member stays unloaded with no pixels.
    entry.packedSize = entry.unpackedSize = static_cast<uint32_t>(media.size());  // past the end
    BitmapMember* member = add(bitmapMember(1, 8, entry));
    EXPECT_FALSE(member->load());
    EXPECT_FALSE(member->loaded);
    EXPECT_EQ(member->intImage(), nullptr);
}

TEST_F(BitmapMemberTest, AFileNameLoadsFromBesideTheProgram) {
    platform::TemporaryFolder folder;
    // Points the program folder at a temporary folder, so the bare file name "art.bmp" is found
    // there.
    platform::setProgramFolder(folder.path());
    const std::vector<uint8_t> bytes = writeBmp(bmpLayout(7, 5, 24), std::vector<uint32_t>(35, 0));
    std::ofstream(folder.path() + "art.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    installMedia();
    BitmapMember* member = add(bitmapMember(1, 24, {}));
    EXPECT_TRUE(member->setProp(sym("filename"), Value::fromString(String("art.bmp"))));
    EXPECT_TRUE(member->loaded);
    EXPECT_EQ(member->width, 7);
    // A 7 by 5 picture gives a registration point of (7/2, 5/2) = (3, 2).
    EXPECT_EQ(member->regX, 3);
    EXPECT_EQ(member->regY, 2);
    // An address needs a download this player does not make.
    EXPECT_TRUE(member->setProp(sym("filename"), Value::fromString(String("HTTP://x/art.bmp"))));
    EXPECT_FALSE(member->loaded);
    // Restores the empty program folder, so later tests do not look in the removed temporary
    // folder.
    platform::setProgramFolder("");
}

// ---- Text members -----------------------------------------------------------------------------

using TextMemberTest = MediaMemberTest;

TEST_F(TextMemberTest, ACoveragePictureAnswersItsColourWithCoverageAsAlpha) {
    // An 8-bit coverage picture with indices 0 and 200, coloured 0x112233.
    const auto entry = addBmp(bmpLayout(2, 1, 8, greyRamp()), {0, 200});
    installMedia();
    auto* member = add(new TextMember(1, 1, 50, 50, 0x112233, 0xFFFFFF, String("label"), String(),
                                      static_cast<int32_t>(entry.offset),
                                      static_cast<int32_t>(entry.packedSize),
                                      static_cast<int32_t>(entry.unpackedSize)));
    // 132 bytes before anything is loaded.
    EXPECT_EQ(member->size(), 132);
    Value text;
    member->getProp(text, sym("text"));
    EXPECT_EQ(text.as<String>()->length(), 0);
    Value image;
    member->getProp(image, sym("image"));
    EXPECT_EQ(member->width, 2);
    const Value pixels = intImageOf(image);
    ASSERT_EQ(pixels.ilk(), sym("intImage"));
    const IntImage* coloured = pixels.as<IntImage>();
    EXPECT_EQ(coloured->bitsPerPixel, 32);
    EXPECT_EQ(getRawPixel(coloured, 0, 0), 0xFF112233u);
    // Alpha is 255 minus the coverage index, so index 0 gives 0xFF and index 200 gives 255 - 200 =
    // 55 = 0x37.
    EXPECT_EQ(getRawPixel(coloured, 1, 0), 0x37112233u);  // alpha 255 - 200
    // After the image request, the size is a one-bit mask of 8*2/8 = 2 bytes plus 1296. The colour
    // layer adds (2 + 291) * 4 more.
    EXPECT_EQ(member->size(), 8 * 2 / 8 + 1296);
    ASSERT_NE(member->colorLayer(), nullptr);
    EXPECT_EQ(member->size(), 2 + 1296 + (2 + 291) * 4);

    // A text's pictures go with every unload, modified or not.
    member->modified = true;
    member->unload(false);
    EXPECT_FALSE(member->loaded);
    EXPECT_EQ(member->textImage, nullptr);
    EXPECT_EQ(member->colorLayerImage, nullptr);
}

TEST_F(TextMemberTest, APictureOfThirtyTwoBitsIsDrawnThroughItsAlpha) {
    // Opaque blue, clear, half-covered blue: a text rendered with its alpha.
    const auto entry = addBmp(bmpLayout(3, 1, 32), {0xFF0000FFu, 0x000000FFu, 0x800000FFu});
    installMedia();
    // The stage is cleared to green, so any pixel left showing the stage would fail the white
    // check below.
    clearStage(0x00FF00);
    auto* member = add(new TextMember(1, 1, 50, 50, 0x000000, 0xFFFFFF, String("label"), String(),
                                      static_cast<int32_t>(entry.offset),
                                      static_cast<int32_t>(entry.packedSize),
                                      static_cast<int32_t>(entry.unpackedSize)));
    ASSERT_TRUE(member->load());
    ASSERT_EQ(member->textImage->bitsPerPixel, 32);
    EXPECT_EQ(member->textImage->useAlpha, 1);
    Value image;
    member->getProp(image, sym("image"));
    const Value copy = intImageOf(image);
    ASSERT_EQ(copy.ilk(), sym("intImage"));
    EXPECT_EQ(copy.as<IntImage>()->useAlpha, 1);

    // Drawn plain, the box is filled with the background and the picture
    // laid over it through its alpha.
    auto* sprite = spriteOf<TextSprite>(member, 2, 10, 10);
    sprite->draw(*movie->stage());
    // In 565, the opaque pixel is pure blue and the clear one shows the white background, not the
    // green stage. The half-covered one mixes white and blue: red near 15 of 31, green near 31 of
    // 63, and blue full at 0x1F.
    EXPECT_EQ(stagePixel(10, 10), pixel565(0x0000FF));
    EXPECT_EQ(stagePixel(11, 10), pixel565(0xFFFFFF));
    const uint32_t half = stagePixel(12, 10);
    EXPECT_NEAR(static_cast<int>(half >> 11), 15, 1);
    EXPECT_NEAR(static_cast<int>((half >> 5) & 0x3F), 31, 1);
    EXPECT_EQ(half & 0x1F, 0x1Fu);
}

}  // namespace
