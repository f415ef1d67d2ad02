/*
 * Drives the quiz movie through its screens by frame jumps, clock ticks and sprite taps, then
 * checks the frame reached, sprite properties, globals and the sound log. Each test clears the log
 * with start before jumping with goTo, and tap clears it again, so each check sees only the sounds
 * of the last jump or tap. Each log entry pairs a sound channel with a name: in these tests the
 * music and the no_sound before it play on channel 1, and button clicks on channel 3. The quit
 * test reads the board through the same file store the movie writes to.
 */
#include <gtest/gtest.h>

#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "moviedata/MovieLayout.h"
#include "scripts/MovieGlobals.h"
#include "tests/scripts/ScriptTestMovie.h"
#include "values/List.h"

// Adds start and tap to the quiz fixture; neither resets frames or globals, so tests set gameMode,
// currentGame and soundOn themselves before each goTo that depends on them.
class ScreensTest : public QuizScoreTest {
  protected:
    // Only empties the sound log; the movie is already on the loading frame when a test begins, as
    // the first test checks.
    void start() { sounds.clear(); }

    // Clears the log first so the checks see only this tap's sounds; the assertion stops the test
    // if nothing on that channel, sprite or frame script, takes the mouseUp.
    void tap(int32_t channel) {
        sounds.clear();
        ASSERT_TRUE(sendToSprite(channel, event_bit::kMouseUp)) << channel;
    }
};

TEST_F(ScreensTest, TheLoadingBarGrowsWithTheClockAndLetsGoAt180) {
    ASSERT_EQ(movie->currentFrame, layout::loadingFrame);
    // In the expected widths the bar is half the tick count, rounded down: 40 ticks give 20, 101
    // give 50 and 178 give 89, while the frame stays put until 180.
    for (const auto& [ticks, width] :
         std::initializer_list<std::pair<int32_t, int32_t>>{{40, 20}, {101, 50}, {178, 89}}) {
        frameAtTimer(ticks);
        EXPECT_EQ(movie->currentFrame, layout::loadingFrame) << ticks;
        EXPECT_EQ(spriteIntProp(layout::loadingBar.channel, sym("width")), width) << ticks;
    }
    // At exactly 180 ticks the bar lets the movie go on to the title frame.
    frameAtTimer(180);
    EXPECT_EQ(movie->currentFrame, layout::titleFrame);
}

TEST_F(ScreensTest, TheTitleBlinksItsPromptAndATapMovesOn) {
    start();
    goTo(layout::titleScreenFrame);
    EXPECT_EQ(sounds, (SoundLog{{1, "no_sound"}, {1, "title_loop"}}));
    // Entering the title screen restarts the movie timer, so the blink phases below count from
    // zero.
    EXPECT_EQ(movie->timer(), 0);
    // Five ticks in, the prompt is hidden at blend 0; ten ticks later it shows at full blend 100.
    advanceTicks(5);
    nextFrame();
    EXPECT_EQ(movie->currentFrame, layout::titleScreenFrame);
    EXPECT_EQ(spriteIntProp(layout::titlePrompt.channel, sym("blend")), 0);
    advanceTicks(10);
    nextFrame();
    EXPECT_EQ(spriteIntProp(layout::titlePrompt.channel, sym("blend")), 100);
    // A tap no sprite takes reaches the frame script.
    tap(0);
    // The tap plays the click on channel 3 and steps one frame past the title screen.
    EXPECT_EQ(sounds, (SoundLog{{3, "buttom_sound"}}));
    EXPECT_EQ(movie->currentFrame, layout::titleScreenFrame + 1);
}

TEST_F(ScreensTest, EachHeldScreenStartsItsMusicWhileSoundIsOn) {
    start();
    using namespace layout;
    const std::pair<int32_t, const char*> music[] = {
        {menuFrame, "title_loop"},         {testIntroFrame, "intro_loop"},
        {signFrame, "show_score"},         {selectFrame, "title_loop"},
        {stepOverHeldFrame, "show_score"}, {introFrame(1), "intro_loop"},
        {introFrame(4), "intro_loop"},     {introFrame(8), "intro_loop"}};
    for (const auto& [frame, name] : music) {
        // Going back to the title frame first makes each goTo a fresh entry, so the screen's entry
        // script runs and plays its music again.
        goTo(layout::titleFrame);
        sounds.clear();
        goTo(frame);
        // Every entry first plays no_sound on channel 1, then the screen's loop on that same
        // channel.
        EXPECT_EQ(sounds, (SoundLog{{1, "no_sound"}, {1, name}})) << frame;
        // A held screen stays on its frame when the playhead advances.
        nextFrame();
        EXPECT_EQ(movie->currentFrame, frame);
    }
    // With the switch at 0, entry still plays no_sound but no music.
    movieGlobals.soundOn = Value::fromInteger(0);
    for (const auto& [frame, name] : music) {
        goTo(layout::titleFrame);
        sounds.clear();
        goTo(frame);
        EXPECT_EQ(sounds, (SoundLog{{1, "no_sound"}})) << frame;
    }
}

TEST_F(ScreensTest, TheSoundSwitchStopsTheMusicAndShowsItsState) {
    start();
    goTo(layout::menuFrame);
    // Turning the switch off sets soundOn to 0, shows sound-off, and logs only the no_sound stop
    // with no click.
    tap(layout::soundSwitch.channel);
    EXPECT_EQ(movieGlobals.soundOn->toInteger(), 0);
    EXPECT_EQ(spriteMemberName(layout::soundSwitch.channel), "sound-off");
    EXPECT_EQ(sounds, (SoundLog{{1, "no_sound"}}));
    // The switch shows off on every screen where its sprite begins.
    goTo(layout::titleFrame);
    goTo(layout::titleScreenFrame);
    EXPECT_EQ(spriteMemberName(layout::soundSwitch.channel), "sound-off");
    // On again: only the click; the music waits for the next screen.
    goTo(layout::menuFrame);
    tap(layout::soundSwitch.channel);
    EXPECT_EQ(spriteMemberName(layout::soundSwitch.channel), "sound-on");
    EXPECT_EQ(sounds, (SoundLog{{3, "buttom_sound"}}));
    // The music comes back with the next screen entered: the last logged sound is the select
    // screen's loop.
    goTo(layout::selectFrame);
    EXPECT_EQ(sounds.back(), (std::pair<int32_t, std::string>{1, "title_loop"}));
}

TEST_F(ScreensTest, TheMenuButtons) {
    start();
    goTo(layout::menuFrame);
    tap(layout::menuTest.channel);
    // The test button sets gameMode 2 and steps to the next frame; practice sets 1 and goes to the
    // select screen.
    EXPECT_EQ(movieGlobals.gameMode, 2);
    EXPECT_EQ(movie->currentFrame, layout::menuFrame + 1);
    EXPECT_EQ(sounds.front(), (std::pair<int32_t, std::string>{3, "buttom_sound"}));
    goTo(layout::menuFrame);
    tap(layout::menuPractice.channel);
    EXPECT_EQ(movieGlobals.gameMode, 1);
    EXPECT_EQ(movie->currentFrame, layout::selectFrame);
    goTo(layout::menuFrame);
    tap(layout::menuBoard.channel);
    EXPECT_EQ(movie->currentFrame, layout::boardFrame);
    goTo(layout::menuFrame);
    // FREE is emptied first so the check after quitting shows that the quit handler writes text
    // into that field.
    movie->setField("FREE", "");
    tap(layout::menuQuit.channel);
    EXPECT_TRUE(movie->closeRequested());
    EXPECT_NE(movie->fieldText("FREE"), "");
}

TEST_F(ScreensTest, TheTestIntroAndTheIntroBackButtons) {
    start();
    goTo(layout::testIntroFrame);
    tap(layout::testIntroStart.channel);
    // Start begins the test at game 1 and jumps to that game's frame.
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 1);
    EXPECT_EQ(movie->currentFrame, layout::gameFrame(1));
    goTo(layout::testIntroFrame);
    tap(layout::testIntroBack.channel);
    EXPECT_EQ(sounds.front(), (std::pair<int32_t, std::string>{3, "buttom_back"}));
    EXPECT_EQ(movie->currentFrame, layout::titleFrame);
    // From a game's intro, back leads to the select screen in single games and
    // to the title in the test.
    for (const auto& [mode, frame] : std::initializer_list<std::pair<int32_t, int32_t>>{
             {1, layout::selectFrame}, {2, layout::titleFrame}}) {
        // gameMode is set directly because it alone decides where the intro's back button leads.
        movieGlobals.gameMode = mode;
        goTo(layout::introFrame(2));
        tap(layout::introBack.channel);
        EXPECT_EQ(movie->currentFrame, frame) << mode;
    }
}

TEST_F(ScreensTest, TheSelectButtonsFadeInOneAfterAnother) {
    start();
    goTo(layout::selectFrame);
    const int32_t first = layout::firstSelectChannel;
    const int32_t last = layout::selectButton(layout::kGameCount).channel;
    // The vectors are indexed by channel number itself, so they are sized last + 1 and the slots
    // below first - 1 go unused.
    const auto size = static_cast<std::size_t>(last + 1);
    for (int32_t channel = first; channel <= last; ++channel)
        sprite(channel)->setIntProp(sym("blend"), 0);
    // Each history starts with 0, the blend just set, and records a value only when it changes, so
    // a steady blend adds nothing.
    std::vector<std::vector<int32_t>> seen(size, std::vector<int32_t>{0});
    for (int32_t frame = 0; frame < 45; ++frame) {
        std::vector<int32_t> before(size);
        for (int32_t channel = first - 1; channel <= last; ++channel)
            before[static_cast<std::size_t>(channel)] = spriteIntProp(channel, sym("blend"));
        nextFrame();
        for (int32_t channel = first; channel <= last; ++channel) {
            const int32_t blend = spriteIntProp(channel, sym("blend"));
            auto& history = seen[static_cast<std::size_t>(channel)];
            if (history.empty() || history.back() != blend) history.push_back(blend);
            // A button moves only once the one before it stands at 100.
            if (blend != before[static_cast<std::size_t>(channel)]) {
                // A changed blend requires the previous channel at 100; for the first button that
                // is channel first - 1, which this test never sets.
                EXPECT_EQ(spriteIntProp(channel - 1, sym("blend")), 100) << channel;
            }
        }
    }
    // Each button climbs by 20 from 0 to 100, with no skipped step and no fall back.
    for (int32_t channel = first; channel <= last; ++channel)
        EXPECT_EQ(seen[static_cast<std::size_t>(channel)],
                  (std::vector<int32_t>{0, 20, 40, 60, 80, 100}))
            << channel;
    // Tapping the fourth select button picks game 4 and jumps to that game's frame.
    tap(layout::selectButton(4).channel);
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 4);
    EXPECT_EQ(movie->currentFrame, layout::gameFrame(4));
    goTo(layout::selectFrame);
    tap(layout::selectBack.channel);
    EXPECT_EQ(movie->currentFrame, layout::titleFrame);
}

TEST_F(ScreensTest, TheStepOverScreenContinuesByMode) {
    start();
    // The test after game 8: the result.
    movieGlobals.gameMode = 2;
    movieGlobals.currentGame = Value::fromInteger(8);
    goTo(layout::stepOverFrame);
    EXPECT_EQ(spriteMemberName(layout::stepOverGameNameChannel), "game8_n");
    goTo(layout::stepOverHeldFrame);
    EXPECT_EQ(spriteMemberName(layout::stepOverContinueCaption), "con3");
    EXPECT_EQ(spriteIntProp(layout::stepOverBack.channel, sym("blend")), 100);
    EXPECT_EQ(spriteIntProp(layout::stepOverBackCaption, sym("blend")), 100);
    tap(layout::stepOverContinue.channel);
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 9);
    EXPECT_EQ(movie->currentFrame, layout::resultFrame);
    // The test after game 3: game 4.
    movieGlobals.currentGame = Value::fromInteger(3);
    goTo(layout::stepOverFrame);
    EXPECT_EQ(spriteMemberName(layout::stepOverGameNameChannel), "game3_n");
    goTo(layout::stepOverHeldFrame);
    EXPECT_EQ(spriteMemberName(layout::stepOverContinueCaption), "con2");
    tap(layout::stepOverContinue.channel);
    EXPECT_EQ(movie->currentFrame, layout::gameFrame(4));
    // A single game: back to the select screen, the game kept.
    movieGlobals.gameMode = 1;
    movieGlobals.currentGame = Value::fromInteger(5);
    goTo(layout::stepOverHeldFrame);
    EXPECT_EQ(spriteMemberName(layout::stepOverContinueCaption), "con1");
    tap(layout::stepOverContinue.channel);
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 5);
    EXPECT_EQ(movie->currentFrame, layout::selectFrame);
    goTo(layout::stepOverHeldFrame);
    tap(layout::stepOverBack.channel);
    EXPECT_EQ(movie->currentFrame, layout::titleFrame);
}

TEST_F(ScreensTest, TheQuitButtonSavesAndCloses) {
    start();
    goTo(layout::menuFrame);
    tap(layout::quitButton.channel);
    EXPECT_EQ(sounds.front(), (std::pair<int32_t, std::string>{3, "buttom_sound"}));
    EXPECT_TRUE(movie->closeRequested());
    // The board went to the test's own folder.
    EXPECT_EQ(files.read("velmar1.txt").rfind("[1, [[#score: ", 0), 0u)
        << files.read("velmar1.txt");
}

TEST_F(ScreensTest, AFakeButtonTakesTapsAndDoesNothing) {
    start();
    goTo(layout::stepOverFrame);
    const int32_t frame = movie->currentFrame;
    sounds.clear();
    // Both events report as taken, yet nothing plays and the frame does not change.
    EXPECT_TRUE(sendToSprite(layout::stepOverContinue.channel, event_bit::kMouseDown));
    EXPECT_TRUE(sendToSprite(layout::stepOverContinue.channel, event_bit::kMouseUp));
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(movie->currentFrame, frame);
}
