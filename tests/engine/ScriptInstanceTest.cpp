/*
 * Exercises script instances and the calls around them: ArgumentArray, which puts a receiver
 * before the caller's argument pointers and keeps up to nine entries inline before moving to the
 * heap; padding and unpadding of missing arguments; how an instance answers properties, refuses
 * copies and prints; sendEventBit, which maps a single event bit to a handler; and dispatchCall,
 * which tries the receiver, then the caller, then the movie. RecordingScript handlers are lambdas
 * set per test, and each call is logged with its argument count and whether it came through call.
 * Every handler run, whichever path reached it, counts against one shared HandlerCall depth that
 * refuses entry at the cap.
 */
#include "engine/ScriptInstance.h"

#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/Arguments.h"
#include "engine/HandlerCall.h"
#include "engine/ScriptMember.h"
#include "tests/engine/CastTestSupport.h"
#include "values/List.h"
#include "values/String.h"
#include "values/Symbol.h"

namespace {

// Answers −999 for anything that is not an integer, so a result of the wrong kind fails the
// comparison instead of being converted.
int32_t integer(const Value& value) {
    return value.ilk() == sym("integer") ? value->toInteger() : -999;
}

// Answers 0 for any value that is not a symbol, so an id is read only from real symbols.
int32_t symbolId(const Value& value) {
    return value.ilk() == sym("symbol") ? value.as<Symbol>()->id : 0;
}

// Values 1..count, so each argument is told apart by its number and by its address in the vector.
std::vector<Value> integers(int32_t count) {
    std::vector<Value> values;
    for (int32_t i = 1; i <= count; ++i)
        values.push_back(Value::fromInteger(i));
    return values;
}

// The pointers point into values, so that vector must stay alive and unresized while any Args
// built from them is in use.
std::vector<const Value*> pointersTo(const std::vector<Value>& values) {
    std::vector<const Value*> pointers;
    for (const Value& value : values)
        pointers.push_back(&value);
    return pointers;
}

Args argsOf(const std::vector<const Value*>& pointers) {
    return Args(pointers.data(), pointers.size());
}

// ---- The argument array -------------------------------------------------------------------------

TEST(ArgumentArray, HasRoomForTheReceiverPlusEveryArgument) {
    // The counts straddle the inline limit: 8 arguments plus the receiver fit locally, while 9 and
    // 20 force the heap.
    for (const int32_t count : {0, 1, 7, 8, 9, 20}) {
        const std::vector<Value> values = integers(count);
        const std::vector<const Value*> pointers = pointersTo(values);
        const Value receiver = newRecordingScript();
        {
            ArgumentArray array(receiver, argsOf(pointers));
            ASSERT_EQ(array.size(), static_cast<std::size_t>(count) + 1);
            EXPECT_EQ(array.onHeap(), count > 8)
                << count;  // a receiver and eight arguments stay local
            EXPECT_TRUE(array[0].sameObject(receiver));
            EXPECT_EQ(receiver->refCount(), 2);  // the array holds the receiver itself
            for (int32_t i = 1; i <= count; ++i)
                EXPECT_EQ(array.args()[static_cast<std::size_t>(i)], &values[i - 1]);
            EXPECT_EQ(array.rest().size(), static_cast<std::size_t>(count));
            EXPECT_TRUE(array[static_cast<std::size_t>(count) + 1].isVoid());  // beyond the end
        }
        // The count is back to 1 once the array's scope ends, whether its entries were inline or
        // on the heap; the array counted the receiver but never the arguments.
        EXPECT_EQ(receiver->refCount(), 1);
    }
}

TEST(ArgumentArray, ReplacingTheFirstEntryHoldsTheNewValue) {
    const Value a = Value::fromInteger(1);
    const Value b = Value::fromInteger(2);
    const std::array<const Value*, 2> pointers{&a, &b};
    ArgumentArray array{Args(pointers.data(), pointers.size())};
    Value fresh = newRecordingScript();
    // Built without a receiver, the array had a's pointer in slot 0; replaceFirst puts the new
    // value there and leaves b in slot 1.
    array.replaceFirst(fresh);
    const ValueObject* freshObject = fresh.object();
    fresh.makeVoid();  // the array's own reference keeps it
    EXPECT_EQ(array[0].object(), freshObject);
    EXPECT_EQ(array.args()[1], &b);
    EXPECT_EQ(a->refCount(), 1);  // the caller's entry was not counted, nor released

    // A default array is empty; replaceFirst grows it to a single entry holding the given value.
    ArgumentArray none;
    none.replaceFirst(Value::fromInteger(5));
    EXPECT_EQ(none.size(), 1u);
    EXPECT_EQ(integer(none[0]), 5);
}

TEST(ArgumentArray, PaddingFillsMissingPositionsWithVoidAndIsTakenBackSafely) {
    const std::vector<Value> values = integers(2);
    const std::vector<const Value*> pointers = pointersTo(values);
    ArgumentArray array(argsOf(pointers));
    // Padding from 2 to 5 appends three void entries after the two given ones, making the size 5.
    padArguments(nullptr, 2, 5, array);
    ASSERT_EQ(array.size(), 5u);
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_TRUE(array.args()[i]->isVoid());
    // Positions the caller gave are never overwritten, nor taken back.
    padArguments(nullptr, 0, 3, array);
    EXPECT_EQ(array.args()[0], &values[0]);
    EXPECT_EQ(array.args()[1], &values[1]);
    // Releasing 0..5 removes only the padded entries at 2..4, leaving the two given entries and
    // their values in place.
    releasePaddedArguments(nullptr, 0, 5, array);
    EXPECT_EQ(array.size(), 2u);
    EXPECT_EQ(integer(array[1]), 2);
    // Nothing to do when from is not below to, or beyond what is there.
    padArguments(nullptr, 4, 4, array);
    releasePaddedArguments(nullptr, 9, 3, array);
    releasePaddedArguments(nullptr, 7, 9, array);
    EXPECT_EQ(array.size(), 2u);
    // Long padding goes to the heap and keeps the given entries.
    padArguments(nullptr, 2, 40, array);
    EXPECT_TRUE(array.onHeap());
    EXPECT_EQ(array.args()[1], &values[1]);
    EXPECT_TRUE(array[39].isVoid());
    // Releasing shrinks the array back to its two given entries.
    releasePaddedArguments(nullptr, 2, 40, array);
    EXPECT_EQ(array.size(), 2u);
}

// ---- The instance itself ------------------------------------------------------------------------

TEST(ScriptInstance, PrintsAsOffspringWithItsCountAndAddress) {
    const Value instance = newRecordingScript();
    const Value second = instance;
    char expected[64];
    std::snprintf(expected, sizeof expected, "<offspring ??? 2 %" PRIxPTR ">",
                  reinterpret_cast<uintptr_t>(instance.object()));
    EXPECT_EQ(instance->toString().view(), expected);
}

TEST(ScriptInstance, IsNeverCopied) {
    const Value instance = newRecordingScript();
    // duplicate answers no object for an instance, so adopting it gives void, and the original
    // gains no reference.
    const Value copy = Value::adoptObject(instance->duplicate());
    EXPECT_TRUE(copy.isVoid());
    EXPECT_EQ(instance->refCount(), 1);

    // A list copy keeps its other elements but puts void where the instance was.
    const Value list = newList(instance, Value::fromInteger(3));
    const Value listCopy = Value::adoptObject(list->duplicate());
    EXPECT_TRUE(listCopy.as<List>()->elementAt(1).isVoid());
    EXPECT_EQ(integer(listCopy.as<List>()->elementAt(2)), 3);
}

TEST(ScriptInstance, AnswersIlkAndSpriteNumOnlyAndSetsNothing) {
    // The argument sets scriptEventMask, which is checked unchanged at the end.
    const Value instance = newRecordingScript(608);
    recording(instance).spriteNum = 12;
    Value result;
    EXPECT_EQ(symbolId(instance->getProp(result, sym("ilk"))), sym("instance"));
    EXPECT_EQ(integer(instance->getProp(result, sym("spriteNum"))), 12);
    // Properties other than ilk and spriteNum answer void.
    EXPECT_TRUE(instance->getProp(result, sym("locH")).isVoid());
    // setProp answers false and leaves spriteNum as it was.
    EXPECT_FALSE(instance->setProp(sym("spriteNum"), Value::fromInteger(3)));
    EXPECT_EQ(recording(instance).spriteNum, 12);
    EXPECT_EQ(recording(instance).scriptEventMask, 608);
}

TEST(ScriptInstance, CallPutsTheInstanceFirstAndCopiesTheAnswer) {
    // 0, 8 and 9 arguments put the array inline, exactly at the inline limit, and on the heap.
    for (const int32_t count : {0, 8, 9}) {
        const Value instance = newRecordingScript();
        std::vector<const Value*> seen;
        const ValueObject* first = nullptr;
        recording(instance).handlers[sym("mouseUp")] = [&](RecordingScript&, Value& result,
                                                           Args args) {
            // Only the pointers are kept; they are read after the call only for comparison, since
            // the array and its first entry are gone by then.
            seen.assign(args.begin(), args.end());
            first = args[0]->object();
            result = Value::fromInteger(static_cast<int32_t>(args.size()));
            return true;
        };
        const std::vector<Value> values = integers(count);
        const std::vector<const Value*> pointers = pointersTo(values);
        Value result;
        instance->call(result, sym("mouseUp"), argsOf(pointers));
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(count) + 1) << count;
        EXPECT_EQ(first, instance.object());  // the first entry is the array's own, gone now
        for (int32_t i = 0; i < count; ++i)
            EXPECT_EQ(seen[static_cast<std::size_t>(i) + 1], &values[i]);
        // The handler answers args.size(), which is count + 1 with the instance counted, and call
        // hands that answer back through result.
        EXPECT_EQ(integer(result), count + 1);
        EXPECT_TRUE(recording(instance).calls.back().fromCall);
    }
}

TEST(ScriptInstance, ACallNothingHandlesAnswersVoid) {
    const Value instance = newRecordingScript();
    // result starts as 5 so the test can see call reset it to void when no handler takes the
    // symbol.
    Value result = Value::fromInteger(5);
    instance->call(result, sym("mouseDown"), {});
    EXPECT_TRUE(result.isVoid());
}

TEST(ScriptInstance, TheAnswerMayReplaceAnArgumentTheCallerPassed) {
    const Value instance = newRecordingScript();
    recording(instance).handlers[sym("idle")] = [](RecordingScript&, Value& result, Args args) {
        result = *args[1];  // hand back the argument itself
        return true;
    };
    Value value = newList(Value::fromInteger(1));
    // value is both the argument and the result, so the handler assigns a Value onto itself, and
    // the list must survive that.
    instance->callWith(value, sym("idle"), value);  // the result is the argument's own Value
    EXPECT_EQ(value.ilk(), sym("list"));
}

// ---- Sending event bits -------------------------------------------------------------------------

TEST(SendEventBit, SendsTheBitsHandlerWithTheInstanceAsItsOneArgument) {
    // Each entry pairs a single bit with the handler it sends; every power of two from 1 to 8192
    // appears once.
    const std::pair<int32_t, int32_t> bits[] = {
        {1, sym("beginSprite")},  {2, sym("endSprite")},        {4, sym("enterFrame")},
        {8, sym("exitFrame")},    {16, sym("prepareFrame")},    {32, sym("mouseDown")},
        {64, sym("mouseUp")},     {128, sym("mouseUpOutside")}, {256, sym("mouseEnter")},
        {512, sym("mouseLeave")}, {1024, sym("mouseWithin")},   {2048, sym("keyDown")},
        {4096, sym("keyUp")},     {8192, sym("idle")},
    };
    for (const auto& [bit, symbol] : bits) {
        const Value instance = newRecordingScript();
        bool sawSelf = false;
        recording(instance).handlers[symbol] = [&](RecordingScript& self, Value&, Args args) {
            // The handler checks that its only argument is its own instance.
            sawSelf = args.size() == 1 && args[0]->object() == &self;
            return true;
        };
        EXPECT_TRUE(sendEventBit(instance.object(), bit)) << bit;
        EXPECT_TRUE(sawSelf) << bit;
        ASSERT_EQ(recording(instance).calls.size(), 1u);
        // Event sends are logged as not coming through call.
        EXPECT_FALSE(recording(instance).calls[0].fromCall);
    }
}

TEST(SendEventBit, AnythingButOneBitIsNotHandledAndCallsNothing) {
    const Value instance = newRecordingScript();
    // Zero, values with two bits set, a bit above the table and negative values are all refused
    // without calling any handler.
    for (const int32_t bit : {0, 3, 12, 16384, -1, INT32_MIN}) {
        EXPECT_FALSE(sendEventBit(instance.object(), bit)) << bit;
    }
    EXPECT_TRUE(recording(instance).calls.empty());
    EXPECT_FALSE(sendEventBit(nullptr, 1));
    // A bit the class has no handler for is sent and not handled.
    EXPECT_FALSE(sendEventBit(instance.object(), 8));
    EXPECT_EQ(recording(instance).calls.size(), 1u);
}

TEST(SendEventBit, TheInstanceLivesThroughAHandlerThatDropsItsLastHolder) {
    // The list holds the only reference to the new instance; the raw pointer taken next owns
    // nothing.
    Value list = newList(newRecordingScript());
    ValueObject* instance = list.as<List>()->elementAt(1).object();
    static_cast<RecordingScript*>(instance)->handlers[sym("exitFrame")] = [&](RecordingScript& self,
                                                                              Value&, Args) {
        list.makeVoid();      // the sprite's list ends, with its only reference
        self.spriteNum = 99;  // still a live object
        return true;
    };
    // The handler drops the list, yet the instance stays alive while the handler runs and is freed
    // once sendEventBit returns, so alive falls by exactly one.
    const int32_t aliveBefore = RecordingScript::alive;
    EXPECT_TRUE(sendEventBit(instance, 8));
    EXPECT_EQ(RecordingScript::alive, aliveBefore - 1);
}

// ---- With a movie: new, dispatchCall and the handler depth ------------------------------------

class ScriptCalls : public CastMovieTest {
  protected:
    void SetUp() override {
        CastMovieTest::SetUp();
        // Every instance the movie makes is recorded in made and passed to onFresh when one is
        // set, so a test can give it handlers before it runs.
        movie->factory = [this](int32_t, int32_t) {
            Value fresh = newRecordingScript();
            made.push_back(fresh.object());
            if (onFresh) onFresh(recording(fresh));
            return fresh;
        };
        member = Value::adoptObject(new ScriptMember(11, 1, 1, String("rotate_text")));
        // made is emptied before the script object is read, so the counts in the tests start from
        // zero.
        made.clear();
        scriptObject = prop(member, sym("script"));
    }

    // Reads a property into a fresh Value and returns it, so it can be used inside expressions.
    static Value prop(const Value& object, int32_t id) {
        Value result;
        object->getProp(result, id);
        return result;
    }

    Value member;
    Value scriptObject;
    std::vector<const ValueObject*> made;
    std::function<void(RecordingScript&)> onFresh;
};

TEST_F(ScriptCalls, NewThroughCallAnswersTheNewHandlersAnswer) {
    const int32_t aliveBefore = RecordingScript::alive;
    Value result = Value::fromInteger(1);
    scriptObject->call(result, sym("new"), {});
    // new on the script object makes a fresh instance; with no new handler the void answer leaves
    // nothing holding it, so alive returns to its earlier value.
    EXPECT_TRUE(result.isVoid());  // no new handler: the fresh instance is let go
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(RecordingScript::alive, aliveBefore);
    // The movie still records new as a built-in call, with one argument and not from call.
    ASSERT_FALSE(movie->builtinCalls.empty());
    EXPECT_EQ(movie->builtinCalls[0].symbol, sym("new"));
    EXPECT_EQ(movie->builtinCalls[0].argc, 1u);
    EXPECT_FALSE(movie->builtinCalls[0].fromCall);

    // A new handler that answers its receiver keeps the instance.
    const Value x = Value::fromInteger(4);
    // From here on, each fresh instance gets a new handler that checks it receives itself and then
    // x, and answers itself.
    onFresh = [&](RecordingScript& fresh) {
        fresh.handlers[sym("new")] = [&](RecordingScript& self, Value& answer, Args args) {
            EXPECT_EQ(args.size(), 2u);
            EXPECT_EQ(args[0]->object(), &self);
            EXPECT_EQ(args[1], &x);
            answer = *args[0];
            return true;
        };
    };
    scriptObject->callWith(result, sym("new"), x);
    ASSERT_EQ(made.size(), 2u);
    // The answer is the second instance made, now kept alive by result.
    EXPECT_EQ(result.object(), made[1]);
    EXPECT_EQ(result.ilk(), sym("instance"));
    EXPECT_FALSE(recording(result).calls.back().fromCall);
}

TEST_F(ScriptCalls, NewOnAnInstanceIsAnOrdinaryHandlerCall) {
    const Value instance = newRecordingScript();
    Value result;
    instance->call(result, sym("new"), {});
    EXPECT_TRUE(made.empty());
    ASSERT_EQ(recording(instance).calls.size(), 1u);
    EXPECT_EQ(recording(instance).calls[0].symbol, sym("new"));
    EXPECT_TRUE(recording(instance).calls[0].fromCall);
}

TEST_F(ScriptCalls, DispatchCallNewOfAScriptObjectAnswersTheFreshInstance) {
    Value result;
    // With no caller, new sent to a script object makes one instance and answers it, held only by
    // result.
    dispatchCallWith(nullptr, result, sym("new"), scriptObject);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(result.object(), made[0]);
    EXPECT_EQ(result->refCount(), 1);
    ASSERT_EQ(recording(result).calls.size(), 1u);
    // The instance's new handler was called with one argument, the instance itself.
    EXPECT_EQ(recording(result).calls[0].argc, 1u);
}

TEST_F(ScriptCalls, DispatchCallNewOfAnythingElseGoesToTheMovieAndIsHandled) {
    const Value caller = newRecordingScript();
    Value result;
    // The movie declines, yet dispatchCall still counts new as handled and does not fall back to
    // the caller.
    movie->onBuiltin = [](int32_t, Value&, Args) { return false; };
    dispatchCallWith(caller.object(), result, sym("new"), Value::fromSymbol(sym("bitmap")),
                     Value::fromInteger(2));
    ASSERT_EQ(movie->builtinCalls.size(), 1u);
    EXPECT_EQ(movie->builtinCalls[0].symbol, sym("new"));
    // The movie receives the symbol and the integer as its two arguments.
    EXPECT_EQ(movie->builtinCalls[0].argc, 2u);
    EXPECT_TRUE(recording(caller).calls.empty());  // handled, whatever the movie answered
}

TEST_F(ScriptCalls, DispatchCallTriesTheReceiverThenTheCallerThenTheMovie) {
    struct Step {
        const char* who;
        std::size_t argc;
    };
    std::vector<Step> steps;
    const Value caller = newRecordingScript();
    const Value receiver = newRecordingScript();
    recording(caller).handlers[sym("stepFrame")] = [&](RecordingScript&, Value&, Args args) {
        steps.push_back({"caller", args.size()});
        return false;
    };
    recording(receiver).handlers[sym("stepFrame")] = [&](RecordingScript&, Value&, Args args) {
        steps.push_back({"receiver", args.size()});
        return false;
    };
    movie->onBuiltin = [&](int32_t, Value& result, Args args) {
        steps.push_back({"movie", args.size()});
        result = Value::fromInteger(77);
        return true;
    };
    const Value x = Value::fromInteger(1);
    Value result;
    // Every handler declines except the movie's, so all three see two arguments, and the movie's
    // 77 becomes the answer.
    dispatchCallWith(caller.object(), result, sym("stepFrame"), receiver, x);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_STREQ(steps[0].who, "receiver");
    EXPECT_EQ(steps[0].argc, 2u);  // an instance receives itself first
    EXPECT_STREQ(steps[1].who, "caller");
    EXPECT_EQ(steps[1].argc, 2u);
    EXPECT_STREQ(steps[2].who, "movie");
    EXPECT_EQ(steps[2].argc, 2u);
    EXPECT_EQ(integer(result), 77);
    EXPECT_FALSE(recording(receiver).calls[0].fromCall);
    EXPECT_FALSE(recording(caller).calls[0].fromCall);
    EXPECT_FALSE(movie->builtinCalls.back().fromCall);

    // Handled by the receiver: nobody else is asked.
    steps.clear();
    // Now the receiver takes the call, so neither the caller nor the movie is asked and the answer
    // is 5.
    recording(receiver).handlers[sym("stepFrame")] = [&](RecordingScript&, Value& answer, Args) {
        answer = Value::fromInteger(5);
        return true;
    };
    dispatchCallWith(caller.object(), result, sym("stepFrame"), receiver);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(integer(result), 5);
}

TEST_F(ScriptCalls, DispatchCallOnAValueIsAMethodCallWithTheArgumentsAfterIt) {
    const Value list = newList(Value::fromInteger(10), Value::fromInteger(20));
    Value result;
    // A list receiver runs its own getAt with the remaining arguments; 2 selects the second
    // element, 20, and the movie is not involved.
    dispatchCallWith(nullptr, result, sym("getAt"), list, Value::fromInteger(2));
    EXPECT_EQ(integer(result), 20);
    EXPECT_TRUE(movie->builtinCalls.empty());
}

TEST_F(ScriptCalls, DispatchCallWithoutArgumentsGoesToTheCallerThenTheMovie) {
    const Value caller = newRecordingScript();
    Value result = Value::fromInteger(3);
    // With no receiver the caller is asked with no arguments, then the movie; neither answers, so
    // the preset 3 becomes void.
    dispatchCall(caller.object(), result, sym("forget"), {});
    ASSERT_EQ(recording(caller).calls.size(), 1u);
    EXPECT_EQ(recording(caller).calls[0].argc, 0u);
    ASSERT_EQ(movie->builtinCalls.size(), 1u);
    EXPECT_TRUE(result.isVoid());
}

TEST_F(ScriptCalls, DispatchCallHoldsTheReceiverAndTheCallerWhileTheyRun) {
    Value receiverHolder = newRecordingScript();
    Value callerHolder = newRecordingScript();
    ValueObject* caller = callerHolder.object();
    const int32_t aliveBefore = RecordingScript::alive;
    // The receiver's handler drops both holders and declines, so dispatchCall must keep both alive
    // for the caller's handler to run.
    recording(receiverHolder).handlers[sym("mouseUp")] = [&](RecordingScript& self, Value&, Args) {
        receiverHolder.makeVoid();
        callerHolder.makeVoid();
        self.spriteNum = 1;
        return false;  // on to the caller, which must still be there
    };
    recording(callerHolder).handlers[sym("mouseUp")] = [](RecordingScript& self, Value&, Args) {
        self.spriteNum = 2;
        return true;
    };
    Value result;
    dispatchCall(caller, result, sym("mouseUp"),
                 Args(std::array<const Value*, 1>{&receiverHolder}.data(), 1));
    // Both instances are freed only after dispatchCall returns.
    EXPECT_EQ(RecordingScript::alive, aliveBefore - 2);
}

// A handler that calls itself again through the given form, counting how
// deep it got.
struct Recursion {
    // Runs of the handler so far.
    int32_t entered = 0;
    // Highest HandlerCall::depth seen inside the handler.
    int32_t deepest = 0;
};

TEST_F(ScriptCalls, RecursionThroughDispatchCallStopsAtTheHandlerDepth) {
    const Value instance = newRecordingScript();
    Recursion recursion;
    recording(instance).handlers[sym("idle")] = [&](RecordingScript& self, Value& result,
                                                    Args args) {
        ++recursion.entered;
        recursion.deepest = std::max(recursion.deepest, HandlerCall::depth());
        dispatchCall(&self, result, sym("idle"), args);
        return true;
    };
    Value result;
    dispatchCallWith(nullptr, result, sym("idle"), instance);
    // The innermost dispatchCall is refused at the cap, so the chain stops and every level
    // unwinds, leaving the depth at 0.
    EXPECT_EQ(recursion.entered, Movie::kMaxHandlerDepth);
    EXPECT_EQ(recursion.deepest, 65);
    EXPECT_EQ(HandlerCall::depth(), 0);
}

TEST_F(ScriptCalls, RecursionThroughCallStopsAtTheHandlerDepth) {
    const Value instance = newRecordingScript();
    Recursion recursion;
    recording(instance).handlers[sym("idle")] = [&](RecordingScript& self, Value& result, Args) {
        ++recursion.entered;
        // Recursion through call is capped the same way, after 65 runs.
        self.call(result, sym("idle"), {});
        return true;
    };
    Value result;
    instance->call(result, sym("idle"), {});
    EXPECT_EQ(recursion.entered, 65);
    EXPECT_EQ(HandlerCall::depth(), 0);
}

TEST_F(ScriptCalls, ScriptCallsAndMovieHandlersShareTheDepth) {
    // A movie handler that calls an instance that calls the movie handler
    // again: each handler run counts once, whichever way it was reached.
    movie->factory = [](int32_t, int32_t) { return newRecordingScript(); };
    const Value movieScript = Value::adoptObject(new ScriptMember(3, 1, 2, String()));
    movie->handlerTable.setProp(sym("startMovie"), movieScript);
    const Value instance = newRecordingScript();
    int32_t entered = 0;
    // The movie script's handler dispatches mouseUp to the instance, whose handler calls
    // startMovie again, so the two alternate until the shared depth refuses one.
    recording(prop(movieScript, sym("script"))).handlers[sym("startMovie")] =
        [&](RecordingScript& self, Value& result, Args) {
            ++entered;
            dispatchCallWith(&self, result, sym("mouseUp"), instance);
            return true;
        };
    recording(instance).handlers[sym("mouseUp")] = [&](RecordingScript&, Value&, Args) {
        ++entered;
        movie->callMovieHandler(sym("startMovie"), nullptr);
        return true;
    };
    EXPECT_TRUE(movie->callMovieHandler(sym("startMovie"), nullptr));
    // 65 runs in total, split between the two handlers.
    EXPECT_EQ(entered, 65);
    EXPECT_EQ(HandlerCall::depth(), 0);
    // Plain values are never refused: a list method still runs at the cap.
    {
        // Holding kMaxHandlerDepth live HandlerCall objects puts the depth at the cap, so any
        // further HandlerCall is not admitted.
        std::array<std::optional<HandlerCall>, Movie::kMaxHandlerDepth> atTheCap;
        for (std::optional<HandlerCall>& call : atTheCap)
            call.emplace();
        EXPECT_FALSE(HandlerCall().admitted());
        Value result;
        dispatchCallWith(nullptr, result, sym("getAt"), newList(Value::fromInteger(8)),
                         Value::fromInteger(1));
        // The list's getAt still runs and answers element 1, which is 8.
        EXPECT_EQ(integer(result), 8);
        // A script handler is refused at the cap, so the event answers false.
        EXPECT_FALSE(sendEventBit(instance.object(), 64));
    }
    // Destroying the held HandlerCall objects at the end of the block brings the depth back to 0.
    EXPECT_EQ(HandlerCall::depth(), 0);
}

}  // namespace
