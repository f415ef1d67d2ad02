/*
 * Wraps the calls that compiled handlers make on currentMovie and the sound mixer, so each handler
 * body stays a short line. Most functions check currentMovie first and, when it is null, do
 * nothing or return 0, void, or 1 for randomNumber. Game-indexed constants are built at compile
 * time into four arrays of MovieConstant and turned into Values through literal(). Sprites are
 * reached two ways. Integer properties go to the IntSprite resolved from makeSpriteRef, while
 * spriteRefProp and setSpriteRefProp go through the movie's sprite built-in. Sound length is
 * computed from a loaded member's decoded buffer.
 */
#include "scripts/ScriptServices.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <utility>

#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/Movie.h"
#include "engine/SoundMember.h"
#include "engine/SpriteRef.h"
#include "host/EscapedText.h"
#include "moviedata/MovieLayout.h"
#include "moviedata/MovieSymbolIds.h"
#include "platform/DebuggerOutput.h"
#include "scripts/MovieGlobals.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundMixer.h"
#include "values/List.h"
#include "values/ValueParser.h"

int32_t scriptClock() {
    return currentMovie ? currentMovie->timer() : 0;
}

void restartScriptClock() {
    if (currentMovie) currentMovie->startTimer();
}

Value integerValue(int32_t n) {
    return Value::fromInteger(n);
}

Value textValue(const char* text) {
    return Value::fromCString(text);
}

bool equalsLiteral(const Value& value, MovieConstant constant) {
    return valuesEqual(value, literal(constant));
}

namespace {

using GameConstants = std::array<MovieConstant, layout::kGameCount>;

// One constant of each game, made of a function of the game's number.
template <class Make>
consteval GameConstants perGame(Make make) {
    // The fold expands to make(1), make(2), up to make(kGameCount), so index 0 holds game 1's
    // constant. Because the function is consteval, a make that cannot run at compile time stops
    // the build.
    return [&]<std::size_t... G>(std::index_sequence<G...>) {
        return GameConstants{make(static_cast<int32_t>(G) + 1)...};
    }
    (std::make_index_sequence<layout::kGameCount>());
}

constexpr GameConstants gameNumbers = perGame([](int32_t g) consteval { return MovieConstant(g); });
constexpr GameConstants startFrames =
    perGame([](int32_t g) consteval { return MovieConstant(layout::startFrame(g)); });
constexpr GameConstants gameLabels =
    perGame([](int32_t g) consteval { return MovieConstant(layout::game(g).label); });
constexpr GameConstants gameScoreFields =
    perGame([](int32_t g) consteval { return MovieConstant(layout::game(g).scoreField); });

const Value& ofGame(const GameConstants& constants, int32_t g) {
    // g counts from 1, so game 1 reads index 0. For g outside 1 to kGameCount, at() throws
    // std::out_of_range; g = 0, for example, becomes the index SIZE_MAX.
    return literal(constants.at(static_cast<std::size_t>(g - 1)));
}

}  // namespace

const Value& gameNumberLiteral(int32_t g) {
    return ofGame(gameNumbers, g);
}

const Value& startFrameLiteral(int32_t g) {
    return ofGame(startFrames, g);
}

const Value& gameLabelLiteral(int32_t g) {
    return ofGame(gameLabels, g);
}

const Value& gameScoreFieldLiteral(int32_t g) {
    return ofGame(gameScoreFields, g);
}

Value itemOf(const Value& list, int32_t position) {
    Value result;
    valueGetAt(list, result, position);
    return result;
}

void setItemOf(const Value& list, int32_t position, const Value& value) {
    // Only a list is written. Any other value, void included, is left unchanged without a report.
    if (list.ilk() != sym("list")) return;
    Value scratch;
    list.as<List>()->setAt(scratch, position, value);
}

// ---- Sprites ----

IntSprite* spriteInChannel(int32_t channel) {
    if (!currentMovie) return nullptr;
    Value ref;
    currentMovie->makeSpriteRef(ref, channel);
    // A reference of any ilk other than sprite yields nullptr, which setSpriteInt turns into a
    // no-op and spriteInt into 0.
    if (ref.ilk() != sym("sprite")) return nullptr;
    return ref.as<SpriteRef>()->resolveSprite();
}

void setSpriteInt(int32_t channel, int32_t property, int32_t value) {
    if (IntSprite* sprite = spriteInChannel(channel)) sprite->setIntProp(property, value);
}

int32_t spriteInt(int32_t channel, int32_t property) {
    IntSprite* sprite = spriteInChannel(channel);
    if (!sprite) return 0;
    Value result;
    return sprite->getProp(result, property)->toInteger();
}

void setSpriteMember(int32_t channel, const Value& memberName) {
    IntSprite* sprite = spriteInChannel(channel);
    if (!sprite) return;
    // The sprite stays retained by this frame while its member changes under setProp.
    const Value held = Value::retainObject(sprite);
    sprite->setProp(sym("member"), memberNamed(memberName));
}

namespace {

// The reference that the sprite built-in gives for the channel.
Value spriteReference(int32_t channel) {
    Value ref;
    if (currentMovie) currentMovie->sprite(ref, Value::fromInteger(channel));
    return ref;
}

}  // namespace

Value spriteRefProp(int32_t channel, int32_t property) {
    Value result;
    spriteReference(channel)->getProp(result, property);
    return result;
}

void setSpriteRefProp(int32_t channel, int32_t property, const Value& value) {
    spriteReference(channel)->setProp(property, value);
}

// ---- Members and fields ----

Value memberNamed(const Value& name) {
    return currentMovie ? currentMovie->member(name) : Value();
}

void setFieldText(const Value& field, const Value& text) {
    const Value member = memberNamed(field);
    member->setProp(sym("text"), text);
}

void setFieldText(MovieConstant field, const Value& text) {
    setFieldText(literal(field), text);
}

Value fieldText(MovieConstant field) {
    Value result;
    if (currentMovie) currentMovie->field(result, literal(field));
    return result;
}

void putAfterField(MovieConstant field, const Value& text) {
    if (!currentMovie) return;
    Value target = memberNamed(literal(field));
    Value scratch;
    currentMovie->putAfter(scratch, text, target);
}

Value freeMemoryText() {
    // Integer division truncates, so 123456 bytes shows as 123.
    return integerValue(availableMemory() / 1000);
}

// ---- Sounds ----

void playSound(int32_t channel, const Value& sound) {
    Value scratch;
    if (currentMovie) currentMovie->playSound(scratch, channel, sound);
}

bool soundChannelBusy(int32_t channel) {
    return soundMixer != nullptr && soundMixer->isChannelBusy(channel);
}

void playMusic(MovieConstant music) {
    // soundOn must equal the literal 1. Any other value, void included, leaves the music silent.
    if (equalsLiteral(movieGlobals.soundOn, 1)) playSound(1, literal(music));
}

void stopMusic() {
    playSound(1, literal("no_sound"));
}

int32_t soundLengthMilliseconds(const Value& sound) {
    const Value member = memberNamed(sound);
    if (member.ilk() != sym("member")) return 0;
    auto* soundMember = dynamic_cast<SoundMember*>(member.as<Member>());
    // load() must succeed and leave a soundHandle before the buffer is read. Each failure gives 0.
    if (!soundMember || !soundMember->load() || !soundMember->soundHandle) return 0;
    const SoundBuffer& buffer = *soundMember->soundHandle->buffer;
    const uint32_t frameBytes = buffer.format.blockAlign;
    const uint32_t rate = buffer.format.samplesPerSecond;
    if (frameBytes == 0 || rate == 0) return 0;
    // Frames are bytes divided by blockAlign. For example, 176400 bytes at blockAlign 4 and 44100
    // samples a second is 44100 frames, and 44100 × 1000 / 44100 gives 1000 ms. The product is
    // taken in 64 bits so that long buffers cannot wrap, and the result is capped at INT32_MAX.
    const uint64_t milliseconds = uint64_t{buffer.byteLength() / frameBytes} * 1000 / rate;
    return static_cast<int32_t>(std::min<uint64_t>(milliseconds, INT32_MAX));
}

void psound(MovieConstant sound, MovieConstant channel) {
    if (!currentMovie) return;
    // The sound comes first and the channel second, the order in which Args hands them to the
    // psound movie handler.
    const std::array<const Value*, 2> arguments{&literal(sound), &literal(channel)};
    Value scratch;
    currentMovie->callMovieHandler(movieSymbol::psound, &scratch,
                                   Args(arguments.data(), arguments.size()));
}

// ---- Frames ----

void goToLabel(MovieConstant label) {
    if (currentMovie) currentMovie->go(literal(label));
}

void goToFrameNumber(int32_t frame) {
    if (currentMovie) currentMovie->goToFrame(frame);
}

void goToValue(const Value& target) {
    if (currentMovie) currentMovie->go(target);
}

void holdFrame() {
    // This asks for the frame already showing. The exitFrame handlers of the result and board
    // screens call it every frame.
    if (currentMovie) currentMovie->goToFrame(currentMovie->currentFrame);
}

int32_t currentFrame() {
    return currentMovie ? currentMovie->currentFrame : 0;
}

// ---- Movie handlers and built-in functions ----

void callMovieHandler(int32_t symbol) {
    Value scratch;
    if (currentMovie) currentMovie->callMovieHandler(symbol, &scratch);
}

int32_t randomNumber(int32_t n) {
    // With no movie the result is 1, not 0.
    return currentMovie ? currentMovie->random(n) : 1;
}

Value stringOf(const Value& value) {
    Value result;
    if (currentMovie) currentMovie->string(result, value);
    return result;
}

Value concatValues(const Value& a, const Value& b) {
    Value result;
    if (currentMovie) currentMovie->concat(result, a, b);
    return result;
}

void quitMovie() {
    if (currentMovie) currentMovie->quit();
}

int32_t availableMemory() {
    return currentMovie ? currentMovie->availableMemory() : 0;
}

Value readTextFile(MovieConstant name) {
    return currentMovie ? currentMovie->readTextFile(literal(name)) : Value();
}

void writeTextFile(MovieConstant name, const Value& text) {
    if (currentMovie) currentMovie->writeTextFile(literal(name), text);
}

void sayOfTextFile(MovieConstant name, std::string_view before, std::string_view after) {
    // textFilePath is static, so it needs no current movie. An empty result prints nothing at all.
    const std::optional<std::string> path = Movie::textFilePath(literal(name));
    if (!path) return;
    platform::writeDebuggerOutput(std::string(before) + printableText(*path) + std::string(after) +
                                  "\n");
}

Value valueFromText(const Value& text) {
    Value result;
    // valueFromString fills result and returns it, and the returned reference is copied out.
    return valueFromString(result, text);
}
