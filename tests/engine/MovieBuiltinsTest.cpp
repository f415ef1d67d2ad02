/*
 * Drives the movie's built-in call table through Movie::callMethod and the helpers it dispatches
 * to. It covers min and max, put, movie handlers and their depth limit, and messages to sprite
 * behaviours and script objects. It also covers chunk edits, new, conversions to sprite, string,
 * symbol and point, random, field text, quit and sound playback. Each test runs under MovieTest,
 * whose movie records side effects (sound calls, close requests, registered handlers and
 * behaviours) for the checks. Arguments travel as an Args view over pointers, so every argument
 * Value has to outlive the call it is passed to.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/HandlerCall.h"
#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "engine/ScriptMember.h"
#include "engine/SpriteRef.h"
#include "host/HostSystem.h"
#include "platform/DebuggerOutput.h"
#include "platform/Random.h"
#include "tests/engine/TestMovie.h"
#include "values/List.h"
#include "values/Point.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/SymbolTable.h"

namespace {

std::string printedOf(const Value& value) {
    return std::string(value->toString().view());
}

Value textValue(const char* text) {
    return Value::fromCString(text);
}

// One call of the movie's built-in table; result starts as a marker so that
// a call that leaves it alone shows.
struct BuiltinCall {
    bool handled;
    std::string result;
};

// The pointers point into args, which the caller keeps alive through the call. The result starts
// as the symbol unknown, and the table below shows it comes back void even for unhandled calls, so
// callMethod writes it in each case.
BuiltinCall callBuiltin(Movie& movie, int32_t symbol, const std::vector<Value>& args) {
    std::vector<const Value*> pointers;
    for (const Value& arg : args)
        pointers.push_back(&arg);
    Value result = Value::fromSymbol(sym("unknown"));
    const bool handled =
        movie.callMethod(symbol, result, Args(pointers.data(), pointers.size()), false);
    return {handled, printedOf(result)};
}

using MovieBuiltinsTest = MovieTest;

TEST_F(MovieBuiltinsTest, TheTableAnswersEachCallAsItSays) {
    struct Row {
        int32_t symbol;
        std::vector<Value> args;
        bool handled;
        const char* result;
    };
    // A symbol is passed where sendSprite expects a channel number.
    const Value sym5 = Value::fromSymbol(sym("sendSprite"));
    // max and min pick from any count of arguments and answer 0 for none. Text compares too ("b"
    // beats "a"). On a tie the earlier value wins, so the integer 2 is kept over 2.0. Every
    // builtin row is handled and answers void when its arguments lead nowhere. A symbol with
    // neither a builtin nor a movie handler is not handled.
    const std::vector<Row> rows = {
        {sym("max"),
         {Value::fromInteger(3), Value::fromInteger(7), Value::fromInteger(5)},
         true,
         "7"},
        {sym("min"),
         {Value::fromInteger(5), Value::fromInteger(1), Value::fromInteger(3)},
         true,
         "1"},
        {sym("min"), {}, true, "0"},
        {sym("max"), {}, true, "0"},
        {sym("max"), {textValue("b"), textValue("a")}, true, "\"b\""},
        // Equal values keep the earlier one.
        {sym("min"), {Value::fromInteger(2), Value::fromFloat(2.0)}, true, "2"},
        // An empty channel, a channel that is no number, no handler symbol.
        {sym("sendSprite"),
         {Value::fromInteger(3), Value::fromSymbol(sym("idle"))},
         true,
         "<Void>"},
        {sym("sendSprite"),
         {Value::fromInteger(900), Value::fromSymbol(sym("idle"))},
         true,
         "<Void>"},
        {sym("sendSprite"), {sym5, Value::fromSymbol(sym("idle"))}, true, "<Void>"},
        {sym("sendAllSprites"), {Value::fromInteger(5)}, true, "<Void>"},
        {sym("new"), {}, true, "<Void>"},
        {sym("new"), {Value::fromSymbol(sym("list"))}, true, "<Void>"},
        {sym("new"), {Value::fromInteger(4)}, true, "<Void>"},
        // No bitmap member can be made by this movie.
        {sym("new"), {Value::fromSymbol(sym("bitmap"))}, true, "<Void>"},
        {sym("call"), {Value::fromSymbol(sym("idle"))}, true, "<Void>"},
        {sym("getChunk"),
         {textValue("a b"), Value::fromInteger(1), Value::fromInteger(1)},
         true,
         "<Void>"},
        {sym("getChunk"),
         {Value::fromInteger(5), Value::fromInteger(1), Value::fromInteger(1),
          Value::fromInteger(1)},
         true,
         "<Void>"},
        // No movie handler: not handled, and the result is void.
        {sym("mouseDown"), {}, false, "<Void>"},
        {400, {Value::fromInteger(1)}, false, "<Void>"},
    };
    for (const Row& row : rows) {
        const BuiltinCall call = callBuiltin(*movie, row.symbol, row.args);
        // The symbol's name labels a failing row.
        EXPECT_EQ(call.handled, row.handled) << symbolTable.symbolName(row.symbol).view();
        EXPECT_EQ(call.result, row.result) << symbolTable.symbolName(row.symbol).view();
    }
}

TEST_F(MovieBuiltinsTest, PutLogsOneLine) {
    // put needs a host system. The pointer is cleared again before the end, so later tests never
    // see this local host.
    platform::DebugOutputCapture capture;
    HostSystem host(nullptr, nullptr);
    hostSystem = &host;
    callBuiltin(*movie, sym("put"), {Value::fromInteger(42)});
    callBuiltin(*movie, sym("put"), {Value::fromInteger(1), textValue("x")});
    callBuiltin(*movie, sym("put"), {});
    hostSystem = nullptr;
    // Each put writes "-- ", the printed value and CRLF. Several arguments are joined with a space
    // after each one into one quoted string, and no argument prints as an empty string.
    EXPECT_EQ(capture.text(), "-- 42\r\n-- \"1 x \"\r\n-- \"\"\r\n");
}

TEST_F(MovieBuiltinsTest, OtherSymbolsRunTheMovieHandlers) {
    std::vector<int32_t> seen;
    // A handler registered under a bare symbol id runs when that id is called. It receives just
    // the call's arguments, so two arguments give a size of 2.
    movie->onMovieHandler(367, [&](Args args) {
        seen.push_back(static_cast<int32_t>(args.size()));
        return true;
    });
    movie->onMovieHandler(sym("keyDown"), [&](Args) { return true; });
    EXPECT_TRUE(callBuiltin(*movie, 367, {Value::fromInteger(1), Value::fromInteger(2)}).handled);
    EXPECT_TRUE(callBuiltin(*movie, sym("keyDown"), {}).handled);
    EXPECT_EQ(seen, std::vector<int32_t>{2});
    // A handler that calls itself is entered at most 65 times.
    int32_t depth = 0;
    int32_t deepest = 0;
    bool refused = false;
    // The handler calls itself until the movie refuses. The deepest entry equals kMaxHandlerDepth,
    // the refused call reports unhandled, and the global depth is back to 0 once all calls unwind.
    movie->onMovieHandler(368, [&](Args) {
        ++depth;
        deepest = std::max(deepest, depth);
        if (!callBuiltin(*movie, 368, {}).handled) refused = true;
        --depth;
        return true;
    });
    EXPECT_TRUE(callBuiltin(*movie, 368, {}).handled);
    EXPECT_EQ(deepest, Movie::kMaxHandlerDepth);
    EXPECT_TRUE(refused);
    EXPECT_EQ(HandlerCall::depth(), 0);
}

// A behaviour that records the handler calls it gets: the receiver's kind
// and the other arguments.
Value recordingBehaviour(std::vector<std::string>& log, const char* name) {
    // log is captured by reference and must outlive every call of the handler. The raw script
    // pointer is kept so that a receiver that is this same object prints as "self".
    Value instance = newTestInstance();
    TestScript* script = &scriptOf(instance);
    script->handlers[sym("stepFrame")] = [&log, name, script](Args args) {
        std::string line = name;
        // "-" marks a call without any arguments. Otherwise the first argument is the receiver,
        // printed as self or by value.
        line += args.empty()                  ? " -"
                : args[0]->object() == script ? " self"
                                              : " " + printedOf(*args[0]);
        // subspan drops the receiver, and the remaining arguments are printed in order.
        for (const Value* arg : args.subspan(args.empty() ? 0 : 1))
            line += " " + printedOf(*arg);
        log.push_back(line);
        return true;
    };
    return instance;
}

TEST_F(MovieBuiltinsTest, SendSpriteAndSendAllSpritesReachTheBehaviours) {
    std::vector<std::string> log;
    movie->behaviors[1] = [&](int32_t) {
        // The integer 5 in the behaviour list is not a script instance and receives nothing.
        return std::vector<Value>{recordingBehaviour(log, "a"), Value::fromInteger(5),
                                  recordingBehaviour(log, "b")};
    };
    movie->behaviors[2] = [&](int32_t) { return std::vector<Value>{recordingBehaviour(log, "c")}; };
    // The expectations below show set 1 answering on channel 4 and set 2 on channel 2. nextFrame
    // is needed so the spans are active before any message is sent.
    movie->addSpan(1, 1, 3, 4);
    movie->addSpan(2, 1, 3, 2);
    nextFrame();
    const Value hello = Value::fromSymbol(sym("stepFrame"));
    EXPECT_TRUE(callBuiltin(*movie, sym("sendSprite"),
                            {Value::fromInteger(4), hello, Value::fromInteger(9)})
                    .handled);
    // Each behaviour on channel 4 gets itself as receiver, followed by the extra argument 9.
    EXPECT_EQ(log, (std::vector<std::string>{"a self 9", "b self 9"}));
    log.clear();
    callBuiltin(*movie, sym("sendAllSprites"), {hello});
    // sendAllSprites walks the channels from the lowest up, so channel 2 is served before channel
    // 4.
    EXPECT_EQ(log, (std::vector<std::string>{"c self", "a self", "b self"}));
}

TEST_F(MovieBuiltinsTest, CallGivesScriptObjectsThemselves) {
    std::vector<std::string> log;
    const Value a = recordingBehaviour(log, "A");
    const Value b = recordingBehaviour(log, "B");
    const Value targets = newList(a, Value::fromInteger(7), b);
    const Value hello = Value::fromSymbol(sym("stepFrame"));
    // In a list of targets, each script instance is called with itself as receiver and then the
    // extra arguments. The integer 7 is skipped.
    EXPECT_TRUE(callBuiltin(*movie, sym("call"), {hello, targets, textValue("x")}).handled);
    EXPECT_EQ(log, (std::vector<std::string>{"A self \"x\"", "B self \"x\""}));
    log.clear();
    callBuiltin(*movie, sym("call"), {hello, a, Value::fromInteger(3)});
    EXPECT_EQ(log, std::vector<std::string>{"A self 3"});
}

TEST_F(MovieBuiltinsTest, ChunkEditsOfASharedStringReachOnlyTheCallersCopy) {
    const Value original = textValue("one two");
    Value variable = original;
    // setChunk of word 2 to "three": the target, the triple, the new text.
    const std::array<Value, 4> rest = {Value::fromInteger(sym("word")), Value::fromInteger(2),
                                       Value::fromInteger(2), textValue("three")};
    // The chunk kind is passed as the integer id of the symbol word, and the first pointer is the
    // caller's own variable slot.
    const std::array<const Value*, 5> args{&variable, &rest[0], &rest[1], &rest[2], &rest[3]};
    Value result;
    // variable still shares its string with original, so setChunk writes an edited copy into the
    // variable and leaves original alone.
    EXPECT_TRUE(movie->callMethod(sym("setChunk"), result, Args(args.data(), args.size()), false));
    EXPECT_EQ(printedOf(original), "\"one two\"");
    EXPECT_EQ(printedOf(variable), "\"one three\"");
    // A string no one else holds is edited in place.
    const ValueObject* own = variable.object();
    // Now that variable is the string's only holder, the edit happens in place and the object
    // stays the same.
    movie->callMethod(sym("setChunk"), result, Args(args.data(), args.size()), false);
    EXPECT_EQ(variable.object(), own);
}

TEST_F(MovieBuiltinsTest, NewMakesBitmapsAndScriptInstances) {
    std::vector<std::pair<int32_t, int32_t>> places;
    // The makeBitmap hook records each place that new asks for and builds a counted test member
    // there.
    movie->makeBitmap = [&](int32_t memberNum, int32_t castLibNum) -> Member* {
        places.emplace_back(memberNum, castLibNum);
        return new KindMember(memberNum, castLibNum, "", sym("bitmap"));
    };
    const Value bitmap = Value::fromSymbol(sym("bitmap"));
    const int32_t aliveBefore = KindMember::alive;
    // The first free number of castLib 1 (the movie script holds 3), of
    // castLib 2, and the place of a member given.
    Value made;
    // With the kind alone, new takes the first free number of castLib 1, which is 1.
    movie->callMethod(sym("new"), made, Args(std::array<const Value*, 1>{&bitmap}.data(), 1),
                      false);
    EXPECT_EQ(made.ilk(), sym("member"));
    // An integer second argument names the castLib, giving member 1 of castLib 2.
    callBuiltin(*movie, sym("new"), {bitmap, Value::fromInteger(2)});
    const Value there = movie->memberAt(7, 2);
    // A member value as second argument gives its own place, 7 of castLib 2.
    callBuiltin(*movie, sym("new"), {bitmap, there});
    EXPECT_EQ(places, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 2}, {7, 2}}));
    // A place that is taken: the new member is refused and destroyed.
    const BuiltinCall refused = callBuiltin(*movie, sym("new"), {bitmap, made});
    EXPECT_EQ(refused.result, "<Void>");
    // Four members were built, and the one refused at a taken place was destroyed, which leaves
    // three more alive.
    EXPECT_EQ(KindMember::alive, aliveBefore + 3);

    // A script object makes an instance of its member's class.
    const Value scriptObject =
        static_cast<ScriptMember*>(movie->memberByNumber(TestMovie::kMovieScriptMember, 1))->script;
    Value instance;
    movie->callMethod(sym("new"), instance,
                      Args(std::array<const Value*, 1>{&scriptObject}.data(), 1), false);
    EXPECT_EQ(instance.ilk(), sym("instance"));
    EXPECT_FALSE(instance.sameObject(scriptObject));
}

TEST_F(MovieBuiltinsTest, SpriteStringSymbolAndPoint) {
    Value result;
    const auto channelOf = [&](const Value& x) {
        movie->sprite(result, x);
        // -1 marks a result that is not a sprite reference.
        return result.ilk() == sym("sprite") ? result.as<SpriteRef>()->channel : -1;
    };
    movie->addMember(new KindMember(5, 1, "five", sym("bitmap")));
    EXPECT_EQ(channelOf(Value::fromInteger(3)), 3);
    // A float rounds to the nearest channel (2.6 gives 3), any text gives channel 1, and a member
    // gives its member number, here 5.
    EXPECT_EQ(channelOf(Value::fromFloat(2.6)), 3);
    EXPECT_EQ(channelOf(textValue("anything")), 1);
    EXPECT_EQ(channelOf(movie->memberAt(5, 1)), 5);
    EXPECT_EQ(channelOf(newList()), -1);
    const Value reference = Value::adoptObject(new SpriteRef(8));
    // A sprite reference passes through as the very same object.
    EXPECT_TRUE(movie->sprite(result, reference).sameObject(reference));

    // A symbol converts to its name and an integer to its digits, while a string passes through
    // unchanged as the same object.
    EXPECT_EQ(printedOf(movie->string(result, Value::fromSymbol(sym("name")))), "\"name\"");
    EXPECT_EQ(printedOf(movie->string(result, Value::fromInteger(12))), "\"12\"");
    const Value shared = textValue("same");
    EXPECT_TRUE(movie->string(result, shared).sameObject(shared));

    const int32_t next = movie->nextSymbolId;
    // An unknown name takes nextSymbolId. A differently cased spelling finds the same symbol, so
    // the counter moves only once.
    EXPECT_EQ(movie->symbol(result, textValue("brandNew")).as<Symbol>()->id, next);
    EXPECT_EQ(movie->symbol(result, textValue("BRANDNEW")).as<Symbol>()->id, next);
    EXPECT_EQ(movie->nextSymbolId, next + 1);
    const Value name = Value::fromSymbol(sym("name"));
    EXPECT_TRUE(movie->symbol(result, name).sameObject(name));
    // A symbol passes through unchanged, and a value that is neither text nor a symbol gives void.
    EXPECT_TRUE(movie->symbol(result, Value::fromInteger(5)).isVoid());

    movie->point(result, Value::fromInteger(1), Value::fromInteger(2));
    EXPECT_EQ(printedOf(result), "point(1, 2)");
    // Two integers give an integer point, and any float coordinate makes the point a float one.
    EXPECT_FALSE(result.as<Point>()->isFloat);
    movie->point(result, Value::fromInteger(1), Value::fromFloat(2.1));
    ASSERT_TRUE(result.as<Point>()->isFloat);
    // The coordinate is kept as a float, so the check compares against 2.1f and not the double.
    EXPECT_EQ(result.as<Point>()->floatY, 2.1f);
}

TEST_F(MovieBuiltinsTest, RandomReplaysItsSeed) {
    // Setting randomSeed restarts the sequence, so the same seed replays the same draws. random(n)
    // stays within 1..n, and random(1) gives 1.
    movie->setProp(sym("randomSeed"), Value::fromInteger(99));
    std::vector<int32_t> draws;
    for (int32_t i = 0; i < 50; ++i)
        draws.push_back(movie->random(6));
    for (const int32_t draw : draws) {
        EXPECT_GE(draw, 1);
        EXPECT_LE(draw, 6);
    }
    movie->setProp(sym("randomSeed"), Value::fromInteger(99));
    for (const int32_t draw : draws)
        EXPECT_EQ(movie->random(6), draw);
    EXPECT_EQ(movie->random(1), 1);
    platform::seedRandom(1);
    // After the platform generator is seeded with 1, random(0) returns the unscaled draw, which is
    // pinned here to the value that seed gives.
    EXPECT_EQ(movie->random(0), 41);  // the raw draw
}

TEST_F(MovieBuiltinsTest, FieldPutAfterAndConcat) {
    // The test keeps the raw pointer and reads field->text through it after addMember, while the
    // movie holds the member.
    auto* field = new KindMember(6, 1, "entry", sym("field"));
    field->text = "abc";
    movie->addMember(field);
    movie->addMember(new KindMember(7, 1, "picture", sym("bitmap")));
    Value result;
    // field finds a field by name or by number. A member of another type, or a name with no
    // member, gives void.
    EXPECT_EQ(printedOf(movie->field(result, textValue("entry"))), "\"abc\"");
    EXPECT_EQ(printedOf(movie->field(result, Value::fromInteger(6))), "\"abc\"");
    EXPECT_TRUE(movie->field(result, textValue("picture")).isVoid());
    EXPECT_TRUE(movie->field(result, textValue("nothing")).isVoid());

    // A shared string: only the caller's copy changes.
    const Value other = textValue("base");
    Value target = other;
    // putAfter appends the printed value. The target shares its string with other, so only the
    // target gets a new, longer copy.
    movie->putAfter(result, textValue("+"), target);
    EXPECT_EQ(printedOf(target), "\"base+\"");
    EXPECT_EQ(printedOf(other), "\"base\"");
    Value memberTarget = movie->memberAt(6, 1);
    // A member target appends to that field's text, turning the integer 1 into "1".
    movie->putAfter(result, Value::fromInteger(1), memberTarget);
    EXPECT_EQ(field->text, "abc1");
    Value number = Value::fromInteger(3);
    // A target that is neither text nor a member gives void and keeps its value.
    EXPECT_TRUE(movie->putAfter(result, textValue("x"), number).isVoid());
    EXPECT_EQ(number->toInteger(), 3);

    const Value a = textValue("a");
    // concat returns a new string and leaves its inputs alone, printing an integer operand first
    // when it comes first.
    EXPECT_EQ(printedOf(movie->concat(result, a, Value::fromInteger(1))), "\"a1\"");
    EXPECT_EQ(printedOf(a), "\"a\"");
    EXPECT_EQ(printedOf(movie->concat(result, Value::fromInteger(5), textValue("x"))), "\"5x\"");
}

TEST_F(MovieBuiltinsTest, QuitStopsAStartedMovieOnceAndClosesTheWindow) {
    int32_t stops = 0;
    movie->onMovieHandler(sym("stopMovie"), [&](Args) {
        // stopMovie must run before the window is asked to close, so no close request may exist
        // yet when the handler runs.
        EXPECT_EQ(movie->recorder.closeRequests, 0);
        ++stops;
        return true;
    });
    // Not started: nothing of the game to save, the window only closes.
    movie->quit();
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(movie->recorder.closeRequests, 1);

    // A fresh movie from SetUp resets the close count before the started case is tried.
    endMovie();
    MovieBuiltinsTest::SetUp();
    movie->onMovieHandler(sym("stopMovie"), [&](Args) { return ++stops, true; });
    movie->startMovieSent = 1;
    // startMovieSent marks the movie as started. Only the first quit sends stopMovie, and the
    // second adds neither another stop nor another close.
    movie->quit();
    movie->quit();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(movie->recorder.closeRequests, 1);
}

TEST_F(MovieBuiltinsTest, PlaySoundPlaysOnlySoundMembers) {
    movie->addMember(new KindMember(8, 1, "beep", sym("sound")));
    movie->addMember(new KindMember(9, 1, "picture", sym("bitmap")));
    movie->addMember(new KindMember(4, 2, "other", sym("sound")));
    Value result;
    // Sound 0 stops channel 2. A name, a number of castLib 1 or a member value plays that member
    // on the given channel. A member of castLib 2 is logged by its own number, 4.
    movie->playSound(result, 2, Value::fromInteger(0));
    movie->playSound(result, 1, textValue("beep"));
    movie->playSound(result, 3, Value::fromInteger(8));
    movie->playSound(result, 1, movie->memberAt(4, 2));
    // Nothing for a member of another kind, a missing one, a number of
    // another castLib or any other kind of value.
    movie->playSound(result, 1, textValue("picture"));
    movie->playSound(result, 1, textValue("missing"));
    movie->playSound(result, 1, Value::fromInteger(9));
    // A bare integer looks only in castLib 1, where nothing sits at 4, so the sound member 4 of
    // castLib 2 is not reached.
    movie->playSound(result, 1, Value::fromInteger(4));
    movie->playSound(result, 1, Value::fromFloat(8.0));
    EXPECT_EQ(movie->soundCalls,
              (std::vector<std::string>{"stop 2", "play 8 on 1", "play 8 on 3", "play 4 on 1"}));
    EXPECT_EQ(result->toInteger(), 0);
    // The result is the shared zeroValue object every time, not a new integer.
    EXPECT_TRUE(result.sameObject(zeroValue));
}

}  // namespace
