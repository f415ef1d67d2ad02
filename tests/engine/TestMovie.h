#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/Movie.h"
#include "engine/MovieWindow.h"
#include "engine/ScriptInstance.h"
#include "platform/Clock.h"
#include "values/Rect.h"
#include "values/Value.h"

// A script class whose handlers are test functions: a behaviour, an actor,
// or the movie script's object. It wants every event unless told otherwise.
class TestScript final : public ScriptInstance {
  public:
    // A handler gets the call's arguments and answers whether it handled it.
    using Handler = std::function<bool(Args args)>;

    explicit TestScript(int32_t eventMask = -1) : ScriptInstance(eventMask) { ++alive; }
    ~TestScript() override { --alive; }

    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;

    std::map<int32_t, Handler> handlers;
    // A Value the script keeps, as a behaviour's property would.
    Value property;
    // Scripts of this class alive now, for lifetime checks.
    static inline int32_t alive = 0;
};

// The window: it records what the movie presents and whether it asked to close.
class RecordingWindow final : public MovieWindow {
  public:
    void presentStage(const Rect& stageRect) override;
    void paintStage(const IntImage&, const Rect& displayRect) override {
        painted.push_back(displayRect);
    }
    void postClose() override { ++closeRequests; }

    std::vector<Rect> presented;
    std::vector<Rect> painted;
    int32_t closeRequests = 0;
    std::function<void(const Rect&)> onPresent;
};

// A sprite kind for tests: a box of its own size at (locH, locV) that
// computes its rect when its member is refreshed and paints its colour.
class BoxSprite final : public IntSprite {
  public:
    BoxSprite(Movie* movie, const ScoreSpanRef& span, int32_t boxWidth, int32_t boxHeight);

    bool refreshMember(bool force) override;
    void draw(IntImage& destination) override;
    void computeBounds() override;

    int32_t boxWidth;
    int32_t boxHeight;
    // Called with the channel each time the sprite is drawn.
    std::function<void(int32_t channel)> onDraw;
};

// A member whose sprites are boxes of its size: its kind is the type given
// (bitmap, text, ...), as the media kinds make sprites of their own kinds.
class BoxMember final : public Member {
  public:
    BoxMember(int32_t memberNum, int32_t type, int32_t boxWidth, int32_t boxHeight);

    Value createSprite(Movie& movie, const ScoreSpanRef& span) override;

    int32_t boxWidth;
    int32_t boxHeight;
};

// The small movie the engine tests play: a 240 x 320 stage (the display's
// size), tempo 30, a few frames and channels, behaviours made per span id by
// test functions, and a movie script whose handlers tests set.
class TestMovie final : public Movie {
  public:
    explicit TestMovie(int32_t frames = 3, int32_t channelCount = 10);

    Value spanBehaviors(int32_t spanId, int32_t channel) override;
    Value& newScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum) override;
    Value& clearGlobals(Value& result) override;
    Value& emptyHook(Value& result) override;

    // Registers a movie handler, implemented by the movie script (member 3).
    void onMovieHandler(int32_t symbol, TestScript::Handler handler);
    TestScript& movieScript() const;
    // A span whose program names a member of castLib 1 (by default member
    // 1, which this cast does not have, so the engine starts a plain sprite).
    void addSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                 int32_t memberNum = 1);
    // Places a sprite in its channel and on the stage, as a frame change
    // that starts it would.
    void place(const Value& sprite);

    // Span id -> the behaviours of the sprites that span starts: each call
    // makes new instances.
    std::map<int32_t, std::function<std::vector<Value>(int32_t channel)>> behaviors;
    RecordingWindow recorder;

    static constexpr int32_t kMovieScriptMember = 3;

  private:
    std::vector<std::vector<int32_t>> programs_;
};

// A new behaviour or actor (ilk instance) whose handlers tests fill in.
Value newTestInstance();
TestScript& scriptOf(const Value& instance);

// Every test of a movie: a manual clock from 1000 ms, a loaded TestMovie,
// and afterwards the built-in symbols registered again (the movie's end
// empties the symbol table, and the other tests of the binary need them).
class MovieTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Ends the movie now (a test of what comes after); TearDown then has
    // nothing more to end.
    void endMovie();
    // Moves the clock on by ms and ticks once.
    void tickAfter(uint32_t ms);
    // Ticks as often as it takes to play one more frame at the movie's tempo.
    void nextFrame();

    virtual int32_t frames() const { return 3; }

    platform::ManualClock clock{1000};
    platform::ScopedClock clockInstalled{clock};
    TestMovie* movie = nullptr;
};
