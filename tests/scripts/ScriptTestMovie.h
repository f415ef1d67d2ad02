#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/Movie.h"
#include "engine/MovieWindow.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "tests/support/TemporaryFolder.h"
#include "values/String.h"
#include "values/Value.h"

// The sounds scripts played, as (channel, name).
using SoundLog = std::vector<std::pair<int32_t, std::string>>;

// A member of a given kind and name whose sprites are plain sprites; a field
// keeps its text as the movie's fields do (printing what it is given).
class NamedMember final : public Member {
  public:
    NamedMember(int32_t memberNum, int32_t type, const char* name);

    Value createSprite(Movie& movie, const ScoreSpanRef& span) override;
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;

    String text;
};

class NullWindow final : public MovieWindow {
  public:
    void presentStage(const Rect&) override {}
    void paintStage(const IntImage&, const Rect&) override {}
    void postClose() override { ++closeRequests; }
    int32_t closeRequests = 0;
};

// A small movie that plays the real script classes: the compiled movie's two
// factories, the movie script as member 3 with its five handlers, the labels
// of the quiz game, and members added by name. Spans are laid out by each
// test with the quiz game's span ids, so that they carry their behaviours.
class ScriptTestMovie final : public Movie {
  public:
    ScriptTestMovie();

    Value spanBehaviors(int32_t spanId, int32_t channel) override;
    Value& newScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum) override;
    Value& clearGlobals(Value& result) override;
    Value& emptyHook(Value& result) override;
    // Sounds are logged, not played.
    void playSoundMember(Member& member, int32_t channel) override;

    // A member of the kind (a built-in symbol id) under the name, numbered
    // from 400 on.
    void addNamed(int32_t type, const char* name);
    // A span showing the member named, or the member of that number.
    void addSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                 const char* memberName);
    void addSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                 int32_t memberNum);
    // The quiz game's screens in small: the spans that carry behaviours, by
    // their ids, and the sprites their scripts change; see the .cpp.
    void layOutQuizScore();
    void setField(const char* name, const char* text);
    // The text of a field member, or "<none>".
    std::string fieldText(const char* name) const;

    NullWindow window;
    // Where the sounds played are logged; none when null.
    SoundLog* soundLog = nullptr;

  private:
    std::vector<std::vector<int32_t>> programs_;
    int32_t nextMember_ = 400;
};

// A program folder of the test's own, for the saved board; removed after.
class ScopedProgramFolder {
  public:
    ScopedProgramFolder();
    ~ScopedProgramFolder();
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;

    void write(const std::string& file, const std::string& text) const;
    std::string read(const std::string& file) const;

  private:
    platform::TemporaryFolder folder_;
};

// Every test of the scripts: a manual clock, a fresh ScriptTestMovie the test
// lays out and then loads, the globals reset, a log of the sounds played,
// and a program folder of its own, where startMovie reads the board and
// stopMovie saves it.
class ScriptTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the movie once its spans are in.
    void load();
    // Moves the clock on by whole ticks (1/60 s, rounded up to a millisecond).
    void advanceTicks(int32_t ticks);
    // One frame advance at the movie's tempo.
    void nextFrame();
    // The next frame advance, with the clock set so that the script clock
    // reads exactly ticks during it.
    void frameAtTimer(int32_t ticks);
    // Plays a frame as a script's go would.
    void goTo(int32_t frame);
    // A sprite event (bit) sent to the sprite in the channel.
    bool sendToSprite(int32_t channel, int32_t bit);
    IntSprite* sprite(int32_t channel) const;
    int32_t spriteIntProp(int32_t channel, int32_t id) const;
    std::string spriteMemberName(int32_t channel) const;
    // Runs a movie handler with the arguments.
    void callHandler(int32_t symbol, std::vector<Value> arguments = {});

    SoundLog sounds;
    ScopedProgramFolder files;

    platform::ManualClock clock{1000};
    platform::ScopedClock clockInstalled{clock};
    ScriptTestMovie* movie = nullptr;
};

// A test on the quiz score in small, loaded, with its first frame played (and
// so startMovie run).
class QuizScoreTest : public ScriptTest {
  protected:
    void SetUp() override;
};
