#include <gtest/gtest.h>

#include "engine/Movie.h"
#include "scripts/MovieGlobals.h"
#include "tests/scripts/ScriptTestMovie.h"
#include "values/List.h"

namespace {

constexpr int32_t kMouseUp = 64;
constexpr int32_t kMouseDown = 32;

}  // namespace

class ScreensTest : public QuizScoreTest {
  protected:
    void start() { sounds.clear(); }

    void tap(int32_t channel) {
        sounds.clear();
        ASSERT_TRUE(sendToSprite(channel, kMouseUp)) << channel;
    }
};

TEST_F(ScreensTest, TheLoadingBarGrowsWithTheClockAndLetsGoAt180) {
    ASSERT_EQ(movie->currentFrame, 1);
    for (const auto& [ticks, width] :
         std::initializer_list<std::pair<int32_t, int32_t>>{{40, 20}, {101, 50}, {178, 89}}) {
        frameAtTimer(ticks);
        EXPECT_EQ(movie->currentFrame, 1) << ticks;
        EXPECT_EQ(spriteIntProp(7, sym("width")), width) << ticks;
    }
    frameAtTimer(180);
    EXPECT_EQ(movie->currentFrame, 2);
}

TEST_F(ScreensTest, TheTitleBlinksItsPromptAndATapMovesOn) {
    start();
    goTo(3);
    EXPECT_EQ(sounds, (SoundLog{{1, "no_sound"}, {1, "title_loop"}}));
    EXPECT_EQ(movie->timer(), 0);
    advanceTicks(5);
    nextFrame();
    EXPECT_EQ(movie->currentFrame, 3);
    EXPECT_EQ(spriteIntProp(4, sym("blend")), 0);
    advanceTicks(10);
    nextFrame();
    EXPECT_EQ(spriteIntProp(4, sym("blend")), 100);
    // A tap no sprite takes reaches the frame script.
    tap(0);
    EXPECT_EQ(sounds, (SoundLog{{3, "buttom_sound"}}));
    EXPECT_EQ(movie->currentFrame, 4);
}

TEST_F(ScreensTest, EachHeldScreenStartsItsMusicWhileSoundIsOn) {
    start();
    const std::pair<int32_t, const char*> music[] = {
        {15, "title_loop"}, {20, "intro_loop"}, {35, "show_score"},  {40, "title_loop"},
        {45, "show_score"}, {58, "intro_loop"}, {208, "intro_loop"}, {408, "intro_loop"}};
    for (const auto& [frame, name] : music) {
        goTo(2);
        sounds.clear();
        goTo(frame);
        EXPECT_EQ(sounds, (SoundLog{{1, "no_sound"}, {1, name}})) << frame;
        nextFrame();
        EXPECT_EQ(movie->currentFrame, frame);
    }
    movieGlobals.soundOn = Value::fromInteger(0);
    for (const auto& [frame, name] : music) {
        goTo(2);
        sounds.clear();
        goTo(frame);
        EXPECT_EQ(sounds, (SoundLog{{1, "no_sound"}})) << frame;
    }
}

TEST_F(ScreensTest, TheSoundSwitchStopsTheMusicAndShowsItsState) {
    start();
    goTo(15);
    tap(29);
    EXPECT_EQ(movieGlobals.soundOn->toInteger(), 0);
    EXPECT_EQ(spriteMemberName(29), "sound-off");
    EXPECT_EQ(sounds, (SoundLog{{1, "no_sound"}}));
    // The switch shows off on every screen where its sprite begins.
    goTo(2);
    goTo(3);
    EXPECT_EQ(spriteMemberName(29), "sound-off");
    // On again: only the click; the music waits for the next screen.
    goTo(15);
    tap(29);
    EXPECT_EQ(spriteMemberName(29), "sound-on");
    EXPECT_EQ(sounds, (SoundLog{{3, "buttom_sound"}}));
    goTo(40);
    EXPECT_EQ(sounds.back(), (std::pair<int32_t, std::string>{1, "title_loop"}));
}

TEST_F(ScreensTest, TheMenuButtons) {
    start();
    goTo(15);
    tap(5);
    EXPECT_EQ(movieGlobals.gameMode, 2);
    EXPECT_EQ(movie->currentFrame, 16);
    EXPECT_EQ(sounds.front(), (std::pair<int32_t, std::string>{3, "buttom_sound"}));
    goTo(15);
    tap(6);
    EXPECT_EQ(movieGlobals.gameMode, 1);
    EXPECT_EQ(movie->currentFrame, 40);
    goTo(15);
    tap(7);
    EXPECT_EQ(movie->currentFrame, 30);
    goTo(15);
    movie->setField("FREE", "");
    tap(8);
    EXPECT_TRUE(movie->closeRequested());
    EXPECT_NE(movie->fieldText("FREE"), "");
}

TEST_F(ScreensTest, TheTestIntroAndTheIntroBackButtons) {
    start();
    goTo(20);
    tap(5);
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 1);
    EXPECT_EQ(movie->currentFrame, 50);
    goTo(20);
    tap(7);
    EXPECT_EQ(sounds.front(), (std::pair<int32_t, std::string>{3, "buttom_back"}));
    EXPECT_EQ(movie->currentFrame, 2);
    // From a game's intro, back leads to the select screen in single games and
    // to the title in the test.
    for (const auto& [mode, frame] :
         std::initializer_list<std::pair<int32_t, int32_t>>{{1, 40}, {2, 2}}) {
        movieGlobals.gameMode = mode;
        goTo(108);
        tap(6);
        EXPECT_EQ(movie->currentFrame, frame) << mode;
    }
}

TEST_F(ScreensTest, TheSelectButtonsFadeInOneAfterAnother) {
    start();
    goTo(40);
    for (int32_t channel = 6; channel <= 13; ++channel)
        sprite(channel)->setIntProp(sym("blend"), 0);
    std::vector<std::vector<int32_t>> seen(14, std::vector<int32_t>{0});
    for (int32_t frame = 0; frame < 45; ++frame) {
        std::vector<int32_t> before(14);
        for (int32_t channel = 5; channel <= 13; ++channel)
            before[static_cast<std::size_t>(channel)] = spriteIntProp(channel, sym("blend"));
        nextFrame();
        for (int32_t channel = 6; channel <= 13; ++channel) {
            const int32_t blend = spriteIntProp(channel, sym("blend"));
            auto& history = seen[static_cast<std::size_t>(channel)];
            if (history.empty() || history.back() != blend) history.push_back(blend);
            // A button moves only once the one before it stands at 100.
            if (blend != before[static_cast<std::size_t>(channel)]) {
                EXPECT_EQ(spriteIntProp(channel - 1, sym("blend")), 100) << channel;
            }
        }
    }
    for (int32_t channel = 6; channel <= 13; ++channel)
        EXPECT_EQ(seen[static_cast<std::size_t>(channel)],
                  (std::vector<int32_t>{0, 20, 40, 60, 80, 100}))
            << channel;
    tap(9);
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 4);
    EXPECT_EQ(movie->currentFrame, 200);
    goTo(40);
    tap(14);
    EXPECT_EQ(movie->currentFrame, 2);
}

TEST_F(ScreensTest, TheStepOverScreenContinuesByMode) {
    start();
    // The test after game 8: the result.
    movieGlobals.gameMode = 2;
    movieGlobals.currentGame = Value::fromInteger(8);
    goTo(44);
    EXPECT_EQ(spriteMemberName(5), "game8_n");
    goTo(45);
    EXPECT_EQ(spriteMemberName(8), "con3");
    EXPECT_EQ(spriteIntProp(9, sym("blend")), 100);
    EXPECT_EQ(spriteIntProp(10, sym("blend")), 100);
    tap(7);
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 9);
    EXPECT_EQ(movie->currentFrame, 25);
    // The test after game 3: game 4.
    movieGlobals.currentGame = Value::fromInteger(3);
    goTo(44);
    EXPECT_EQ(spriteMemberName(5), "game3_n");
    goTo(45);
    EXPECT_EQ(spriteMemberName(8), "con2");
    tap(7);
    EXPECT_EQ(movie->currentFrame, 200);
    // A single game: back to the select screen, the game kept.
    movieGlobals.gameMode = 1;
    movieGlobals.currentGame = Value::fromInteger(5);
    goTo(45);
    EXPECT_EQ(spriteMemberName(8), "con1");
    tap(7);
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 5);
    EXPECT_EQ(movie->currentFrame, 40);
    goTo(45);
    tap(9);
    EXPECT_EQ(movie->currentFrame, 2);
}

TEST_F(ScreensTest, TheQuitButtonSavesAndCloses) {
    start();
    goTo(15);
    tap(30);
    EXPECT_EQ(sounds.front(), (std::pair<int32_t, std::string>{3, "buttom_sound"}));
    EXPECT_TRUE(movie->closeRequested());
    // The board went to the test's own folder.
    EXPECT_EQ(files.read("velmar1.txt").rfind("[1, [[#score: ", 0), 0u)
        << files.read("velmar1.txt");
}

TEST_F(ScreensTest, AFakeButtonTakesTapsAndDoesNothing) {
    start();
    goTo(44);
    const int32_t frame = movie->currentFrame;
    sounds.clear();
    EXPECT_TRUE(sendToSprite(7, kMouseDown));
    EXPECT_TRUE(sendToSprite(7, kMouseUp));
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(movie->currentFrame, frame);
}
