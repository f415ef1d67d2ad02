#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/HandlerCall.h"
#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "engine/ScriptMember.h"
#include "platform/DebuggerOutput.h"
#include "tests/engine/TestMovie.h"
#include "values/List.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/SymbolTable.h"

namespace {

using Lines = std::vector<std::string>;

// A movie whose every handler writes "who.event@frame" into a trace, the
// frame being currentFrame while the handler runs.
class EventTraceTest : public MovieTest {
  protected:
    TestScript::Handler record(const std::string& who, const std::string& event,
                               bool handled = true) {
        return [this, who, event, handled](Args) {
            trace.push_back(who + "." + event + "@" + std::to_string(movie->currentFrame));
            return handled;
        };
    }

    // A behaviour that records the sprite events it is sent.
    std::vector<Value> recordingBehaviour(const std::string& who, bool handlesEnterFrame = true) {
        Value instance = newTestInstance();
        TestScript& script = scriptOf(instance);
        for (const char* event : {"beginSprite", "endSprite", "exitFrame", "prepareFrame"}) {
            script.handlers[symbolTable.symbolId(String(event))] = record(who, event);
        }
        script.handlers[sym("enterFrame")] = record(who, "enterFrame", handlesEnterFrame);
        return {instance};
    }

    void SetUp() override {
        MovieTest::SetUp();
        movie->behaviors[1] = [this](int32_t) { return recordingBehaviour("fs", false); };
        movie->behaviors[2] = [this](int32_t) {
            ++spriteTwoInstances;
            return recordingBehaviour("s2");
        };
        movie->behaviors[3] = [this](int32_t) { return recordingBehaviour("s3"); };
        movie->addSpan(1, 1, 3, 0);  // the frame script
        movie->addSpan(2, 1, 1, 2);
        movie->addSpan(3, 2, 3, 3);
        for (const char* event :
             {"prepareMovie", "startMovie", "enterFrame", "exitFrame", "prepareFrame", "idle"}) {
            movie->onMovieHandler(symbolTable.symbolId(String(event)), record("movie", event));
        }
        Value actor = newTestInstance();
        scriptOf(actor).handlers[sym("stepFrame")] = record("actor", "stepFrame");
        movie->actors().append(actor);
        movie->recorder.onPresent = [this](const Rect&) {
            trace.push_back("present@" + std::to_string(movie->currentFrame));
        };
    }

    Lines advance() {
        trace.clear();
        nextFrame();
        return trace;
    }

    Lines trace;
    int spriteTwoInstances = 0;
};

TEST_F(EventTraceTest, FirstFrameNormalAdvanceAndWrapSendEventsInOrder) {
    // Nothing plays before a frame is due.
    tickAfter(0);
    EXPECT_EQ(movie->currentFrame, 0);
    EXPECT_TRUE(trace.empty());

    // The first frame: prepareMovie and an exitFrame that only the movie can
    // hear, both already at frame 1; the frame script handles prepareFrame
    // but not enterFrame, which therefore reaches the movie too.
    EXPECT_EQ(advance(),
              (Lines{"movie.prepareMovie@1", "movie.exitFrame@1", "fs.beginSprite@1",
                     "s2.beginSprite@1", "actor.stepFrame@1", "s2.prepareFrame@1",
                     "fs.prepareFrame@1", "movie.startMovie@1", "present@1", "s2.enterFrame@1",
                     "fs.enterFrame@1", "movie.enterFrame@1", "movie.idle@1"}));

    // A normal advance: the frame script handles exitFrame; sprite 2's span
    // is over (it ends while frame 1 is still current), sprite 3's begins.
    // Nothing on the stage changed, so nothing is presented.
    EXPECT_EQ(advance(),
              (Lines{"s2.exitFrame@1", "fs.exitFrame@1", "s2.endSprite@1", "s3.beginSprite@2",
                     "actor.stepFrame@2", "s3.prepareFrame@2", "fs.prepareFrame@2",
                     "s3.enterFrame@2", "fs.enterFrame@2", "movie.enterFrame@2", "movie.idle@2"}));

    EXPECT_EQ(advance().size(), 9u);
    EXPECT_EQ(movie->currentFrame, 3);

    // The wrap after the last frame: back to frame 1 with an exitFrame;
    // sprite 3 ends, and span 2 starts a new sprite with new behaviours.
    // prepareMovie and startMovie are not sent again.
    EXPECT_EQ(advance(),
              (Lines{"s3.exitFrame@3", "fs.exitFrame@3", "s3.endSprite@3", "s2.beginSprite@1",
                     "actor.stepFrame@1", "s2.prepareFrame@1", "fs.prepareFrame@1",
                     "s2.enterFrame@1", "fs.enterFrame@1", "movie.enterFrame@1", "movie.idle@1"}));
    EXPECT_EQ(spriteTwoInstances, 2);
}

TEST_F(EventTraceTest, IdleHandledByTheFrameScriptStillReachesTheMovie) {
    nextFrame();
    scriptOf(movie->channelSprite(0)->scriptInstanceList.as<List>()->elementAt(1))
        .handlers[sym("idle")] = record("fs", "idle");
    trace.clear();
    tickAfter(16);
    EXPECT_EQ(trace, (Lines{"fs.idle@1", "movie.idle@1"}));
    // 16 ms are one tick's worth; 15 are not.
    trace.clear();
    tickAfter(15);
    EXPECT_TRUE(trace.empty());
}

// ---- Timing ---------------------------------------------------------------------------------

class TimingTest : public MovieTest {
  protected:
    void SetUp() override {
        MovieTest::SetUp();
        movie->onMovieHandler(sym("enterFrame"), [this](Args) { return ++frames, true; });
        movie->onMovieHandler(sym("idle"), [this](Args) { return ++idles, true; });
    }
    int frames = 0;
    int idles = 0;
};

TEST_F(TimingTest, FramesComeAtTheTempoAndAreNotCaughtUp) {
    tickAfter(32);
    EXPECT_EQ(frames, 0);
    tickAfter(1);  // 33 ms = 1000 / 30
    EXPECT_EQ(frames, 1);
    tickAfter(5000);  // late: one frame, not many
    EXPECT_EQ(frames, 2);
    tickAfter(0);
    EXPECT_EQ(frames, 2);
}

TEST_F(TimingTest, TempoOfAThousandOrMorePlaysAFrameEveryTick) {
    movie->tempo = 1000;
    for (int i = 0; i < 3; ++i)
        tickAfter(0);
    EXPECT_EQ(frames, 3);
}

TEST_F(TimingTest, ATempoSpanSetsTheTempo) {
    // castLib -1, member 15: the tempo 15; member 0 gives tempo 1.
    static const int32_t tempo15[] = {9, -1, 10, 15};
    static const int32_t tempo0[] = {9, -1, 10, 0};
    movie->addScoreSpan(7, 1, 1, 1, tempo15, 4);
    movie->addScoreSpan(8, 2, 2, 1, tempo0, 4);
    nextFrame();
    EXPECT_EQ(movie->tempo, 15);
    EXPECT_EQ(movie->channelSprite(1), nullptr);  // a tempo span makes no sprite
    tickAfter(65);
    EXPECT_EQ(frames, 1);
    tickAfter(1);  // 1000 / 15 = 66 ms
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(movie->tempo, 1);
}

TEST_F(TimingTest, ClockDifferencesSurviveTheWrap) {
    // The clock wraps at 2^32 ms (about 49.7 days); a frame due across the
    // wrap still comes on time.
    clock.setTickCount(0xFFFFFFF0u);
    movie->lastAdvanceTime = static_cast<int32_t>(0xFFFFFFF0u);
    movie->lastIdleTime = movie->lastAdvanceTime;
    movie->lastRolloverTime = movie->lastAdvanceTime;
    tickAfter(32);  // the clock now reads 16
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(idles, 1);
    tickAfter(1);
    EXPECT_EQ(frames, 1);
}

TEST_F(TimingTest, IdlePeriodIsInTicksAndZeroMeansNone) {
    movie->idleHandlerPeriod = 2;  // 33 ms
    tickAfter(32);
    EXPECT_EQ(idles, 0);
    tickAfter(1);
    EXPECT_EQ(idles, 1);
    movie->idleHandlerPeriod = 0;
    tickAfter(1000);
    EXPECT_EQ(idles, 1);
    // A huge period must not overflow into a short one.
    movie->idleHandlerPeriod = 0x7FFFFFFF;
    tickAfter(100000);
    EXPECT_EQ(idles, 1);
}

TEST_F(TimingTest, AMovieThatAskedToCloseIsNotTickedAgain) {
    movie->onMovieHandler(sym("exitFrame"), [this](Args) {
        movie->requestClose();
        movie->requestClose();
        return true;
    });
    nextFrame();
    // The frame that asked still finishes; idle of that tick does not run.
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(idles, 0);
    EXPECT_EQ(movie->recorder.closeRequests, 1);
    for (int i = 0; i < 5; ++i)
        tickAfter(100);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(idles, 0);
}

// ---- go -------------------------------------------------------------------------------------

struct GoCase {
    const char* where;        // the handler that calls go(3), once
    int advances;             // advances played
    int32_t expectedFrame;    // currentFrame afterwards
    int expectedEnterFrames;  // movie enterFrame calls in all
};

void PrintTo(const GoCase& c, std::ostream* os) {
    *os << "go from " << c.where;
}

class GoFromHandlerTest : public MovieTest, public ::testing::WithParamInterface<GoCase> {
  protected:
    TestScript::Handler maybeGo(const std::string& where, int* counter = nullptr) {
        return [this, where, counter](Args) {
            if (counter) ++*counter;
            if (armed == where) {
                armed.clear();
                movie->go(Value::fromInteger(3));
            }
            return true;
        };
    }

    void SetUp() override {
        MovieTest::SetUp();
        movie->behaviors[2] = [this](int32_t) {
            Value instance = newTestInstance();
            scriptOf(instance).handlers[sym("beginSprite")] = maybeGo("beginSprite");
            scriptOf(instance).handlers[sym("endSprite")] = maybeGo("endSprite");
            return std::vector<Value>{instance};
        };
        movie->addSpan(2, 1, 1, 2);
        for (const char* event :
             {"prepareMovie", "startMovie", "exitFrame", "prepareFrame", "idle"}) {
            movie->onMovieHandler(symbolTable.symbolId(String(event)), maybeGo(event));
        }
        movie->onMovieHandler(sym("enterFrame"), maybeGo("enterFrame", &enterFrames));
        Value actor = newTestInstance();
        scriptOf(actor).handlers[sym("stepFrame")] = maybeGo("stepFrame");
        movie->actors().append(actor);
    }

    std::string armed;
    int enterFrames = 0;
};

TEST_P(GoFromHandlerTest, PlaysAtOnceOrIsIgnored) {
    const GoCase& c = GetParam();
    armed = c.where;
    for (int i = 0; i < c.advances; ++i)
        nextFrame();
    EXPECT_TRUE(armed.empty()) << "the handler never ran";
    EXPECT_EQ(movie->currentFrame, c.expectedFrame);
    EXPECT_EQ(enterFrames, c.expectedEnterFrames);
    EXPECT_EQ(movie->inEvent, 0);
    EXPECT_EQ(movie->inFrameUpdate, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfHandler, GoFromHandlerTest,
                         ::testing::Values(
                             // Ignored while prepareMovie, beginSprite or endSprite runs.
                             GoCase{"prepareMovie", 1, 1, 1}, GoCase{"beginSprite", 1, 1, 1},
                             GoCase{"endSprite", 2, 2, 2},
                             // From exitFrame: frame 3 plays inside the handler, with its
                             // enterFrame, and the advance plays nothing more.
                             GoCase{"exitFrame", 1, 3, 1},
                             // Nested inside the frame change: the outer change still finishes
                             // with its own enterFrame.
                             GoCase{"stepFrame", 1, 3, 2}, GoCase{"prepareFrame", 1, 3, 2},
                             GoCase{"startMovie", 1, 3, 2}, GoCase{"enterFrame", 1, 3, 2},
                             // Outside a frame change (the same tick's idle).
                             GoCase{"idle", 1, 3, 2}),
                         [](const ::testing::TestParamInfo<GoCase>& info) {
                             return std::string(info.param.where);
                         });

TEST_F(MovieTest, NestedGoCallsAreCapped) {
    int gos = 0;
    movie->onMovieHandler(sym("enterFrame"), [&](Args) {
        ++gos;
        movie->go(Value::fromInteger(movie->currentFrame % 3 + 1));
        return true;
    });
    platform::DebugOutputCapture capture;
    nextFrame();
    EXPECT_EQ(gos, Movie::kMaxNestedGo + 1);
    EXPECT_NE(capture.text().find("more than 16 nested go calls"), std::string::npos);
    // Nothing is left nested: a later go plays at once.
    movie->onMovieHandler(sym("enterFrame"), [](Args) { return true; });
    movie->go(Value::fromInteger(2));
    EXPECT_EQ(movie->currentFrame, 2);
}

TEST_F(MovieTest, GoTargetsAndMarkers) {
    movie->addMarker(2, String("Intro"));
    movie->addMarker(3, String("game"));
    movie->addMarker(2, String("intro2"));  // replaces the first label of frame 2
    movie->go(Value::fromCString("GAME"));  // labels match without regard to case
    EXPECT_EQ(movie->currentFrame, 3);
    movie->go(Value::fromCString("intro"));  // replaced: no such label now
    EXPECT_EQ(movie->currentFrame, 3);
    movie->go(Value::fromCString("Intro2"));
    EXPECT_EQ(movie->currentFrame, 2);
    movie->go(Value::fromFloat(2.6));
    EXPECT_EQ(movie->currentFrame, 3);
    movie->go(Value::fromInteger(-5));
    EXPECT_EQ(movie->currentFrame, 1);
    movie->go(Value::fromInteger(99));
    EXPECT_EQ(movie->currentFrame, 3);
    movie->go(Value::fromSymbol(sym("previous")));
    EXPECT_EQ(movie->currentFrame, 2);
    movie->go(Value::fromSymbol(sym("next")));
    EXPECT_EQ(movie->currentFrame, 3);
    movie->go(Value::fromSymbol(sym("loop")));
    EXPECT_EQ(movie->currentFrame, 3);
    movie->go(Value::fromSymbol(sym("movie")));  // other symbols do nothing
    EXPECT_EQ(movie->currentFrame, 3);
    // Frame 0 is played as frame 0; the next advance plays frame 1.
    movie->go(Value::fromInteger(0));
    EXPECT_EQ(movie->currentFrame, 0);
    nextFrame();
    EXPECT_EQ(movie->currentFrame, 1);
}

TEST_F(MovieTest, MarkerFrameCountsFromTheCurrentMarker) {
    EXPECT_EQ(movie->markerFrame(Value::fromInteger(1)), 1);  // no markers
    movie->addMarker(2, String("a"));
    movie->addMarker(3, String("b"));
    struct Row {
        int32_t current;
        int32_t n;
        int32_t expected;
    };
    for (const Row& row : {Row{1, 0, 2}, Row{1, 1, 2}, Row{1, -1, 2}, Row{2, 0, 2}, Row{2, 1, 3},
                           Row{3, -1, 2}, Row{3, 5, 3}, Row{3, -0x7FFFFFFF, 2}}) {
        movie->currentFrame = row.current;
        EXPECT_EQ(movie->markerFrame(Value::fromInteger(row.n)), row.expected)
            << "at frame " << row.current << ", " << row.n;
    }
    EXPECT_EQ(movie->markerFrame(Value::fromCString("B")), 3);
    EXPECT_EQ(movie->markerFrame(Value::fromCString("c")), 0);
    EXPECT_EQ(movie->markerFrame(Value::fromSymbol(sym("next"))), 0);
}

// ---- Sprites and spans ----------------------------------------------------------------------

TEST_F(MovieTest, TheFirstOfTwoSpansInAChannelWinsUntilItsSpriteEnds) {
    std::vector<int32_t> begun;
    for (int32_t id : {1, 2}) {
        movie->behaviors[id] = [&begun, id](int32_t) {
            Value instance = newTestInstance();
            scriptOf(instance).handlers[sym("beginSprite")] = [&begun, id](Args) {
                begun.push_back(id);
                return true;
            };
            return std::vector<Value>{instance};
        };
    }
    movie->addSpan(1, 1, 1, 4);
    movie->addSpan(2, 1, 3, 4);
    nextFrame();
    nextFrame();
    EXPECT_EQ(begun, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(movie->channelSprite(4)->scoreSpan->id, 2);
}

TEST_F(MovieTest, TheScoreIsWalkedByPositionWhileSpritesStart) {
    // A behaviour factory that adds spans while the score is being walked
    // (the score's storage moves as it grows).
    int made = 0;
    movie->behaviors[1] = [&](int32_t) {
        for (int i = 0; i < 64; ++i)
            movie->addSpan(50, 1, 3, 9);
        ++made;
        return std::vector<Value>{};
    };
    movie->addSpan(1, 1, 3, 2);
    movie->addSpan(2, 1, 3, 3);
    nextFrame();
    EXPECT_EQ(made, 1);
    EXPECT_NE(movie->channelSprite(3), nullptr);
    EXPECT_NE(movie->channelSprite(9), nullptr);  // a span added during the walk
}

TEST_F(MovieTest, AFrameGoneToAgainStartsWhatItsSpansNowOffer) {
    movie->addSpan(1, 1, 1, 2);
    nextFrame();
    ASSERT_NE(movie->channelSprite(2), nullptr);
    // A span added since the frame last played, and a channel emptied since.
    movie->addSpan(2, 1, 1, 5);
    movie->channels[2].makeVoid();
    movie->goToFrame(1);
    EXPECT_NE(movie->channelSprite(5), nullptr);
    EXPECT_NE(movie->channelSprite(2), nullptr);
    // Another frame and back finds frame 1's spans again.
    movie->goToFrame(2);
    EXPECT_EQ(movie->channelSprite(5), nullptr);
    movie->goToFrame(1);
    EXPECT_NE(movie->channelSprite(5), nullptr);
}

TEST_F(MovieTest, SpansOutsideTheChannelTableAreNeverPlayed) {
    movie->addSpan(1, 1, 3, -1);
    movie->addSpan(2, 1, 3, static_cast<int32_t>(movie->channels.size()));
    movie->addSpan(3, 1, 3, 0x7FFFFFFF);
    nextFrame();
    EXPECT_EQ(movie->drawOrder.size(), 0);
    // A program too short to name a member starts nothing either.
    static const int32_t shortProgram[] = {9, 1};
    movie->addScoreSpan(4, 1, 3, 5, shortProgram, 2);
    nextFrame();
    EXPECT_EQ(movie->channelSprite(5), nullptr);
}

TEST_F(MovieTest, ChannelsOutsideTheScoreShareOnePlaceholderSprite) {
    IntSprite* low = movie->getSprite(-1);
    EXPECT_EQ(movie->getSprite(movie->channelCount + 1), low);
    EXPECT_EQ(movie->getSprite(0x7FFFFFFF), low);
    EXPECT_EQ(low->channel(), -1);  // the number that made it first
    EXPECT_TRUE(dummySprite.sameObject(Value::retainObject(low)));
    EXPECT_FALSE(low->getVisible());
    movie->setChannelVisible(-1, true);  // no such byte: nothing happens
    movie->setChannelVisible(0x7FFFFFFF, true);
    EXPECT_FALSE(movie->channelVisible(0x7FFFFFFF));
    // The placeholder goes with its movie.
    endMovie();
    EXPECT_TRUE(dummySprite.isVoid());
}

TEST_F(MovieTest, AnEmptyChannelAddressedByAScriptGetsASpriteThatTheNextFrameEnds) {
    int ended = 0;
    movie->behaviors[0] = [&](int32_t) {
        Value instance = newTestInstance();
        scriptOf(instance).handlers[sym("endSprite")] = [&](Args) { return ++ended, true; };
        return std::vector<Value>{instance};
    };
    IntSprite* sprite = movie->getSprite(6);
    EXPECT_EQ(movie->getSprite(6), sprite);
    EXPECT_EQ(sprite->channel(), 6);
    EXPECT_FALSE(movie->drawOrder.contains(sprite));
    nextFrame();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(movie->channelSprite(6), nullptr);
}

TEST(MovieBeforeLoad, AddressingASpriteIndexesNothing) {
    platform::ManualClock clock;
    platform::ScopedClock installed(clock);
    auto* movie = new TestMovie;
    // No channel table yet: every channel is outside it.
    EXPECT_EQ(movie->getSprite(1), movie->getSprite(2));
    EXPECT_EQ(movie->channelSprite(1), nullptr);
    EXPECT_FALSE(movie->channelVisible(1));
    movie->destroy(kDestroyFree);
    symbolTable.registerBuiltins();
}

// ---- Lifetimes while events are sent --------------------------------------------------------

TEST_F(MovieTest, AHandlerMayEndItsOwnSpriteWithGo) {
    // Sprite 2's span is frame 1 only. Its enterFrame handler goes to
    // frame 2, which ends the sprite and its instances while the handler
    // and the event loop over them still run; a second instance still hears
    // the event.
    int secondHeard = 0;
    movie->behaviors[2] = [&](int32_t) {
        Value first = newTestInstance();
        scriptOf(first).handlers[sym("enterFrame")] = [&](Args args) {
            if (movie->currentFrame == 1) movie->go(Value::fromInteger(2));
            // The instance is still there to be read.
            EXPECT_EQ(args[0]->ilk(), sym("instance"));
            return true;
        };
        Value second = newTestInstance();
        scriptOf(second).handlers[sym("enterFrame")] = [&](Args) { return ++secondHeard, true; };
        return std::vector<Value>{first, second};
    };
    movie->addSpan(2, 1, 1, 2);
    nextFrame();
    EXPECT_EQ(movie->currentFrame, 2);
    EXPECT_EQ(movie->channelSprite(2), nullptr);
    EXPECT_EQ(secondHeard, 1);
}

TEST_F(MovieTest, AHandlerMayReplaceItsSpritesInstanceList) {
    int laterHeard = 0;
    movie->behaviors[2] = [&](int32_t) {
        Value first = newTestInstance();
        scriptOf(first).handlers[sym("enterFrame")] = [&](Args) {
            movie->channelSprite(2)->scriptInstanceList = Value::fromInteger(0);
            return true;
        };
        Value later = newTestInstance();
        scriptOf(later).handlers[sym("enterFrame")] = [&](Args) { return ++laterHeard, true; };
        return std::vector<Value>{first, later};
    };
    movie->addSpan(2, 1, 3, 2);
    nextFrame();
    // The send that was under way finishes over the list it started with.
    EXPECT_EQ(laterHeard, 1);
    nextFrame();
    EXPECT_EQ(laterHeard, 1);
}

TEST_F(MovieTest, ActorsMayLeaveOrJoinTheActorListWhileItIsStepped) {
    std::vector<std::string> stepped;
    Value leaver = newTestInstance();
    Value joiner = newTestInstance();
    Value stayer = newTestInstance();
    scriptOf(leaver).handlers[sym("stepFrame")] = [&](Args) {
        stepped.push_back("leaver");
        movie->actors().deleteAll();  // drops every actor, the one running too
        movie->actors().append(stayer);
        return true;
    };
    scriptOf(stayer).handlers[sym("stepFrame")] = [&](Args) {
        stepped.push_back("stayer");
        if (movie->actors().size() == 1) movie->actors().append(joiner);
        return true;
    };
    scriptOf(joiner).handlers[sym("stepFrame")] = [&](Args) {
        return stepped.push_back("joiner"), true;
    };
    movie->actors().append(leaver);
    movie->actors().append(Value::fromInteger(5));  // not an actor: passed over
    leaver.makeVoid();
    nextFrame();
    // The list is read by position, its count again for every element: the
    // stayer took the leaver's place, which has been stepped already.
    EXPECT_EQ(stepped, (std::vector<std::string>{"leaver"}));
    stepped.clear();
    nextFrame();
    EXPECT_EQ(stepped, (std::vector<std::string>{"stayer", "joiner"}));
    movie->actors().deleteAll();  // the handlers above hold Values of their own
}

// ---- Movie handlers -------------------------------------------------------------------------

TEST_F(MovieTest, MovieHandlersNestAtMostSixtyFiveDeep) {
    int entered = 0;
    bool deepestAnswer = true;
    const int32_t handler = movie->symbolFor(String("recurse"));
    movie->onMovieHandler(handler, [&](Args) {
        const int depth = ++entered;
        const bool answer = movie->callMovieHandler(handler, nullptr);
        if (depth == Movie::kMaxHandlerDepth) deepestAnswer = answer;
        return true;
    });
    EXPECT_TRUE(movie->callMovieHandler(handler, nullptr));
    EXPECT_EQ(entered, 65);
    EXPECT_FALSE(deepestAnswer);  // the 66th call is refused
    EXPECT_EQ(HandlerCall::depth(), 0);
}

TEST_F(MovieTest, UnregisteredHandlersAreNotHandledAndLeaveTheResult) {
    Value result = Value::fromInteger(7);
    EXPECT_FALSE(movie->callMovieHandler(sym("stopMovie"), &result));
    EXPECT_EQ(result->toInteger(), 7);
    EXPECT_FALSE(movie->registerMovieHandler(sym("stopMovie"), 1, 99));
}

TEST_F(MovieTest, HandlersRunOnlyOnMovieScripts) {
    // Member 5 of castLib 2 is a score script; member 6 a movie script.
    auto* score = new ScriptMember(5, 2, 1, String("frame script"));
    ASSERT_TRUE(movie->addMember(score));
    ASSERT_TRUE(movie->addMember(new ScriptMember(6, 1, 2, String("other movie script"))));
    EXPECT_FALSE(movie->registerMovieHandler(sym("stopMovie"), 1, 5));  // no member 5 of castLib 1
    EXPECT_TRUE(movie->registerMovieHandler(sym("stopMovie"), 2, 5));
    EXPECT_EQ(movie->handlerTable.lookup(sym("stopMovie")).object(), score);
    EXPECT_FALSE(movie->callMovieHandler(sym("stopMovie"), nullptr));
    // A later registration replaces the earlier one.
    int ran = 0;
    movie->onMovieHandler(sym("stopMovie"), [&](Args) { return ++ran, true; });
    EXPECT_TRUE(movie->callMovieHandler(sym("stopMovie"), nullptr));
    EXPECT_EQ(ran, 1);
}

}  // namespace
