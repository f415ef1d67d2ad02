#include "tests/scripts/ScriptTestMovie.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/ProgramFolder.h"

#include "engine/ScriptMember.h"
#include "movie/MovieSymbolTable.h"
#include "movie/MovieTables.h"
#include "scripts/MovieGlobals.h"
#include "scripts/MovieSymbolIds.h"
#include "scripts/ScriptFactories.h"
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
    // The script members, as the quiz game's cast has them (3 is the movie
    // script), then the movie handlers.
    for (const int32_t script :
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 291})
        addMember(new ScriptMember(script, 1, script == 3 ? 2 : 1, String()));
    for (const MarkerRecord& marker : markerTable)
        addMarker(marker.frame, String(marker.label));
    for (const MovieHandlerRecord& handler : movieHandlerTable)
        registerMovieHandler(handler.symbol, handler.castLibNum, handler.memberNum);
    nextSymbolId = kFirstRuntimeSymbol;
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

void ScriptTestMovie::playSoundMember(Member& member, int32_t channel) {
    if (soundLog) soundLog->emplace_back(channel, std::string(member.name.view()));
}

void ScriptTestMovie::addNamed(int32_t type, const char* name) {
    addMember(new NamedMember(nextMember_++, type, name));
}

void ScriptTestMovie::addSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                              const char* memberName) {
    const Value member = this->member(Value::fromCString(memberName));
    EXPECT_EQ(member.ilk(), sym("member")) << memberName;
    addSpan(id, startFrame, endFrame, channel,
            member.ilk() == sym("member") ? member.as<Member>()->memberNum : 0);
}

void ScriptTestMovie::addSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                              int32_t memberNum) {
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

void ScriptTest::SetUp() {
    resetMovieGlobals();
    sounds.clear();
    platform::seedRandom(1);
    movie = new ScriptTestMovie;
    movie->soundLog = &sounds;
    for (const char* field : {"Time_Left", "points", "po_1", "po_2", "FREE", "sign_name", "soc_1",
                              "soc_2", "soc_3", "soc_4", "soc_5", "soc_6", "soc_7", "soc_8",
                              "soc_total", "soc_age", "hi_name", "hi_score"})
        movie->addNamed(sym("field"), field);
    for (const char* sound :
         {"no_sound", "title_loop", "intro_loop", "show_score", "buttom_sound", "buttom_back",
          "gamestart", "sound_right", "sound_x", "timeover", "timeover1"})
        movie->addNamed(sym("sound"), sound);
    for (const char* picture : {"buttom_1",  "buttom2", "sign1",   "sign2",   "t_over",  "sound-on",
                                "sound-off", "con1",    "con2",    "con3",    "A",       "B",
                                "Q",         "picture", "game1_n", "game2_n", "game3_n", "game4_n",
                                "game5_n",   "game6_n", "game7_n", "game8_n"})
        movie->addNamed(sym("bitmap"), picture);
}

void ScriptTest::TearDown() {
    if (movie) movie->destroy(kDestroyFree);
    movie = nullptr;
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

void ScriptTest::frameAtTimer(int32_t ticks) {
    while (movie->timer() < ticks)
        clock.advance(1);
    // The frame is due only a frame period after the last one.
    ASSERT_GE(Movie::clockMilliseconds() - movie->lastAdvanceTime, 1000 / movie->tempo);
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
    // The member a script set shows from the next frame change on; its
    // numbers are the sprite's at once.
    IntSprite* target = sprite(channel);
    if (!target) return "<none>";
    const Member* member = movie->memberByNumber(target->memberNum, target->castLibNum);
    return member ? std::string(member->name.view()) : "<none>";
}

void ScriptTest::callHandler(int32_t symbol, std::vector<Value> arguments) {
    std::vector<const Value*> pointers;
    for (const Value& argument : arguments)
        pointers.push_back(&argument);
    Value result;
    movie->callMovieHandler(symbol, &result, Args(pointers.data(), pointers.size()));
}

namespace {

struct SpanRow {
    int32_t id;
    int32_t startFrame;
    int32_t endFrame;
    int32_t channel;
    const char* member;  // a picture; null: the frame script's member
    int32_t scriptMember;
};

// The game's spans that the scripts need, by the ids of the quiz game's score
// (ids from 5000 on carry no behaviour). Per game g the frames are 50g + 8
// (intro), 50g + 9 (between questions) and the question frames after it.
std::vector<SpanRow> quizSpans() {
    std::vector<SpanRow> rows{
        {1, 1, 1, 0, nullptr, 291},         {5000, 1, 1, 7, "picture", 0},
        {9, 2, 449, 30, "picture", 0},      {11, 3, 3, 0, nullptr, 6},
        {5001, 3, 3, 4, "picture", 0},      {15, 3, 449, 29, "sound-on", 0},
        {21, 15, 15, 0, nullptr, 5},        {23, 15, 15, 5, "picture", 0},
        {24, 15, 15, 6, "picture", 0},      {25, 15, 15, 7, "picture", 0},
        {26, 15, 15, 8, "picture", 0},      {33, 20, 20, 0, nullptr, 5},
        {35, 20, 20, 5, "picture", 0},      {37, 20, 20, 7, "picture", 0},
        {41, 25, 25, 0, nullptr, 15},       {52, 25, 25, 12, "picture", 0},
        {64, 30, 30, 0, nullptr, 18},       {66, 30, 30, 3, "picture", 0},
        {68, 30, 30, 5, "picture", 0},      {78, 35, 35, 0, nullptr, 5},
        {113, 40, 40, 0, nullptr, 5},       {5002, 40, 40, 5, "picture", 0},
        {123, 40, 40, 14, "picture", 0},    {5003, 44, 44, 0, nullptr, 16},
        {128, 44, 45, 5, "picture", 0},     {130, 44, 44, 7, "picture", 0},
        {131, 45, 45, 0, nullptr, 5},       {132, 45, 45, 7, "picture", 0},
        {5004, 45, 45, 8, "con1", 0},       {134, 45, 45, 9, "picture", 0},
        {5005, 45, 45, 10, "picture", 0},   {7, 2, 15, 2, "picture", 0},
        {1108, 200, 208, 9, "picture", 0},  {2059, 310, 310, 35, "picture", 0},
        {2248, 350, 358, 18, "picture", 0},
    };
    // The keyboard: Q, A and B on channels 4 to 6, the other letter keys
    // showing Q, then DEL and OK.
    for (int32_t key = 0; key < 28; ++key) {
        const int32_t channel = key < 25 ? key + 4 : key + 6;
        const char* letter = key == 1 ? "A" : key == 2 ? "B" : "Q";
        rows.push_back({81 + key, 35, 35, channel, key < 26 ? letter : "picture", 0});
    }
    for (int32_t button = 0; button < 8; ++button)
        rows.push_back({115 + button, 40, 40, 6 + button, "picture", 0});
    const int32_t loopIds[] = {151, 392, 827, 1117, 1518, 2033, 2253, 2613};
    const int32_t startIds[] = {156, 397, 832, 1122, 1523, 2038, 2258, 2618};
    const int32_t runningIds[] = {161, 402, 837, 1127, 1528, 2043, 2263, 2623};
    const int32_t answerIds[] = {163, 404, 839, 1130, 1530, 2045, 2265, 2625};
    const int32_t backIds[] = {172, 413, 848, 1139, 1539, 2054, 2282, 2634};
    const int32_t buttonIds[] = {152, 393, 828, 1118, 1519, 2034, 2254, 2614};
    const int32_t questions[] = {40, 32, 32, 40, 32, 24, 32, 24};
    for (int32_t g = 1; g <= 8; ++g) {
        const auto i = static_cast<std::size_t>(g - 1);
        const int32_t intro = 50 * g + 8;
        const int32_t first = 50 * g + 10;
        const int32_t last = 50 * g + 9 + questions[i];
        rows.push_back({loopIds[i], intro, intro, 0, nullptr, 5});
        rows.push_back({buttonIds[i], intro, intro, 4, "picture", 0});
        rows.push_back({buttonIds[i] + 2, intro, intro, 6, "picture", 0});
        rows.push_back({startIds[i], intro + 1, intro + 1, 0, nullptr, 2});
        rows.push_back({runningIds[i], first, last, 0, nullptr, 1});
        for (int32_t button = 0; button < 4; ++button)
            rows.push_back({answerIds[i] + button, first, 50 * g + 49, 11 + button, "buttom_1", 0});
        rows.push_back({6000 + g, first, last, 27, "picture", 0});
        rows.push_back({backIds[i], first, 50 * g + 49, 28, "picture", 0});
        rows.push_back({6100 + g, first, last, 65, "picture", 0});
    }
    // Game 6 dims its channels 51 to 59 after an answer.
    for (int32_t channel = 51; channel <= 59; ++channel)
        rows.push_back({6200 + channel, 310, 333, channel, "picture", 0});
    std::stable_sort(rows.begin(), rows.end(), [](const SpanRow& a, const SpanRow& b) {
        return a.startFrame != b.startFrame ? a.startFrame < b.startFrame : a.channel < b.channel;
    });
    return rows;
}

}  // namespace

void ScriptTestMovie::layOutQuizScore() {
    for (const SpanRow& row : quizSpans()) {
        if (row.member)
            addSpan(row.id, row.startFrame, row.endFrame, row.channel, row.member);
        else
            addSpan(row.id, row.startFrame, row.endFrame, row.channel, row.scriptMember);
    }
}

void QuizScoreTest::SetUp() {
    ScriptTest::SetUp();
    movie->layOutQuizScore();
    load();
    nextFrame();
}

ScopedProgramFolder::ScopedProgramFolder() {
    platform::setProgramFolder(folder_.path());
}

ScopedProgramFolder::~ScopedProgramFolder() {
    platform::setProgramFolder("");
}

void ScopedProgramFolder::write(const std::string& file, const std::string& text) const {
    std::ofstream(folder_.path() + file, std::ios::binary) << text;
}

std::string ScopedProgramFolder::read(const std::string& file) const {
    std::ifstream in(folder_.path() + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
