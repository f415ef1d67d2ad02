/*
 * Drives HostShell, which sits between window messages and the engine's movie, against headless
 * fakes: a manual clock, a recorded wave output, recorded message boxes, a message queue and an
 * in-memory display. The fixture starts a shell whose factory builds a TestMovie with keyDown and
 * stopMovie handlers that record what reaches the movie's script. Tests either hand messages
 * straight to windowProcedure or post them to the queue for runPass or dispatchPending to take.
 * They then check the key codes, closing, focus loss (sound, frames and the movie's clocks), low
 * memory, save failures and the display depth check.
 */
#include "shell/HostShell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/HostSystem.h"
#include "platform/Clock.h"
#include "platform/DebuggerOutput.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Windows1252.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundMixer.h"
#include "tests/engine/TestMovie.h"
#include "tests/support/FakeWaveOutput.h"
#include "tests/support/TemporaryFolder.h"
#include "values/SymbolTable.h"

namespace {

using platform::MessageKind;
using platform::WindowMessage;

// Virtual keys used as application keys A, B and C and as the start key; the tests press vkA to
// end the movie.
constexpr DefaultKeys kDeviceKeys{.vkA = 0xC3, .vkB = 0xC4, .vkC = 0xC2, .vkStart = 0x86};

// A member that counts its loads and unloads.
class CountingMember final : public Member {
  public:
    // Passes the member number through; the 1 and the empty String go to Member unchanged.
    explicit CountingMember(int32_t memberNum) : Member(memberNum, 1, String()) {}
    Value createSprite(Movie&, const ScoreSpanRef&) override { return Value(); }
    // Sets loaded and returns it, so a load here never fails.
    bool load() override { return loaded = true; }
    // Clears loaded whatever the flag, so the low-memory test can see the unload.
    bool unload(bool) override {
        loaded = false;
        return true;
    }
};

// The shell around the engine's small test movie, whose movie script
// records the key downs and the stopMovie calls that reach it.
class HostShellTest : public ::testing::Test {
  protected:
    // Every test begins with a shell on the standard virtual screen; a test that needs another
    // layout or a fresh shell calls startShell again.
    void SetUp() override { startShell(platform::kVirtualScreen); }

    void startShell(const platform::DisplayProperties& layout) {
        // What the shell before left in the queue is not for this one.
        WindowMessage left;
        while (events.nextMessage(left)) {
        }
        // The display is built before the shell, which is given a reference to it.
        display = std::make_unique<platform::HeadlessDisplay>(layout);
        // The factory sets movie and registers its handlers; tests touch movie only after start
        // has succeeded.
        shell = std::make_unique<HostShell>(*display, events, kDeviceKeys, [this] {
            movie = new TestMovie(20);
            movie->load();
            movie->onMovieHandler(sym("keyDown"), [this](Args) {
                // Copies the codes from hostSystem as they stand when the script's keyDown runs,
                // the values the movie itself would read.
                keyDowns.push_back({hostSystem->keyCode, hostSystem->charCode});
                return true;
            });
            movie->onMovieHandler(sym("stopMovie"), [this](Args) {
                ++stopMovieCalls;
                return true;
            });
            return movie;
        });
        // False when the shell refuses to start, as it does for a display under 16 bits.
        started = shell->start();
    }

    void TearDown() override {
        // The shell is destroyed before the symbol table's builtins are registered again.
        shell.reset();
        symbolTable.registerBuiltins();
    }

    // Bypasses the queue: each message reaches windowProcedure at once, in order, with no pass of
    // the main loop.
    void send(const std::vector<WindowMessage>& messages) {
        for (const WindowMessage& message : messages)
            shell->windowProcedure(message);
    }

    // Passes of the main loop until the movie has played its first frame.
    void playFirstFrame() {
        // Stops after 100 passes, so a movie that never advances fails the assertion instead of
        // looping forever.
        for (int i = 0; i < 100 && movie->currentFrame == 0; ++i)
            shell->runPass();
        ASSERT_EQ(movie->currentFrame, 1);
    }

    // Starts at 1000 ms and moves only when a test advances it or the shell sleeps on it. The
    // installing members are declared before display and shell, so the fakes outlive them by the
    // reverse order of destruction.
    platform::ManualClock clock{1000};
    platform::ScopedClock clockInstalled{clock};
    platform::FakeWaveOutput output;
    platform::ScopedWaveOutput outputInstalled{output};
    platform::HeadlessMessageBoxes boxes;
    platform::ScopedMessageBoxes boxesInstalled{boxes};
    platform::HeadlessEventSource events;
    std::unique_ptr<platform::HeadlessDisplay> display;
    std::unique_ptr<HostShell> shell;
    // Set by the factory; the fixture never deletes it.
    TestMovie* movie = nullptr;
    bool started = false;
    std::vector<KeyCodes> keyDowns;
    int32_t stopMovieCalls = 0;
};

// extended marks keys such as keypad Enter and the arrows, which the mapping tells apart from
// their main-keyboard twins.
WindowMessage keyDown(uint32_t virtualKey, bool extended = false) {
    return platform::keyMessage(MessageKind::kKeyDown, virtualKey, extended);
}

WindowMessage character(char16_t c, bool extended = false) {
    return platform::characterMessage(c, extended);
}

// Each case lists the (keyCode, charCode) pairs the movie's keyDown sees. Space arrives twice,
// once from the key down without a character and once from the character message. Letters have no
// key-down code and arrive only once, as characters. The extended flag separates keypad Enter (76,
// 3) from Return (36, 13). On a stage turned 90 degrees, Left reports Up's codes (126, 30).
// Virtual key 0x100 lies past the table and reaches nothing.
TEST_F(HostShellTest, KeysReachTheMovieAsTheirKeyDownAndCharacterMessagesMapThem) {
    struct Case {
        const char* what;
        int32_t rotation;
        std::vector<WindowMessage> messages;
        std::vector<KeyCodes> seen;
    };
    const std::vector<Case> cases = {
        {"space, twice", 0, {keyDown(0x20), character(u' ')}, {{49, 0}, {49, 32}}},
        {"a", 0, {keyDown('A'), character(u'a')}, {{0, 97}}},
        {"A", 0, {keyDown('A'), character(u'A')}, {{0, 65}}},
        {"keypad Enter", 0, {keyDown(0x0D, true), character(13, true)}, {{76, 3}}},
        {"Return", 0, {keyDown(0x0D), character(13)}, {{36, 13}}},
        {"Left on a turned stage", 90, {keyDown(0x25, true)}, {{126, 30}}},
        {"a key beyond the table", 0, {keyDown(0x100)}, {}},
    };
    ASSERT_TRUE(started);
    for (const Case& c : cases) {
        keyDowns.clear();
        movie->rotation = c.rotation;
        send(c.messages);
        EXPECT_EQ(keyDowns, c.seen) << c.what;
    }
    // A key up carries the codes of the last key down.
    send({keyDown(0x20), platform::keyMessage(MessageKind::kKeyUp, 0x20)});
    // The key up does not call keyDown, yet hostSystem->keyCode still holds the 49 of the space
    // pressed before it.
    EXPECT_EQ(hostSystem->keyCode, 49);
}

// While exitLock is set, vkA reaches the script as key 195 and no close is requested. Once
// unlocked and after the first frame, vkA calls stopMovie once and requests a close.
// dispatchPending then closes the shell without a second stopMovie.
TEST_F(HostShellTest, TheApplicationKeyAEndsTheMovieUnlessTheExitKeysAreLocked) {
    ASSERT_TRUE(started);
    movie->exitLock = 1;
    send({keyDown(kDeviceKeys.vkA)});
    EXPECT_EQ(keyDowns, (std::vector<KeyCodes>{{195, 0}}));
    EXPECT_FALSE(movie->closeRequested());

    movie->exitLock = 0;
    playFirstFrame();
    send({keyDown(kDeviceKeys.vkA)});
    EXPECT_EQ(stopMovieCalls, 1);
    EXPECT_TRUE(movie->closeRequested());
    shell->dispatchPending();
    EXPECT_TRUE(shell->closed());
    EXPECT_EQ(stopMovieCalls, 1);
}

// Before the first frame the close still happens, but without a stopMovie. runPass returns false
// once the shell is closing.
TEST_F(HostShellTest, AnExitKeyBeforeTheFirstFrameClosesWithoutStoppingTheMovie) {
    ASSERT_TRUE(started);
    send({keyDown(kDeviceKeys.vkA)});
    EXPECT_TRUE(movie->closeRequested());
    EXPECT_FALSE(shell->runPass());
    EXPECT_EQ(stopMovieCalls, 0);
}

// A close before the first frame stops nothing. A fresh shell is then started for the second half;
// startShell drains what the first one left in the queue.
TEST_F(HostShellTest, ClosingStopsAStartedMovieOnceAndOneNotStartedNotAtAll) {
    ASSERT_TRUE(started);
    events.postMessage(platform::plainMessage(MessageKind::kClose));
    EXPECT_FALSE(shell->runPass());
    EXPECT_EQ(stopMovieCalls, 0);

    shell.reset();
    startShell(platform::kVirtualScreen);
    playFirstFrame();
    events.postMessage(platform::plainMessage(MessageKind::kClose));
    EXPECT_FALSE(shell->runPass());
    EXPECT_EQ(stopMovieCalls, 1);
}

// A failed writeTextFile is reported at once on the debugger output. The explaining box waits
// until after shutdown: tellUnsavedFiles shows nothing before it and exactly one box after it.
TEST_F(HostShellTest, ABoardTheMovieCouldNotSaveIsToldInABoxNamingItAndWhy) {
    ASSERT_TRUE(started);
    platform::TemporaryFolder folder;
    // A subfolder that is never created, so the save fails with the standard "No such file or
    // directory" text.
    const std::string missing = folder.path() + "gone/";
    platform::setSavedFilesFolder(missing);
    const platform::DebugOutputCapture output;
    movie->writeTextFile(Value::fromString(String("velmar1")), Value::fromString(String("[1]")));
    platform::setSavedFilesFolder("");
    EXPECT_EQ(output.text(), "cannot save " + missing + "velmar1.txt: No such file or directory\n");
    shell->tellUnsavedFiles();
    EXPECT_TRUE(boxes.shown().empty());  // only once the game has ended

    shell->shutdown();
    shell->tellUnsavedFiles();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, HostShell::kUnsavedCaption);
    EXPECT_EQ(platform::utf16ToUtf8(boxes.shown()[0].text),
              "The high-score board could not be saved to " + missing +
                  "velmar1.txt: No such file or directory.");
}

// Every mixer channel loops the same sound before the focus goes. While inactive, each pass sleeps
// kInactiveSleepMs on the manual clock, the display is suspended and the frame stays at 1. The
// output plays out what it holds and gets no third block within 50 ms, while the channels stay
// busy. Once the focus is back, writes resume, blocks 2 and 3 hold only the byte 128, and the next
// frame comes as if no time had passed.
TEST_F(HostShellTest, LosingTheFocusSilencesEveryChannelAndFreezesTheMovieUntilItIsRegained) {
    ASSERT_TRUE(started);
    playFirstFrame();
    const std::vector<uint8_t> samples(4096, 0x90);
    auto* sound =
        new SoundBuffer(soundMixer->format, samples.data(), samples.data() + samples.size());
    for (int32_t channel = 1; channel <= SoundMixer::kChannelCount; ++channel)
        soundMixer->playChannel(sound, channel, true);
    // The channels took the buffer before this release and go on looping it afterwards.
    SoundBuffer::release(sound);
    ASSERT_TRUE(output.waitForWrites(2));

    events.postMessage(platform::plainMessage(MessageKind::kFocusLost));
    const uint32_t before = clock.tickCount();
    for (int i = 0; i < 20; ++i)
        shell->runPass();
    EXPECT_TRUE(shell->inactive());
    EXPECT_TRUE(display->suspended());
    // Twenty passes move the manual clock by exactly twenty sleeps, so each inactive pass sleeps
    // once.
    EXPECT_EQ(clock.tickCount() - before, 20 * HostShell::kInactiveSleepMs);
    EXPECT_EQ(movie->currentFrame, 1);
    // The device plays out what it has and is given nothing more, while the
    // channels stay busy for the movie's scripts, as they left them.
    while (output.completeNext()) {
    }
    EXPECT_FALSE(output.waitForWrites(3, std::chrono::milliseconds(50)));
    for (int32_t channel = 1; channel <= SoundMixer::kChannelCount; ++channel)
        EXPECT_TRUE(soundMixer->isChannelBusy(channel)) << channel;

    events.postMessage(platform::plainMessage(MessageKind::kFocusGained));
    shell->runPass();
    EXPECT_FALSE(shell->inactive());
    EXPECT_FALSE(display->suspended());
    // The loops go on unheard, filling both blocks the device has back.
    ASSERT_TRUE(output.waitForWrites(4));
    for (std::size_t block = 2; block < 4; ++block)
        EXPECT_EQ(output.written()[block], std::vector<uint8_t>(SoundMixer::kBlockBytes, 128));
    for (int32_t channel = 1; channel <= SoundMixer::kChannelCount; ++channel)
        EXPECT_TRUE(soundMixer->isChannelBusy(channel)) << channel;
    // The frames go on at their pace: the time away does not count.
    EXPECT_EQ(movie->currentFrame, 1);
    for (int i = 0; i < 100 && movie->currentFrame == 1; ++i)
        shell->runPass();
    EXPECT_EQ(movie->currentFrame, 2);
}

// The time spent inactive is taken out of the movie's clocks. After 900 inactive passes,
// clockMilliseconds, ticksNow and the timer are unchanged. The regained focus adds nothing either.
// A later 1000 ms then counts fully: 1000 more milliseconds and 60 more timer ticks.
TEST_F(HostShellTest, WithoutTheFocusTheMoviesClockStandsStillAndGoesOnFromTheSameMillisecond) {
    ASSERT_TRUE(started);
    playFirstFrame();
    movie->startTimer();
    clock.advance(500);
    const int32_t milliseconds = Movie::clockMilliseconds();
    const int32_t ticks = Movie::ticksNow();
    const int32_t timer = movie->timer();
    ASSERT_GT(timer, 0);

    // Ninety seconds away.
    events.postMessage(platform::plainMessage(MessageKind::kFocusLost));
    for (int i = 0; i < 900; ++i)
        shell->runPass();
    EXPECT_EQ(Movie::clockMilliseconds(), milliseconds);
    EXPECT_EQ(Movie::ticksNow(), ticks);
    EXPECT_EQ(movie->timer(), timer);

    events.postMessage(platform::plainMessage(MessageKind::kFocusGained));
    shell->dispatchPending();
    EXPECT_EQ(Movie::clockMilliseconds(), milliseconds);
    EXPECT_EQ(movie->timer(), timer);
    clock.advance(1000);
    EXPECT_EQ(Movie::clockMilliseconds(), milliseconds + 1000);
    EXPECT_EQ(movie->timer(), timer + 60);
    // The focus given again to a window that has it changes nothing.
    events.postMessage(platform::plainMessage(MessageKind::kFocusGained));
    shell->dispatchPending();
    EXPECT_EQ(movie->timer(), timer + 60);
}

// A window manager that starts with the game takes the focus from the
// window before the first frame: the game plays that frame all the same, so
// the window shows it, and waits there as after any absence. Its start is
// not repeated when the focus comes, and the game goes on from there.
TEST_F(HostShellTest, AFocusLostBeforeTheFirstFrameLeavesTheGamePausedOnThatFrame) {
    ASSERT_TRUE(started);
    std::vector<std::string> calls;
    const auto record = [&calls](std::string handler) {
        return [&calls, handler](Args) {
            calls.push_back(handler);
            return true;
        };
    };
    movie->onMovieHandler(sym("startMovie"), record("startMovie"));
    movie->onMovieHandler(sym("activateApplication"), record("activateApplication"));
    movie->onMovieHandler(sym("deactiveApplication"), record("deactiveApplication"));
    movie->bgColor = 0x3366CC;
    // One black pixel for each pixel of the 240 x 320 display.
    const std::vector<uint32_t> black(240 * 320, 0);
    events.postMessage(platform::plainMessage(MessageKind::kFocusGained));
    events.postMessage(platform::plainMessage(MessageKind::kFocusLost));
    for (int i = 0; i < 100 && !shell->inactive(); ++i)
        shell->runPass();
    EXPECT_EQ(movie->currentFrame, 1);
    EXPECT_TRUE(shell->inactive());
    EXPECT_TRUE(display->suspended());
    const std::vector<uint32_t> firstFrame = display->rgbPixels();
    EXPECT_NE(firstFrame, black);
    const int32_t milliseconds = Movie::clockMilliseconds();
    for (int i = 0; i < 100; ++i)
        shell->runPass();
    EXPECT_EQ(Movie::clockMilliseconds(), milliseconds);
    EXPECT_EQ(movie->currentFrame, 1);
    EXPECT_EQ(display->rgbPixels(), firstFrame);

    events.postMessage(platform::plainMessage(MessageKind::kFocusGained));
    for (int i = 0; i < 100 && movie->currentFrame == 1; ++i)
        shell->runPass();
    EXPECT_EQ(movie->currentFrame, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"activateApplication", "startMovie",
                                               "deactiveApplication", "activateApplication"}));
}

// Back before the first frame, the window has nothing to pause for.
TEST_F(HostShellTest, AFocusLostAndRegainedBeforeTheFirstFramePausesNothing) {
    // A loss and a regain queued together before the first frame leave the shell active, so frames
    // 1 and 2 both play.
    ASSERT_TRUE(started);
    events.postMessage(platform::plainMessage(MessageKind::kFocusLost));
    events.postMessage(platform::plainMessage(MessageKind::kFocusGained));
    playFirstFrame();
    for (int i = 0; i < 100 && movie->currentFrame == 1; ++i)
        shell->runPass();
    EXPECT_EQ(movie->currentFrame, 2);
    EXPECT_FALSE(shell->inactive());
    EXPECT_FALSE(display->suspended());
}

// kLowMemory, handed straight to windowProcedure, unloads a member that was added to the movie and
// loaded.
TEST_F(HostShellTest, TheLowMemoryMessageUnloadsEveryMember) {
    ASSERT_TRUE(started);
    auto* member = new CountingMember(5);
    ASSERT_TRUE(movie->addMember(member));
    member->load();
    send({platform::plainMessage(MessageKind::kLowMemory)});
    EXPECT_FALSE(member->loaded);
}

TEST_F(HostShellTest, ADisplayOfFewerThanSixteenBitsIsRefusedWithTheDepthMessage) {
    ASSERT_TRUE(started);
    EXPECT_TRUE(boxes.shown().empty());
    using platform::kDisplayDirect;
    using platform::kDisplayDirect565;
    struct Row {
        const char* name;
        uint32_t bitsPerPixel, format;
        bool accepted;
    };
    // Depths under 16 bits are refused whatever their format; 5-6-5, 5-5-5 and 32-bit displays are
    // accepted.
    const Row rows[] = {
        {"8 bits of palette", 8, 0, false},
        {"12 bits", 12, kDisplayDirect, false},
        {"16 bits, 5-6-5", 16, kDisplayDirect | kDisplayDirect565, true},
        {"16 bits, 5-5-5", 16, kDisplayDirect, true},
        {"32 bits", 32, kDisplayDirect, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shell.reset();
        // Re-registered between shells, as TearDown does after the last one.
        symbolTable.registerBuiltins();
        platform::DisplayProperties layout = platform::kVirtualScreen;
        layout.bitsPerPixel = row.bitsPerPixel;
        // Bytes per pixel, rounded up: 12 bits give 2, 8 give 1, and each row is 240 of them.
        layout.pitchX = static_cast<int32_t>((row.bitsPerPixel + 7) / 8);
        layout.pitchY = 240 * layout.pitchX;
        layout.format = row.format;
        const std::size_t boxesBefore = boxes.shown().size();
        startShell(layout);
        EXPECT_EQ(started, row.accepted);
        // A refused depth adds exactly one box and an accepted one adds none. The box holds
        // kDepthMessage under an empty caption.
        ASSERT_EQ(boxes.shown().size(), boxesBefore + (row.accepted ? 0 : 1));
        if (!row.accepted) {
            EXPECT_EQ(boxes.shown().back().text, HostShell::kDepthMessage);
            EXPECT_EQ(boxes.shown().back().caption, u"");
        }
    }
}

}  // namespace
