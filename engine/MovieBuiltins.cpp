// The Movie's built-in functions: the table that scripts reach by symbol
// through callMethod, and the built-ins the compiled scripts call directly.
#include <array>

#include "engine/Arguments.h"
#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/Movie.h"
#include "engine/ScriptInstance.h"
#include "engine/SpriteRef.h"
#include "platform/Random.h"
#include "values/List.h"
#include "values/Point.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/SymbolTable.h"

namespace {

bool isScriptKind(const Value& value) {
    return value.ilk() == sym("instance") || value.ilk() == sym("script");
}

// min and max: the first argument, replaced by each later one that the test
// prefers; no arguments give 0.
Value extreme(Args args, bool (*prefer)(const Value&, const Value&)) {
    if (args.empty()) return Value::fromInteger(0);
    // min(3, 1, 2) with isLess starts from 3, takes 1 because it is less than 3, keeps 1 against
    // 2, and answers 1. The best is copied out, so the caller's result may be one of the
    // arguments.
    Value best = *args[0];
    for (const Value* argument : args.subspan(1)) {
        if (prefer(*argument, best)) best = *argument;
    }
    return best;
}

// The text that put logs for several values: each one's text and a space.
String joinedText(Args args) {
    String joined;
    // The last value gets a space after it too, so put(1, "a") logs "1 a ".
    for (const Value* argument : args) {
        joined.append(textOf(*argument));
        joined.append(" ");
    }
    return joined;
}

}  // namespace

// The fourth parameter is ignored. Only the default case can answer false; every built-in below
// counts as handled even when its arguments are refused and the answer stays void.
bool Movie::callMethod(int32_t symbol, Value& result, Args args, bool) {
    // Built up apart from result, which may be one of the arguments.
    Value answer;
    bool handled = true;
    const std::size_t argc = args.size();
    switch (symbol) {
        case sym("put"):
            // With one argument the value itself is logged. With none or several, the joined text
            // is logged, which is empty for none.
            put(argc == 1 ? *args[0] : Value::fromString(joinedText(args)));
            break;
        case sym("new"):
            // new with no arguments leaves the answer void.
            if (argc == 0) break;
            if (args[0]->ilk() == sym("symbol") && args[0]->as<Symbol>()->id == sym("bitmap")) {
                newBitmap(answer, args);
            } else if (args[0]->ilk() == sym("script")) {
                // A script without a member makes nothing, and the answer stays void.
                if (const Member* member = args[0]->as<ScriptInstance>()->member())
                    newScriptInstance(answer, member->memberNum, member->castLibNum);
            }
            break;
        case sym("min"):
            answer = extreme(args, isLess);
            break;
        case sym("max"):
            answer = extreme(args, isGreater);
            break;
        case sym("sendAllSprites"):
            sendAllSprites(answer, args);
            break;
        case sym("sendSprite"):
            sendSprite(answer, args);
            break;
        case sym("call"):
            callHandlerOn(answer, args);
            break;
        case sym("getChunk"):
        case sym("setChunk"):
        case sym("delChunk"):
        case sym("putAfterChunk"):
        case sym("putBeforeChunk"):
            callChunkMethod(symbol, answer, args);
            break;
        default:
            // The movie's own symbols and every other name: a movie handler.
            handled = callMovieHandler(symbol, &answer, args);
            break;
    }
    // The result is written only after all the work, so an argument that is result itself stays
    // readable until then.
    result = std::move(answer);
    return handled;
}

void Movie::newBitmap(Value& result, Args args) {
    int32_t castLib = 0;
    int32_t number = 0;
    // An integer second argument chooses only the cast library, and the number stays 0. A member
    // chooses both its library and its number.
    if (args.size() == 2) {
        const Value& place = *args[1];
        if (place.ilk() == sym("integer")) {
            castLib = place->toInteger();
        } else if (place.ilk() == sym("member")) {
            castLib = place.as<Member>()->castLibNum;
            number = place.as<Member>()->memberNum;
        }
    }
    // The registry picks the free number, and it may change castLib too.
    if (number == 0) freeMemberNumber(number, castLib);
    Member* made = makeBitmapMember(number, castLib);
    if (made == nullptr) return;
    // A member the registry refuses is destroyed, and the answer stays void.
    if (!addMember(made)) {
        made->destroy(kDestroyFree);
        return;
    }
    result = Value::retainObject(made);
}

void Movie::sendAllSprites(Value& result, Args args) {
    // The first argument must be the message symbol. The whole argument list, symbol included,
    // goes to each sprite.
    if (args.empty() || args[0]->ilk() != sym("symbol")) return;
    // The count is read again for each channel: a handler may end the movie.
    for (std::size_t c = 1; c < channels.size(); ++c) {
        IntSprite* sprite = channelSprite(static_cast<int32_t>(c));
        if (sprite == nullptr) continue;
        // The sprite is held while its handlers run, so replacing the channel cannot free it
        // mid-call.
        const Value hold = Value::retainObject(sprite);
        callHandlerMethod(*sprite, sym("sendSprite"), result, args, true);
    }
}

void Movie::sendSprite(Value& result, Args args) {
    // sendSprite(channel, #message, ...): the channel must be an integer. channelSprite answers
    // null for channels outside the table.
    if (args.size() < 2 || !(*args[0])->isInteger() || args[1]->ilk() != sym("symbol")) return;
    IntSprite* sprite = channelSprite((*args[0])->toInteger());
    if (sprite == nullptr) return;
    const Value hold = Value::retainObject(sprite);
    // The channel is dropped, so the sprite gets the same shape of arguments as from
    // sendAllSprites.
    callHandlerMethod(*sprite, sym("sendSprite"), result, args.subspan(1), true);
}

void Movie::callHandlerOn(Value& result, Args args) {
    if (args.size() < 2 || args[0]->ilk() != sym("symbol")) return;
    const int32_t handler = args[0]->as<Symbol>()->id;
    // call(#handler, target, ...). The target is copied, so a list target stays alive while its
    // handlers run.
    const Value target = *args[1];
    const Args handlerArgs = args.subspan(2);
    // Script objects get themselves in front of the arguments; any other
    // value gets the arguments alone.
    const auto callOne = [&](const Value& receiver) {
        if (isScriptKind(receiver)) {
            const ArgumentArray withReceiver(receiver, handlerArgs);
            callHandlerMethod(*receiver, handler, result, withReceiver.args(), false);
        } else {
            callHandlerMethod(*receiver, handler, result, handlerArgs, false);
        }
    };
    if (target.ilk() != sym("list")) {
        callOne(target);
        return;
    }
    // The list may change under its handlers: its count is read again for
    // every element, and each element is held while it runs.
    const List& list = *target.as<List>();
    // Elements are indexed from 1.
    for (int32_t i = 1; i <= list.size(); ++i)
        callOne(list.elementAt(i));
}

void Movie::callChunkMethod(int32_t symbol, Value& result, Args args) {
    // At least four arguments are needed: the target and three more for the chunk method.
    if (args.size() < 4) return;
    const int32_t kind = args[0]->ilk();
    if (kind == sym("string") && (*args[0])->refCount() > 1) {
        // Copy on write: the edit reaches only the caller's variable, which
        // the caller passes as a Value it owns and lets the edit replace.
        auto& variable = const_cast<Value&>(*args[0]);
        variable = Value::adoptObject(variable->duplicate());
    }
    // Only strings and members take chunk methods; other kinds leave the answer void.
    if (kind != sym("string") && kind != sym("member")) return;
    const Value target = *args[0];
    // The target is held for the call, and the arguments after it go to its own method.
    target->callMethod(symbol, result, args.subspan(1), true);
}

// ---- Built-ins called directly ------------------------------------------------------------------

Value& Movie::sprite(Value& result, const Value& x) {
    const int32_t kind = x.ilk();
    if (kind == sym("integer") || kind == sym("float"))
        return makeSpriteRef(result, x->toInteger());
    if (kind == sym("string")) return makeSpriteRef(result, 1);
    if (kind == sym("sprite")) {
        result = x;
        return result;
    }
    if (kind == sym("member")) {
        // A member reference gives the channel of the same number as its memberNum.
        Value number;
        x->getProp(number, sym("memberNum"));
        return makeSpriteRef(result, number->toInteger());
    }
    // Any other kind gives void.
    result.makeVoid();
    return result;
}

Value& Movie::string(Value& result, const Value& x) {
    if (x.ilk() == sym("string")) {
        result = x;
    } else if (x.ilk() == sym("symbol")) {
        result = Value::fromString(symbolTable.symbolName(x.as<Symbol>()->id));
    } else {
        result = Value::fromString(x->toString());
    }
    return result;
}

Value& Movie::symbol(Value& result, const Value& x) {
    if (x.ilk() == sym("string")) {
        // symbolFor registers a name it has not seen, so every text gives a symbol.
        result = Value::fromSymbol(symbolFor(*x.as<String>()));
    } else if (x.ilk() == sym("symbol")) {
        result = x;
    } else {
        // Numbers, lists and other kinds give void, not a symbol.
        result.makeVoid();
    }
    return result;
}

Value& Movie::point(Value& result, const Value& x, const Value& y) {
    // newPointOf chooses an integer or a float point from x and y.
    result = newPointOf(x, y);
    return result;
}

Value& Movie::makeIntPoint(Value& result, int32_t x, int32_t y) {
    // The Point constructor's overload on the argument types makes the integer point here and the
    // float point below.
    result = Value::adoptObject(new Point(x, y));
    return result;
}

Value& Movie::makeFloatPoint(Value& result, double x, double y) {
    result = Value::adoptObject(new Point(x, y));
    return result;
}

int32_t Movie::random(int32_t n) {
    const int32_t draw = platform::nextRandom();
    // A draw of 20000 with n = 6 gives 20000 % 6 + 1 = 3. For n below 1 the draw is answered as it
    // is.
    return n >= 1 ? draw % n + 1 : draw;
}

Value& Movie::field(Value& result, const Value& x) {
    // member resolves x in the cast first; only a field member gives a text.
    const Value found = member(x);
    if (found.ilk() == sym("member") && found.as<Member>()->type == sym("field")) {
        found->getProp(result, sym("text"));
    } else {
        result.makeVoid();
    }
    return result;
}

Value& Movie::putAfter(Value& result, const Value& value, Value& target) {
    if (target.ilk() == sym("string")) {
        // Copy on write: a shared string is duplicated, so the edit reaches only the caller's
        // variable.
        if (target->refCount() > 1) target = Value::adoptObject(target->duplicate());
    } else if (target.ilk() != sym("member")) {
        result.makeVoid();
        return result;
    }
    // Held for the call: result may be the caller's target itself.
    const Value edited = target;
    edited->callWith(result, sym("putAfter"), value);
    return result;
}

Value& Movie::concat(Value& result, const Value& a, const Value& b) {
    // A non-string first operand is turned into its printed form. The second goes to the string's
    // concat method as it is.
    const Value text = a.ilk() == sym("string") ? a : Value::fromString(a->toString());
    text->callWith(result, sym("concat"), b);
    return result;
}

void Movie::quit() {
    endMovie();
}

Value& Movie::playSound(Value& result, int32_t channel, const Value& sound) {
    Member* found = nullptr;
    if (sound.ilk() == sym("integer")) {
        const int32_t number = sound->toInteger();
        // The number 0 stops the channel and plays nothing.
        if (number == 0) {
            stopSoundChannel(channel);
        } else {
            // A number other than 0 names a member in castLib 1.
            found = memberByNumber(number, 1);
        }
    } else if (sound.ilk() == sym("string") || sound.ilk() == sym("member")) {
        found = memberByValue(sound);
    }
    // Members that are not sounds, or not found, play nothing. A found sound is held while it
    // starts.
    if (found != nullptr && found->type == sym("sound")) {
        const Value hold = Value::retainObject(found);
        playSoundMember(*found, channel);
    }
    // The answer is the integer 0 whatever happened.
    result = zeroValue;
    return result;
}
