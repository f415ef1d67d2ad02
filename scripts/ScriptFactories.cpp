/*
 * Turns member numbers and score span ids into script instances. A fixed table pairs each script
 * member of castLib 1 with a function that allocates its class for a channel. newInstance scans
 * that table and wraps the new object with Value::adoptObject. makeSpanBehaviors looks the span up
 * in the sorted spanBehaviorTable, makes one instance per nonzero member, sends each `new`, and
 * adds it to a list. makeScriptInstance makes one instance at channel 0 and reports "no class" as
 * the integer 0.
 */
#include "scripts/ScriptFactories.h"

#include <algorithm>
#include <array>

#include "moviedata/MemberNames.h"
#include "scripts/ScriptClasses.h"
#include "scripts/SpanBehaviorTable.h"
#include "values/List.h"

namespace {

// The only caller wraps the result at once with Value::adoptObject.
template <class Script>
ValueObject* make(int32_t channel) {
    return new Script(channel);
}

// The script class of each script member of castLib 1, by member number.
struct ScriptClassRow {
    int32_t memberNum;
    ValueObject* (*make)(int32_t channel);
};

// The table is searched linearly, not by key. If a member number appeared twice, only its first
// row's class would ever be made.
constexpr std::array<ScriptClassRow, 20> scriptClassTable{{
    {member::gameRunning, make<GameRunningScript>},
    {member::gameStart, make<GameStartScript>},
    {member::movieScript, make<MovieScript>},
    {member::answerButtom, make<AnswerButtonScript>},
    {member::loopFrame, make<LoopFrameScript>},
    {member::titleScreen, make<TitleScreenScript>},
    {member::gameSelect, make<GameSelectScript>},
    {member::showGameType, make<ShowGameTypeScript>},
    {member::soundSwitch, make<SoundSwitchScript>},
    {member::quitButtom, make<QuitButtonScript>},
    {member::rotateText, make<RotateTextScript>},
    {member::roadWay, make<RoadWayScript>},
    {member::flashingClock, make<FlashingClockScript>},
    {member::buttom, make<ButtonScript>},
    {member::testF, make<TestFinishScript>},
    {member::slowFadeIn, make<SlowFadeInScript>},
    {member::fakeButtom, make<FakeButtonScript>},
    {member::prepareHiSocBoard, make<PrepareHiScoreBoardScript>},
    {member::signButtom, make<SignButtonScript>},
    {member::loadingBar, make<LoadingBarScript>},
}};

// A new instance of member's class made for the channel; void for a member
// without one.
Value newInstance(int32_t memberNum, int32_t castLibNum, int32_t channel) {
    // Any castLib other than 1 yields void, even for a member number listed in the table.
    if (castLibNum != 1) return Value();
    for (const ScriptClassRow& row : scriptClassTable)
        if (row.memberNum == memberNum) return Value::adoptObject(row.make(channel));
    return Value();
}

}  // namespace

Value makeSpanBehaviors(int32_t spanId, int32_t channel) {
    // lower_bound needs the table sorted by spanId, which its builder ensures. When spanId is
    // absent, the row found is the next larger id, which the following check rejects.
    const auto* row =
        std::lower_bound(spanBehaviorTable.begin(), spanBehaviorTable.end(), spanId,
                         [](const SpanBehaviorRow& r, int32_t id) { return r.spanId < id; });
    if (row == spanBehaviorTable.end() || row->spanId != spanId) return Value();
    Value list = newList();
    Value scratch;
    for (const int32_t memberNum : {row->firstMember, row->secondMember}) {
        // A zero member marks the empty second slot of a single-behaviour span.
        if (memberNum == 0) continue;
        Value instance = newInstance(memberNum, 1, channel);
        // What `new` returns lands in scratch and is then overwritten as add's result slot. The
        // list keeps instance itself.
        instance->call(scratch, sym("new"), {});
        list.as<List>()->add(scratch, instance);
    }
    return list;
}

Value& makeScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum) {
    // The key is castLib x 65536 + member, so castLib 1 alone has classes.
    Value instance = newInstance(memberNum, castLibNum, 0);
    // For example, castLib 2 with any member gives void from newInstance, so result becomes the
    // integer 0.
    result = instance.isVoid() ? Value::fromInteger(0) : std::move(instance);
    return result;
}
