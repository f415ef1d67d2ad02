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
    nextFrame();
    ASSERT_EQ(frame(), 1);
    // The score's own width shows until the first frame advance.
    nextFrame();
    int32_t widest = -1;
    while (frame() == 1) {
        const int32_t width = spriteProp(7, sym("width"));
        EXPECT_EQ(width, scriptClock() / 2);
        EXPECT_EQ(spriteProp(7, sym("left")), 75);
        EXPECT_EQ(spriteProp(7, sym("right")), 75 + width);
        EXPECT_GE(width, widest);
        widest = width;
        nextFrame();
    }
    EXPECT_EQ(widest, 89);
    EXPECT_EQ(frame(), 2);
    EXPECT_GE(scriptClock(), 180);
    EXPECT_NEAR(now() - start, 3000, 2 * kFrameMs);
}

TEST_F(ScreensTest, EachScreenPlaysItsMusic) {
    playToFrame(3, 200);
    EXPECT_EQ(soundsPlaying(), Sounds{"title_loop"});
    struct Step {
        std::function<void()> go;
        int32_t frame;
        const char* music;
    };
    const Step steps[] = {
        {[this] { tap(sp::kTitle); }, 15, "title_loop"},
        {[this] { tap(sp::kMenuBoard); }, 30, "show_score"},
        {[this] { tap(sp::kBoardBack); }, 3, "title_loop"},
        {[this] { tap(sp::kTitle); }, 15, "title_loop"},
        {[this] { tap(sp::kMenuTest); }, 20, "intro_loop"},
        {[this] { tap(sp::kTestIntroStart); }, 58, "intro_loop"},
        {[this] { goToLabel("test_fin"); }, 25, "title_loop"},
        {[this] { goToLabel("sign"); }, 35, "show_score"},
        {[this] { goToLabel("select"); }, 40, "title_loop"},
        {[this] { goToLabel("step_over"); }, 45, "show_score"},
    };
    for (const Step& step : steps) {
        step.go();
        playToFrame(step.frame);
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
    const std::size_t mark = blocksWritten();
    for (int32_t i = 0; i < 15; ++i)
        nextFrame();
    EXPECT_TRUE(heardSince(mark));
}

TEST_F(ScreensTest, TheSoundSwitchWorksOnEveryScreen) {
    // Each screen, then the switch off and on again: the music stops at
    // once, and switching on plays the click but no music.
    playToMenu();
    const std::pair<const char*, int32_t> screens[] = {
        {"title", 3}, {"menu", 15},   {"test_intro", 20}, {"test_fin", 25}, {"hi-soc", 30},
        {"sign", 35}, {"select", 40}, {"step_over", 45},  {"game3", 158},   {"game8", 408},
    };
    for (const auto& [screen, held] : screens) {
        goToLabel(screen);
        playToFrame(held, 20);
        settle();
        EXPECT_FALSE(soundsPlaying().empty()) << screen;
        tap(sp::kSoundSwitch);
        EXPECT_EQ(memberOf(29), "sound-off") << screen;
        settle();
        EXPECT_TRUE(soundsPlaying().empty()) << screen;
        const std::size_t mark = blocksWritten();
        tap(sp::kSoundSwitch);
        EXPECT_EQ(memberOf(29), "sound-on") << screen;
        settle();
        EXPECT_TRUE(heardSince(mark)) << screen;
        EXPECT_TRUE(soundsPlaying().empty()) << screen;
    }
    // Questions play no music; the switch is there too.
    movieGlobals.currentGame = Value::fromInteger(8);
    startGame(8);
    tap(sp::kSoundSwitch);
    EXPECT_EQ(memberOf(29), "sound-off");
    EXPECT_EQ(movieGlobals.soundOn->toInteger(), 0);
}

TEST_F(ScreensTest, TheSelectButtonsFadeInOneAfterAnother) {
    playToMenu();
    tap(sp::kMenuPractice);
    playToFrame(40);
    EXPECT_EQ(spriteProp(5, sym("blend")), 100);
    std::vector<std::vector<int32_t>> blends(14);
    for (int32_t i = 0; i < 50; ++i) {
        for (int32_t channel = 5; channel <= 13; ++channel)
            blends[channel].push_back(spriteProp(channel, sym("blend")));
        nextFrame();
    }
    ASSERT_EQ(frame(), 40);
    for (int32_t channel = 6; channel <= 13; ++channel) {
        const std::vector<int32_t>& own = blends[channel];
        const std::vector<int32_t>& before = blends[channel - 1];
        // 0, 20, 40, 60, 80, 100 from one frame to the next, then full.
        const auto first = std::ranges::find_if(own, [](int32_t b) { return b > 0; });
        ASSERT_NE(first, own.end()) << channel;
        const auto at = static_cast<std::size_t>(first - own.begin());
        // The frames run in channel order: a button begins in the frame in
        // which the one before it became full, never earlier.
        ASSERT_GE(at, 1u);
        EXPECT_EQ(before[at], 100) << channel;
        if (channel > 6) {
            EXPECT_LT(before[at - 1], 100) << channel;
        }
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
    const Case cases[] = {
        {"test intro back", [this] { tap(sp::kMenuTest); }, sp::kTestIntroBack, 2},
        {"board back", [this] { tap(sp::kMenuBoard); }, sp::kBoardBack, 2},
        {"select back", [this] { tap(sp::kMenuPractice); }, sp::kSelectBack, 2},
        {"game intro back, single game",
         [this] {
             tap(sp::kMenuPractice);
             playToFrame(40);
             tap(sp::selectGame(4));
         },
         sp::kGameIntroBack, 40},
        {"game intro back, test",
         [this] {
             tap(sp::kMenuTest);
             playToFrame(20);
             tap(sp::kTestIntroStart);
         },
         sp::kGameIntroBack, 2},
        {"step over continue, single game",
         [this] {
             tap(sp::kMenuPractice);
             playToFrame(40);
             tap(sp::selectGame(6));
             goToLabel("step_over");
         },
         sp::kStepOverContinue, 40},
        {"step over back, test",
         [this] {
             tap(sp::kMenuTest);
             goToLabel("step_over");
         },
         sp::kStepOverBack, 2},
    };
    for (const Case& c : cases) {
        playToMenu();
        c.setUp();
        for (int32_t i = 0; i < 20; ++i)
            nextFrame();
        tap(c.button);
        EXPECT_EQ(frame(), c.frame) << c.what;
        movie->go(Value::fromInteger(2));
    }
    // A single game keeps its number past the step-over screen.
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 6);
}

TEST_F(ScreensTest, ATapOnAnIntroAnimationChangesNothing) {
    openGame(1);
    movie->go(Value::fromInteger(50));
    const Sounds before = soundsPlaying();
    // The fake button lies where the intro's back button will stand.
    tap(120, 280);
    EXPECT_EQ(soundsPlaying(), before);
    EXPECT_EQ(frame(), 50);
    playToFrame(58, 20);
    EXPECT_EQ(movieGlobals.currentGame->toInteger(), 1);
}

TEST_F(ScreensTest, EveryButtonTakesATapAtItsMiddle) {
    // Tapped where it is drawn, each sprite that takes taps is the one hit,
    // not a sprite above it.
    constexpr int32_t kTaps = 32 | 64;
    constexpr int32_t kMouseEvents = 32 | 64 | 128 | 256 | 512;
    playToMenu();
    for (int32_t f = 2; f <= movie->lastFrame; ++f) {
        movie->go(Value::fromInteger(f));
        ASSERT_EQ(frame(), f);
        for (int32_t channel = 1; channel < movie->channelCount; ++channel) {
            if (!sprite(channel) || (sprite(channel)->eventMask & kTaps) == 0) continue;
            const int32_t x = std::clamp(
                (spriteProp(channel, sym("left")) + spriteProp(channel, sym("right"))) / 2, 0,
                movie->stageWidth - 1);
            const int32_t y = std::clamp(
                (spriteProp(channel, sym("top")) + spriteProp(channel, sym("bottom"))) / 2, 0,
                movie->stageHeight - 1);
            EXPECT_EQ(movie->spriteAt(x, y, kMouseEvents, true), channel)
                << "frame " << f << " channel " << channel << " (" << memberOf(channel) << ")";
        }
    }
}
