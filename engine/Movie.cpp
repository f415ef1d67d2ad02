#include "engine/Movie.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/HandlerCall.h"
#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/MovieObserver.h"
#include "engine/MovieWindow.h"
#include "engine/ScriptMember.h"
#include "host/HostSystem.h"
#include "imaging/IntImage.h"
#include "platform/Random.h"
#include "sound/SoundMixer.h"
#include "values/List.h"
#include "values/SymbolTable.h"

MovieObserver* movieObserver() {
    return currentMovie ? currentMovie->observer() : nullptr;
}

// ---- Lifecycle ----------------------------------------------------------------------------------

Movie::Movie() : ValueObject(sym("movie")), actorList(Value::adoptObject(new List)) {
    itemDelimiter.assignCString(",");
    lastAdvanceTime = clockMilliseconds();
    timerBase = ticksNow();
    platform::seedRandom(static_cast<uint32_t>(lastAdvanceTime));
    lastIdleTime = lastAdvanceTime;
    lastRolloverTime = lastAdvanceTime;
    // A second movie, or a test that registered them first, finds the names
    // there already; the table refuses those registrations harmlessly.
    symbolTable.registerBuiltins();
    makeCurrent();
}

Movie::~Movie() {
    if (!ended_) {
        // Ended in place (not through destroy): what end() lets go of must
        // not bring the count to zero and end the movie a second time.
        retain();
        end();
    }
}

void Movie::destroy(int32_t flags) {
    const bool lastReferenceGone = refCount() == 0;
    if (!ended_) {
        // Held through the teardown: releasing what refers back to the movie
        // (the stage image's owner, script values) must not end it again.
        retain();
        end();
        releaseReference();
    }
    // The host's explicit destruction drops its own reference; Values that
    // still refer to the movie keep the emptied object until they go.
    if (!lastReferenceGone && !releaseReference()) return;
    ValueObject::destroy(flags);
}

void Movie::end() {
    ended_ = true;
    symbolTable.clear();
    if (soundMixer) {
        for (int32_t channel = 1; channel <= SoundMixer::kChannelCount; ++channel)
            soundMixer->stopChannel(channel);
    }
    unloadMembersAtEnd();
    for (std::size_t c = 0; c < channels.size(); ++c) {
        if (IntSprite* sprite = channelSprite(static_cast<int32_t>(c))) {
            const Value hold = channels[c];
            sprite->release();
        }
    }
    for (Value& channel : channels)
        channel.makeVoid();
    drawOrder.clear();
    actors().deleteAll();
    {
        Value scratch;
        handlerTable.callMethod(sym("deleteAll"), scratch, {}, false);
    }
    if (IntImage* image = stage()) image->setProp(sym("movie"), Value());
    stageImage.makeVoid();
    visibility.clear();
    visibility.shrink_to_fit();
    if (debugLog) HostSystem::closeDebugLog();
    // The placeholder sprite of this movie must not outlive it: it points at
    // the movie, and a later movie must make its own.
    if (dummySprite.ilk() == sym("intSprite") && dummySprite.as<IntSprite>()->movie == this) {
        dummySprite.as<IntSprite>()->release();
        dummySprite.makeVoid();
    }
    // The rest in the reverse order of declaration, emptied now so that an
    // object still referred to holds nothing.
    {
        Value scratch;
        markers.callMethod(sym("deleteAll"), scratch, {}, false);
    }
    mediaFileBytes = std::string();
    mediaResource = nullptr;
    mediaData = nullptr;
    mediaSize = 0;
    cast.clear();  // the name index, then the members
    presentRect = Rect();
    dirtyRect = Rect();
    channels.clear();
    score.clear();
    coveringSpans_ = {};
    currentScope_.reset();
}

void Movie::makeCurrent() {
    if (currentMovie == this) return;
    // A scope of this movie that another movie took over goes first.
    currentScope_.reset();
    currentScope_.emplace(*this, services_);
}

void Movie::requestClose() {
    if (closeRequested_) return;
    closeRequested_ = true;
    if (window_) window_->postClose();
}

void Movie::endMovie() {
    if (startMovieSent && !stopMovieSent_) {
        stopMovieSent_ = true;
        callMovieHandler(sym("stopMovie"), nullptr);
    }
    requestClose();
}

bool Movie::load() {
    if (debugLog) HostSystem::openDebugLog();
    services_.screenWidth = HostSystem::screenWidth();
    services_.screenHeight = HostSystem::screenHeight();
    // The stage grows to cover the display, never shrinks.
    if (rotation == 90 || rotation == -90) {
        stageHeight = std::max(stageHeight, screenWidth());
        stageWidth = std::max(stageWidth, screenHeight());
    } else {
        stageWidth = std::max(stageWidth, screenWidth());
        stageHeight = std::max(stageHeight, screenHeight());
    }
    stageRect = Rect(0, 0, stageWidth, stageHeight);
    colorDepth = resolveColorDepth(colorDepth, HostSystem::screenDepth());
    if (tempo == 0) tempo = 1;
    const auto tableSize = static_cast<std::size_t>(std::max(0, channelCount) + 10);
    channels.assign(tableSize, Value());
    visibility.assign(tableSize, 1);
    if (IntImage* image =
            newImage(stageWidth, stageHeight, colorDepth, 0, 0, Value::retainObject(this))) {
        stageImage = Value::adoptObject(image);
    }
    dirtyRect = stageRect;
    presentRect = stageRect;
    findMedia();
    if (!validateMedia()) requestClose();
    return true;
}

int32_t Movie::resolveColorDepth(int32_t colorDepth, int32_t displayDepth) {
    if (colorDepth == 16) return displayDepth == -16 ? -16 : 16;
    if (colorDepth == 32) return 32;
    const int32_t d = displayDepth;
    return (d == -16 || d == 16 || d == 32) ? d : 32;
}

void Movie::put(Value value) {
    if (hostSystem) HostSystem::log(value->toString().view());
}

// ---- ValueObject operations ---------------------------------------------------------------------

String Movie::toString() {
    return String("movie");
}

ValueObject* Movie::duplicate() {
    retain();
    return this;
}

Value& Movie::getProp(Value& result, int32_t id) {
    switch (id) {
        case sym("image"):
            result = stageImageValue();
            break;
        case sym("intImage"):
            result = stageImage;
            break;
        case sym("width"):
            result = Value::fromInteger(stageWidth);
            break;
        case sym("height"):
            result = Value::fromInteger(stageHeight);
            break;
        case sym("rect"):
            result = Value::adoptObject(new Rect(0, 0, stageWidth, stageHeight));
            break;
        case sym("bgColor"):
            result = colorValue(bgColor);
            break;
        case sym("actorList"):
            result = actorList;
            break;
        case sym("idleHandlerPeriod"):
            result = Value::fromInteger(idleHandlerPeriod);
            break;
        case sym("rolloverPeriod"):
            result = Value::fromInteger(rolloverPeriod);
            break;
        case sym("itemDelimiter"):
            result = Value::fromString(itemDelimiter);
            break;
        case sym("exitLock"):
            result = Value::fromInteger(exitLock ? 1 : 0);
            break;
        default:
            result.makeVoid();
            break;
    }
    return result;
}

bool Movie::setProp(int32_t id, const Value& value) {
    switch (id) {
        case sym("bgColor"): {
            int32_t rgb = 0;
            if (value.ilk() == sym("color")) {
                if (colorRgb(value, rgb)) bgColor = rgb;
            } else if (value->isInteger()) {
                bgColor = value->toInteger();
            }
            // Whatever the value, the next frame renders the whole stage.
            dirtyRect = Rect(0, 0, stageWidth, stageHeight);
            return true;
        }
        case sym("rotation"): {
            const int32_t v = value->toInteger();
            if (v != rotation && (v == 0 || v == 90 || v == -90)) {
                rotation = v;
                presentRect = Rect(0, 0, stageWidth, stageHeight);
            }
            return true;
        }
        case sym("actorList"):
            if (value.ilk() == sym("list")) List::assign(actors(), *value.as<List>());
            return true;
        case sym("idleHandlerPeriod"):
            idleHandlerPeriod = value->toInteger();
            return true;
        case sym("rolloverPeriod"):
            rolloverPeriod = value->toInteger();
            return true;
        case sym("randomSeed"):
            platform::seedRandom(static_cast<uint32_t>(value->toInteger()));
            return true;
        case sym("itemDelimiter"):
            if (value.ilk() == sym("string")) itemDelimiter = String(*value.as<String>(), 1, 1);
            return true;
        case sym("exitLock"):
            exitLock = value->toInteger() == 1 ? 1 : 0;
            return true;
        case sym("timer"):
            timerBase = static_cast<int32_t>(static_cast<uint32_t>(ticksNow()) -
                                             static_cast<uint32_t>(value->toInteger()));
            return true;
        case sym("floatPrecision"):
            floatPrecision = value->toInteger();
            return true;
        default:
            return false;
    }
}

List& Movie::actors() const {
    return *actorList.as<List>();
}

IntImage* Movie::stage() const {
    return stageImage.ilk() == sym("intImage") ? stageImage.as<IntImage>() : nullptr;
}

// ---- Time ---------------------------------------------------------------------------------------

int32_t Movie::clockMilliseconds() {
    return HostSystem::clockMilliseconds();
}

int32_t Movie::ticksNow() {
    return static_cast<int32_t>(static_cast<double>(clockMilliseconds()) * 0.06);
}

void Movie::startTimer() {
    timerBase = ticksNow();
}

int32_t Movie::timer() const {
    return static_cast<int32_t>(static_cast<uint32_t>(ticksNow()) -
                                static_cast<uint32_t>(timerBase));
}

// ---- Movie handlers -----------------------------------------------------------------------------

bool Movie::callMovieHandler(int32_t symbol, Value* result, Args args) {
    Value& answer = result ? *result : handlerResultSink;
    const HandlerCall call;
    if (!call.admitted()) return false;
    // Held for the call: the handler may register another member for the
    // symbol, which would otherwise let go of the one running.
    const Value entry = handlerTable.lookup(symbol);
    bool handled = false;
    if (entry.ilk() == sym("member") && entry.as<Member>()->type == sym("script")) {
        auto* script = entry.as<ScriptMember>();
        if (script->scriptType == sym("movie")) handled = script->callHandler(symbol, answer, args);
    }
    return handled;
}

bool Movie::registerMovieHandler(int32_t symbol, int32_t castLibNum, int32_t memberNum) {
    const auto found = cast.members.find(memberKey(memberNum, castLibNum));
    if (found == cast.members.end()) return false;
    handlerTable.setProp(symbol, found->second);
    return true;
}

// ---- Script services ----------------------------------------------------------------------------

int32_t Movie::symbolFor(const String& name) {
    if (const int32_t id = symbolTable.symbolId(name)) return id;
    // Not a name (it holds a zero byte): no symbol, and no id spent on it.
    if (!SymbolTable::canBeName(name)) return 0;
    for (;;) {
        const int32_t id = nextSymbolId;
        nextSymbolId = static_cast<int32_t>(static_cast<uint32_t>(nextSymbolId) + 1u);
        // The name is not there, so only a taken id (a build that numbered
        // its own names past nextSymbolId, or 0) refuses it: try the next.
        if (symbolTable.registerSymbol(id, name.text())) return id;
    }
}
