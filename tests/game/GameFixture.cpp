/*
 * Builds the quiz game headless for each test and drives it by frames, taps and queries. The
 * constructor links the media file into the test's folder, fixes the random seed and resets the
 * movie's globals. It then creates the mixer and host and points the globals soundMixer and
 * hostSystem at them, and builds the movie with its stage window. The destructor undoes this in
 * reverse. Time moves only through RunClock::advance: nextFrame advances one frame period and then
 * ticks the movie, and the scripts' own sleeps advance the same clock. Sound checks read the
 * mixer's channels and the blocks written to the fake device.
 */
#include "tests/game/GameFixture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Member.h"
#include "engine/SoundMember.h"
#include "movie/MovieTables.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "scripts/MovieGlobals.h"
#include "sound/SoundBuffer.h"
#include "values/String.h"
#include "values/SymbolTable.h"

// ---- RunClock -----------------------------------------------------------------------------------

namespace {

// Returns false while soundMixer is null, before the fixture installs it or after the destructor
// clears it, so the clock can still advance then. Channels run from 1 to kChannelCount inclusive.
bool anyChannelBusy() {
    for (int32_t channel = 1; channel <= SoundMixer::kChannelCount; ++channel)
        if (soundMixer && soundMixer->isChannelBusy(channel)) return true;
    return false;
}

}  // namespace

// Waits in real time, yielding to the mixer's thread. The 10-second deadline keeps a mixer that
// never refills from hanging the test; the wait then just ends.
void RunClock::letMixerCatchUp() {
    // The mixer keeps both blocks at the device while anything plays.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A stalled device never consumes blocks, so waiting for it would only run into the deadline.
    while (!deviceStalled && anyChannelBusy() && device_.queuedCount() < 2 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

void RunClock::advance(uint32_t ms) {
    // A block lasts about 70 ms at 22050 frames a second.
    constexpr uint32_t kStepMs = 10;
    while (ms > 0) {
        // For example, advance(34) plays steps of 10, 10, 10 and 4 ms.
        const uint32_t step = std::min(ms, kStepMs);
        // Catching up before the step means the device plays blocks the mixer has filled. Catching
        // up after it refills what the step used.
        letMixerCatchUp();
        milliseconds_ += step;
        // While stalled, the clock still moves but the queued blocks stay, so their sounds never
        // end.
        if (!deviceStalled) device_.advance(step);
        letMixerCatchUp();
        ms -= step;
    }
}

// ---- GameTest -----------------------------------------------------------------------------------

GameTest::GameTest() {
    // The program's folder holds the media file and the saved board.
    const std::string media = ORVEL_MEDIA_FILE;
    // EXPECT rather than ASSERT: a failed link is recorded, but construction goes on.
    EXPECT_EQ(::symlink(media.c_str(), (folder.path() + "MyMovie.orv").c_str()), 0);
    platform::setProgramFolder(folder.path());
    // A fixed seed makes the random draws the same in every run.
    platform::seedRandom(1);
    resetMovieGlobals();
    // 22050 frames a second, the rate the block length in advance assumes.
    mixer_ = std::make_unique<SoundMixer>(22050, true);
    soundMixer = mixer_.get();
    host_ = std::make_unique<HostSystem>(platform::WindowHandle{}, platform::InstanceHandle{});
    hostSystem = host_.get();
    movie = createMovie();
    // The window needs the movie, and the movie gets the window before buildMovie runs.
    window_ = std::make_unique<StageWindow>(*movie, display_, events_);
    movie->setWindow(window_.get());
    // buildMovie is expected to return 1.
    EXPECT_EQ(movie->buildMovie(), 1);
    EXPECT_FALSE(movie->closeRequested());
}

GameTest::~GameTest() {
    // The movie is destroyed first, while the mixer and host it may use are still installed.
    movie->destroy(kDestroyFree);
    resetMovieGlobals();
    symbolTable.registerBuiltins();
    hostSystem = nullptr;
    // The globals are cleared before the mixer closes, so anyChannelBusy stops asking it.
    soundMixer = nullptr;
    mixer_->close();
    platform::setProgramFolder("");
}

void GameTest::nextFrame() {
    // The clock moves before the tick, so the tick's timers see the frame's time as passed.
    clock.advance(kFrameMs);
    movie->tick();
}

// Stops early when the movie asks to close. An ASSERT failure here returns only from this helper;
// the calling test goes on.
void GameTest::playToFrame(int32_t target, int32_t limit) {
    for (int32_t i = 0; i < limit && frame() != target && !closeRequested(); ++i)
        nextFrame();
    ASSERT_EQ(frame(), target);
}

void GameTest::playToScriptClock(int32_t ticks) {
    // The cap of 100000 frames ends the loop without a failure, so callers check the clock
    // afterwards.
    for (int32_t i = 0; i < 100000 && scriptClock() < ticks; ++i)
        nextFrame();
}

int32_t GameTest::scriptClock() const {
    return movie->timer();
}

void GameTest::playToMenu() {
    // The limit of 200 frames leaves room for the loading bar, which lasts about 3 seconds of
    // frames.
    playToFrame(layout::titleScreenFrame, 200);
    tap(stage_point::kTitle);
    playToFrame(layout::menuFrame);
}

void GameTest::openGame(int32_t g) {
    playToMenu();
    tap(stage_point::kMenuPractice);
    playToFrame(layout::selectFrame);
    tap(stage_point::selectGame(g));
    playToFrame(layout::introFrame(g));
}

void GameTest::startGame(int32_t g) {
    tap(stage_point::kGameIntroStart);
    // No frames pass here, so the tap itself, including any wait the scripts sleep through, must
    // reach a question frame.
    ASSERT_GE(frame(), layout::firstQuestionFrame(g));
    ASSERT_LE(frame(), layout::lastQuestionFrame(g));
}

void GameTest::toNextQuestion(int32_t g) {
    // The movie passes through startFrame(g) between questions. One frame after it, a question
    // shows.
    for (int32_t i = 0; i < 200 && frame() != layout::startFrame(g); ++i)
        nextFrame();
    ASSERT_EQ(frame(), layout::startFrame(g));
    nextFrame();
    ASSERT_GE(frame(), layout::firstQuestionFrame(g));
}

void GameTest::stylus(int32_t code, int32_t x, int32_t y) {
    // The position is set on the host before the code is handed on, so the movie reads the stylus
    // at this point.
    hostSystem->mouseX = x;
    hostSystem->mouseY = y;
    movie->handleInput(code);
}

void GameTest::tap(int32_t x, int32_t y) {
    stylus(kStylusDown, x, y);
    stylus(kStylusUp, x, y);
}

void GameTest::tapSprite(int32_t channel) {
    IntSprite* target = sprite(channel);
    ASSERT_NE(target, nullptr) << "no sprite in channel " << channel;
    // Integer average: left 100 and right 151 give 125.
    const int32_t x = (spriteProp(channel, sym("left")) + spriteProp(channel, sym("right"))) / 2;
    const int32_t y = (spriteProp(channel, sym("top")) + spriteProp(channel, sym("bottom"))) / 2;
    tap(x, y);
}

std::string GameTest::label() const {
    std::string found;
    // The last marker at or before the frame wins, so markers must run in ascending frame order.
    // Before the first marker the label is "".
    for (const MarkerRecord& marker : markerTable)
        if (marker.frame <= frame()) found = marker.label;
    return found;
}

std::string GameTest::fieldText(const char* field) const {
    Value text;
    movie->field(text, Value::fromCString(field));
    return text.ilk() == sym("string") ? std::string(text.as<String>()->view()) : "<none>";
}

IntSprite* GameTest::sprite(int32_t channel) const {
    return movie->channelSprite(channel);
}

int32_t GameTest::spriteProp(int32_t channel, int32_t property) const {
    IntSprite* target = sprite(channel);
    if (!target) return INT32_MIN;
    Value result;
    return target->getProp(result, property)->toInteger();
}

std::string GameTest::memberOf(int32_t channel) const {
    IntSprite* target = sprite(channel);
    if (!target) return "";
    const Member* member = movie->memberByNumber(target->memberNum, target->castLibNum);
    return member ? std::string(member->name.view()) : "";
}

std::vector<std::string> GameTest::soundsPlaying() const {
    std::vector<std::string> names;
    // Held so that no channel takes or drops a buffer count during the scan.
    std::lock_guard guard(soundMixer->lock);
    for (const CastRecord& record : castTable) {
        if (record.kind != MemberKind::sound) continue;
        auto* member =
            static_cast<SoundMember*>(movie->memberByNumber(record.memberNum, record.castLibNum));
        // The member holds one count of its buffer, each channel playing it one more.
        if (member && member->soundHandle && member->soundHandle->buffer->count > 1)
            names.emplace_back(member->name.view());
    }
    return names;
}

std::vector<int32_t> GameTest::busyChannels() const {
    std::vector<int32_t> busy;
    // Unlike anyChannelBusy, this needs the fixture's mixer installed.
    for (int32_t channel = 1; channel <= SoundMixer::kChannelCount; ++channel)
        if (soundMixer->isChannelBusy(channel)) busy.push_back(channel);
    return busy;
}

bool GameTest::silentSince(std::size_t mark) {
    // 128 is the silent value of unsigned 8-bit samples. A mark at or past the end counts as
    // silent.
    const std::vector<std::vector<uint8_t>> blocks = device.written();
    for (std::size_t i = mark; i < blocks.size(); ++i)
        if (std::ranges::any_of(blocks[i], [](uint8_t sample) { return sample != 128; }))
            return false;
    return true;
}

bool GameTest::heardSince(std::size_t mark) {
    // False when no block after the mark arrives.
    return device.waitForWrites(mark + 1) && !silentSince(mark);
}

std::string GameTest::savedBoard() const {
    // A missing file gives "".
    std::ifstream in(folder.path() + "velmar1.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void GameTest::saveBoard(const std::string& text) const {
    // Replaces the whole file. The temporary stream is closed at the end of the statement.
    std::ofstream(folder.path() + "velmar1.txt", std::ios::binary) << text;
}
