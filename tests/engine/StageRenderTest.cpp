#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "imaging/IntImage.h"
#include "tests/engine/TestMovie.h"
#include "values/SymbolTable.h"

namespace {

constexpr int32_t kBackground = 0x000000;
constexpr int32_t kRed = 0xFF0000;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kBlue = 0x0000FF;

uint32_t pixel565(int32_t rgb) {
    const auto c = static_cast<uint32_t>(rgb);
    return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x1F);
}

// The stage, its sprites and what reaches the screen: the movie of these
// tests has boxes in channels 2 to 4 over spans of all three frames. The
// spans name no member, so no frame change starts sprites of its own there.
class StageRenderTest : public MovieTest {
  protected:
    void SetUp() override {
        MovieTest::SetUp();
        movie->bgColor = kBackground;
    }

    BoxSprite* addBox(int32_t channel, int32_t left, int32_t top, int32_t width, int32_t height,
                      int32_t color) {
        movie->addScoreSpan(100 + channel, 1, 3, channel, nullptr, 0);
        auto* box = new BoxSprite(movie, movie->score.back(), width, height);
        box->locH = left;
        box->locV = top;
        box->color = color;
        box->onDraw = [this](int32_t channel) { drawn.push_back(channel); };
        movie->place(Value::adoptObject(box));
        return box;
    }

    // Moves a box the way a script's sprite property does: the change is
    // recorded on the sprite and reported to the movie, which applies it at
    // once only inside a frame update.
    void moveBox(BoxSprite* box, int32_t dx) {
        box->locH += dx;
        box->changeFlags |= sprite_change::kRedraw;
        movie->applySpriteChange(box, box->changeFlags, false);
    }

    uint32_t stagePixel(int32_t x, int32_t y) const { return getRawPixel(movie->stage(), x, y); }

    const std::vector<Rect>& presented() const { return movie->recorder.presented; }

    std::vector<int32_t> drawn;
};

TEST_F(StageRenderTest, LoadMakesAStageTheDisplaysSize) {
    ASSERT_NE(movie->stage(), nullptr);
    EXPECT_EQ(movie->stage()->depthCode, -16);  // the display is 5-6-5
    EXPECT_EQ(movie->stageRect, Rect(0, 0, 240, 320));
    EXPECT_TRUE(movie->stage()->owner.sameObject(Value::retainObject(movie)));
}

TEST_F(StageRenderTest, TheFirstFramePresentsTheWholeStageAndAnUnchangedFrameNothing) {
    addBox(2, 10, 10, 20, 20, kRed);
    nextFrame();
    ASSERT_EQ(presented().size(), 1u);
    EXPECT_EQ(presented()[0], Rect(0, 0, 240, 320));
    EXPECT_EQ(stagePixel(15, 15), pixel565(kRed));
    EXPECT_EQ(stagePixel(100, 100), pixel565(kBackground));
    nextFrame();
    EXPECT_EQ(presented().size(), 1u);
    EXPECT_TRUE(movie->dirtyRect.isEmpty());
}

TEST_F(StageRenderTest, ChangesOutsideAFrameUpdateWaitForTheNextFrame) {
    BoxSprite* box = addBox(2, 10, 10, 20, 20, kRed);
    nextFrame();
    // As a mouseUp handler would, between frames.
    moveBox(box, 50);
    EXPECT_TRUE(movie->dirtyRect.isEmpty());
    EXPECT_EQ(box->rect, Rect(10, 10, 30, 30));  // not yet
    EXPECT_EQ(stagePixel(15, 15), pixel565(kRed));
    nextFrame();
    // The old and the new area, rendered and presented with that frame.
    ASSERT_EQ(presented().size(), 2u);
    EXPECT_EQ(presented()[1], Rect(10, 10, 80, 30));
    EXPECT_EQ(box->rect, Rect(60, 10, 80, 30));
    EXPECT_EQ(stagePixel(15, 15), pixel565(kBackground));
    EXPECT_EQ(stagePixel(65, 15), pixel565(kRed));
}

TEST_F(StageRenderTest, ChangesInsideAFrameUpdateApplyAtOnce) {
    BoxSprite* box = addBox(2, 10, 10, 20, 20, kRed);
    nextFrame();
    movie->onMovieHandler(sym("prepareFrame"), [&](Args) {
        moveBox(box, 50);
        EXPECT_EQ(box->rect, Rect(60, 10, 80, 30));
        return true;
    });
    nextFrame();
    ASSERT_EQ(presented().size(), 2u);
    EXPECT_EQ(presented()[1], Rect(10, 10, 80, 30));
    EXPECT_EQ(stagePixel(65, 15), pixel565(kRed));
    // The same change in enterFrame, after the render, waits.
    movie->onMovieHandler(sym("prepareFrame"), [](Args) { return true; });
    movie->onMovieHandler(sym("enterFrame"), [&](Args) {
        if (movie->currentFrame == 3) moveBox(box, 50);
        return true;
    });
    nextFrame();
    EXPECT_EQ(presented().size(), 2u);
    nextFrame();
    ASSERT_EQ(presented().size(), 3u);
    EXPECT_EQ(presented()[2], Rect(60, 10, 130, 30));
}

TEST_F(StageRenderTest, DrawnAreasArePresentedWithoutRenderingAgain) {
    nextFrame();
    // A script drew into the stage image: the pixels are there already.
    setRawPixel(movie->stage(), 5, 5, pixel565(kGreen));
    movie->invalidateStageRect(Rect(0, 0, 10, 10));
    movie->invalidateStageRect(Rect(20, 20, 30, 30));
    movie->invalidateStageRect(Rect(50, 50, 50, 60));  // empty: ignored
    nextFrame();
    ASSERT_EQ(presented().size(), 2u);
    EXPECT_EQ(presented()[1], Rect(0, 0, 30, 30));
    EXPECT_EQ(stagePixel(5, 5), pixel565(kGreen));
    // With a dirty rect as well, the union of both is presented.
    BoxSprite* box = addBox(3, 100, 100, 10, 10, kRed);
    movie->invalidateStageRect(Rect(0, 0, 10, 10));
    nextFrame();
    ASSERT_EQ(presented().size(), 3u);
    EXPECT_EQ(presented()[2], Rect(0, 0, 110, 110));
    EXPECT_EQ(movie->stage()->clipRect, Rect(100, 100, 110, 110));  // what was rendered
    EXPECT_EQ(box->rect, Rect(100, 100, 110, 110));
}

TEST_F(StageRenderTest, HidingAChannelClearsTheAreaItsSpriteCovered) {
    BoxSprite* box = addBox(2, 10, 10, 20, 20, kRed);
    nextFrame();
    movie->setChannelVisible(2, false);
    box->changeFlags |= sprite_change::kRedraw | sprite_change::kVisibility;
    drawn.clear();
    nextFrame();
    ASSERT_EQ(presented().size(), 2u);
    EXPECT_EQ(presented()[1], Rect(10, 10, 30, 30));
    EXPECT_EQ(stagePixel(15, 15), pixel565(kBackground));
    EXPECT_TRUE(drawn.empty());
    EXPECT_FALSE(box->getVisible());
}

TEST_F(StageRenderTest, SpritesAreDrawnByLocZThenChannelAndOnlyWhereDirty) {
    BoxSprite* low = addBox(2, 0, 0, 50, 50, kRed);
    addBox(3, 10, 10, 50, 50, kGreen);
    addBox(4, 200, 300, 10, 10, kBlue);
    nextFrame();
    EXPECT_EQ(drawn, (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(stagePixel(20, 20), pixel565(kGreen));  // the higher channel on top
    // Channel 2 moves above the others; the order changes with the next frame.
    low->locZ = 10;
    low->changeFlags |= sprite_change::kLocZ | sprite_change::kRedraw;
    drawn.clear();
    nextFrame();
    // Only the boxes that meet the dirty area are drawn.
    EXPECT_EQ(drawn, (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(stagePixel(20, 20), pixel565(kRed));
    EXPECT_EQ(movie->drawOrder.spriteAt(2), low);
}

TEST_F(StageRenderTest, DirtyAreasAreKeptToTheStage) {
    addBox(2, 230, 310, 40, 40, kRed);    // partly off the stage
    addBox(3, 1000, 1000, 10, 10, kRed);  // wholly off it
    nextFrame();
    BoxSprite* off = static_cast<BoxSprite*>(movie->channelSprite(3));
    moveBox(off, 10);
    nextFrame();
    EXPECT_EQ(presented().size(), 1u);  // nothing on the stage changed
    BoxSprite* edge = static_cast<BoxSprite*>(movie->channelSprite(2));
    moveBox(edge, 1);
    nextFrame();
    ASSERT_EQ(presented().size(), 2u);
    EXPECT_EQ(presented()[1], Rect(230, 310, 240, 320));
}

TEST_F(StageRenderTest, SettingTheBackgroundRendersTheWholeStageWhateverTheValue) {
    nextFrame();
    movie->setProp(sym("bgColor"), Value::fromCString("blue"));
    EXPECT_EQ(movie->bgColor, kBackground);
    nextFrame();
    ASSERT_EQ(presented().size(), 2u);
    EXPECT_EQ(presented()[1], Rect(0, 0, 240, 320));
    movie->setProp(sym("bgColor"), Value::fromInteger(kBlue));
    nextFrame();
    EXPECT_EQ(movie->bgColor, kBlue);
    EXPECT_EQ(stagePixel(120, 160), pixel565(kBlue));
}

TEST(StageRenderDepth, AThirtyTwoBitStageIsFilledWithOpaquePixels) {
    // The background is the same plain rect fill a script's image fill
    // makes: on a 32-bit image its pixels are opaque.
    platform::ManualClock clock(1000);
    platform::ScopedClock installed(clock);
    auto* movie = new TestMovie;
    movie->colorDepth = 32;
    movie->bgColor = 0x123456;
    movie->load();
    ASSERT_EQ(movie->stage()->depthCode, 32);
    clock.advance(1000);
    movie->tick();
    EXPECT_EQ(getRawPixel(movie->stage(), 0, 0), 0xFF123456u);
    EXPECT_EQ(getRawPixel(movie->stage(), 239, 319), 0xFF123456u);
    movie->destroy(kDestroyFree);
    symbolTable.registerBuiltins();
}

TEST_F(StageRenderTest, RotatingPresentsTheStageOnceAndOnlyForTheGivenAngles) {
    nextFrame();
    for (int32_t angle : {45, 0, 90})
        movie->setProp(sym("rotation"), Value::fromInteger(angle));
    EXPECT_EQ(movie->rotation, 90);
    nextFrame();
    ASSERT_EQ(presented().size(), 2u);
    EXPECT_EQ(presented()[1], Rect(0, 0, 240, 320));
    movie->setProp(sym("rotation"), Value::fromInteger(90));  // unchanged: nothing to present
    nextFrame();
    EXPECT_EQ(presented().size(), 2u);
}

TEST_F(StageRenderTest, RefreshingAMembersSpritesKeepsTheDrawOrderSorted) {
    BoxSprite* a = addBox(2, 0, 0, 10, 10, kRed);
    BoxSprite* b = addBox(3, 0, 0, 10, 10, kGreen);
    nextFrame();
    // A locZ change still waiting for the next frame, then a forced refresh
    // of every sprite showing the (absent) member.
    a->locZ = 10;
    movie->refreshSpritesOfMember(nullptr);
    EXPECT_EQ(movie->drawOrder.spriteAt(0), b);
    EXPECT_EQ(movie->drawOrder.spriteAt(1), a);
    EXPECT_EQ(movie->drawOrder.size(), 2);
}

// ---- Members and sprite kinds ---------------------------------------------------------------

class SpriteKindTest : public StageRenderTest {
  protected:
    void SetUp() override {
        StageRenderTest::SetUp();
        ASSERT_TRUE(movie->addMember(new BoxMember(1, sym("bitmap"), 10, 10)));
        ASSERT_TRUE(movie->addMember(new BoxMember(2, sym("bitmap"), 20, 20)));
        ASSERT_TRUE(movie->addMember(new BoxMember(5, sym("text"), 30, 30)));
        movie->behaviors[1] = [this](int32_t) {
            behaviour = newTestInstance();
            return std::vector<Value>{behaviour};
        };
        movie->addSpan(1, 1, 3, 2, 1);
        nextFrame();
    }

    BoxSprite* sprite() const { return static_cast<BoxSprite*>(movie->channelSprite(2)); }

    // Shows another member the way a script's memberNum does.
    void showMember(int32_t memberNum) {
        sprite()->memberNum = memberNum;
        sprite()->changeFlags |= sprite_change::kMember;
    }

    Value behaviour;
};

TEST_F(SpriteKindTest, ASpanStartsTheSpriteKindOfItsMember) {
    ASSERT_NE(sprite(), nullptr);
    EXPECT_EQ(sprite()->boxWidth, 10);
    EXPECT_EQ(sprite()->member, movie->memberByNumber(1, 1));
    EXPECT_EQ(sprite()->rect, Rect(0, 0, 10, 10));
    EXPECT_TRUE(movie->drawOrder.contains(sprite()));
}

TEST_F(SpriteKindTest, AMemberOfTheSameKindKeepsTheSprite) {
    IntSprite* before = sprite();
    showMember(2);
    nextFrame();
    EXPECT_EQ(sprite(), before);
    EXPECT_EQ(sprite()->member, movie->memberByNumber(2, 1));
}

TEST_F(SpriteKindTest, AMemberOfAnotherKindReplacesTheSpriteInPlace) {
    sprite()->locH = 40;
    sprite()->locZ = 2;
    sprite()->puppetFlags[0] = 1;
    const Value old = Value::retainObject(sprite());
    const Value behaviours = sprite()->scriptInstanceList;
    showMember(5);
    nextFrame();
    BoxSprite* fresh = sprite();
    ASSERT_NE(fresh, old.as<IntSprite>());
    EXPECT_EQ(fresh->boxWidth, 30);  // the text member's kind
    EXPECT_EQ(fresh->locH, 40);
    EXPECT_EQ(fresh->puppetFlags[0], 1);
    EXPECT_EQ(fresh->scoreSpan.get(), movie->score[0].get());
    EXPECT_EQ(fresh->member, movie->memberByNumber(5, 1));
    // The behaviours belong to the new sprite only.
    EXPECT_TRUE(fresh->scriptInstanceList.sameObject(behaviours));
    EXPECT_EQ(old.as<IntSprite>()->scriptInstanceList.ilk(), sym("integer"));
    // The same draw position; the old and new areas were redrawn.
    EXPECT_EQ(movie->drawOrder.size(), 1);
    EXPECT_EQ(movie->drawOrder.spriteAt(0), fresh);
    EXPECT_EQ(presented().back(), Rect(0, 0, 70, 30));
    EXPECT_EQ(fresh->rect, Rect(40, 0, 70, 30));
}

TEST_F(SpriteKindTest, AMissingMemberGivesAPlainSprite) {
    showMember(9);
    nextFrame();
    ASSERT_NE(movie->channelSprite(2), nullptr);
    EXPECT_EQ(movie->channelSprite(2)->member, nullptr);
    EXPECT_EQ(dynamic_cast<BoxSprite*>(movie->channelSprite(2)), nullptr);
    EXPECT_EQ(movie->channelSprite(2)->rect, Rect(0, 0, 10, 10));  // it keeps the state it took
    EXPECT_EQ(movie->drawOrder.size(), 1);
}

}  // namespace
