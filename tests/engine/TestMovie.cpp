/*
 * Test doubles that let engine tests play a movie without real media or a display. TestScript
 * answers calls from a map of handler functions, and RecordingWindow keeps every rect the movie
 * presents. BoxMember makes BoxSprites that compute a rect from locH, locV and their size and
 * paint it in 5-6-5; KindMember makes plain sprites. TestMovie builds a 240 x 320 stage, adds its
 * movie script member and turns span ids into behaviour lists. MovieTest creates and loads one
 * movie per test and advances a manual clock one frame period per nextFrame.
 */
#include "tests/engine/TestMovie.h"

#include <algorithm>

#include "engine/ScriptMember.h"
#include "imaging/IntImage.h"
#include "values/List.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/SymbolTable.h"

// ---- TestScript ---------------------------------------------------------------------------------

bool TestScript::callMethod(int32_t symbol, Value&, Args args, bool) {
    // A symbol without a handler answers false, and the result argument is never written, so
    // handlers can only say whether they handled the call.
    const auto found = handlers.find(symbol);
    if (found == handlers.end()) return false;
    // The handler table may change while a handler runs.
    const Handler handler = found->second;
    return handler(args);
}

Value newTestInstance() {
    return Value::adoptObject(new TestScript);
}

TestScript& scriptOf(const Value& instance) {
    return *instance.as<TestScript>();
}

// ---- RecordingWindow ----------------------------------------------------------------------------

void RecordingWindow::presentStage(const Rect& stageRect) {
    // The rect is recorded before onPresent runs, so the callback already sees it in presented.
    presented.push_back(stageRect);
    if (onPresent) onPresent(stageRect);
}

// ---- BoxSprite ----------------------------------------------------------------------------------

BoxSprite::BoxSprite(Movie* movie, const ScoreSpanRef& span, int32_t boxWidth, int32_t boxHeight)
    : IntSprite(movie, span), boxWidth(boxWidth), boxHeight(boxHeight) {}

bool BoxSprite::refreshMember(bool force) {
    // Bounds are recomputed only when the base refresh succeeds; a false leaves rect as it was.
    if (!IntSprite::refreshMember(force)) return false;
    computeBounds();
    return true;
}

void BoxSprite::computeBounds() {
    // Half-open box: locH 60, locV 10 and a 20 x 20 box give (60, 10, 80, 30).
    rect = Rect(locH, locV, locH + boxWidth, locV + boxHeight);
}

void BoxSprite::draw(IntImage& destination) {
    // onDraw fires before the clip and depth checks, so a draw is recorded even when no pixel is
    // painted.
    if (onDraw) onDraw(channel());
    // Paints its colour as 5-6-5 pixels inside the clip.
    Rect area;
    intersectRect(rect, area, destination.clipRect);
    // Only a depth code of -16 is painted; any other depth gets no pixels.
    if (area.isEmpty() || destination.depthCode != -16) return;
    const auto c = static_cast<uint32_t>(color);
    // Worked example: 0xFF0000 gives 0xF800, 0x00FF00 gives 0x07E0 and 0x0000FF gives 0x001F.
    const auto pixel =
        static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x1F));
    // Right and bottom are exclusive, matching the half-open rect.
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x)
            setRawPixel(&destination, x, y, pixel);
    }
}

// ---- BoxMember ----------------------------------------------------------------------------------

BoxMember::BoxMember(int32_t memberNum, int32_t type, int32_t boxWidth, int32_t boxHeight)
    : Member(memberNum, 1, String()), boxWidth(boxWidth), boxHeight(boxHeight) {
    // The base constructor takes no type, so it is set here, with castLib 1 and an empty name.
    this->type = type;
    loaded = true;
}

Value BoxMember::createSprite(Movie& movie, const ScoreSpanRef& span) {
    // The sprite takes the member's own box size, so members of different sizes give different
    // rects.
    auto* sprite = new BoxSprite(&movie, span, boxWidth, boxHeight);
    // What the opening words of the span program set.
    sprite->castLibNum = castLibNum;
    sprite->memberNum = memberNum;
    return Value::adoptObject(sprite);
}

// ---- KindMember ---------------------------------------------------------------------------------

KindMember::KindMember(int32_t memberNum, int32_t castLibNum, const char* name, int32_t type,
                       int32_t memberWidth, int32_t memberHeight)
    : Member(memberNum, castLibNum, String(name)),
      memberWidth(memberWidth),
      memberHeight(memberHeight) {
    this->type = type;
    loaded = true;
    ++alive;
}

Value KindMember::createSprite(Movie& movie, const ScoreSpanRef& span) {
    // Unlike BoxMember, a plain IntSprite with no size of its own.
    return Value::adoptObject(new IntSprite(&movie, span));
}

bool KindMember::callMethod(int32_t symbol, Value& result, Args args, bool fromCall) {
    if (symbol != sym("putAfter")) return Member::callMethod(symbol, result, args, fromCall);
    // Only a call with exactly one argument appends; any other count leaves text alone but still
    // answers with it, so "ab" then putAfter("c") answers "abc".
    if (args.size() == 1) text += textOf(*args[0]).view();
    result = Value::fromString(String(std::string_view(text)));
    return true;
}

Value& KindMember::getProp(Value& result, int32_t id) {
    if (id == sym("rect")) {
        // The rect is at the origin with the stored size: 30 x 20 gives (0, 0, 30, 20).
        result = Value::adoptObject(new Rect(0, 0, memberWidth, memberHeight));
    } else if (id == sym("text")) {
        result = Value::fromString(String(std::string_view(text)));
    } else {
        Member::getProp(result, id);
    }
    return result;
}

// ---- TestMovie ----------------------------------------------------------------------------------

TestMovie::TestMovie(int32_t frames, int32_t channels) {
    stageWidth = 240;
    stageHeight = 320;
    tempo = 30;
    lastFrame = frames;
    channelCount = channels;
    colorDepth = 0;
    // The recorder is a member, so it lives as long as the movie, and it is set before load runs.
    setWindow(&recorder);
    // The movie script: its member asks newScriptInstance for its object.
    addMember(new ScriptMember(kMovieScriptMember, 1, 2, String("movie script")));
}

Value TestMovie::spanBehaviors(int32_t spanId, int32_t channel) {
    const auto found = behaviors.find(spanId);
    // An unknown span id answers void; otherwise the function is called again each time, so every
    // sprite gets new instances.
    if (found == behaviors.end()) return Value();
    const std::vector<Value> instances = found->second(channel);
    return newListOf(std::span<const Value>(instances));
}

Value& TestMovie::newScriptInstance(Value& result, int32_t memberNum, int32_t) {
    // Only the movie script member gets an instance; any other number answers void.
    if (memberNum == kMovieScriptMember) {
        result = newTestInstance();
    } else {
        result.makeVoid();
    }
    return result;
}

Value& TestMovie::clearGlobals(Value& result) {
    result.makeVoid();
    return result;
}

Value& TestMovie::emptyHook(Value& result) {
    result.makeVoid();
    return result;
}

Member* TestMovie::makeBitmapMember(int32_t memberNum, int32_t castLibNum) {
    // With no makeBitmap function set, no bitmap member is made.
    return makeBitmap ? makeBitmap(memberNum, castLibNum) : nullptr;
}

void TestMovie::playSoundMember(Member& member, int32_t channel) {
    // Member 4 played on channel 1 is recorded as "play 4 on 1".
    soundCalls.push_back("play " + std::to_string(member.memberNum) + " on " +
                         std::to_string(channel));
}

void TestMovie::stopSoundChannel(int32_t channel) {
    soundCalls.push_back("stop " + std::to_string(channel));
}

IntImage* TestMovie::memberMatte(Member& member) {
    // Looked up by the member's address; a member with no matte registered gives null.
    const auto found = mattes.find(&member);
    return found == mattes.end() ? nullptr : found->second;
}

void TestMovie::onMovieHandler(int32_t symbol, TestScript::Handler handler) {
    // Setting a symbol again replaces its handler; registration relies on the movie script member
    // added by the constructor.
    movieScript().handlers[symbol] = std::move(handler);
    registerMovieHandler(symbol, 1, kMovieScriptMember);
}

TestScript& TestMovie::movieScript() const {
    // The cast is unchecked: member 3 of castLib 1 must be the ScriptMember the constructor added,
    // holding a TestScript.
    return *static_cast<ScriptMember*>(memberByNumber(kMovieScriptMember, 1))
                ->script.as<TestScript>();
}

void TestMovie::addSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                        int32_t memberNum) {
    // castLibNum 1, then the memberNum. The programs are kept here because a
    // span does not own its words.
    programs_.push_back({9, 1, 10, memberNum});
    // Earlier programs keep their addresses when programs_ grows, since moving an inner vector
    // keeps its buffer.
    const std::vector<int32_t>& words = programs_.back();
    addScoreSpan(id, startFrame, endFrame, channel, words.data(),
                 static_cast<int32_t>(words.size()));
}

void TestMovie::place(const Value& sprite) {
    IntSprite* s = sprite.as<IntSprite>();
    // The refresh comes first so a BoxSprite's rect is computed before its area is invalidated.
    s->refreshMember(false);
    invalidateSprite(s, false);
    channels[static_cast<std::size_t>(s->channel())] = sprite;
    drawOrder.insert(sprite);
}

// ---- MovieTest ----------------------------------------------------------------------------------

void MovieTest::SetUp() {
    // frames() is virtual so a fixture can play a longer or shorter movie.
    movie = new TestMovie(frames());
    movie->load();
}

void MovieTest::endMovie() {
    // The null check lets endMovie run before TearDown without ending the movie twice; the
    // built-in symbols are registered again either way.
    if (movie) movie->destroy(kDestroyFree);
    movie = nullptr;
    symbolTable.registerBuiltins();
}

void MovieTest::TearDown() {
    endMovie();
}

void MovieTest::tickAfter(uint32_t ms) {
    clock.advance(ms);
    movie->tick();
}

void MovieTest::nextFrame() {
    // Tempo 30 gives 1000 / 30 = 33 ms; tempo 0 is raised to 1, giving 1000 ms; 1000 or more gives
    // 0.
    const int32_t period = movie->tempo >= 1000 ? 0 : 1000 / std::max(movie->tempo, 1);
    tickAfter(static_cast<uint32_t>(period));
}
