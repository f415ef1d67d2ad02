/*
 * These tests check how bitmap, text and field sprites take their rects from their members, draw
 * onto the stage through their inks, and decide hits. Each test first writes media through the
 * fixture (addBmp, addText), then calls installMedia, then builds members that point at those
 * entries and places a sprite in a channel with spriteOf. It then checks the sprite's rect, stage
 * pixels compared in 565 form, or containsPoint. The two helpers cover the bitmap cases:
 * addFramedSquare makes the pixels, and bitmap wraps BitmapMember construction around the
 * resulting entry.
 */
#include <gtest/gtest.h>

#include "engine/BitmapMember.h"
#include "engine/FieldMember.h"
#include "engine/SpriteKinds.h"
#include "engine/TextMember.h"
#include "host/HostSystem.h"
#include "imaging/IntImage.h"
#include "platform/DebuggerOutput.h"
#include "tests/engine/MediaMemberFixture.h"
#include "values/String.h"

namespace {

constexpr int32_t kRed = 0xFF0000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kGreen = 0x00FF00;

class SpriteKindsTest : public MediaMemberTest {
  protected:
    BitmapMember* bitmap(int32_t number, const MediaWriter::Entry& entry, int32_t regX,
                         int32_t regY) {
        // The entry's offset, packed size and unpacked size are narrowed to int32_t for the
        // constructor; regX and regY set where the member's pixels sit relative to the sprite's
        // loc.
        return add(new BitmapMember(number, 1, 0, 0, 24, regX, regY, false, 1, 0, false, String(),
                                    String(), static_cast<int32_t>(entry.offset),
                                    static_cast<int32_t>(entry.packedSize),
                                    static_cast<int32_t>(entry.unpackedSize), 0, 0, false));
    }
    // A red square on white: a white border of `border` pixels around it.
    MediaWriter::Entry addFramedSquare(int32_t width, int32_t height, int32_t border) {
        // Rows are laid out top to bottom. With width 6, height 6 and border 2, only columns and
        // rows 2 and 3 are red.
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const bool inside =
                    x >= border && x < width - border && y >= border && y < height - border;
                pixels.push_back(inside ? kRed : kWhite);
            }
        return addBmp(bmpLayout(width, height, 24), pixels);
    }
};

TEST_F(SpriteKindsTest, ABitmapSpritesRectComesFromItsRegistrationPointAndStretch) {
    // Registration (50, 25) at loc (120, 160) puts the left edge at 120 - 50 = 70 and the top at
    // 160 - 25 = 135.
    const auto entry = addFramedSquare(100, 50, 0);
    installMedia();
    auto* sprite = spriteOf<BitmapSprite>(bitmap(1, entry, 50, 25), 2, 120, 160);
    EXPECT_EQ(sprite->rect, Rect(70, 135, 170, 185));
    // Stretching to 200 by 100 doubles the registration offset too: 120 - 100 = 20 and 160 - 50 =
    // 110.
    sprite->stretch = 1;
    sprite->width = 200;
    sprite->height = 100;
    sprite->computeBounds();
    EXPECT_EQ(sprite->rect, Rect(20, 110, 220, 210));
    // With stretch off, the width and height set above are ignored and the 100 by 50 member turns
    // about its loc. The result is a 50 by 100 box still centred on (120, 160).
    sprite->stretch = 0;
    sprite->rotation = 90.0f;
    sprite->computeBounds();
    EXPECT_TRUE(sprite->useQuad);
    EXPECT_EQ(sprite->rect, Rect(95, 110, 145, 210));
    sprite->rotation = 0.0f;
    sprite->computeBounds();
    EXPECT_FALSE(sprite->useQuad);
}

TEST_F(SpriteKindsTest, ABitmapSpriteDrawsThroughItsInk) {
    const auto entry = addFramedSquare(6, 6, 2);
    installMedia();
    clearStage(kGreen);
    // With registration (0, 0) the member's top-left pixel lands at the loc, so stage (12, 12) is
    // member pixel (2, 2), inside the red square.
    auto* copy = spriteOf<BitmapSprite>(bitmap(1, entry, 0, 0), 2, 10, 10);
    copy->draw(*movie->stage());
    EXPECT_EQ(stagePixel(10, 10), pixel565(kWhite));
    EXPECT_EQ(stagePixel(12, 12), pixel565(kRed));
    // The matte ink leaves the white border out; the mask ink without a
    // bitmap after the member draws as a plain copy.
    auto* matte = spriteOf<BitmapSprite>(bitmap(10, entry, 0, 0), 3, 30, 10);
    matte->ink = 8;
    matte->draw(*movie->stage());
    EXPECT_EQ(stagePixel(30, 10), pixel565(kGreen));
    EXPECT_EQ(stagePixel(32, 12), pixel565(kRed));
    auto* mask = spriteOf<BitmapSprite>(bitmap(12, entry, 0, 0), 4, 50, 10);
    mask->ink = 9;
    mask->draw(*movie->stage());
    EXPECT_EQ(stagePixel(50, 10), pixel565(kWhite));
    EXPECT_EQ(stagePixel(52, 12), pixel565(kRed));
}

// The sprite covers (10, 10) to (20, 20). Under ink 8 only the red member pixels 3 to 6 hit.
TEST_F(SpriteKindsTest, TheMatteInkHitsOnlyThePicture) {
    const auto entry = addFramedSquare(10, 10, 3);
    installMedia();
    auto* sprite = spriteOf<BitmapSprite>(bitmap(1, entry, 0, 0), 2, 10, 10);
    EXPECT_TRUE(sprite->containsPoint(10, 10));  // ink 0: the whole rect
    sprite->ink = 8;
    EXPECT_FALSE(sprite->containsPoint(10, 10));
    EXPECT_TRUE(sprite->containsPoint(15, 15));
    EXPECT_TRUE(sprite->containsPoint(20, 20));  // the edge maps just outside the matte
    // Turned 180 degrees about the loc, the rect becomes (0, 0, 10, 10). Stage (1, 1) maps to
    // member (9, 9), which is white, and (5, 5) maps to member (5, 5), which is red.
    sprite->rotation = 180.0f;
    sprite->computeBounds();
    EXPECT_FALSE(sprite->containsPoint(1, 1));
    EXPECT_TRUE(sprite->containsPoint(5, 5));
    sprite->rotation = 0.0f;
    sprite->computeBounds();
    sprite->rect = Rect(10, 10, 10, 20);  // no width: no division, no hit
    EXPECT_FALSE(sprite->containsPoint(10, 15));
}

TEST_F(SpriteKindsTest, AnUnturnedMatteScalesTheRectToThePictureInWholeNumbers) {
    // A 108-pixel row, picture from column 63 on, shrunk to 12 pixels: the
    // seventh pixel is 108 * 7 / 12 = 63 exactly, where a float mapping
    // through the quad lands on 62.
    std::vector<uint32_t> pixels;
    for (int32_t x = 0; x < 108; ++x)
        pixels.push_back(x >= 63 ? kRed : kWhite);
    const auto entry = addBmp(bmpLayout(108, 1, 24), pixels);
    installMedia();
    auto* sprite = spriteOf<BitmapSprite>(bitmap(1, entry, 0, 0), 2, 10, 10);
    sprite->ink = 8;
    sprite->stretch = 1;
    sprite->width = 12;
    sprite->height = 1;
    sprite->computeBounds();
    ASSERT_EQ(sprite->rect, Rect(10, 10, 22, 11));
    // Stage column 16 is sprite column 6, and 6 * 108 / 12 = 54, which is white. Column 17 gives
    // 63, the first red pixel.
    EXPECT_FALSE(sprite->containsPoint(16, 10));
    EXPECT_TRUE(sprite->containsPoint(17, 10));
}

TEST_F(SpriteKindsTest, ATextSpriteFillsItsBackgroundOnlyForThePlainCopy) {
    const auto entry = addBmp(bmpLayout(4, 4, 8, greyRamp()), std::vector<uint32_t>(16, 255));
    installMedia();
    clearStage(kGreen);
    auto* member = add(new TextMember(
        1, 1, 0, 0, 0x000000, kWhite, String(), String(), static_cast<int32_t>(entry.offset),
        static_cast<int32_t>(entry.packedSize), static_cast<int32_t>(entry.unpackedSize)));
    // The rect is the member's 4 by 4 bitmap placed with its top-left at the loc.
    auto* copy = spriteOf<TextSprite>(member, 2, 10, 10);
    EXPECT_EQ(copy->rect, Rect(10, 10, 14, 14));
    copy->draw(*movie->stage());
    EXPECT_EQ(stagePixel(11, 11), pixel565(kWhite));
    auto* transparent = spriteOf<TextSprite>(member, 3, 20, 10);
    // Under ink 36 the member's white background is not filled, so the green stage shows through.
    transparent->ink = 36;
    transparent->draw(*movie->stage());
    EXPECT_EQ(stagePixel(21, 11), pixel565(kGreen));

    // A blended text sprite takes the sprite's ink and colours.
    const auto solid = addBmp(bmpLayout(4, 4, 8, greyRamp()), std::vector<uint32_t>(16, 0));
    // Media is installed again after the second addBmp, before the dark member is made from the
    // new entry.
    installMedia();
    auto* dark = add(new TextMember(
        2, 1, 0, 0, kRed, kWhite, String(), String(), static_cast<int32_t>(solid.offset),
        static_cast<int32_t>(solid.packedSize), static_cast<int32_t>(solid.unpackedSize)));
    auto* plain = spriteOf<TextSprite>(dark, 4, 30, 10);
    plain->draw(*movie->stage());
    EXPECT_EQ(stagePixel(31, 11), pixel565(kRed));
    // Half blended: the member's colour through the coverage, half over the stage.
    auto* blended = spriteOf<TextSprite>(dark, 5, 40, 10);
    blended->blendLevel = 128;
    blended->draw(*movie->stage());
    // Red at half level over green: the 5-bit red field lands near 16 of 31, the 6-bit green field
    // near 32 of 63, and blue stays 0.
    const uint32_t mixed = stagePixel(41, 11);
    EXPECT_NEAR(static_cast<int>(mixed >> 11), 16, 1);
    EXPECT_NEAR(static_cast<int>((mixed >> 5) & 0x3F), 32, 1);
    EXPECT_EQ(mixed & 0x1F, 0u);
}

TEST_F(SpriteKindsTest, ATextSpriteWithoutItsMemberSaysSo) {
    installMedia();
    movie->addScoreSpan(102, 1, 3, 2, nullptr, 0);
    TextSprite sprite(movie, movie->score.back());
    sprite.memberNum = 40;
    // No member 40 exists, so the rect refreshed here is empty.
    sprite.refreshMember(true);
    EXPECT_EQ(sprite.rect, Rect());
    platform::DebugOutputCapture capture;
    // The host is a local, so hostSystem is cleared right after drawing and is not left pointing
    // at it once the test ends.
    HostSystem host(nullptr, nullptr);
    hostSystem = &host;
    sprite.draw(*movie->stage());
    hostSystem = nullptr;
    EXPECT_NE(capture.text().find("Text sprite missing member"), std::string::npos);
}

TEST_F(SpriteKindsTest, AFieldSpriteIsNeverTurned) {
    const auto entry = addText("field");
    installMedia();
    auto* member = add(new FieldMember(
        1, 1, 60, 20, 0, kWhite, 12, 0, 0, 1, String("Tahoma"), 9, String("plain"), String(),
        static_cast<int32_t>(entry.offset), static_cast<int32_t>(entry.packedSize),
        static_cast<int32_t>(entry.unpackedSize)));
    auto* sprite = spriteOf<FieldSprite>(member, 2, 30, 40);
    // The 60 by 20 field keeps its unturned rect at the loc, (30, 40) to (90, 60), even with
    // rotation 45.
    sprite->rotation = 45.0f;
    sprite->computeBounds();
    EXPECT_EQ(sprite->rect, Rect(30, 40, 90, 60));
    EXPECT_FALSE(sprite->useQuad);
}

}  // namespace
