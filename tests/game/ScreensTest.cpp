/*
 * Tests the screens around the games: the loading bar, each screen's music, the title music
 * looping, the sound switch on every screen, and the select buttons fading in. It also tests the
 * back and continue buttons in practice and test mode, a tap on an intro animation, and that each
 * tappable sprite is hit at its middle. The fixture subclass adds settle, a few frames for clicks
 * to end, and goToLabel, which jumps the movie to a label without playing the frames between.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/SoundMember.h"
#include "scripts/MovieGlobals.h"
#include "sound/SoundBuffer.h"
#include "tests/game/GameFixture.h"
#include "values/SymbolTable.h"

namespace sp = stage_point;

using Sounds = std::vector<std::string>;

class ScreensTest : public GameTest {
  protected:
    // A few frames, for the clicks to end.
    void settle() {
        for (int32_t i = 0; i < 4; ++i)
            nextFrame();
    }
    void goToLabel(const char* label) { movie->go(Value::fromCString(label)); }
};

TEST_F(ScreensTest, TheLoadingBarGrowsFromItsLeftEdgeForThreeSeconds) {
    const uint32_t start = now();
    // The first tick shows the loading frame.
    nextFrame();
    ASSERT_EQ(frame(), layout::loadingFrame);
    // The score's own width shows until the first frame advance.
    nextFrame();
    int32_t widest = -1;
    const int32_t bar = layout::loadingBar.channel;
    const int32_t left = layout::loadingBar.at.x;
    while (frame() == layout::loadingFrame) {
        const int32_t width = spriteProp(bar, sym("width"));
        // Half the script clock, rounded down: at 179 ticks the width is 89.
        EXPECT_EQ(width, scriptClock() / 2);
        EXPECT_EQ(spriteProp(bar, sym("left")), left);
        EXPECT_EQ(spriteProp(bar, sym("right")), left + width);
        EXPECT_GE(width, widest);
        widest = width;
        nextFrame();
    }
    // The last width seen before the frame changes is 89.
    EXPECT_EQ(widest, 89);
    EXPECT_EQ(frame(), layout::titleFrame);
    EXPECT_GE(scriptClock(), 180);
    // 180 ticks took about 3000 ms of the run's clock, within two frame periods.
    EXPECT_NEAR(now() - start, 3000, 2 * kFrameMs);
}

TEST_F(ScreensTest, EachScreenPlaysItsMusic) {
    playToFrame(layout::titleScreenFrame, 200);
    EXPECT_EQ(soundsPlaying(), Sounds{"title_loop"});
    struct Step {
        std::function<void()> go;
        int32_t frame;
        const char* music;
    };
    // Each step has an action, the frame it must reach, and the one music expected there.
    const Step steps[] = {
        {[this] { tap(sp::kTitle); }, layout::menuFrame, "title_loop"},
        {[this] { tap(sp::kMenuBoard); }, layout::boardFrame, "show_score"},
        {[this] { tap(sp::kBoardBack); }, layout::titleScreenFrame, "title_loop"},
        {[this] { tap(sp::kTitle); }, layout::menuFrame, "title_loop"},
        {[this] { tap(sp::kMenuTest); }, layout::testIntroFrame, "intro_loop"},
        {[this] { tap(sp::kTestIntroStart); }, layout::introFrame(1), "intro_loop"},
        {[this] { goToLabel("test_fin"); }, layout::resultFrame, "title_loop"},
        {[this] { goToLabel("sign"); }, layout::signFrame, "show_score"},
        {[this] { goToLabel("select"); }, layout::selectFrame, "title_loop"},
        {[this] { goToLabel("step_over"); }, layout::stepOverHeldFrame, "show_score"},
    };
    for (const Step& step : steps) {
        step.go();
        playToFrame(step.frame);
        // After settling, only the music should be left, on channel 1.
        settle();
        EXPECT_EQ(soundsPlaying(), Sounds{step.music}) << step.frame;
        EXPECT_EQ(busyChannels(), std::vector<int32_t>{1}) << step.frame;
    }
}

TEST_F(ScreensTest, TheTitleMusicPlaysOnPastItsEnd) {
    playToFrame(3, 200);
    ASSERT_EQ(soundsPlaying(), Sounds{"title_loop"});
    const auto* music = static_cast<const SoundMember*>(movie->memberByNumber(205, 1));
    ASSERT_NE(music->soundHandle, nullptr);
    const SoundBuffer& samples = *music->soundHandle->buffer;
    // Multiplying before dividing keeps whole milliseconds: 44100 bytes at 22050 bytes a second
    // give 2000 ms.
    const auto length =
        static_cast<uint32_t>(samples.byteLength() * 1000 / samples.format.averageBytesPerSecond);
    ASSERT_GT(length, 1000u);
    // A second past the music's end the title still shows, and the music
    // has started over on its channel rather than fallen silent.
    clock.advance(length + 1000);
    nextFrame();
    EXPECT_EQ(frame(), 3);
    EXPECT_EQ(soundsPlaying(), Sounds{"title_loop"});
    EXPECT_EQ(busyChannels(), std::vector<int32_t>{1});
    // Blocks from here on must hold sound, not silence.
    const std::size_t mark = blocksWritten();
    for (int32_t i = 0; i < 15; ++i)
        nextFrame();
    EXPECT_TRUE(heardSince(mark));
}

TEST_F(ScreensTest, TheSoundSwitchWorksOnEveryScreen) {
    // Each screen, then the switch off and on again: the music stops at
    // once, and switching on plays the click but no music.
    playToMenu();
    // Each label, and the frame where that screen is held.
    const std::pair<const char*, int32_t> screens[] = {
        {"title", layout::titleScreenFrame},    {"menu", layout::menuFrame},
        {"test_intro", layout::testIntroFrame}, {"test_fin", layout::resultFrame},
        {"hi-soc", layout::boardFrame},         {"sign", layout::signFrame},
        {"select", layout::selectFrame},        {"step_over", layout::stepOverHeldFrame},
        {"game3", layout::introFrame(3)},       {"game8", layout::introFrame(8)},
    };
    for (const auto& [screen, held] : screens) {
        goToLabel(screen);
        playToFrame(held, 20);
        settle();
        EXPECT_FALSE(soundsPlaying().empty()) << screen;
        tap(sp::kSoundSwitch);
        EXPECT_EQ(memberOf(layout::soundSwitch.channel), "sound-off") << screen;
        settle();
        // Switching off stops the music by the time the screen settles.
        EXPECT_TRUE(soundsPlaying().empty()) << screen;
        const std::size_t mark = blocksWritten();
        tap(sp::kSoundSwitch);
        EXPECT_EQ(memberOf(layout::soundSwitch.channel), "sound-on") << screen;
        settle();
        EXPECT_TRUE(heardSince(mark)) << screen;
        // Switching on plays the click, which is heard, but the music does not come back.
        EXPECT_TRUE(soundsPlaying().empty()) << screen;
    }
    // Questions play no music; the switch is there too.
    movieGlobals.currentGame = Value::fromInteger(8);
    startGame(8);
    tap(sp::kSoundSwitch);
    EXPECT_EQ(memberOf(layout::soundSwitch.channel), "sound-off");
    // The switch also clears the sound-on global.
    EXPECT_EQ(movieGlobals.soundOn->toInteger(), 0);
}

TEST_F(ScreensTest, TheSelectButtonsFadeInOneAfterAnother) {
    playToMenu();
    tap(sp::kMenuPractice);
    playToFrame(layout::selectFrame);
    // The banner before the first button, then the eight buttons.
    const int32_t banner = layout::firstSelectChannel - 1;
    // blends is indexed by channel, so it holds last + 1 rows.
    const int32_t last = layout::selectButton(layout::kGameCount).channel;
    EXPECT_EQ(spriteProp(banner, sym("blend")), 100);
    std::vector<std::vector<int32_t>> blends(static_cast<std::size_t>(last + 1));
    for (int32_t i = 0; i < 50; ++i) {
        for (int32_t channel = banner; channel <= last; ++channel)
            blends[static_cast<std::size_t>(channel)].push_back(spriteProp(channel, sym("blend")));
        nextFrame();
    }
    ASSERT_EQ(frame(), layout::selectFrame);
    for (int32_t channel = layout::firstSelectChannel; channel <= last; ++channel) {
        const std::vector<int32_t>& own = blends[static_cast<std::size_t>(channel)];
        const std::vector<int32_t>& before = blends[static_cast<std::size_t>(channel - 1)];
        // 0, 20, 40, 60, 80, 100 from one frame to the next, then full.
        const auto first = std::ranges::find_if(own, [](int32_t b) { return b > 0; });
        ASSERT_NE(first, own.end()) << channel;
        // at is the first sample in which the button is above 0.
        const auto at = static_cast<std::size_t>(first - own.begin());
        // The frames run in channel order: a button begins in the frame in
        // which the one before it became full, never earlier.
        ASSERT_GE(at, 1u);
        EXPECT_EQ(before[at], 100) << channel;
        if (channel > layout::firstSelectChannel) {
            // The button before it was still below full one sample earlier, so the start is not
            // late either.
            EXPECT_LT(before[at - 1], 100) << channel;
        }
        // Checks up to five samples from at: 20, 40, 60, 80, 100.
        for (std::size_t k = 0; k < 5 && at + k < own.size(); ++k)
            EXPECT_EQ(own[at + k], 20 * static_cast<int32_t>(k + 1)) << channel;
        EXPECT_EQ(own.back(), 100) << channel;
    }
}

TEST_F(ScreensTest, BackButtonsAndTheStepOverScreenFollowTheMode) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        sp::Point button;
        int32_t frame;
    };
    // In practice mode the intro back and the step-over continue return to the select screen; in
    // test mode the back buttons return to the title.
    const Case cases[] = {
        {"test intro back", [this] { tap(sp::kMenuTest); }, sp::kTestIntroBack, layout::titleFrame},
        {"board back", [this] { tap(sp::kMenuBoard); }, sp::kBoardBack, layout::titleFrame},
        {"select back", [this] { tap(sp::kMenuPractice); }, sp::kSelectBack, layout::titleFrame},
        {"game intro back, single game",
         [this] {
             tap(sp::kMenuPractice);
             playToFrame(layout::selectFrame);
             tap(sp::selectGame(4));
         },
         sp::kGameIntroBack, layout::selectFrame},
        {"game intro back, test",
         [this] {
             tap(sp::kMenuTest);
             playToFrame(layout::testIntroFrame);
             tap(sp::kTestIntroStart);
         },
         sp::kGameIntroBack, layout::titleFrame},
        {"step over continue, single game",
         [this] {
             tap(sp::kMenuPractice);
             playToFrame(layout::selectFrame);
             tap(sp::selectGame(6));
             goToLabel("step_over");
         },
         sp::kStepOverContinue, layout::selectFrame},
        {"step over back, test",
         [this] {
             tap(sp::kMenuTest);
             goToLabel("step_over");
         },
         sp::kStepOverBack, layout::titleFrame},
    };
    for (const Case& c : cases) {
        playToMenu();
        c.setUp();
        // 20 frames for the screen's buttons to appear.
        for (int32_t i = 0; i < 20; ++i)
            nextFrame();
        tap(c.button);
        EXPECT_EQ(frame(), c.frame) << c.what;
        // Back to the title, from which the next case plays to the menu.
        movie->go(Value::fromInteger(layout::titleFrame));
    }
    // A single game keeps its number past the step-over screen.
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 6);
}

TEST_F(ScreensTest, ATapOnAnIntroAnimationChangesNothing) {
    openGame(1);
    // The frame of the intro's animation, before the held intro frame.
    movie->go(Value::fromInteger(layout::gameFrame(1)));
    const Sounds before = soundsPlaying();
    // The placeholder lies where the intro's back button will stand.
    tap(layout::introBack.at);
    EXPECT_EQ(soundsPlaying(), before);
    EXPECT_EQ(frame(), layout::gameFrame(1));
    // The animation still runs on to the intro, with game 1 kept.
    playToFrame(layout::introFrame(1), 20);
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 1);
}

TEST_F(ScreensTest, EveryButtonTakesATapAtItsMiddle) {
    // Tapped where it is drawn, each sprite that takes taps is the one hit,
    // not a sprite above it.
    constexpr int32_t kTaps = 32 | 64;
    constexpr int32_t kMouseEvents = 32 | 64 | 128 | 256 | 512;
    playToMenu();
    for (int32_t f = layout::titleFrame; f <= movie->lastFrame; ++f) {
        movie->go(Value::fromInteger(f));
        ASSERT_EQ(frame(), f);
        // Only channels whose sprite takes down or up are checked.
        for (int32_t channel = 1; channel < movie->channelCount; ++channel) {
            if (!sprite(channel) || (sprite(channel)->eventMask & kTaps) == 0) continue;
            // Clamping keeps the middle of a sprite partly off the stage inside it: left -40 and
            // right 20 give -10, clamped to 0.
            const int32_t x = std::clamp(
                (spriteProp(channel, sym("left")) + spriteProp(channel, sym("right"))) / 2, 0,
                movie->stageWidth - 1);
            const int32_t y = std::clamp(
                (spriteProp(channel, sym("top")) + spriteProp(channel, sym("bottom"))) / 2, 0,
                movie->stageHeight - 1);
            // The channel hit at that point must be the sprite's own.
            EXPECT_EQ(movie->spriteAt(x, y, kMouseEvents, true), channel)
                << "frame " << f << " channel " << channel << " (" << memberOf(channel) << ")";
        }
    }
}
