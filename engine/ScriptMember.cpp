#include "engine/ScriptMember.h"

#include <array>

#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "engine/ScriptInstance.h"

namespace {

int32_t scriptTypeOfKind(int32_t scriptKind) {
    switch (scriptKind) {
        case 2:
            return sym("movie");
        case 3:
            return sym("parent");
        default:
            return sym("score");
    }
}

}  // namespace

ScriptMember::ScriptMember(int32_t memberNum, int32_t castLibNum, int32_t scriptKind,
                           const String& name)
    : Member(memberNum, castLibNum, name), scriptType(scriptTypeOfKind(scriptKind)) {
    type = sym("script");
    loaded = true;
    if (currentMovie) currentMovie->newScriptInstance(script, memberNum, castLibNum);
    if (script.ilk() == sym("instance")) script.as<ScriptInstance>()->becomeScriptObjectOf(this);
}

ScriptMember::~ScriptMember() {
    // Someone may still hold the script object (a script that read the
    // script property): it must not keep naming a member that is gone.
    if (script.ilk() == sym("script")) {
        ScriptInstance* object = script.as<ScriptInstance>();
        if (object->member() == this) object->setMember(nullptr);
    }
}

Value& ScriptMember::getProp(Value& result, int32_t id) {
    switch (id) {
        case sym("script"):
            result = script;
            return result;
        case sym("scriptType"):
            result = Value::fromSymbol(scriptType);
            return result;
        default:
            return Member::getProp(result, id);
    }
}

Value ScriptMember::createSprite(Movie& movie, const ScoreSpanRef& span) {
    return Value::adoptObject(new IntSprite(&movie, span));
}

bool ScriptMember::callHandler(int32_t symbol, Value& result, Args args) {
    static const Value voidSlot;
    const std::array<const Value*, 1> slot{&voidSlot};
    if (args.data() == nullptr) args = Args(slot.data(), args.size());
    // The member may be dropped by the handler it runs (the cast emptied
    // under it): hold it, and with it the script object, until it returns.
    const Value self = Value::retainObject(this);
    const Value object = script;
    return object->callMethod(symbol, result, args, true);
}
