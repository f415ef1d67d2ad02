#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/Arguments.h"
#include "engine/ScriptInstance.h"
#include "values/Value.h"

// The declared arguments a handler receives, each a Value of its own; those
// the sender did not give are void. No handler of the movie declares more
// than two.
using HandlerArguments = std::array<Value, 2>;

// One handler of a script class: its symbol, its declared argument count and
// its body.
template <class Script>
struct ScriptHandler {
    int32_t symbol;
    int32_t declaredArguments;
    void (Script::*body)(HandlerArguments arguments);
};

// The shape that every compiled script class shares: the properties as
// Values (void when the instance is made), the class's event mask, and a
// callMethod that looks the symbol up in the class's handler table, gives
// the handler exactly its declared arguments and answers void. Script names
// the class, which provides `handlers` and, with properties, `propertyIds`.
template <class Script, int32_t kEventMask, std::size_t kPropertyCount = 0>
class ScriptClass : public ScriptInstance {
  public:
    static constexpr int32_t eventMask = kEventMask;

    explicit ScriptClass(int32_t channel) : ScriptInstance(0) {
        spriteNum = channel;
        scriptEventMask = kEventMask;
    }

    bool callMethod(int32_t symbol, Value& result, Args args, bool) override {
        for (const ScriptHandler<Script>& handler : Script::handlers) {
            if (handler.symbol != symbol) continue;
            const auto declared = static_cast<std::size_t>(handler.declaredArguments);
            ArgumentArray arguments(args);
            padArguments(this, args.size(), declared, arguments);
            HandlerArguments copies;
            for (std::size_t i = 0; i < declared; ++i)
                copies[i] = arguments[i];
            // The handler may end the sprite that holds this instance.
            const Value self = Value::retainObject(this);
            (static_cast<Script*>(this)->*handler.body)(std::move(copies));
            result.makeVoid();
            releasePaddedArguments(this, args.size(), declared, arguments);
            return true;
        }
        return false;
    }

    Value& getProp(Value& result, int32_t id) override {
        if constexpr (kPropertyCount > 0) {
            for (std::size_t i = 0; i < kPropertyCount; ++i)
                if (Script::propertyIds[i] == id) return result = properties[i];
        }
        return ScriptInstance::getProp(result, id);
    }

    bool setProp(int32_t id, const Value& value) override {
        if constexpr (kPropertyCount > 0) {
            for (std::size_t i = 0; i < kPropertyCount; ++i) {
                if (Script::propertyIds[i] != id) continue;
                properties[i] = value;
                return true;
            }
            return false;
        } else {
            return ScriptInstance::setProp(id, value);
        }
    }

  protected:
    // Destroyed last declared first, with the instance.
    std::array<Value, kPropertyCount> properties;
};

// The channel of the instance a sprite or frame handler receives first: its
// spriteNum property, as a Value and as a number.
Value spriteNumOf(const Value& instance);
int32_t channelOf(const Value& instance);
