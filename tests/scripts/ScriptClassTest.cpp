/*
 * Checks the script classes and the factories that build them. makeScriptInstance maps a script
 * member to an instance of its class carrying that class's event mask, and makeSpanBehaviors turns
 * a span id from spanBehaviorTable into a list of one or two instances bound to a sprite channel.
 * classRows pairs every script member with its expected mask and is reused to check that no class
 * handles new. callWithCount calls a handler with a chosen number of arguments and requires every
 * handled call to leave void as its result. The property tests check which classes store named
 * properties and which refuse them.
 */
#include <array>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/ScriptInstance.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "moviedata/MovieSymbolIds.h"
#include "scripts/ScriptClasses.h"
#include "scripts/ScriptFactories.h"
#include "scripts/SpanBehaviorTable.h"
#include "tests/scripts/ScriptTestMovie.h"
#include "values/List.h"

namespace {

// Pairs a script member id with the scriptEventMask its instance must carry.
struct ClassRow {
    int32_t member;
    int32_t mask;
};

// Every script member with the event mask of its class.
constexpr std::array<ClassRow, 20> classRows{{
    {member::gameRunning, 8},    {member::gameStart, 8},    {member::movieScript, 0},
    {member::answerButtom, 608}, {member::loopFrame, 9},    {member::titleScreen, 73},
    {member::gameSelect, 72},    {member::showGameType, 1}, {member::soundSwitch, 65},
    {member::quitButtom, 64},    {member::rotateText, 9},   {member::roadWay, 9},
    {member::flashingClock, 9},  {member::buttom, 65},      {member::testF, 9},
    {member::slowFadeIn, 9},     {member::fakeButtom, 864}, {member::prepareHiSocBoard, 9},
    {member::signButtom, 64},    {member::loadingBar, 9},
}};

// Unchecked cast, used only where the value is known to hold a script instance.
ScriptInstance& instanceOf(const Value& value) {
    return *value.as<ScriptInstance>();
}

// Passes the instance followed by 1, 2 and 3, cut to the first count values, so count 0 passes
// nothing, not even the instance, and count may not exceed 4.
bool callWithCount(const Value& instance, int32_t symbol, int32_t count) {
    std::array<Value, 4> arguments{instance, Value::fromInteger(1), Value::fromInteger(2),
                                   Value::fromInteger(3)};
    std::array<const Value*, 4> pointers{&arguments[0], &arguments[1], &arguments[2],
                                         &arguments[3]};
    // Preset to 42 so a handled call can be seen to overwrite the result with void.
    Value result = Value::fromInteger(42);
    const bool handled = instance->callMethod(
        symbol, result, Args(pointers.data(), static_cast<std::size_t>(count)), false);
    if (handled) {
        EXPECT_TRUE(result.isVoid());
    }
    return handled;
}

}  // namespace

TEST(ScriptFactoryTest, EveryScriptMemberGetsItsClassWithItsMask) {
    for (const ClassRow& row : classRows) {
        Value result;
        // In cast 1 each member gives an instance not yet on a sprite, with spriteNum 0, held only
        // by result, so its refCount is 1.
        makeScriptInstance(result, row.member, 1);
        ASSERT_EQ(result.ilk(), sym("instance")) << row.member;
        EXPECT_EQ(instanceOf(result).scriptEventMask, row.mask) << row.member;
        EXPECT_EQ(instanceOf(result).spriteNum, 0);
        EXPECT_EQ(result->refCount(), 1);
    }
    // These member and cast pairs build no instance; the result becomes the integer 0.
    for (const auto& [member, castLib] : std::initializer_list<std::pair<int32_t, int32_t>>{
             {20, 1}, {1, 2}, {0, 1}, {292, 1}, {291, 0}}) {
        Value result;
        makeScriptInstance(result, member, castLib);
        EXPECT_EQ(result.ilk(), sym("integer")) << member << " " << castLib;
        EXPECT_EQ(result->toInteger(), 0);
    }
}

TEST(ScriptFactoryTest, SpanBehaviorsFollowTheTable) {
    const int32_t continueChannel = layout::resultContinue.channel;
    // The result-continue span carries two behaviors in order: a button, then a slow fade-in.
    const Value both = makeSpanBehaviors(layout::span::resultContinue, continueChannel);
    ASSERT_EQ(both.ilk(), sym("list"));
    const List& list = *both.as<List>();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(instanceOf(list.elementAt(1)).scriptEventMask, ButtonScript::eventMask);
    EXPECT_EQ(instanceOf(list.elementAt(2)).scriptEventMask, SlowFadeInScript::eventMask);
    EXPECT_NE(dynamic_cast<ButtonScript*>(list.elementAt(1).object()), nullptr);
    EXPECT_NE(dynamic_cast<SlowFadeInScript*>(list.elementAt(2).object()), nullptr);
    // Both instances are bound to the channel passed in.
    for (int32_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(instanceOf(list.elementAt(i)).spriteNum, continueChannel);
        EXPECT_EQ(list.elementAt(i)->refCount(), 2);  // the list's and the one just read
    }
    const Value show =
        makeSpanBehaviors(layout::span::stepOverGameName, layout::stepOverGameNameChannel);
    EXPECT_NE(dynamic_cast<ShowGameTypeScript*>(show.as<List>()->elementAt(1).object()), nullptr);
    // Ids without a row, negative and far ones included, give void rather than an empty list.
    for (const int32_t none : {0, 2, 8, 10, layout::span::lastSpan, 9999, -1})
        EXPECT_TRUE(makeSpanBehaviors(none, 1).isVoid()) << none;
}

TEST(ScriptFactoryTest, TheTableHoldsEachMembersRows) {
    std::map<int32_t, int32_t> rowsByMember;
    std::set<int32_t> ids;
    int32_t instances = 0;
    // A zero second member means the span has one behavior, and the list built from the row must
    // have that length.
    for (const SpanBehaviorRow& row : spanBehaviorTable) {
        ids.insert(row.spanId);
        for (const int32_t member : {row.firstMember, row.secondMember}) {
            if (member == 0) continue;
            ++rowsByMember[member];
            ++instances;
        }
        const Value behaviors = makeSpanBehaviors(row.spanId, 3);
        EXPECT_EQ(behaviors.as<List>()->size(), row.secondMember == 0 ? 1 : 2);
    }
    // There are 349 distinct span ids but 353 instances; the per-member counts below add up to
    // 353, and the movie script member has no rows.
    EXPECT_EQ(ids.size(), 349u);
    EXPECT_EQ(instances, 353);
    const std::map<int32_t, int32_t> expected{
        {member::gameRunning, 8},       {member::gameStart, 8},
        {member::answerButtom, 32},     {member::loopFrame, 13},
        {member::titleScreen, 1},       {member::gameSelect, 8},
        {member::showGameType, 1},      {member::soundSwitch, 1},
        {member::quitButtom, 9},        {member::rotateText, 134},
        {member::roadWay, 24},          {member::flashingClock, 2},
        {member::buttom, 28},           {member::testF, 1},
        {member::slowFadeIn, 44},       {member::fakeButtom, 9},
        {member::prepareHiSocBoard, 1}, {member::signButtom, 28},
        {member::loadingBar, 1}};
    EXPECT_EQ(rowsByMember, expected);
    // Spot checks across the table: span id, then its first member.
    namespace span = layout::span;
    const span::Game& game8 = span::game(8);
    for (const auto& [span, member] : std::initializer_list<std::pair<int32_t, int32_t>>{
             {span::loadingBar, member::loadingBar},
             {span::titleScreen, member::titleScreen},
             {span::soundSwitch, member::soundSwitch},
             {span::resultScript, member::testF},
             {span::boardScript, member::prepareHiSocBoard},
             {span::keys.first, member::signButtom},
             {span::keys.first + span::keys.count - 1, member::signButtom},
             {span::game(1).firstAnswer, member::answerButtom},
             {span::game(1).firstAnswer + 3, member::answerButtom},
             {span::game(1).questionScript, member::gameRunning},
             {span::introTurningLetters[0], member::rotateText},
             {span::turningLetters.back(), member::rotateText},
             {span::roadMarks.back(), member::roadWay},
             {span::questionClock, member::flashingClock},
             {game8.questionBack, member::quitButtom},
             {game8.firstAnswer + 3, member::answerButtom}}) {
        const Value behaviors = makeSpanBehaviors(span, 1);
        ASSERT_EQ(behaviors.ilk(), sym("list")) << span;
        Value expectedInstance;
        makeScriptInstance(expectedInstance, member, 1);
        // typeid of the dereferenced objects compares dynamic types, so a subclass would not pass
        // for its base.
        EXPECT_EQ(typeid(*behaviors.as<List>()->elementAt(1).object()),
                  typeid(*expectedInstance.object()))
            << span;
    }
}

TEST(ScriptClassTest, PropertiesAnswerInTheThreeClassesThatHaveThem) {
    // GameRunningScript(4) holds spriteNum 4; timeleft starts void and takes 7 through setProp.
    Value running = Value::adoptObject(new GameRunningScript(4));
    Value result = Value::fromInteger(9);
    EXPECT_TRUE(running->getProp(result, movieSymbol::timeleft).isVoid());
    EXPECT_TRUE(running->setProp(movieSymbol::timeleft, Value::fromInteger(7)));
    EXPECT_EQ(running->getProp(result, movieSymbol::timeleft)->toInteger(), 7);
    EXPECT_TRUE(running->getProp(result, movieSymbol::oldtimeleft).isVoid());
    // spriteNum can be read but not set, and ro is not a property of this class.
    EXPECT_FALSE(running->setProp(sym("spriteNum"), Value::fromInteger(3)));
    EXPECT_FALSE(running->setProp(movieSymbol::ro, Value::fromInteger(3)));
    EXPECT_EQ(running->getProp(result, sym("spriteNum"))->toInteger(), 4);

    // RotateTextScript stores rotationdir and ro; RoadWayScript stores orilocv but rejects
    // timeleft.
    Value rotate = Value::adoptObject(new RotateTextScript(1));
    EXPECT_TRUE(rotate->setProp(movieSymbol::rotationdir, Value::fromInteger(2)));
    EXPECT_TRUE(rotate->setProp(movieSymbol::ro, Value::fromInteger(4)));
    EXPECT_EQ(rotate->getProp(result, movieSymbol::rotationdir)->toInteger(), 2);
    EXPECT_EQ(rotate->getProp(result, movieSymbol::ro)->toInteger(), 4);
    Value road = Value::adoptObject(new RoadWayScript(1));
    EXPECT_TRUE(road->setProp(movieSymbol::orilocv, Value::fromInteger(80)));
    EXPECT_EQ(road->getProp(result, movieSymbol::orilocv)->toInteger(), 80);
    EXPECT_FALSE(road->setProp(movieSymbol::timeleft, Value::fromInteger(1)));

    // A class without properties answers as the base does.
    Value loop = Value::adoptObject(new LoopFrameScript(2));
    EXPECT_FALSE(loop->setProp(movieSymbol::timeleft, Value::fromInteger(1)));
    EXPECT_TRUE(loop->getProp(result, movieSymbol::timeleft).isVoid());
}

class ScriptCallTest : public ScriptTest {};

TEST_F(ScriptCallTest, HandlersTakeTheirDeclaredArgumentsAndAnswerVoid) {
    load();
    // Only the handler symbols of a class are handled.
    Value fake = Value::adoptObject(new FakeButtonScript(3));
    for (int32_t count = 0; count <= 4; ++count)
        EXPECT_TRUE(callWithCount(fake, sym("mouseUp"), count));
    EXPECT_FALSE(callWithCount(fake, sym("new"), 1));
    EXPECT_FALSE(callWithCount(fake, sym("exitFrame"), 1));
    // LoopFrameScript handles exitFrame, with or without arguments, and refuses mouseUp.
    Value loop = Value::adoptObject(new LoopFrameScript(0));
    EXPECT_TRUE(callWithCount(loop, sym("exitFrame"), 3));
    EXPECT_TRUE(callWithCount(loop, sym("exitFrame"), 0));
    EXPECT_FALSE(callWithCount(loop, sym("mouseUp"), 1));
    // No class the factory builds handles new.
    for (const ClassRow& row : classRows) {
        Value instance;
        makeScriptInstance(instance, row.member, 1);
        EXPECT_FALSE(callWithCount(instance, sym("new"), 1)) << row.member;
    }
}

TEST_F(ScriptCallTest, PsoundWithoutAChannelStillRuns) {
    load();
    // startMovie runs first so the movie's globals, the sound switch among them, are set before
    // psound is called.
    callHandler(sym("startMovie"));
    // One argument: the channel arrives void and reads as 0.
    callHandler(movieSymbol::psound, {Value::fromCString("sound_x")});
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], std::make_pair(0, std::string("sound_x")));
}
