#include "tests/scripts/ScriptTestMovie.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ProgramFolder.h"

#include "engine/ScriptMember.h"
#include "movie/MovieTables.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieConstants.h"
#include "moviedata/MovieLayout.h"
#include "moviedata/MovieSymbolIds.h"
#include "moviedata/MovieSymbolTable.h"
#include "scripts/MovieGlobals.h"
#include "scripts/ScriptFactories.h"
#include "values/String.h"
#include "values/SymbolTable.h"

// ---- NamedMember --------------------------------------------------------------------------------

NamedMember::NamedMember(int32_t memberNum, int32_t type, const char* name)
    : Member(memberNum, 1, String(name)) {
    // The kind is kept as a symbol id; callMethod, getProp and setProp only compare it with
    // sym("field"), so any other kind behaves as a plain Member.
    this->type = type;
    loaded = true;
}

// The sprite only carries this member's cast library and number, which spriteMemberName later
// resolves back to a name.
Value NamedMember::createSprite(Movie& movie, const ScoreSpanRef& span) {
    auto* sprite = new IntSprite(&movie, span);
    sprite->castLibNum = castLibNum;
    sprite->memberNum = memberNum;
    return Value::adoptObject(sprite);
}

bool NamedMember::callMethod(int32_t symbol, Value& result, Args args, bool fromCall) {
    // Only a field given exactly one argument handles putAfter, appending that argument's text, so
    // text "A" with putAfter "B" becomes "AB"; any other symbol, kind or argument count goes to
    // Member::callMethod.
    if (symbol == sym("putAfter") && type == sym("field") && args.size() == 1) {
        text.append(textOf(*args[0]));
        result.makeVoid();
        return true;
    }
    return Member::callMethod(symbol, result, args, fromCall);
}

Value& NamedMember::getProp(Value& result, int32_t id) {
    // Reading text is answered here only for fields; the assignment also returns result so the
    // caller gets the filled value.
    if (id == sym("text") && type == sym("field")) return result = Value::fromString(text);
    return Member::getProp(result, id);
}

bool NamedMember::setProp(int32_t id, const Value& value) {
    if (id == sym("text") && type == sym("field")) {
        // The whole text is replaced, and returning true tells the caller the property was
        // handled.
        text = textOf(value);
        return true;
    }
    return Member::setProp(id, value);
}

// ---- ScriptTestMovie ----------------------------------------------------------------------------

ScriptTestMovie::ScriptTestMovie() {
    stageWidth = 240;
    stageHeight = 320;
    // At tempo 30 the frame period is 1000 / 30 = 33 ms in integer division, which nextFrame and
    // frameAtTimer rely on.
    tempo = 30;
    lastFrame = 449;
    channelCount = 70;
    colorDepth = 0;
    // The NullWindow draws nothing and only counts close requests, so tests can check that a
    // script asked to quit.
    setWindow(&window);
    // The script members, as the quiz game's cast has them (3 is the movie
    // script), then the movie handlers.
    for (const int32_t script :
         {member::gameRunning,   member::gameStart,    member::movieScript,
          member::answerButtom,  member::loopFrame,    member::titleScreen,
          member::gameSelect,    member::showGameType, member::soundSwitch,
          member::quitButtom,    member::rotateText,   member::roadWay,
          member::flashingClock, member::buttom,       member::testF,
          member::slowFadeIn,    member::fakeButtom,   member::prepareHiSocBoard,
          member::signButtom,    member::loadingBar})
        addMember(new ScriptMember(script, 1, script == member::movieScript ? 2 : 1, String()));
    // Each marker from markerTable becomes a labelled frame that scripts can go to by name.
    for (const MarkerRecord& marker : markerTable)
        addMarker(marker.frame, String(marker.label));
    // Each handler record binds a handler symbol to the script member that holds it.
    for (const MovieHandlerRecord& handler : movieHandlerTable)
        registerMovieHandler(handler.symbol, handler.castLibNum, handler.memberNum);
    // Symbols made while the movie runs are numbered from kFirstRuntimeSymbol on; this is set
    // before assignMovieConstants runs.
    nextSymbolId = kFirstRuntimeSymbol;
    // The literals the scripts compare with and store.
    assignMovieConstants();
}

Value ScriptTestMovie::spanBehaviors(int32_t spanId, int32_t channel) {
    return makeSpanBehaviors(spanId, channel);
}

Value& ScriptTestMovie::newScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum) {
    return makeScriptInstance(result, memberNum, castLibNum);
}

// Resets the shared movie globals and yields void, as a script call with no result.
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
    // With no log set the sound is dropped; nothing is ever played, so tests compare the (channel,
    // name) pairs instead.
    if (soundLog) soundLog->emplace_back(channel, std::string(member.name.view()));
}

// nextMember_ is taken and then incremented, so the first call gets number 400, the next 401, and
// so on in call order.
void ScriptTestMovie::addNamed(int32_t type, const char* name) {
    addMember(new NamedMember(nextMember_++, type, name));
}

void ScriptTestMovie::addSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                              const char* memberName) {
    // A name that doesn't resolve fails the test through EXPECT_EQ but carries on, placing the
    // span with member number 0.
    const Value member = this->member(Value::fromCString(memberName));
    EXPECT_EQ(member.ilk(), sym("member")) << memberName;
    addSpan(id, startFrame, endFrame, channel,
            member.ilk() == sym("member") ? member.as<Member>()->memberNum : 0);
}

void ScriptTestMovie::addSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                              int32_t memberNum) {
    // The four words end with the member number; the vector lives in programs_ as long as the
    // movie does, so the pointer given to addScoreSpan stays valid afterwards.
    programs_.push_back({9, 1, 10, memberNum});
    const std::vector<int32_t>& words = programs_.back();
    addScoreSpan(id, startFrame, endFrame, channel, words.data(),
                 static_cast<int32_t>(words.size()));
}

void ScriptTestMovie::setField(const char* name, const char* text) {
    // The text goes through the member's setProp, so only a field NamedMember takes it in.
    member(Value::fromCString(name))->setProp(sym("text"), Value::fromCString(text));
}

std::string ScriptTestMovie::fieldText(const char* name) const {
    const Value member = this->member(Value::fromCString(name));
    if (member.ilk() != sym("member") || member.as<Member>()->type != sym("field")) return "<none>";
    return std::string(static_cast<NamedMember*>(member.as<Member>())->text.view());
}

// ---- ScriptTest ---------------------------------------------------------------------------------

void ScriptTest::SetUp() {
    // The order matters: globals are cleared, the log is emptied and the random source seeded with
    // 1 before the movie exists, so each test starts from the same state and its random picks
    // repeat.
    resetMovieGlobals();
    sounds.clear();
    platform::seedRandom(1);
    movie = new ScriptTestMovie;
    movie->soundLog = &sounds;
    for (const char* field : {"Time_Left", "points", "po_1", "po_2", "FREE", "sign_name"})
        movie->addNamed(sym("field"), field);
    for (const layout::GameRow& game : layout::games)
        movie->addNamed(sym("field"), std::string(game.scoreField).c_str());
    for (const char* field : {"soc_total", "soc_age", "hi_name", "hi_score"})
        movie->addNamed(sym("field"), field);
    for (const char* sound :
         {"no_sound", "title_loop", "intro_loop", "show_score", "buttom_sound", "buttom_back",
          "gamestart", "sound_right", "sound_x", "timeover", "timeover1"})
        movie->addNamed(sym("sound"), sound);
    for (const char* picture : {"buttom_1", "buttom2", "sign1", "sign2", "t_over", "sound-on",
                                "sound-off", "con1", "con2", "con3", "A", "B", "Q", "picture"})
        movie->addNamed(sym("bitmap"), picture);
    for (const layout::GameRow& game : layout::games)
        movie->addNamed(sym("bitmap"), (std::string(game.label) + "_n").c_str());
}

void ScriptTest::TearDown() {
    // Globals are cleared again after the movie is freed, and the built-in symbols registered
    // again, so the next test does not see this one's state.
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
    // 34 ms is more than the 33 ms frame period at tempo 30, so the tick always finds a frame due.
    clock.advance(34);
    movie->tick();
}

void ScriptTest::frameAtTimer(int32_t ticks) {
    // The clock moves one millisecond at a time until the script timer reaches ticks; if the frame
    // isn't yet due, ASSERT_GE returns from this function and the tick is skipped.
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
    // False when the channel has no sprite, otherwise whatever the sprite reports for the event.
    return target != nullptr && target->sendSpriteEvent(bit);
}

int32_t ScriptTest::spriteIntProp(int32_t channel, int32_t id) const {
    IntSprite* target = sprite(channel);
    // INT32_MIN marks an empty channel, so it can't be mistaken for a real property value.
    if (!target) return INT32_MIN;
    Value result;
    // getProp fills result and returns it, so the integer is read straight from the returned
    // value.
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
    // The pointers refer into arguments, which lives until the call returns; the handler's result
    // is thrown away.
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
    // Used only when member is null: the number of the script member the span plays.
    int32_t scriptMember;
};

// The game's spans that the scripts need, by the ids of the quiz game's score
// (ids from 5000 on carry no behaviour). Per game g the frames are 50g + 8
// (intro), 50g + 9 (between questions) and the question frames after it.
std::vector<SpanRow> quizSpans() {
    using namespace layout;
    // Spans ending at last stay on screen from their first frame through the end of the movie.
    const int32_t last = lastFrame;
    std::vector<SpanRow> rows{
        {span::loadingBar, loadingFrame, loadingFrame, 0, nullptr, member::loadingBar},
        {5000, loadingFrame, loadingFrame, loadingBar.channel, "picture", 0},
        {span::quitButton, titleFrame, last, quitButton.channel, "picture", 0},
        {span::titleScreen, titleScreenFrame, titleScreenFrame, 0, nullptr, member::titleScreen},
        {5001, titleScreenFrame, titleScreenFrame, titlePrompt.channel, "picture", 0},
        {span::soundSwitch, titleScreenFrame, last, soundSwitch.channel, "sound-on", 0},
        {span::menuScript, menuFrame, menuFrame, 0, nullptr, member::loopFrame},
        {span::testIntroScript, testIntroFrame, testIntroFrame, 0, nullptr, member::loopFrame},
        {span::testIntroStart, testIntroFrame, testIntroFrame, testIntroStart.channel, "picture",
         0},
        {span::testIntroBack, testIntroFrame, testIntroFrame, testIntroBack.channel, "picture", 0},
        {span::resultScript, resultFrame, resultFrame, 0, nullptr, member::testF},
        {span::resultContinue, resultFrame, resultFrame, resultContinue.channel, "picture", 0},
        {span::boardScript, boardFrame, boardFrame, 0, nullptr, member::prepareHiSocBoard},
        {span::boardBack, boardFrame, boardFrame, boardBack.channel, "picture", 0},
        {span::boardReset, boardFrame, boardFrame, boardReset.channel, "picture", 0},
        {span::signScript, signFrame, signFrame, 0, nullptr, member::loopFrame},
        {span::selectScript, selectFrame, selectFrame, 0, nullptr, member::loopFrame},
        {5002, selectFrame, selectFrame, firstSelectChannel - 1, "picture", 0},
        {span::selectBack, selectFrame, selectFrame, selectBack.channel, "picture", 0},
        {5003, stepOverFrame, stepOverFrame, 0, nullptr, member::slowFadeIn},
        {span::stepOverGameName, stepOverFrame, stepOverHeldFrame, stepOverGameNameChannel,
         "picture", 0},
        {span::stepOverPlaceholder, stepOverFrame, stepOverFrame, stepOverContinue.channel,
         "picture", 0},
        {span::stepOverScript, stepOverHeldFrame, stepOverHeldFrame, 0, nullptr, member::loopFrame},
        {span::stepOverContinue, stepOverHeldFrame, stepOverHeldFrame, stepOverContinue.channel,
         "picture", 0},
        {5004, stepOverHeldFrame, stepOverHeldFrame, stepOverContinueCaption, "con1", 0},
        {span::stepOverBack, stepOverHeldFrame, stepOverHeldFrame, stepOverBack.channel, "picture",
         0},
        {5005, stepOverHeldFrame, stepOverHeldFrame, stepOverBackCaption, "picture", 0},
        {span::titleLogo, titleFrame, menuFrame, 2, "picture", 0},
        {span::introTurningLetters[0], gameFrame(4), introFrame(4), 9, "picture", 0},
        {span::roadMarks[0], firstQuestionFrame(6), firstQuestionFrame(6), 35, "picture", 0},
        {span::introClock, gameFrame(7), introFrame(7), 18, "picture", 0},
    };
    // Menu button ids run on from span::menuButtons.first, one per button in the layout's
    // menuButtons table.
    for (int32_t i = 0; i < span::menuButtons.count; ++i) {
        rows.push_back({span::menuButtons.first + i, menuFrame, menuFrame,
                        menuButtons[static_cast<std::size_t>(i)].channel, "picture", 0});
    }
    // The keyboard: Q, A and B on its first three keys, the other letter
    // keys showing Q, then DEL and OK.
    for (int32_t key = 0; key < kLetterKeys; ++key) {
        const char* letter = key == 1 ? "A" : key == 2 ? "B" : "Q";
        rows.push_back(
            {span::keys.first + key, signFrame, signFrame, letterKeyChannel(key), letter, 0});
    }
    // DEL takes the id right after the letter keys and OK the next, so the keys occupy a single
    // run of ids.
    rows.push_back(
        {span::keys.first + kLetterKeys, signFrame, signFrame, deleteKey.channel, "picture", 0});
    rows.push_back(
        {span::keys.first + kLetterKeys + 1, signFrame, signFrame, okKey.channel, "picture", 0});
    // The select button of game g gets id selectButtons.first + g - 1.
    for (int32_t g = 1; g <= kGameCount; ++g) {
        rows.push_back({span::selectButtons.first + g - 1, selectFrame, selectFrame,
                        selectButton(g).channel, "picture", 0});
    }
    // For each game: the intro frame's script and two buttons, the start script, the question
    // script across all question frames, and answer and back buttons that last until the game's
    // end frame.
    for (int32_t g = 1; g <= kGameCount; ++g) {
        const span::Game& ids = span::game(g);
        const int32_t intro = introFrame(g);
        const int32_t first = firstQuestionFrame(g);
        const int32_t lastQuestion = lastQuestionFrame(g);
        rows.push_back({ids.introScript, intro, intro, 0, nullptr, member::loopFrame});
        rows.push_back({ids.introStart, intro, intro, introStart.channel, "picture", 0});
        rows.push_back({ids.introBack, intro, intro, introBack.channel, "picture", 0});
        rows.push_back(
            {ids.startScript, startFrame(g), startFrame(g), 0, nullptr, member::gameStart});
        rows.push_back({ids.questionScript, first, lastQuestion, 0, nullptr, member::gameRunning});
        for (int32_t button = 1; button <= kAnswerButtons; ++button) {
            rows.push_back({ids.firstAnswer + button - 1, first, gameEndFrame(g),
                            answerButton(button).channel, "buttom_1", 0});
        }
        // 6000 + g, 6100 + g and the 6200 + channel rows below are all above 5000, so they are
        // plain sprites the scripts change and carry no behaviour.
        rows.push_back({6000 + g, first, lastQuestion, feedbackPoints.channel, "picture", 0});
        rows.push_back(
            {ids.questionBack, first, gameEndFrame(g), questionBack.channel, "picture", 0});
        rows.push_back({6100 + g, first, lastQuestion, feedbackSign.channel, "picture", 0});
    }
    // The forked road dims its scenery after an answer.
    for (int32_t channel = firstRoadSceneryChannel; channel <= lastRoadSceneryChannel; ++channel) {
        rows.push_back(
            {6200 + channel, firstQuestionFrame(6), lastQuestionFrame(6), channel, "picture", 0});
    }
    // The rows are ordered by start frame, then channel; stable_sort keeps rows that tie on both
    // in the order listed above.
    std::stable_sort(rows.begin(), rows.end(), [](const SpanRow& a, const SpanRow& b) {
        return a.startFrame != b.startFrame ? a.startFrame < b.startFrame : a.channel < b.channel;
    });
    return rows;
}

}  // namespace

void ScriptTestMovie::layOutQuizScore() {
    for (const SpanRow& row : quizSpans()) {
        // Rows with a picture name are placed by name lookup; rows without one use their script
        // member's number.
        if (row.member)
            addSpan(row.id, row.startFrame, row.endFrame, row.channel, row.member);
        else
            addSpan(row.id, row.startFrame, row.endFrame, row.channel, row.scriptMember);
    }
}

// The named members must exist before the layout looks them up by name, and load comes only after
// all spans are in; the first frame then runs startMovie.
void QuizScoreTest::SetUp() {
    ScriptTest::SetUp();
    movie->layOutQuizScore();
    load();
    nextFrame();
}

ScopedProgramFolder::ScopedProgramFolder() {
    // The folder stays the program folder until the destructor sets it back to an empty path.
    platform::setProgramFolder(folder_.path());
}

ScopedProgramFolder::~ScopedProgramFolder() {
    platform::setProgramFolder("");
}

void ScopedProgramFolder::write(const std::string& file, const std::string& text) const {
    // Written in binary mode so the text reaches the file byte for byte.
    std::ofstream(folder_.path() + file, std::ios::binary) << text;
}

std::string ScopedProgramFolder::read(const std::string& file) const {
    // Reads the whole file in binary; a file that can't be opened gives an empty string.
    std::ifstream in(folder_.path() + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
