#include "scripts/ScriptServices.h"

#include <array>
#include <cstdlib>

#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/Movie.h"
#include "engine/SpriteRef.h"
#include "scripts/MovieGlobals.h"
#include "scripts/MovieSymbols.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/SymbolTable.h"

Movie* scriptMovie() {
    return currentMovie;
}

int32_t scriptClock() {
    return currentMovie ? currentMovie->timer() : 0;
}

Value integerValue(int32_t n) {
    return Value::fromInteger(n);
}

Value textValue(const char* text) {
    return Value::fromCString(text);
}

bool equalsInteger(const Value& value, int32_t n) {
    return valuesEqual(value, Value::fromInteger(n));
}

Value itemOf(const Value& list, int32_t position) {
    Value result;
    valueGetAt(list, result, position);
    return result;
}

int32_t integerItemOf(const Value& list, int32_t position) {
    return itemOf(list, position)->toInteger();
}

void setItemOf(const Value& list, int32_t position, const Value& value) {
    if (list.ilk() != sym("list")) return;
    Value scratch;
    list.as<List>()->setAt(scratch, position, value);
}

// ---- Sprites ----

IntSprite* spriteInChannel(int32_t channel) {
    if (!currentMovie) return nullptr;
    Value ref;
    currentMovie->makeSpriteRef(ref, channel);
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
    const Value held = Value::retainObject(sprite);
    sprite->setProp(sym("member"), memberNamed(memberName));
}

Value spriteRefProp(int32_t channel, int32_t property) {
    Value result;
    if (!currentMovie) return result;
    Value ref;
    currentMovie->makeSpriteRef(ref, channel);
    ref->getProp(result, property);
    return result;
}

void setSpriteRefProp(int32_t channel, int32_t property, const Value& value) {
    if (!currentMovie) return;
    Value ref;
    currentMovie->makeSpriteRef(ref, channel);
    ref->setProp(property, value);
}

// ---- Members and fields ----

Value memberNamed(const Value& name) {
    return currentMovie ? currentMovie->member(name) : Value();
}

void setFieldText(const char* field, const Value& text) {
    const Value member = memberNamed(textValue(field));
    member->setProp(sym("text"), text);
}

Value fieldText(const char* field) {
    const Value member = memberNamed(textValue(field));
    Value result;
    if (member.ilk() == sym("member") && member.as<Member>()->type == sym("field"))
        member->getProp(result, sym("text"));
    return result;
}

void putAfterField(const char* field, const Value& text) {
    const Value member = memberNamed(textValue(field));
    if (member.ilk() != sym("member")) return;
    Value scratch;
    member->callWith(scratch, sym("putAfter"), text);
}

// ---- Sounds ----

ScriptSoundObserver scriptSoundObserver = nullptr;

void playSound(int32_t channel, const Value& sound) {
    if (!currentMovie) return;
    if (scriptSoundObserver) scriptSoundObserver(channel, sound);
    Member* member = currentMovie->memberByValue(sound);
    if (member == nullptr || member->type != sym("sound")) return;
}

bool soundChannelBusy(int32_t channel) {
    (void)channel;
    return false;
}

void playMusic(const char* music) {
    if (equalsInteger(movieGlobals.soundOn, 1)) playSound(1, textValue(music));
}

void stopMusic() {
    playSound(1, textValue("no_sound"));
}

int32_t soundLengthMilliseconds(const char*) {
    return 0;
}

void psound(const char* sound, int32_t channel) {
    if (!currentMovie) return;
    const Value soundName = textValue(sound);
    const Value channelNumber = integerValue(channel);
    const std::array<const Value*, 2> arguments{&soundName, &channelNumber};
    Value scratch;
    currentMovie->callMovieHandler(movieSymbol::psound, &scratch,
                                   Args(arguments.data(), arguments.size()));
}

// ---- Frames ----

void goToLabel(const char* label) {
    if (currentMovie) currentMovie->go(textValue(label));
}

void goToFrameNumber(int32_t frame) {
    if (currentMovie) currentMovie->goToFrame(frame);
}

void goToValue(const Value& target) {
    if (currentMovie) currentMovie->go(target);
}

void holdFrame() {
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
    const int32_t raw = std::rand();
    return n >= 1 ? raw % n + 1 : raw;
}

Value stringOf(const Value& value) {
    if (value.ilk() == sym("string")) return value;
    if (value.ilk() == sym("symbol"))
        return Value::fromString(symbolTable.symbolName(value.as<Symbol>()->id));
    return Value::fromString(value->toString());
}

Value concatValues(const Value& a, const Value& b) {
    const Value left = stringOf(a);
    Value result;
    left->callWith(result, sym("concat"), b);
    return result;
}

void quitMovie() {
    if (!currentMovie) return;
    callMovieHandler(sym("stopMovie"));
    currentMovie->requestClose();
}

int32_t availableMemory() {
    return currentMovie ? currentMovie->availableMemory() : 0;
}

Value readTextFile(const char*) {
    return Value();
}

void writeTextFile(const char*, const Value&) {}

Value valueFromText(const Value&) {
    return Value();
}
