#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/IntSprite.h"
#include "host/HostSystem.h"
#include "movie/CompiledMovie.h"
#include "moviedata/MovieLayout.h"
#include "platform/Clock.h"
#include "platform/EventSource.h"
#include "platform/HeadlessDisplay.h"
#include "shell/StageWindow.h"
#include "sound/SoundMixer.h"
#include "tests/support/FakeWaveOutput.h"
#include "tests/support/TemporaryFolder.h"

// The time of a run: the movie's clock, and the sound device playing what it
// was given at the same pace. Sleeping lets time pass, so the scripts' own
// waits take their time in the run, not on the test machine.
class RunClock final : public platform::Clock {
  public:
    explicit RunClock(platform::FakeWaveOutput& device) : device_(device) {}

    uint32_t tickCount() override { return milliseconds_; }
    int64_t counterFrequency() override { return 1000; }
    int64_t counter() override { return milliseconds_; }
    void sleep(uint32_t ms) override { advance(ms); }

    // Time passes. The device plays in steps shorter than one of the mixer's
    // blocks, and after each step the mixer is given the (real) time to fill
    // the blocks that were played, so every sound ends when its samples have
    // been played.
    void advance(uint32_t ms);

    // A device that stops consuming blocks: sounds no longer end.
    bool deviceStalled = false;

  private:
    void letMixerCatchUp();

    platform::FakeWaveOutput& device_;
    uint32_t milliseconds_ = 100000;
};

// The stage points of the buttons and keys the tests tap: the middle of
// each one as the score places it.
namespace stage_point {
using Point = layout::StagePoint;
inline constexpr Point kSoundSwitch = layout::soundSwitch.at;
inline constexpr Point kQuit = layout::quitButton.at;
inline constexpr Point kTitle = layout::stageCentre;
inline constexpr Point kMenuTest = layout::menuTest.at;
inline constexpr Point kMenuPractice = layout::menuPractice.at;
inline constexpr Point kMenuBoard = layout::menuBoard.at;
inline constexpr Point kMenuQuit = layout::menuQuit.at;
inline constexpr Point kTestIntroStart = layout::testIntroStart.at;
inline constexpr Point kTestIntroBack = layout::testIntroBack.at;
inline constexpr Point kResultContinue = layout::resultContinue.at;
inline constexpr Point kBoardBack = layout::boardBack.at;
inline constexpr Point kBoardReset = layout::boardReset.at;
inline constexpr Point kSelectBack = layout::selectBack.at;
inline constexpr Point kStepOverContinue = layout::stepOverContinue.at;
inline constexpr Point kStepOverBack = layout::stepOverBack.at;
inline constexpr Point kGameIntroStart = layout::introStart.at;
inline constexpr Point kGameIntroBack = layout::introBack.at;
inline constexpr Point kQuestionBack = layout::questionBack.at;
inline constexpr Point kDel = layout::deleteKey.at;
inline constexpr Point kOk = layout::okKey.at;
// The select screen's button of game 1 to 8.
constexpr Point selectGame(int32_t game) {
    return layout::selectButton(game).at;
}
// The four answer buttons of the question frames, 1 to 4.
constexpr Point answer(int32_t button) {
    return layout::answerButton(button).at;
}
// The key of a capital letter on the name keyboard.
constexpr Point letterKey(char letter) {
    return layout::letterKeyAt(layout::letterKeyIndex(letter));
}
}  // namespace stage_point

// The quiz game as the program plays it, headless: the compiled movie with
// its media file, the host's services and sound mixer on a fake device, the
// stage shown on a headless display, and a board file in a folder of the
// test's own. Nothing has been played when a test begins: the first frame
// (and with it startMovie, which reads the board) comes with the first tick.
class GameTest : public ::testing::Test {
  protected:
    // The stylus codes of the movie's input.
    static constexpr int32_t kStylusDown = 32;
    static constexpr int32_t kStylusUp = 64;
    static constexpr int32_t kStylusMove = 1000;
    // The movie's frame period at its tempo of 30.
    static constexpr uint32_t kFrameMs = 34;

    GameTest();
    ~GameTest() override;

    // ---- Time ----
    // One frame period passes, then the movie's main loop step.
    void nextFrame();
    // Frames until the movie shows the frame; fails after limit frames.
    void playToFrame(int32_t frame, int32_t limit = 400);
    // Frames until the script clock reads at least ticks.
    void playToScriptClock(int32_t ticks);
    int32_t scriptClock() const;
    // Milliseconds of the run's clock.
    uint32_t now() { return clock.tickCount(); }

    // ---- Screens, reached by taps ----
    // Through the loading bar and the title to the menu.
    void playToMenu();
    // From the menu's practice button through the select screen to the held
    // intro screen of game g.
    void openGame(int32_t g);
    // The intro's start: the first question of game g shows.
    void startGame(int32_t g);
    // The right answer button (1 to 4) of the question of game g shown now.
    int32_t rightButton(int32_t g) const { return layout::rightButton(g, frame()); }
    // Lets an answer's feedback run out until the next question shows.
    void toNextQuestion(int32_t g);

    // ---- The stylus ----
    // Down and up at a stage point, as the window passes them on.
    void tap(int32_t x, int32_t y);
    void tap(stage_point::Point p) { tap(p.x, p.y); }
    void stylus(int32_t code, int32_t x, int32_t y);
    // A tap on the middle of the sprite the channel shows now.
    void tapSprite(int32_t channel);

    // ---- What the movie shows ----
    int32_t frame() const { return movie->currentFrame; }
    // The label of the screen: the last label at or before the frame.
    std::string label() const;
    std::string fieldText(const char* field) const;
    IntSprite* sprite(int32_t channel) const;
    // The sprite's property (a built-in symbol id) as an integer; INT32_MIN
    // without a sprite.
    int32_t spriteProp(int32_t channel, int32_t property) const;
    // The name of the member the channel's sprite shows, "" for none.
    std::string memberOf(int32_t channel) const;
    bool closeRequested() const { return movie->closeRequested(); }
    // What the display shows, as a PNG file (for looking at a failure).
    bool writeScreenshot(const std::string& path) const { return display_.writePng(path); }

    // ---- Sound ----
    // The sound members a mixer channel plays now, by name, in cast order.
    std::vector<std::string> soundsPlaying() const;
    // The mixer channels that are busy now.
    std::vector<int32_t> busyChannels() const;
    // How many blocks the device has been given so far.
    std::size_t blocksWritten() { return device.writeCount(); }
    // Whether every block the device was given from the mark on is silence.
    bool silentSince(std::size_t mark);
    // Whether a block after the mark holds sound; waits (real time) for the
    // mixer's thread to hand over the first one.
    bool heardSince(std::size_t mark);

    // ---- The board file ----
    std::string savedBoard() const;
    void saveBoard(const std::string& text) const;

    platform::TemporaryFolder folder;
    platform::FakeWaveOutput device;
    RunClock clock{device};
    CompiledMovie* movie = nullptr;

  private:
    platform::ScopedWaveOutput deviceInstalled_{device};
    platform::ScopedClock clockInstalled_{clock};
    std::unique_ptr<SoundMixer> mixer_;
    std::unique_ptr<HostSystem> host_;
    platform::HeadlessDisplay display_;
    platform::HeadlessEventSource events_;
    std::unique_ptr<StageWindow> window_;
};
