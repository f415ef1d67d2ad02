#include <set>

#include <gtest/gtest.h>

#include "moviedata/MovieLayout.h"
#include "moviedata/MovieSymbolIds.h"
#include "tests/scripts/ScriptTestMovie.h"
#include "values/List.h"

class AnimationTest : public QuizScoreTest {
  protected:
    Value behaviour(int32_t channel) const {
        return sprite(channel)->scriptInstanceList.as<List>()->elementAt(1);
    }
    int32_t property(int32_t channel, int32_t id) const {
        Value result;
        return behaviour(channel)->getProp(result, id)->toInteger();
    }
};

TEST_F(AnimationTest, RotateTextTurnsAndStartsAgainOnlyAtAWholeCircle) {
    // beginSprite draws a direction of 1 or 2 and a step of 2 or 4.
    std::set<std::pair<int32_t, int32_t>> drawn;
    for (int32_t run = 0; run < 40; ++run) {
        goTo(layout::titleFrame);
        goTo(layout::introFrame(4));
        drawn.insert({property(9, movieSymbol::rotationdir), property(9, movieSymbol::ro)});
    }
    EXPECT_EQ(drawn, (std::set<std::pair<int32_t, int32_t>>{{1, 2}, {1, 4}, {2, 2}, {2, 4}}));

    struct Case {
        int32_t direction;
        float start;
        float after89;
        float after90;
    };
    const Case cases[] = {
        {1, 0.0f, 356.0f, 0.0f}, {2, 0.0f, -356.0f, 0.0f}, {1, 0.5f, 356.5f, 360.5f}};
    for (const Case& c : cases) {
        goTo(layout::titleFrame);
        goTo(layout::introFrame(4));
        behaviour(9)->setProp(movieSymbol::rotationdir, Value::fromInteger(c.direction));
        behaviour(9)->setProp(movieSymbol::ro, Value::fromInteger(4));
        sprite(9)->setProp(sym("rotation"), Value::fromFloat(c.start));
        for (int32_t frame = 1; frame <= 89; ++frame)
            nextFrame();
        EXPECT_FLOAT_EQ(sprite(9)->rotation, c.after89) << c.direction << " " << c.start;
        nextFrame();
        EXPECT_FLOAT_EQ(sprite(9)->rotation, c.after90) << c.direction << " " << c.start;
    }
}

TEST_F(AnimationTest, SlowFadeInAddsTenPercentAFrameUntilFull) {
    goTo(layout::titleFrame);
    std::vector<int32_t> blends{spriteIntProp(2, sym("blend"))};
    for (int32_t frame = 0; frame < 12; ++frame) {
        nextFrame();
        blends.push_back(spriteIntProp(2, sym("blend")));
    }
    // The score plays on from frame 2; the sprite lasts to frame 15. A blend
    // of n percent is stored as the level n x 255 / 100 and read back as
    // level x 100 / 255, both truncated, so 10 reads back as 9: each step
    // adds 10 to what reads back, and full comes on the eleventh frame.
    EXPECT_EQ(blends, (std::vector<int32_t>{0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 100, 100}));
}

TEST_F(AnimationTest, RoadWayAndFlashingClockFollowTheScriptClock) {
    struct Step {
        int32_t phase;  // of the script clock, within its cycle
        int32_t expected;
    };
    // The road sign: 3 pixels lower for the ticks 11 to 19 of every 20.
    goTo(layout::firstQuestionFrame(6));
    EXPECT_EQ(property(35, movieSymbol::orilocv), 0);
    int32_t base = (movie->timer() / 20 + 2) * 20;
    for (const Step& step :
         {Step{0, 0}, Step{10, 0}, Step{12, 3}, Step{19, 3}, Step{22, 0}, Step{31, 3}}) {
        frameAtTimer(base + step.phase);
        EXPECT_EQ(spriteIntProp(35, sym("locV")), step.expected) << step.phase;
    }
    // The clock: shown for the ticks 0 to 20 of every 40.
    goTo(layout::introFrame(7));
    EXPECT_EQ(spriteIntProp(18, sym("blend")), 0);
    base = (movie->timer() / 40 + 2) * 40;
    for (const Step& step :
         {Step{0, 100}, Step{20, 100}, Step{22, 0}, Step{39, 0}, Step{42, 100}}) {
        frameAtTimer(base + step.phase);
        EXPECT_EQ(spriteIntProp(18, sym("blend")), step.expected) << step.phase;
    }
}
