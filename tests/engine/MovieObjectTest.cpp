/*
 * Checks the Movie as an object scripts can see: reading and writing its properties, the shared
 * actor list, the timer, the stage size and colour depth chosen on load, and the defaults set on
 * construction. It also covers switching the current movie's contexts, numbering names made at run
 * time, put output, each way a movie ends, stopping sound on end, and IntSprite::copyState. Most
 * tests use the MovieTest fixture's movie and clock. Those that build their own TestMovie install
 * a ManualClock and call registerBuiltins at the end, because a movie's end empties the symbol
 * table.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/HandlerCall.h"
#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "host/HostSystem.h"
#include "imaging/ImagingContext.h"
#include "imaging/IntImage.h"
#include "platform/DebuggerOutput.h"
#include "platform/Random.h"
#include "sound/SoundMixer.h"
#include "tests/engine/TestMovie.h"
#include "tests/support/FakeWaveOutput.h"
#include "tests/support/TestMovieContext.h"
#include "values/List.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/SymbolTable.h"

namespace {

// Void becomes "<void>", so a table row can expect that a property reads as nothing, as ilk and
// timer do through getProp.
std::string textOfProp(Movie& movie, int32_t id) {
    Value result;
    movie.getProp(result, id);
    return result.isVoid() ? std::string("<void>") : std::string(textOf(result).view());
}

TEST_F(MovieTest, PropertiesReadAsTheirTableSays) {
    struct Row {
        int32_t id;
        const char* text;
    };
    for (const Row& row :
         {Row{sym("width"), "240"}, Row{sym("height"), "320"},
          Row{sym("rect"), "rect(0, 0, 240, 320)"}, Row{sym("idleHandlerPeriod"), "1"},
          Row{sym("rolloverPeriod"), "1"}, Row{sym("itemDelimiter"), ","},
          Row{sym("exitLock"), "0"}, Row{sym("ilk"), "<void>"}, Row{sym("timer"), "<void>"}}) {
        EXPECT_EQ(textOfProp(*movie, row.id), row.text) << "property " << row.id;
    }
    Value image;
    movie->getProp(image, sym("intImage"));
    EXPECT_EQ(image.object(), movie->stage());
    EXPECT_EQ(std::string(movie->toString().view()), "movie");
    // duplicate hands back the movie itself; the releaseReference below balances the reference
    // that call returned.
    EXPECT_EQ(movie->duplicate(), movie);
    movie->releaseReference();
}

TEST_F(MovieTest, PropertiesAreSetAsTheirTableSays) {
    EXPECT_TRUE(movie->setProp(sym("idleHandlerPeriod"), Value::fromInteger(4)));
    EXPECT_TRUE(movie->setProp(sym("rolloverPeriod"), Value::fromFloat(2.5)));
    EXPECT_TRUE(movie->setProp(sym("floatPrecision"), Value::fromInteger(2)));
    EXPECT_TRUE(movie->setProp(sym("itemDelimiter"), Value::fromCString(";x")));
    EXPECT_TRUE(movie->setProp(sym("exitLock"), Value::fromInteger(2)));  // only 1 locks
    EXPECT_EQ(movie->idleHandlerPeriod, 4);
    // The float 2.5 is stored as 3.
    EXPECT_EQ(movie->rolloverPeriod, 3);
    EXPECT_EQ(movie->floatPrecision, 2);
    // Only the first character of ";x" is kept as the delimiter.
    EXPECT_EQ(std::string(movie->itemDelimiter.view()), ";");
    EXPECT_EQ(movie->exitLock, 0);
    movie->setProp(sym("exitLock"), Value::fromInteger(1));
    EXPECT_EQ(movie->exitLock, 1);
    // randomSeed seeds the movie's generator.
    platform::seedRandom(7);
    const int32_t firstOfSeven = platform::nextRandom();
    EXPECT_TRUE(movie->setProp(sym("randomSeed"), Value::fromInteger(7)));
    EXPECT_EQ(platform::nextRandom(), firstOfSeven);
    // Values of the wrong kind change nothing.
    movie->setProp(sym("itemDelimiter"), Value::fromInteger(5));
    EXPECT_EQ(std::string(movie->itemDelimiter.view()), ";");
    // width does not accept a set: setProp returns false and the stage keeps its 240.
    EXPECT_FALSE(movie->setProp(sym("width"), Value::fromInteger(5)));
    EXPECT_EQ(movie->stageWidth, 240);
    // While the movie is current the value layer sees its settings.
    EXPECT_EQ(currentFloatPrecision(), 2);
    EXPECT_EQ(currentItemDelimiter(), ';');
}

TEST_F(MovieTest, TheActorListIsSharedWithScripts) {
    // The Value read back is the movie's own actor list, so appending through it changes actors().
    Value list;
    movie->getProp(list, sym("actorList"));
    list.as<List>()->append(Value::fromInteger(1));
    EXPECT_EQ(movie->actors().size(), 1);
    // Setting it takes over another list's elements; other kinds are ignored.
    movie->setProp(sym("actorList"), newList(Value::fromInteger(7), Value::fromInteger(8)));
    // The list held earlier now has 2 elements, so setting actorList filled the existing list
    // rather than replacing it.
    EXPECT_EQ(list.as<List>()->size(), 2);
    movie->setProp(sym("actorList"), Value::fromInteger(3));
    EXPECT_EQ(movie->actors().size(), 2);
    // A script may keep the list after the movie has gone.
    endMovie();
    // Ending the movie empties the list, yet the Value still holds a usable list object.
    EXPECT_EQ(list.as<List>()->size(), 0);
}

// Ticks are 0.06 per millisecond: 1000 ms gives 60, and 500 ms after a reset to 0 gives 30.
TEST_F(MovieTest, TheTimerCountsTicksFromItsBase) {
    clock.advance(1000);
    EXPECT_EQ(movie->timer(), 60);
    movie->setProp(sym("timer"), Value::fromInteger(0));
    EXPECT_EQ(movie->timer(), 0);
    clock.advance(500);
    EXPECT_EQ(movie->timer(), 30);
    movie->setProp(sym("timer"), Value::fromInteger(100));
    EXPECT_EQ(movie->timer(), 100);
    movie->startTimer();
    EXPECT_EQ(movie->timer(), 0);
    // The fixture clock now reads 2500 ms: 1000 plus 500, with sets in between that do not move
    // the clock.
    EXPECT_EQ(Movie::ticksNow(), 150);  // 2500 ms x 0.06
    clock.advance(16);
    EXPECT_EQ(Movie::ticksNow(), 150);  // 150.96, truncated
    // 2517 ms times 0.06 gives 151.02, the first millisecond that reaches 151.
    clock.advance(1);
    EXPECT_EQ(Movie::ticksNow(), 151);
}

// The stage is grown to at least the display, which is 240 by 320 unrotated and 320 by 240 when
// turned either way. So 100 by 100 at 90 becomes 320 by 240, and 500 by 100 at -90 keeps its 500
// width but grows to 240 high.
TEST(MovieLoad, TheStageGrowsToCoverTheDisplayAndTempoZeroIsOne) {
    platform::ManualClock clock;
    platform::ScopedClock installed(clock);
    struct Row {
        int32_t width, height, rotation;
        Rect expected;
    };
    for (const Row& row :
         {Row{240, 320, 0, Rect(0, 0, 240, 320)}, Row{100, 100, 0, Rect(0, 0, 240, 320)},
          Row{100, 100, 90, Rect(0, 0, 320, 240)}, Row{500, 100, -90, Rect(0, 0, 500, 240)},
          Row{300, 400, 0, Rect(0, 0, 300, 400)}}) {
        auto* movie = new TestMovie;
        movie->stageWidth = row.width;
        movie->stageHeight = row.height;
        movie->rotation = row.rotation;
        movie->tempo = 0;
        movie->load();
        EXPECT_EQ(movie->stageRect, row.expected) << row.width << " x " << row.height;
        EXPECT_EQ(movie->stage()->width, row.expected.right);
        EXPECT_EQ(movie->tempo, 1);
        EXPECT_EQ(movie->channels.size(), 20u);
        EXPECT_EQ(movie->visibility, std::vector<uint8_t>(20, 1));
        EXPECT_EQ(movie->dirtyRect, row.expected);
        EXPECT_EQ(movie->presentRect, row.expected);
        // destroy empties the symbol table, hence registerBuiltins after the loop.
        movie->destroy(kDestroyFree);
    }
    symbolTable.registerBuiltins();
}

// Requested 0 follows the display's 16, -16 or 32, but displays of 8 and 24 give 32. A request of
// 16 yields -16 on a -16 display; 32 is kept on -16, and 24 on a 16 display gives 16.
TEST(MovieLoad, TheColourDepthFollowsTheDisplay) {
    struct Row {
        int32_t requested, display, expected;
    };
    for (const Row& row :
         {Row{0, -16, -16}, Row{0, 16, 16}, Row{0, 32, 32}, Row{0, 8, 32}, Row{0, 24, 32},
          Row{16, -16, -16}, Row{16, 16, 16}, Row{16, 32, 16}, Row{32, -16, 32}, Row{24, 16, 16}}) {
        EXPECT_EQ(Movie::resolveColorDepth(row.requested, row.display), row.expected)
            << row.requested << " on " << row.display;
    }
}

TEST(MovieLifecycle, ConstructionSetsTheDefaultsAndRegistersTheVocabulary) {
    platform::ManualClock clock(5000);
    platform::ScopedClock installed(clock);
    // With the table cleared first, its size after construction counts exactly the built-in names
    // the constructor registers.
    symbolTable.clear();
    auto* movie = new TestMovie;
    EXPECT_EQ(symbolTable.size(), kBuiltinSymbolNames.size());
    EXPECT_EQ(movie->ilk(), sym("movie"));
    EXPECT_EQ(movie->refCount(), 1);
    EXPECT_EQ(movie->lastAdvanceTime, 5000);
    EXPECT_EQ(movie->lastIdleTime, 5000);
    // 5000 ms times 0.06 is 300 ticks.
    EXPECT_EQ(movie->timerBase, 300);
    EXPECT_EQ(movie->colorDepth, 0);  // the test movie's build stored 0 over the 16
    EXPECT_EQ(movie->idleHandlerPeriod, 1);
    EXPECT_EQ(movie->floatPrecision, 4);
    EXPECT_EQ(std::string(movie->itemDelimiter.view()), ",");
    EXPECT_EQ(movie->use565, 1);
    EXPECT_EQ(movie->currentFrame, 0);
    EXPECT_EQ(currentMovie, movie);
    movie->destroy(kDestroyFree);
    // The movie's end forgets every name, its own and the built-in ones.
    EXPECT_EQ(symbolTable.size(), 0u);
    EXPECT_EQ(currentMovie, nullptr);
    EXPECT_EQ(movieContext(), &testMovie());  // the test context is back
    symbolTable.registerBuiltins();
}

// Construction makes each new movie current and points the movie and imaging contexts at its
// services; only ending the current movie restores the contexts held before any movie.
TEST(MovieLifecycle, TheCurrentMoviesEndPutsBackEveryLayersContextFromBeforeAnyMovie) {
    platform::ManualClock clock;
    platform::ScopedClock installed(clock);
    // A minimal imaging context that lets the end of the last movie be seen restoring it.
    class Earlier final : public ImagingContext {
      public:
        bool purgeMembers(int32_t) override { return false; }
        void invalidateStage(ValueObject*, const Rect&) override {}
    } earlier;
    setImagingContext(&earlier);
    auto* first = new TestMovie;
    auto* second = new TestMovie;
    EXPECT_EQ(currentMovie, second);
    EXPECT_EQ(movieContext(), &second->services());
    EXPECT_EQ(imagingContext(), &second->services());
    first->makeCurrent();
    EXPECT_EQ(currentMovie, first);
    EXPECT_EQ(imagingContext(), &first->services());
    second->destroy(kDestroyFree);  // no longer current: it changes nothing
    EXPECT_EQ(currentMovie, first);
    EXPECT_EQ(movieContext(), &first->services());
    first->destroy(kDestroyFree);
    EXPECT_EQ(currentMovie, nullptr);
    EXPECT_EQ(movieContext(), &testMovie());
    EXPECT_EQ(imagingContext(), &earlier);
    // The global must not keep pointing at the local stub once this test returns.
    setImagingContext(nullptr);
    symbolTable.registerBuiltins();
}

// Lookups ignore case, so "GAMEOVER" finds 373, and a built-in name keeps its built-in id.
TEST_F(MovieTest, RunTimeSymbolsAreNumberedFromNextSymbolId) {
    movie->nextSymbolId = 373;
    EXPECT_EQ(movieContext()->symbolFor(String("gameOver")), 373);
    EXPECT_EQ(movieContext()->symbolFor(String("GAMEOVER")), 373);
    EXPECT_EQ(movie->symbolFor(String("mouseDown")), sym("mouseDown"));
    // An id that a build gave away already is passed over, not reused.
    symbolTable.registerSymbol(374, "taken");
    // 374 is taken, so the counter skips it: "fresh" gets 375 and the next free id becomes 376.
    EXPECT_EQ(movie->symbolFor(String("fresh")), 375);
    EXPECT_EQ(movie->nextSymbolId, 376);
}

TEST_F(MovieTest, ATextHoldingAZeroByteIsNoSymbolNameAndSpendsNoId) {
    movie->nextSymbolId = 373;
    // "ab" uses 373, leaving the counter at 374 for the loop to prove untouched.
    ASSERT_EQ(movie->symbolFor(String("ab")), 373);
    const std::size_t names = symbolTable.size();
    // Before the zero byte: a name registered, the same in capitals, the
    // empty text, a name not registered.
    for (const std::string_view text :
         {std::string_view("ab\0c", 4), std::string_view("AB\0", 3), std::string_view("\0ab", 3),
          std::string_view("zz\0z", 4)}) {
        SCOPED_TRACE(std::string(text.substr(0, text.find('\0'))));
        // Whether the part before the zero byte is registered, in capitals, empty or unknown, the
        // answer is 0 and nothing is added.
        EXPECT_EQ(movie->symbolFor(String(text)), 0);
        EXPECT_EQ(symbolTable.symbolId(String(text)), 0);
        Value symbol;
        movie->symbol(symbol, Value::fromString(String(text)));
        EXPECT_EQ(symbol->toString().view(), "#");
    }
    EXPECT_EQ(symbolTable.size(), names);
    EXPECT_EQ(movie->nextSymbolId, 374);
    // The failed "zz\0z" must not have registered its prefix "zz" either.
    EXPECT_EQ(symbolTable.symbolId(String("zz")), 0);
}

TEST_F(MovieTest, IdZeroNamesNothingEvenWhenTheCounterReachesIt) {
    // 0 is the lookup's answer for a name not registered: a name under it
    // could never be found again.
    EXPECT_FALSE(symbolTable.registerSymbol(0, "zero"));
    movie->nextSymbolId = 0;
    // A counter at 0 hands out 1 instead, and the same name in capitals finds that 1.
    EXPECT_EQ(movie->symbolFor(String("fromZero")), 1);
    EXPECT_EQ(movie->symbolFor(String("FROMZERO")), 1);
}

TEST_F(MovieTest, PutWritesADebugLineWhenTheHostExists) {
    platform::DebugOutputCapture capture;
    // Without a host the line is dropped.
    movie->put(Value::fromInteger(42));
    EXPECT_EQ(capture.text(), "");
    HostSystem host(nullptr, nullptr);
    hostSystem = &host;
    movie->put(Value::fromInteger(42));
    // The host is a local, so the global is cleared before it goes out of scope.
    hostSystem = nullptr;
    EXPECT_EQ(capture.text(), "-- 42\r\n");
}

// Values taken before the end keep the movie object alive as an emptied shell; its refCount of 1
// is held's alone.
TEST_F(MovieTest, TheMoviesEndSurvivesValuesThatStillReferToIt) {
    nextFrame();
    Value held = Value::retainObject(movie);
    Value sprite = Value::retainObject(movie->getSprite(2));
    Value image;
    movie->getProp(image, sym("intImage"));
    endMovie();
    // The emptied movie is still there for the Value: it holds nothing.
    Movie* shell = held.as<Movie>();
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_TRUE(shell->channels.empty());
    EXPECT_TRUE(shell->stageImage.isVoid());
    // The stage image stops referring to the movie, so the image Value kept here holds no cycle
    // back to it.
    EXPECT_TRUE(image.as<IntImage>()->owner.isVoid());  // the stage no longer keeps the movie
    EXPECT_EQ(sprite.as<IntSprite>()->scriptInstanceList.ilk(), sym("integer"));  // released
    EXPECT_EQ(shell->refCount(), 1);
    held.makeVoid();  // the last reference frees it
}

// Two spans, in channels 0 and 4, build instances that hold their own sprite. The actor lives only
// in the actor list, and a placeholder sprite, a marker and an enterFrame handler add more
// references that the end must drop.
TEST_F(MovieTest, EndingAMovieMidPlayLetsGoOfEverything) {
    // Behaviours that keep a Value of their own sprite: a cycle that only
    // the movie's end breaks.
    movie->behaviors[1] = [&](int32_t channel) {
        Value instance = newTestInstance();
        scriptOf(instance).property = Value::retainObject(movie->getSprite(channel));
        return std::vector<Value>{instance};
    };
    movie->addSpan(1, 1, 3, 0);
    movie->addSpan(1, 1, 3, 4);
    Value actor = newTestInstance();
    movie->actors().append(actor);
    // The local is dropped so that only the actor list keeps the actor.
    actor.makeVoid();
    movie->addMarker(2, String("two"));
    movie->getSprite(-3);  // the placeholder
    movie->onMovieHandler(sym("enterFrame"), [](Args) { return true; });
    nextFrame();
    nextFrame();
    ASSERT_GT(TestScript::alive, 3);
    EXPECT_EQ(imagingContext(), &movie->services());
    endMovie();
    EXPECT_EQ(TestScript::alive, 0);  // behaviours, actor and the movie script
    EXPECT_TRUE(dummySprite.isVoid());
    EXPECT_EQ(imagingContext(), nullptr);
    // No handler call is left open on the stack once the end is done.
    EXPECT_EQ(HandlerCall::depth(), 0);
}

TEST_F(MovieTest, AMovieEndedByItsLastReferenceTearsDownOnce) {
    // No explicit end: a movie never loaded, owned by a Value alone.
    endMovie();
    Value held = Value::adoptObject(new TestMovie);
    Movie* alone = held.as<Movie>();
    Value keptList;
    alone->getProp(keptList, sym("actorList"));
    // An actor that takes the movie for a moment as it goes, as a script
    // value would: the teardown must not start again from that reference.
    struct TakesTheMovieAsItGoes {
        Movie* movie;
        // Takes and drops a reference to the movie during the teardown, when the handler holding
        // it is destroyed.
        ~TakesTheMovieAsItGoes() { const Value moment = Value::retainObject(movie); }
    };
    Value actor = newTestInstance();
    // The shared_ptr lives in the handler, so the destructor runs when the actor's handlers are
    // freed, which happens inside the movie's teardown.
    scriptOf(actor).handlers[sym("stepFrame")] =
        [taker = std::make_shared<TakesTheMovieAsItGoes>(alone)](Args) { return true; };
    alone->actors().append(actor);
    actor.makeVoid();
    ASSERT_EQ(TestScript::alive, 2);  // the actor and the movie script
    held.makeVoid();
    // Ended, and only once: the actor went with the movie's lists, the
    // names with the movie, and no movie is current.
    EXPECT_EQ(TestScript::alive, 0);
    // The list Value survives the movie, but the teardown emptied it.
    EXPECT_EQ(keptList.as<List>()->size(), 0);
    EXPECT_EQ(currentMovie, nullptr);
    EXPECT_EQ(symbolTable.size(), 0u);
}

TEST_F(MovieTest, TheMoviesEndStopsTheSoundChannels) {
    platform::FakeWaveOutput output;
    // The channels stay busy after playChannel, so the end is what stops them.
    output.refuseDevice(0);  // no thread mixing: the channels stay as played
    platform::ScopedWaveOutput installed(output);
    SoundMixer mixer(22050, true);
    soundMixer = &mixer;
    const std::vector<uint8_t> bytes(100, 200);
    auto* sound =
        new SoundBuffer(platform::pcm8Format(2, 22050), bytes.data(), bytes.data() + bytes.size());
    for (const int32_t channel : {1, 8})
        mixer.playChannel(sound, channel, true);
    endMovie();
    EXPECT_FALSE(mixer.isChannelBusy(1));
    EXPECT_FALSE(mixer.isChannelBusy(8));
    // The channels dropped their references, leaving the test's own, which the release below
    // balances.
    EXPECT_EQ(sound->count, 1);
    SoundBuffer::release(sound);
    soundMixer = nullptr;
}

// ---- copyState ----------------------------------------------------------------------------

TEST_F(MovieTest, CopyStateTakesEveryBaseFieldAndSharesTheBehaviours) {
    // A span in channel 7; score.back() yields that same span as a ScoreSpanRef.
    movie->addScoreSpan(9, 2, 3, 7, nullptr, 0);
    const ScoreSpanRef span = movie->score.back();
    Value sourceValue = Value::adoptObject(new IntSprite(movie, span));
    IntSprite& source = *sourceValue.as<IntSprite>();
    source.locH = 11;
    source.locV = 12;
    source.ink = 36;
    source.memberNum = 5;
    source.rotation = 90.0f;
    source.locZ = 40;
    source.rect = Rect(1, 2, 3, 4);
    source.puppet = 1;
    source.puppetFlags[10] = 1;
    source.changeFlags = sprite_change::kMember;
    source.eventMask = 6;
    source.pc = 4;
    source.runUntil = 2;
    // The target starts on its own span in the same channel; copyState switches it to the source's
    // span.
    Value targetValue = Value::adoptObject(
        new IntSprite(movie, ScoreSpanRef::make(new ScoreSpan(0, 0, 0, 7, nullptr, 0))));
    IntSprite& target = *targetValue.as<IntSprite>();
    target.copyState(source);
    EXPECT_EQ(target.locH, 11);
    EXPECT_EQ(target.locV, 12);
    EXPECT_EQ(target.ink, 36);
    EXPECT_EQ(target.memberNum, 5);
    EXPECT_EQ(target.rotation, 90.0f);
    EXPECT_EQ(target.locZ, 40);
    EXPECT_EQ(target.rect, Rect(1, 2, 3, 4));
    EXPECT_EQ(target.puppet, 1);
    EXPECT_EQ(target.puppetFlags[10], 1);
    EXPECT_EQ(target.changeFlags, sprite_change::kMember);
    EXPECT_EQ(target.eventMask, 6);
    EXPECT_EQ(target.pc, 4);
    EXPECT_EQ(target.runUntil, 2);
    // The script instance list is shared, not copied: both sprites refer to the same list object.
    EXPECT_TRUE(target.scriptInstanceList.sameObject(source.scriptInstanceList));
    EXPECT_EQ(target.scoreSpan.get(), span.get());
    // The span is held by the score, by the local span, and by both sprites.
    EXPECT_EQ(span.useCount(), 4);  // the score, this test, source and target
    // The target keeps its own refCount and ilk; neither is copied from the source.
    EXPECT_EQ(target.refCount(), 1);
    EXPECT_EQ(target.ilk(), sym("intSprite"));
}

}  // namespace
