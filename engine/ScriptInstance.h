#pragma once

#include <array>
#include <cstdint>

#include "values/Value.h"

class Member;

// The base of every script class: a behaviour on a sprite, the script object
// of a script member, or an object made with new. The generated classes add
// their properties and answer their handlers through callMethod; the base
// handles no method.
class ScriptInstance : public ValueObject {
  public:
    // eventMask: the sprite and frame events the class handles (event bits).
    explicit ScriptInstance(int32_t eventMask);
    ScriptInstance(const ScriptInstance&) = delete;
    ScriptInstance& operator=(const ScriptInstance&) = delete;

    // The message form of the runtime's sends: this object receives itself
    // as its first argument; `new` on a script object makes a fresh instance
    // of the member's class first and runs `new` on that.
    void call(Value& result, int32_t symbol, Args args) override;
    String toString() override;
    // A new void: an instance is never copied, and a copied list must not
    // share it either.
    ValueObject* duplicate() override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;

    // True once this is the script object of a member (ilk script).
    bool isScriptObject() const { return ilk() == sym("script"); }
    // Makes this the script object of member: it is re-tagged as a script and
    // names the member without counting it, for the member owns it.
    void becomeScriptObjectOf(Member* member);
    // The member whose script object this is; null for behaviours and
    // instances made with new, and once that member has gone.
    Member* member() const { return member_; }
    // Not counted: the member owns its script object, never the other way
    // round. The member clears it when it goes.
    void setMember(Member* member) { member_ = member; }

    // The channel of the sprite this instance serves; 0 for none.
    int32_t spriteNum = 0;
    int32_t scriptEventMask;

  private:
    Member* member_ = nullptr;
};

// Kinds whose callMethod may run script handlers: instances, script objects,
// sprites and sprite references.
bool runsScriptHandlers(int32_t ilk);

// object's callMethod, as one more handler call in progress (HandlerCall)
// when object runs script handlers. Refused, as not handled and with the
// result untouched, when Movie::kMaxHandlerDepth of them are in progress
// already: runaway recursion in a script stops there instead of overflowing
// the stack.
bool callHandlerMethod(ValueObject& object, int32_t symbol, Value& result, Args args,
                       bool fromCall);

// Sends one event bit to object: its handler symbol with object itself as
// the one argument (held by a counted Value for the length of the send).
// Anything but exactly one of the fourteen bits is not handled, uncalled.
bool sendEventBit(ValueObject* object, int32_t bit);

// The function-call form of the generated handlers, whose receiver, when
// there is one, is the first argument: the receiver (an instance gets itself
// as its first argument, another value the arguments after it), then the
// calling script object, then the movie's built-ins and movie handlers.
// `new` makes instances of script objects or goes to the movie. caller may
// be null. result := the answer, void when nothing handled the call.
Value& dispatchCall(ValueObject* caller, Value& result, int32_t symbol, Args args);

template <class... A>
Value& dispatchCallWith(ValueObject* caller, Value& result, int32_t symbol, const A&... args) {
    const std::array<const Value*, sizeof...(A)> pointers{&args...};
    return dispatchCall(caller, result, symbol, Args(pointers.data(), pointers.size()));
}
