#include "engine/ScriptInstance.h"

#include <cinttypes>
#include <cstdint>

#include "engine/Arguments.h"
#include "engine/HandlerCall.h"
#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/Movie.h"
#include "values/String.h"

namespace {

// The movie's `new` for a script object: a fresh instance of its member's
// class, or whatever the movie answers when it cannot make one.
Value freshInstanceOf(const Value& scriptObject) {
    Value fresh;
    if (currentMovie) {
        const std::array<const Value*, 1> pointers{&scriptObject};
        currentMovie->callMethod(sym("new"), fresh, Args(pointers.data(), pointers.size()), false);
    }
    return fresh;
}

bool isInstanceKind(int32_t ilk) {
    return ilk == sym("instance") || ilk == sym("script");
}

}  // namespace

ScriptInstance::ScriptInstance(int32_t eventMask)
    : ValueObject(sym("instance")), scriptEventMask(eventMask) {}

void ScriptInstance::call(Value& result, int32_t symbol, Args args) {
    const Value self = Value::retainObject(this);
    ArgumentArray arguments(self, args);
    Value answer;
    if (symbol == sym("new") && isScriptObject()) {
        // The fresh instance runs its own new handler and lives on only when
        // that handler's answer holds it.
        const Value fresh = freshInstanceOf(self);
        arguments.replaceFirst(fresh);
        callHandlerMethod(*fresh, sym("new"), answer, arguments.args(), false);
    } else {
        callHandlerMethod(*this, symbol, answer, arguments.args(), true);
    }
    result = std::move(answer);
}

String ScriptInstance::toString() {
    String text;
    if (isScriptObject()) {
        // The name as a script prints it, between quotes; a script object
        // whose member has gone prints an empty name.
        Value name = Value::fromString(String());
        if (member_) member_->getProp(name, sym("name"));
        text = String::concat(String("(script "), name->toString());
        text.append(")");
    } else {
        text.format("<offspring %s %d %" PRIxPTR ">", "???", refCount(),
                    reinterpret_cast<uintptr_t>(this));
    }
    return text;
}

ValueObject* ScriptInstance::duplicate() {
    return new VoidObject;
}

Value& ScriptInstance::getProp(Value& result, int32_t id) {
    switch (id) {
        case sym("ilk"):
            result = Value::fromSymbol(ilk());
            break;
        case sym("spriteNum"):
            result = Value::fromInteger(spriteNum);
            break;
        default:
            result.makeVoid();
            break;
    }
    return result;
}

bool ScriptInstance::setProp(int32_t, const Value&) {
    return false;
}

void ScriptInstance::becomeScriptObjectOf(Member* member) {
    setIlk(sym("script"));
    member_ = member;
}

bool runsScriptHandlers(int32_t ilk) {
    return isInstanceKind(ilk) || ilk == sym("sprite") || ilk == sym("intSprite");
}

bool callHandlerMethod(ValueObject& object, int32_t symbol, Value& result, Args args,
                       bool fromCall) {
    if (!runsScriptHandlers(object.ilk())) return object.callMethod(symbol, result, args, fromCall);
    const HandlerCall call;
    if (!call.admitted()) return false;
    return object.callMethod(symbol, result, args, fromCall);
}

bool sendEventBit(ValueObject* object, int32_t bit) {
    const int32_t symbol = eventSymbolOfBit(bit);
    if (object == nullptr || symbol == 0) return false;
    // The handler may drop the last other reference (a go that ends the
    // sprite): the argument keeps the object alive until it returns.
    const Value self = Value::retainObject(object);
    const std::array<const Value*, 1> pointers{&self};
    Value scratch;
    return callHandlerMethod(*object, symbol, scratch, Args(pointers.data(), pointers.size()),
                             false);
}

Value& dispatchCall(ValueObject* caller, Value& result, int32_t symbol, Args args) {
    // The receiver and the caller are held for the length of the call, so a
    // handler that drops the Values they came from cannot end them under it.
    const Value callerHold = caller ? Value::retainObject(caller) : Value();
    ArgumentArray arguments =
        args.empty() ? ArgumentArray() : ArgumentArray(*args[0], args.subspan(1));
    Value answer;
    bool handled = false;
    if (!args.empty()) {
        const Value receiver = arguments[0];
        if (symbol == sym("new") && receiver.ilk() == sym("script")) {
            const Value fresh = freshInstanceOf(receiver);
            arguments.replaceFirst(fresh);
            if (!callHandlerMethod(*fresh, sym("new"), answer, arguments.args(), false))
                answer = fresh;
            handled = true;
        } else if (symbol == sym("new")) {
            if (currentMovie) currentMovie->callMethod(symbol, answer, arguments.args(), false);
            handled = true;
        } else if (isInstanceKind(receiver.ilk())) {
            handled = callHandlerMethod(*receiver, symbol, answer, arguments.args(), false);
        } else {
            handled = callHandlerMethod(*receiver, symbol, answer, arguments.rest(), false);
        }
    }
    if (!handled && caller)
        handled = callHandlerMethod(*caller, symbol, answer, arguments.args(), false);
    if (!handled && currentMovie) currentMovie->callMethod(symbol, answer, arguments.args(), false);
    result = std::move(answer);
    return result;
}
