#include "tests/scripts/ScriptTestMovie.h"

#include "engine/ScriptMember.h"
#include "scripts/MovieGlobals.h"
#include "scripts/MovieSymbols.h"
#include "scripts/ScriptFactories.h"
#include "scripts/ScriptServices.h"
#include "values/String.h"
#include "values/SymbolTable.h"

// ---- NamedMember --------------------------------------------------------------------------------

NamedMember::NamedMember(int32_t memberNum, int32_t type, const char* name)
    : Member(memberNum, 1, String(name)) {
    this->type = type;
    loaded = true;
}

Value NamedMember::createSprite(Movie& movie, const ScoreSpanRef& span) {
    auto* sprite = new IntSprite(&movie, span);
    sprite->castLibNum = castLibNum;
    sprite->memberNum = memberNum;
    return Value::adoptObject(sprite);
}

bool NamedMember::callMethod(int32_t symbol, Value& result, Args args, bool fromCall) {
    if (symbol == sym("putAfter") && type == sym("field") && args.size() == 1) {
        text.append(textOf(*args[0]));
        result.makeVoid();
        return true;
    }
    return Member::callMethod(symbol, result, args, fromCall);
}

Value& NamedMember::getProp(Value& result, int32_t id) {
    if (id == sym("text") && type == sym("field")) return result = Value::fromString(text);
    return Member::getProp(result, id);
}

bool NamedMember::setProp(int32_t id, const Value& value) {
    if (id == sym("text") && type == sym("field")) {
        text = textOf(value);
        return true;
    }
    return Member::setProp(id, value);
}

// ---- ScriptTestMovie ----------------------------------------------------------------------------

ScriptTestMovie::ScriptTestMovie() {
    stageWidth = 240;
    stageHeight = 320;
    tempo = 30;
    lastFrame = 449;
    channelCount = 70;
    colorDepth = 0;
    setWindow(&window);
    // The script members the spans' behaviours come from, then the handlers.
    addMember(new ScriptMember(3, 1, 2, String()));
    for (const auto& [frame, label] :
         std::initializer_list<std::pair<int32_t, const char*>>{{2, "title"},
                                                                {15, "menu"},
                                                                {20, "test_intro"},
                                                                {25, "test_fin"},
                                                                {30, "hi-soc"},
                                                                {35, "sign"},
                                                                {40, "select"},
                                                                {44, "step_over"},
                                                                {50, "game1"},
                                                                {100, "game2"},
                                                                {150, "game3"},
                                                                {200, "game4"},
                                                                {250, "game5"},
                                                                {300, "game6"},
                                                                {350, "game7"},
                                                                {400, "game8"}})
        addMarker(frame, String(label));
    for (const int32_t handler : {sym("startMovie"), sym("stopMovie"), movieSymbol::psound,
                                  movieSymbol::genquestion, movieSymbol::clearmemory})
        registerMovieHandler(handler, 1, 3);
    nextSymbolId = 373;
}

Value ScriptTestMovie::spanBehaviors(int32_t spanId, int32_t channel) {
    return makeSpanBehaviors(spanId, channel);
}

Value& ScriptTestMovie::newScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum) {
    return makeScriptInstance(result, memberNum, castLibNum);
}

Value& ScriptTestMovie::clearGlobals(Value& result) {
    resetMovieGlobals();
    result.makeVoid();
    return result;
}

Value& ScriptTestMovie::emptyHook(Value& result) {
    result.makeVoid();
    return result;
}

void ScriptTestMovie::addNamed(int32_t type, const char* name) {
    addMember(new NamedMember(nextMember_++, type, name));
}

void ScriptTestMovie::addSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                              const char* memberName) {
    int32_t memberNum = 0;
    if (memberName) {
        const Value member = this->member(Value::fromCString(memberName));
        if (member.ilk() == sym("member")) memberNum = member.as<Member>()->memberNum;
    }
    programs_.push_back({9, 1, 10, memberNum});
    const std::vector<int32_t>& words = programs_.back();
    addScoreSpan(id, startFrame, endFrame, channel, words.data(),
                 static_cast<int32_t>(words.size()));
}

void ScriptTestMovie::setField(const char* name, const char* text) {
    member(Value::fromCString(name))->setProp(sym("text"), Value::fromCString(text));
}

std::string ScriptTestMovie::fieldText(const char* name) const {
    const Value member = this->member(Value::fromCString(name));
    if (member.ilk() != sym("member") || member.as<Member>()->type != sym("field")) return "<none>";
    return std::string(static_cast<NamedMember*>(member.as<Member>())->text.view());
}

// ---- ScriptTest ---------------------------------------------------------------------------------

SoundLog ScriptTest::sounds;

void ScriptTest::SetUp() {
    resetMovieGlobals();
    sounds.clear();
    scriptSoundObserver = [](int32_t channel, const Value& sound) {
        sounds.emplace_back(channel, std::string(textOf(sound).view()));
    };
    std::srand(1);
    movie = new ScriptTestMovie;
    for (const char* field : {"Time_Left", "points", "po_1", "po_2", "FREE", "sign_name", "soc_1",
                              "soc_2", "soc_3", "soc_4", "soc_5", "soc_6", "soc_7", "soc_8",
                              "soc_total", "soc_age", "hi_name", "hi_score"})
        movie->addNamed(sym("field"), field);
    for (const char* sound :
         {"no_sound", "title_loop", "intro_loop", "show_score", "buttom_sound", "buttom_back",
          "gamestart", "sound_right", "sound_x", "timeover", "timeover1"})
        movie->addNamed(sym("sound"), sound);
    for (const char* picture : {"buttom_1", "buttom2", "sign1", "sign2", "t_over", "sound-on",
                                "sound-off", "con1", "con2", "con3", "A", "B", "Q", "picture"})
        movie->addNamed(sym("bitmap"), picture);
}

void ScriptTest::TearDown() {
    if (movie) movie->destroy(kDestroyFree);
    movie = nullptr;
    scriptSoundObserver = nullptr;
    resetMovieGlobals();
    symbolTable.registerBuiltins();
}

void ScriptTest::load() {
    movie->load();
}

void ScriptTest::advanceTicks(int32_t ticks) {
    // Whole ticks from now on, whatever the milliseconds' fraction.
    const int32_t target = Movie::ticksNow() + ticks;
    while (Movie::ticksNow() < target)
        clock.advance(1);
}

void ScriptTest::nextFrame() {
    clock.advance(34);
    movie->tick();
}

void ScriptTest::goTo(int32_t frame) {
    movie->goToFrame(frame);
}

IntSprite* ScriptTest::sprite(int32_t channel) const {
    return movie->channelSprite(channel);
}

bool ScriptTest::sendToSprite(int32_t channel, int32_t bit) {
    IntSprite* target = sprite(channel);
    return target != nullptr && target->sendSpriteEvent(bit);
}

int32_t ScriptTest::spriteIntProp(int32_t channel, int32_t id) const {
    IntSprite* target = sprite(channel);
    if (!target) return INT32_MIN;
    Value result;
    return target->getProp(result, id)->toInteger();
}

std::string ScriptTest::spriteMemberName(int32_t channel) const {
    IntSprite* target = sprite(channel);
    if (!target || !target->member) return "<none>";
    return std::string(target->member->name.view());
}

void ScriptTest::callHandler(int32_t symbol, std::vector<Value> arguments) {
    std::vector<const Value*> pointers;
    for (const Value& argument : arguments)
        pointers.push_back(&argument);
    Value result;
    movie->callMovieHandler(symbol, &result, Args(pointers.data(), pointers.size()));
}
