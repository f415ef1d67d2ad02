/*
 * Tests CastRegistry on its own, then as part of a movie. The registry holds members in a map
 * keyed by member and castLib number, with castLib 1 taking the member number itself and castLib 2
 * adding 65536 (member 5 of castLib 2 is 65541). It also keeps a name index that ignores case. The
 * tests cover registering, lookups by many kinds of value, free member numbers, purging by least
 * recent use, and unloading and clearing. Within a movie, they cover renaming, the modified flag
 * refreshing sprites, purges after a failed image allocation, and members outliving the movie.
 * MediaMember comes from CastTestSupport; it reports the size it is given and counts its unloads.
 */
#include "engine/CastRegistry.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/EmptyMember.h"
#include "engine/ScriptMember.h"
#include "engine/SpriteRef.h"
#include "imaging/IntImage.h"
#include "imaging/PixelMemory.h"
#include "platform/MemoryStatus.h"
#include "tests/engine/CastTestSupport.h"
#include "values/List.h"
#include "values/String.h"

namespace {

Member* memberOf(const Value& value) {
    // Null for any value that is not a member, so lookups can be compared with member pointers
    // directly.
    return value.ilk() == sym("member") ? value.as<Member>() : nullptr;
}

// The numbers of a lookup's answer, (-999, -999) when it is not a member.
std::pair<int32_t, int32_t> numbersOf(const Value& value) {
    const Member* member = memberOf(value);
    return member ? std::pair{member->memberNum, member->castLibNum} : std::pair{-999, -999};
}

// A cast of media members with the given numbers (castLib 1), names and sizes.
class Cast : public ::testing::Test {
  protected:
    // Registers through addMember and expects it to succeed; members default to 100 bytes in
    // castLib 1.
    MediaMember* add(int32_t memberNum, const char* name = "", int32_t bytes = 100,
                     int32_t castLibNum = 1) {
        auto* member = new MediaMember(memberNum, castLibNum, String(name), bytes);
        EXPECT_TRUE(cast.addMember(member));
        return member;
    }

    CastRegistry cast;
};

TEST_F(Cast, RegistersByKeyAndTakesOverTheCreationReference) {
    MediaMember* first = add(5, "a");
    MediaMember* other = add(5, "b", 100, 2);  // key 65541
    EXPECT_EQ(first->refCount(), 2);           // the key entry and the name entry
    EXPECT_EQ(cast.members.begin()->first, 5);
    EXPECT_EQ(cast.members.rbegin()->first, 65541);
    EXPECT_EQ(cast.memberByNumber(5, 2), other);

    // A taken number is refused, and the name "c" is not indexed either. The member keeps only its
    // creation reference, so the test frees it itself with kDestroyFree.
    auto* second = new MediaMember(5, 1, String("c"), 100);
    EXPECT_FALSE(cast.addMember(second));  // the number is taken: the caller still owns it
    EXPECT_EQ(cast.memberByNumber(5, 1), first);
    EXPECT_EQ(cast.memberNames.count(String("c")), 0u);
    EXPECT_EQ(second->refCount(), 1);
    second->destroy(kDestroyFree);

    // A null member is refused.
    EXPECT_FALSE(cast.addMember(nullptr));
}

TEST_F(Cast, NamesAreFoundWithoutRegardToCaseAndTheFirstRegisteredKeepsAName) {
    // "buttom_1" and "BUTTOM_1" are the same name to the index, so member 2 gets no entry. The two
    // empty names likewise share one entry, held by member 3, which leaves 2 entries in all.
    MediaMember* button = add(1, "buttom_1");
    add(2, "BUTTOM_1");  // reachable by number only
    MediaMember* unnamed = add(3, "");
    add(4, "");

    EXPECT_EQ(memberOf(cast.member(Value::fromCString("BUTTOM_1"))), button);
    EXPECT_EQ(memberOf(cast.member(Value::fromCString("Buttom_1"))), button);
    EXPECT_EQ(cast.memberByValue(Value::fromCString("buttom_1")), button);
    // The empty name is indexed like any other.
    EXPECT_EQ(memberOf(cast.memberNamed(String(""))), unnamed);
    EXPECT_EQ(cast.memberNames.size(), 2u);
}

TEST_F(Cast, LookupsAnswerTheMemberOrAFreshEmptyMember) {
    MediaMember* three = add(3, "three");
    MediaMember* four = add(4, "four");
    MediaMember* other = add(3, "other lib", 100, 2);
    const Value reference5 = Value::adoptObject(new SpriteRef(4));
    const Value reference9 = Value::adoptObject(new SpriteRef(9));
    const Value threeValue = Value::retainObject(three);

    struct Case {
        const char* what;
        Value answer;
        std::pair<int32_t, int32_t> numbers;
    };
    // A float member number rounds (3.5 gives 4). A missing number answers an empty member with
    // that number, and a missing name or a symbol answers one numbered -1. With a castLib given as
    // a name, a number that exists is still found, but a missing one answers -1.
    const Case cases[] = {
        {"number", cast.member(Value::fromInteger(3)), {3, 1}},
        {"float rounds", cast.member(Value::fromFloat(3.5)), {4, 1}},
        {"missing number", cast.member(Value::fromInteger(7)), {7, 1}},
        {"name", cast.member(Value::fromCString("FOUR")), {4, 1}},
        {"missing name", cast.member(Value::fromCString("nothing")), {-1, 1}},
        // The channel is read as a member number: not the member the sprite shows.
        {"sprite reference", cast.member(reference5), {4, 1}},
        {"sprite reference, none", cast.member(reference9), {9, 1}},
        {"member", cast.member(threeValue), {3, 1}},
        {"symbol", cast.member(Value::fromSymbol(sym("bitmap"))), {-1, 1}},
        {"number in castLib 2",
         cast.memberInCastLib(Value::fromInteger(3), Value::fromInteger(2)),
         {3, 2}},
        {"missing in castLib 2",
         cast.memberInCastLib(Value::fromInteger(4), Value::fromInteger(2)),
         {4, 2}},
        {"float castLib",
         cast.memberInCastLib(Value::fromInteger(3), Value::fromFloat(2.0)),
         {3, 2}},
        // A name is looked up in the whole cast; the castLib is not used.
        {"name, castLib 2",
         cast.memberInCastLib(Value::fromCString("four"), Value::fromInteger(2)),
         {4, 1}},
        {"missing name, castLib 2",
         cast.memberInCastLib(Value::fromCString("x"), Value::fromInteger(2)),
         {-1, 1}},
        {"name, castLib a name",
         cast.memberInCastLib(Value::fromCString("four"), Value::fromCString("lib")),
         {4, 1}},
        {"number, castLib a name",
         cast.memberInCastLib(Value::fromInteger(3), Value::fromCString("lib")),
         {3, 1}},
        {"missing, castLib a name",
         cast.memberInCastLib(Value::fromInteger(8), Value::fromCString("lib")),
         {-1, 1}},
    };
    // Every answer, found or fresh, holds at least one reference.
    for (const Case& c : cases) {
        EXPECT_EQ(numbersOf(c.answer), c.numbers) << c.what;
        EXPECT_EQ(c.answer->refCount() >= 1, true) << c.what;
    }
    // Found members are the registered objects themselves. Cases 0, 3 and 9 are member 3, "FOUR",
    // and member 3 of castLib 2.
    EXPECT_TRUE(cases[0].answer.sameObject(threeValue));
    EXPECT_TRUE(cases[3].answer.sameObject(Value::retainObject(four)));
    EXPECT_TRUE(cases[9].answer.sameObject(Value::retainObject(other)));
    // A missing member is a new empty member owned by the answer alone.
    EXPECT_EQ(memberOf(cases[2].answer)->type, sym("empty"));
    EXPECT_EQ(cases[2].answer->refCount(), 1);
    // Lookups never register the empty members they make, so the cast still holds only the three
    // members added.
    EXPECT_EQ(cast.members.size(), 3u);
}

TEST_F(Cast, LookupsOfTheWrongKindAnswerVoidOrNothing) {
    add(3, "three");
    // A symbol or a list as the castLib, or a list as the member, answers void. memberByValue
    // answers null for a list, a missing name or a missing key. Float 2.6 rounds to member 3.
    const Value list = newList(Value::fromInteger(3));
    EXPECT_TRUE(
        cast.memberInCastLib(Value::fromInteger(3), Value::fromSymbol(sym("bitmap"))).isVoid());
    EXPECT_TRUE(cast.memberInCastLib(Value::fromInteger(3), list).isVoid());
    EXPECT_TRUE(cast.memberInCastLib(list, Value::fromInteger(1)).isVoid());
    EXPECT_EQ(cast.memberByValue(list), nullptr);
    EXPECT_EQ(cast.memberByValue(Value::fromCString("nothing")), nullptr);
    EXPECT_EQ(cast.memberByNumber(3, 2), nullptr);
    EXPECT_EQ(cast.memberByValue(Value::fromFloat(2.6))->memberNum, 3);
}

TEST_F(Cast, TheNameIndexChangesOnlyAsAsked) {
    MediaMember* a = add(1, "a");
    MediaMember* b = add(2, "b");
    // "A" is refused because "a" is already indexed.
    EXPECT_FALSE(cast.addMemberName(b, String("A")));  // taken, whatever the case
    EXPECT_TRUE(cast.addMemberName(b, String("second name")));
    EXPECT_EQ(cast.memberByValue(Value::fromCString("Second Name")), b);
    // Removal takes the entry whichever member it names.
    EXPECT_TRUE(cast.removeMemberName(b, String("a")));
    EXPECT_EQ(cast.memberByValue(Value::fromCString("a")), nullptr);
    EXPECT_FALSE(cast.removeMemberName(a, String("a")));
    EXPECT_EQ(a->refCount(), 1);
}

TEST_F(Cast, FreeMemberNumber) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> taken;  // (memberNum, castLibNum)
        int32_t castLibAsked;
        std::pair<int32_t, int32_t> answer;
    };
    // The answer is the lowest free number in the asked castLib, with castLib 0 treated as 1. With
    // 1, 2, 3 and 5 taken, it is 4; in an empty castLib 2, it is 1; in castLib 3 with 1 taken, it
    // is 2.
    const Case cases[] = {
        {{}, 0, {1, 1}},
        {{}, 1, {1, 1}},
        {{}, 2, {1, 2}},
        {{{1, 1}, {2, 1}, {3, 1}, {5, 1}}, 0, {4, 1}},
        {{{1, 1}, {2, 1}, {3, 1}, {5, 1}}, 2, {1, 2}},
        {{{1, 2}, {2, 2}}, 2, {3, 2}},
        {{{2, 1}}, 0, {1, 1}},
        // A castLib whose first numbers are taken does not wrap into another.
        {{{1, 3}}, 3, {2, 3}},
    };
    for (const Case& c : cases) {
        CastRegistry registry;
        for (const auto& [memberNum, castLibNum] : c.taken) {
            registry.addMember(new MediaMember(memberNum, castLibNum, String(), 1));
        }
        int32_t memberNum = -1;
        int32_t castLibNum = c.castLibAsked;
        registry.freeMemberNumber(memberNum, castLibNum);
        EXPECT_EQ(std::pair(memberNum, castLibNum), c.answer) << "castLib " << c.castLibAsked;
    }
}

// All six media members are 300 bytes. Member 6 is unloaded beforehand and member 5 is modified;
// both have the lowest lastUsed, yet neither is chosen. The script and empty members report size
// 0.
TEST_F(Cast, PurgeUnloadsTheLeastRecentlyUsedFirstAndKeepsModifiedMembers) {
    MediaMember* used = add(1, "used now", 300);
    used->lastUsed = 5000;
    MediaMember* old = add(2, "used long ago", 300);
    old->lastUsed = -7;
    add(3, "never used", 300);
    add(4, "never used either", 300);
    MediaMember* modified = add(5, "edited", 300);
    modified->lastUsed = INT32_MIN + 1;
    modified->modified = true;
    MediaMember* unloaded = add(6, "not loaded", 300);
    unloaded->lastUsed = INT32_MIN + 1;
    unloaded->unload(false);
    cast.addMember(new ScriptMember(7, 1, 1, String("script")));  // size 0
    cast.addMember(new EmptyMember(8, 1, String("empty")));       // size 0

    std::vector<int32_t> order;
    auto purgedSoFar = [&] {
        order.clear();
        for (const auto& [key, entry] : cast.members) {
            const Member* member = entry.as<Member>();
            if (!member->loaded) order.push_back(member->memberNum);
        }
        return order;
    };
    // The purge stops once it has freed the goal and answers whether it freed more. Freeing member
    // 3 reaches exactly 300, so the answer is false.
    EXPECT_FALSE(cast.purgeMembers(300));                    // exactly the goal is not more than it
    EXPECT_EQ(purgedSoFar(), (std::vector<int32_t>{3, 6}));  // never used, smallest key first
    // Member 4, then member 2 (lastUsed -7), free 600 bytes, more than 301.
    EXPECT_TRUE(cast.purgeMembers(301));
    EXPECT_EQ(purgedSoFar(), (std::vector<int32_t>{2, 3, 4, 6}));
    // Only member 1 is left to free, well short of the goal. The modified member is never
    // unloaded, and the member already unloaded is not unloaded again.
    EXPECT_FALSE(cast.purgeMembers(1000000));
    EXPECT_EQ(purgedSoFar(), (std::vector<int32_t>{1, 2, 3, 4, 6}));
    EXPECT_TRUE(modified->loaded);
    EXPECT_EQ(modified->unloads, 0);
    EXPECT_EQ(unloaded->unloads, 1);  // only the test's own unload
}

TEST_F(Cast, PurgeAnswersWhetherMoreThanTheGoalWasFreed) {
    struct Case {
        std::vector<int32_t> sizes;
        int32_t goal;
        bool answer;
        int32_t unloaded;
    };
    // Sizes are in registration order. {600, 600} against 1000 needs both and ends at 1200. {1000}
    // frees exactly 1000, so it answers false. A goal of 0 or below unloads nothing.
    const Case cases[] = {
        {{600, 600}, 1000, true, 2},  {{1000}, 1000, false, 1},
        {{1001, 600}, 1000, true, 1}, {{600, 600, 600}, 1000, true, 2},
        {{}, 1000, false, 0},         {{600}, 0, false, 0},
        {{600}, -5, false, 0},
    };
    for (const Case& c : cases) {
        CastRegistry registry;
        std::vector<MediaMember*> members;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            members.push_back(
                new MediaMember(static_cast<int32_t>(i) + 1, 1, String(), c.sizes[i]));
            registry.addMember(members.back());
        }
        EXPECT_EQ(registry.purgeMembers(c.goal), c.answer) << "goal " << c.goal;
        int32_t unloaded = 0;
        for (const MediaMember* member : members)
            unloaded += member->loaded ? 0 : 1;
        EXPECT_EQ(unloaded, c.unloaded) << "goal " << c.goal;
    }
}

TEST_F(Cast, PurgeTakesAMemberOnceEvenWhenItsUnloadKeepsItLoaded) {
    // keepsData makes unload leave the member loaded.
    MediaMember* stubborn = add(1, "", 400);
    stubborn->keepsData = true;
    MediaMember* next = add(2, "", 400);
    next->lastUsed = 10;
    // The stubborn member counts as freed (its size was read before the
    // unload), and the purge goes on to the next instead of choosing it again.
    EXPECT_TRUE(cast.purgeMembers(500));
    EXPECT_EQ(stubborn->unloads, 1);
    EXPECT_FALSE(next->loaded);
    EXPECT_FALSE(cast.purgeMembers(500));
    EXPECT_EQ(stubborn->unloads, 2);
}

TEST_F(Cast, UnloadAllMembersKeepsModifiedDataAndForcedUnloadingDoesNot) {
    MediaMember* plain = add(1);
    MediaMember* edited = add(2);
    edited->modified = true;
    // The unforced unload is still called on the modified member, which keeps its data. Both
    // members stay registered.
    cast.unloadAllMembers();
    EXPECT_FALSE(plain->loaded);
    EXPECT_TRUE(edited->loaded);
    EXPECT_EQ(edited->unloads, 1);
    EXPECT_TRUE(cast.members.size() == 2 && cast.memberNames.size() == 1);  // still registered
    cast.unloadAllMembersForced();
    EXPECT_FALSE(edited->loaded);
}

TEST_F(Cast, AvailableMemoryIsTheSystemsFigure) {
    // The fake holds the figure only while it is in scope.
    platform::FakeAvailableMemory low(123456);
    EXPECT_EQ(CastRegistry::availableMemory(), 123456);
}

TEST_F(Cast, ClearLetsGoOfTheMembersButNotOfValuesStillHeldElsewhere) {
    MediaMember* kept = add(1, "kept");
    add(2, "dropped");
    const Value held = Value::retainObject(kept);
    // clear empties both the key map and the name index. The test's own reference keeps member 1
    // alive, alone and with its name.
    cast.clear();
    EXPECT_TRUE(cast.members.empty());
    EXPECT_TRUE(cast.memberNames.empty());
    EXPECT_EQ(held->refCount(), 1);
    EXPECT_EQ(held.as<Member>()->name.view(), "kept");
}

// ---- The cast of a movie ------------------------------------------------------------------------

class CastInMovie : public CastMovieTest {
  protected:
    // Registers through the movie rather than a bare registry, so the movie's purges and renames
    // reach the member.
    MediaMember* add(int32_t memberNum, const char* name, int32_t bytes = 100) {
        auto* member = new MediaMember(memberNum, 1, String(name), bytes);
        EXPECT_TRUE(movie->addMember(member));
        return member;
    }
    Value named(const char* name) { return movie->member(Value::fromCString(name)); }
    static void rename(Member* member, const char* name) {
        EXPECT_TRUE(member->setProp(sym("name"), Value::fromCString(name)));
    }
};

TEST_F(CastInMovie, AFailingImageAllocationPurgesTheCast) {
    MediaMember* plain = add(1, "plain", 5000);
    MediaMember* edited = add(2, "edited", 5000);
    edited->modified = true;
    // A 64-byte limit makes the 100 by 100, 32-bit allocation fail, which purges the cast: the
    // plain member unloads and the modified one stays. The limit is restored at once, so later
    // allocations are not affected.
    const std::size_t limit = pixelAllocationLimit();
    setPixelAllocationLimit(64);
    IntImage* image = newImage(100, 100, 32, 0, 0, Value());
    setPixelAllocationLimit(limit);
    EXPECT_EQ(image, nullptr);
    EXPECT_FALSE(plain->loaded);
    EXPECT_TRUE(edited->loaded);
}

TEST_F(CastInMovie, RenamingMovesTheMembersOwnIndexEntry) {
    Member* b = add(2, "b");
    // The entry "b" is dropped and "second" added, so the old name finds only a fresh member
    // numbered -1.
    rename(b, "Second");
    EXPECT_EQ(named("SECOND").object(), b);
    EXPECT_EQ(numbersOf(named("b")), std::pair(-1, 1));
    EXPECT_EQ(b->name.view(), "Second");
}

TEST_F(CastInMovie, RenamingToANameAnotherHoldsKeepsTheOtherMembersEntry) {
    Member* a = add(1, "a");
    Member* b = add(2, "b");
    // The name property becomes "A", but the index keeps a's entry and drops b's entry "b", so b
    // is reachable by number only.
    rename(b, "A");
    Value name;
    EXPECT_EQ(textOf(b->getProp(name, sym("name"))).view(), "A");
    EXPECT_EQ(named("a").object(), a);  // b is found by number only now
    EXPECT_EQ(numbersOf(named("b")), std::pair(-1, 1));
    // Renaming back gives b its name again and takes nothing from a.
    rename(b, "b");
    EXPECT_EQ(named("a").object(), a);
    EXPECT_EQ(named("b").object(), b);
}

TEST_F(CastInMovie, AMemberReachableByNumberOnlyLeavesTheNameToItsHolder) {
    Member* first = add(1, "same");
    // The second "same" was never indexed. Renaming it adds "other" and leaves "same" to the first
    // member.
    Member* second = add(2, "same");
    rename(second, "other");
    EXPECT_EQ(named("same").object(), first);
    EXPECT_EQ(named("other").object(), second);
}

TEST_F(CastInMovie, RenamingALookupsEmptyAnswerLeavesTheIndexAlone) {
    Member* unnamed = add(1, "");
    // The missing name answers a fresh, unregistered member. Renaming it changes its name only,
    // and the index keeps its one entry, the empty name.
    const Value missing = movie->member(Value::fromCString("nothing"));
    rename(memberOf(missing), "ghost");
    EXPECT_EQ(memberOf(missing)->name.view(), "ghost");
    EXPECT_EQ(numbersOf(named("ghost")), std::pair(-1, 1));
    EXPECT_EQ(memberOf(movie->memberNamed(String(""))), unnamed);
    EXPECT_EQ(movie->cast.memberNames.size(), 1u);
    // A member made but not yet registered is no member of the cast either.
    const Value loose = Value::adoptObject(new MediaMember(9, 1, String("loose"), 1));
    rename(loose.as<Member>(), "free");
    EXPECT_EQ(numbersOf(named("free")), std::pair(-1, 1));
}

// A sprite that counts the forced refreshes of its member.
class CountingSprite final : public IntSprite {
  public:
    // The span places the sprite in the given channel; each forced refresh of its member adds one
    // to forced.
    CountingSprite(Movie* movie, int32_t channel)
        : IntSprite(movie, ScoreSpanRef::make(new ScoreSpan(0, 1, 3, channel, nullptr, 0))) {}
    bool refreshMember(bool force) override {
        forced += force ? 1 : 0;
        return IntSprite::refreshMember(force);
    }
    int32_t forced = 0;
};

TEST_F(CastInMovie, MarkingAMemberModifiedRefreshesTheSpritesShowingIt) {
    MediaMember* shown = add(4, "shown");
    auto* sprite = new CountingSprite(movie, 2);
    sprite->memberNum = 4;
    movie->channels[2] = Value::adoptObject(sprite);
    // The forced refresh lets the sprite pick up member 4 from memberNum.
    sprite->refreshMember(true);
    ASSERT_EQ(sprite->member, shown);
    auto* other = new CountingSprite(movie, 3);
    movie->channels[3] = Value::adoptObject(other);
    const int32_t before = sprite->forced;
    // Setting modified to the integer 0 forces a refresh of the sprite showing member 4 only; the
    // sprite in channel 3 shows nothing. The string "no" forces none.
    shown->setProp(sym("modified"), Value::fromInteger(0));
    EXPECT_EQ(sprite->forced, before + 1);
    EXPECT_EQ(other->forced, 0);
    shown->setProp(sym("modified"), Value::fromCString("no"));
    EXPECT_EQ(sprite->forced, before + 1);
}

TEST_F(CastInMovie, MembersHeldByScriptsOutliveTheMovie) {
    // The factory gives each script member a RecordingScript, whose alive count lets the test see
    // when the instance is destroyed.
    movie->factory = [](int32_t, int32_t) { return newRecordingScript(); };
    add(1, "picture");
    ASSERT_TRUE(movie->addMember(new ScriptMember(3, 1, 2, String("movie script"))));
    const Value picture = movie->member(Value::fromInteger(1));
    Value script;
    movie->member(Value::fromInteger(3))->getProp(script, sym("script"));
    // alive is read before the movie ends, so the drop after the script value is voided can be
    // measured.
    const int32_t aliveBefore = RecordingScript::alive;
    endMovie();
    // The movie unloaded the picture, forced, and let go of its own references.
    EXPECT_FALSE(picture.as<Member>()->loaded);
    // The test's value is the only reference left, and the member still prints its numbers.
    EXPECT_EQ(picture->refCount(), 1);
    EXPECT_EQ(picture->toString().view(), "(member 1 of castLib 1)");
    // The script member went with the movie; its script object, still held,
    // no longer names it.
    EXPECT_EQ(script.as<ScriptInstance>()->member(), nullptr);
    EXPECT_EQ(script->toString().view(), "(script \"\")");
    // Voiding the last reference destroys the script instance, so the alive count drops by one.
    script.makeVoid();
    EXPECT_EQ(RecordingScript::alive, aliveBefore - 1);
}

}  // namespace
