/*
 * Exercises cast members: how a member's number is built from its castLib, the properties and
 * methods every member answers through getProp, setProp and callMethod, how members are shared and
 * compared, and the two special kinds, empty members and script members. The helpers at the top
 * wrap a property read or a method call and turn the answer into a plain integer or symbol id.
 * Sentinel values (0, -999, the text "untouched") show a wrong kind or an untouched result. Tests
 * that need a current movie run under CastMovieTest, whose movie supplies the tick time and the
 * factory that a script member calls while it is being built.
 */
#include "engine/Member.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/EmptyMember.h"
#include "engine/ScriptMember.h"
#include "tests/engine/CastTestSupport.h"
#include "values/List.h"
#include "values/String.h"
#include "values/Symbol.h"

namespace {

// Reads one property into a fresh void Value, so a property the member does not answer comes back
// void, as locH does below.
Value prop(const Value& object, int32_t id) {
    Value result;
    object->getProp(result, id);
    return result;
}

// The result starts as the text "untouched" so that a call which never writes it shows. The
// handled flag is passed out only when a pointer is given.
Value method(const Value& object, int32_t id, bool* handled = nullptr) {
    Value result = Value::fromCString("untouched");
    const bool answer = object->callMethod(id, result, {}, false);
    if (handled) *handled = answer;
    return result;
}

// Gives 0 for any value that is not a symbol, so a wrong kind fails the comparison instead of
// crashing in as<Symbol>.
int32_t symbolId(const Value& value) {
    return value.ilk() == sym("symbol") ? value.as<Symbol>()->id : 0;
}

int32_t integer(const Value& value) {
    // Gives -999 for anything that is not an integer, so a float or void answer never passes as a
    // number.
    return value.ilk() == sym("integer") ? value->toInteger() : -999;
}

// Media members default to a size of 10 bytes, and the tests below read their type back as bitmap.
Value media(int32_t memberNum, int32_t castLibNum, const char* name = "", int32_t bytes = 10) {
    return Value::adoptObject(new MediaMember(memberNum, castLibNum, String(name), bytes));
}

// Every empty member here is built with the name "named", yet its duplicate comes back nameless,
// as the EmptyMember test shows.
Value empty(int32_t memberNum, int32_t castLibNum) {
    return Value::adoptObject(new EmptyMember(memberNum, castLibNum, String("named")));
}

TEST(Member, KeyAndNumberCountTheCastLibDifferently) {
    struct Case {
        int32_t memberNum;
        int32_t castLibNum;
        int32_t key;
        int32_t number;
    };
    // The key is memberNum + (castLibNum - 1) * 65536, so 5 of 2 gives 65541. The number is
    // castLibNum * 65536 + memberNum, so 5 of 2 gives 131077, except that castLib 1 gives the bare
    // member number (5 of 1 is 5). CastLib 32768 pushes the number to 2^31, which wraps to
    // INT32_MIN. CastLib 0 gives a negative key (7 - 65536 = -65529).
    const Case cases[] = {
        {5, 1, 5, 5},
        {5, 2, 65541, 131077},
        {1, 3, 131073, 196609},
        {-1, 1, -1, -1},
        // Wrapping, never overflowing, at the edges of the range.
        {0, 32768, 2147418112, INT32_MIN},
        {7, 0, -65529, 7},
    };
    for (const Case& c : cases) {
        const Value member = media(c.memberNum, c.castLibNum);
        // The pair is streamed so that a failing row names its own case.
        EXPECT_EQ(member.as<Member>()->key(), c.key) << c.memberNum << " of " << c.castLibNum;
        EXPECT_EQ(integer(prop(member, sym("number"))), c.number)
            << c.memberNum << " of " << c.castLibNum;
    }
}

TEST(Member, PropertiesOfEveryKind) {
    const Value member = media(5, 2, "picture", 4321);
    EXPECT_EQ(integer(prop(member, sym("castLibNum"))), 2);
    EXPECT_EQ(integer(prop(member, sym("memberNum"))), 5);
    EXPECT_EQ(symbolId(prop(member, sym("ilk"))), sym("member"));
    EXPECT_EQ(symbolId(prop(member, sym("type"))), sym("bitmap"));
    EXPECT_EQ(textOf(prop(member, sym("name"))).view(), "picture");
    EXPECT_EQ(integer(prop(member, sym("loaded"))), 1);
    EXPECT_EQ(integer(prop(member, sym("modified"))), 0);
    EXPECT_EQ(integer(prop(member, sym("size"))), 4321);
    // A property that members do not have reads as void instead of failing the call.
    EXPECT_TRUE(prop(member, sym("locH")).isVoid());
    // The name is a copy: changing it changes nothing in the member.
    const Value name = prop(member, sym("name"));
    name.as<String>()->append("!");
    EXPECT_EQ(member.as<Member>()->name.view(), "picture");

    // The printed form uses the numbers and never the name, and a negative member number prints as
    // it is.
    EXPECT_EQ(member->toString().view(), "(member 5 of castLib 2)");
    EXPECT_EQ(empty(-1, 1)->toString().view(), "(member -1 of castLib 1)");
}

TEST(Member, MembersAreSharedAndCompareByTheirNumbers) {
    const Value member = media(5, 1);
    // duplicate hands back the same object with one more reference, so it is adopted once to bring
    // the count to exactly 2.
    ValueObject* copy = member->duplicate();
    EXPECT_EQ(copy, member.object());
    const Value copyValue = Value::adoptObject(copy);
    EXPECT_EQ(member->refCount(), 2);

    // Only memberNum and castLibNum decide equality. A media member and an empty member with the
    // same pair compare equal in either direction and with either flag. Another castLib, another
    // number or a non-member value is not comparable.
    EXPECT_EQ(member->compare(member, false), kCompareEqual);
    EXPECT_EQ(member->compare(empty(5, 1), false), kCompareEqual);
    EXPECT_EQ(empty(5, 1)->compare(member, true), kCompareEqual);
    EXPECT_EQ(member->compare(empty(5, 2), false), kNotComparable);
    EXPECT_EQ(member->compare(empty(6, 1), false), kNotComparable);
    EXPECT_EQ(member->compare(Value::fromInteger(5), false), kNotComparable);
    // Two lookups of a name that is not indexed: different objects, equal.
    EXPECT_TRUE(valuesEqual(empty(-1, 1), empty(-1, 1)));
}

TEST(Member, MethodsPreloadUnloadAndIlk) {
    const Value member = media(1, 1, "", 10);
    bool handled = false;
    // unload answers 1, counts as handled and clears loaded, and preload sets loaded again.
    EXPECT_EQ(integer(method(member, sym("unload"), &handled)), 1);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(member.as<Member>()->loaded);
    EXPECT_EQ(integer(method(member, sym("preload"), &handled)), 1);
    EXPECT_TRUE(member.as<Member>()->loaded);
    EXPECT_EQ(symbolId(method(member, sym("ilk"))), sym("member"));
    // Arguments are not read: any number of them does the same.
    const Value extra = Value::fromInteger(9);
    const std::array<const Value*, 3> args{&extra, &extra, &extra};
    Value result;
    // Three arguments with the last flag set to true give the same answer as a call with none.
    EXPECT_TRUE(member->callMethod(sym("unload"), result, Args(args.data(), args.size()), true));
    EXPECT_EQ(integer(result), 1);
    // A modified member keeps its media through a plain unload.
    member.as<Member>()->load();
    member.as<Member>()->modified = true;
    // With modified set, unload still answers but leaves the member loaded.
    method(member, sym("unload"));
    EXPECT_TRUE(member.as<Member>()->loaded);

    // getAt is no member method: the call is not handled and the result keeps its marker.
    EXPECT_EQ(textOf(method(member, sym("getAt"), &handled)).view(), "untouched");
    EXPECT_FALSE(handled);
}

TEST(Member, ModifiedIsSetByAnyIntegerLikeValueAndNeverCleared) {
    struct Case {
        const char* what;
        Value value;
        bool modifies;
    };
    // Each row uses a fresh member, and setProp of modified returns true for every row. Any value
    // that reads as an integer sets the flag, 0 and void included. Non-numeric text and a list
    // leave the flag clear, and the write of 0 afterwards then sets it, so no write ever clears
    // it.
    const Case cases[] = {
        {"0", Value::fromInteger(0), true},
        {"1", Value::fromInteger(1), true},
        {"float", Value::fromFloat(0.0), true},
        {"void", Value(), true},
        {"digits", Value::fromCString("12"), true},
        {"text", Value::fromCString("no"), false},
        {"list", newList(Value::fromInteger(1)), false},
    };
    for (const Case& c : cases) {
        const Value member = media(1, 1);
        EXPECT_TRUE(member->setProp(sym("modified"), c.value)) << c.what;
        EXPECT_EQ(member.as<Member>()->modified, c.modifies) << c.what;
        member->setProp(sym("modified"), Value::fromInteger(0));
        EXPECT_TRUE(member.as<Member>()->modified) << c.what;
    }
}

TEST(Member, NameTakesOnlyStringsAndOtherPropertiesAreNotSet) {
    const Value member = media(1, 1, "before");
    // A non-string name is accepted (true) but ignored. loaded and type refuse a write with false
    // and keep their values.
    EXPECT_TRUE(member->setProp(sym("name"), Value::fromInteger(5)));
    EXPECT_EQ(member.as<Member>()->name.view(), "before");
    EXPECT_TRUE(member->setProp(sym("name"), Value::fromCString("after")));
    EXPECT_EQ(member.as<Member>()->name.view(), "after");
    EXPECT_FALSE(member->setProp(sym("loaded"), Value::fromInteger(0)));
    EXPECT_FALSE(member->setProp(sym("type"), Value::fromSymbol(sym("text"))));
    EXPECT_EQ(member.as<Member>()->type, sym("bitmap"));
}

TEST(EmptyMember, IsLoadedOfSizeZeroAndDuplicatesIntoANewOne) {
    // An empty member has type empty, reads as loaded and has size 0. Both preload and unload
    // answer 1, and unload does nothing but clear the flag.
    const Value member = empty(7, 2);
    EXPECT_EQ(symbolId(prop(member, sym("type"))), sym("empty"));
    EXPECT_EQ(integer(prop(member, sym("loaded"))), 1);
    EXPECT_EQ(integer(prop(member, sym("size"))), 0);
    EXPECT_EQ(integer(method(member, sym("preload"))), 1);
    EXPECT_EQ(integer(method(member, sym("unload"))), 1);
    EXPECT_EQ(integer(prop(member, sym("loaded"))), 0);  // unload only clears the flag

    // duplicate builds a new empty member with the same numbers, an empty name and loaded set,
    // even though the original was just unloaded. Each object holds a count of 1, and the two
    // still compare equal.
    const Value copy = Value::adoptObject(member->duplicate());
    EXPECT_FALSE(copy.sameObject(member));
    EXPECT_EQ(copy->refCount(), 1);
    EXPECT_EQ(member->refCount(), 1);
    EXPECT_EQ(member->compare(copy, false), kCompareEqual);
    EXPECT_EQ(copy.as<Member>()->name.view(), "");
    EXPECT_EQ(copy.as<Member>()->memberNum, 7);
    EXPECT_EQ(copy.as<Member>()->castLibNum, 2);
    EXPECT_TRUE(copy.as<Member>()->loaded);

    // A list holding an empty member copies it into a new one too.
    const Value list = newList(member);
    // Duplicating the list duplicates its elements too, so element 1 is a new empty member and not
    // the original.
    const Value listCopy = Value::adoptObject(list->duplicate());
    EXPECT_FALSE(listCopy.as<List>()->elementAt(1).sameObject(member));
}

using MemberInMovie = CastMovieTest;

TEST_F(MemberInMovie, TouchStampsTheTickTime) {
    const Value member = media(1, 1);
    // A fresh member's lastUsed starts at INT32_MIN + 1, and touch copies the current movie's
    // tickTime into it.
    EXPECT_EQ(member.as<Member>()->lastUsed, INT32_MIN + 1);
    movie->tickTime = 4242;
    member.as<Member>()->touch();
    EXPECT_EQ(member.as<Member>()->lastUsed, 4242);
}

TEST_F(MemberInMovie, AnEmptyMembersSpriteIsAPlainSprite) {
    const Value member = empty(1, 1);
    const ScoreSpanRef span = ScoreSpanRef::make(new ScoreSpan(9, 1, 2, 4, nullptr, 0));
    // The span is given channel 4. createSprite returns an intSprite that holds only its own
    // reference and keeps that same span.
    const Value sprite = member.as<Member>()->createSprite(*movie, span);
    EXPECT_EQ(sprite.ilk(), sym("intSprite"));
    EXPECT_EQ(sprite->refCount(), 1);
    EXPECT_EQ(sprite.as<IntSprite>()->scoreSpan.get(), span.get());
    EXPECT_EQ(sprite.as<IntSprite>()->channel(), 4);
}

// ---- ScriptMember
// ---------------------------------------------------------------------------------

using ScriptMemberTest = CastMovieTest;

TEST_F(ScriptMemberTest, TheKindGivesTheScriptType) {
    // Kinds 1, 2 and 3 give score, movie and parent. Any other kind, 0, 4 and negative ones
    // included, falls back to score.
    const std::pair<int32_t, int32_t> cases[] = {
        {1, sym("score")}, {2, sym("movie")}, {3, sym("parent")},
        {0, sym("score")}, {4, sym("score")}, {-2, sym("score")},
    };
    for (const auto& [kind, scriptType] : cases) {
        const Value member = Value::adoptObject(new ScriptMember(1, 1, kind, String("s")));
        EXPECT_EQ(symbolId(prop(member, sym("scriptType"))), scriptType) << kind;
        EXPECT_EQ(symbolId(prop(member, sym("type"))), sym("script"));
        EXPECT_EQ(integer(prop(member, sym("loaded"))), 1);
        EXPECT_EQ(integer(prop(member, sym("size"))), 0);
        EXPECT_EQ(integer(prop(member, sym("memberNum"))), 1);  // the base's properties
    }
}

TEST_F(ScriptMemberTest, ItsScriptObjectIsTheFactorysInstanceRetaggedAndNotCountingTheMember) {
    std::pair<int32_t, int32_t> asked;
    // The factory runs inside the ScriptMember constructor, with the member and castLib numbers it
    // is given.
    movie->factory = [&](int32_t memberNum, int32_t castLibNum) {
        asked = {memberNum, castLibNum};
        return newRecordingScript();
    };
    const Value member = Value::adoptObject(new ScriptMember(12, 2, 3, String("game_running")));
    EXPECT_EQ(asked, std::pair(12, 2));
    // The script object points back at its member, but that pointer adds no reference, so the
    // member's count stays 1.
    EXPECT_EQ(member->refCount(), 1);  // the back reference is not counted

    const Value script = prop(member, sym("script"));
    ASSERT_EQ(script.ilk(), sym("script"));
    EXPECT_EQ(script.as<ScriptInstance>()->member(), member.as<Member>());
    // The script's count is 2: one held by the member and one by this Value.
    EXPECT_EQ(script->refCount(), 2);  // the member and this Value
    EXPECT_EQ(symbolId(prop(script, sym("ilk"))), sym("script"));
    // The printed form quotes the owning member's name.
    EXPECT_EQ(script->toString().view(), "(script \"game_running\")");
}

TEST_F(ScriptMemberTest, AFactoryAnswerThatIsNoInstanceIsKeptAsItIs) {
    // The movie's default factory answers the integer 0. That is kept as the script, and
    // callHandler on it returns false.
    const Value member =
        Value::adoptObject(new ScriptMember(20, 1, 1, String()));  // the default factory: 0
    const Value script = prop(member, sym("script"));
    EXPECT_EQ(integer(script), 0);
    Value result;
    EXPECT_FALSE(member.as<ScriptMember>()->callHandler(sym("exitFrame"), result, {}));
}

TEST_F(ScriptMemberTest, CallHandlerRunsTheScriptObjectWithFromCallAndAlwaysAnArray) {
    movie->factory = [](int32_t, int32_t) { return newRecordingScript(); };
    const Value member = Value::adoptObject(new ScriptMember(3, 1, 2, String()));
    // The handler checks that even an empty Args reaches the script as a non-null array whose
    // first slot holds void.
    RecordingScript& script = recording(prop(member, sym("script")));
    bool sawArray = false;
    script.handlers[sym("startMovie")] = [&](RecordingScript&, Value& result, Args args) {
        sawArray = args.data() != nullptr && args.size() == 0 && args.data()[0]->isVoid();
        result = Value::fromInteger(7);
        return true;
    };
    Value result;
    // callHandler passes fromCall as true on each call it makes.
    EXPECT_TRUE(member.as<ScriptMember>()->callHandler(sym("startMovie"), result, Args()));
    EXPECT_TRUE(sawArray);
    EXPECT_EQ(integer(result), 7);
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_TRUE(script.calls[0].fromCall);

    const Value a = Value::fromInteger(1);
    const std::array<const Value*, 1> args{&a};
    EXPECT_FALSE(
        member.as<ScriptMember>()->callHandler(sym("stopMovie"), result, Args(args.data(), 1)));
    EXPECT_EQ(script.calls.back().argc, 1u);
    // An unhandled handler leaves the result as the earlier call set it.
    EXPECT_EQ(integer(result), 7);  // not handled: the result is as it was
}

TEST_F(ScriptMemberTest, AScriptObjectThatOutlivesItsMemberNoLongerNamesIt) {
    movie->factory = [](int32_t, int32_t) { return newRecordingScript(); };
    const int32_t aliveBefore = RecordingScript::alive;
    Value script;
    {
        const Value member = Value::adoptObject(new ScriptMember(1, 1, 1, String("gone")));
        script = prop(member, sym("script"));
    }
    EXPECT_EQ(script.ilk(), sym("script"));
    // Once the member is gone, the script keeps running but member() is null and its printed name
    // is empty.
    EXPECT_EQ(script.as<ScriptInstance>()->member(), nullptr);
    EXPECT_EQ(script->toString().view(), "(script \"\")");
    script.makeVoid();
    // Releasing the last outside Value frees the script object, so the count of live scripts drops
    // back.
    EXPECT_EQ(RecordingScript::alive, aliveBefore);

    // Without anyone else holding it, the script object goes with its member.
    { const Value member = Value::adoptObject(new ScriptMember(1, 1, 1, String())); }
    EXPECT_EQ(RecordingScript::alive, aliveBefore);
}

TEST_F(ScriptMemberTest, ItsSpriteIsAPlainSprite) {
    const Value member = Value::adoptObject(new ScriptMember(1, 1, 1, String()));
    // An empty ScoreSpanRef is accepted, and the result is still a plain intSprite.
    const Value sprite = member.as<Member>()->createSprite(*movie, ScoreSpanRef());
    EXPECT_EQ(sprite.ilk(), sym("intSprite"));
}

}  // namespace
