#pragma once

#include "engine/Member.h"

// A member holding a script: the score, movie or parent script whose object
// (an instance of the member's script class, re-tagged as a script) answers
// the script's handlers. The member owns that object; the object names the
// member without keeping it alive.
class ScriptMember final : public Member {
  public:
    // scriptKind: 1 score, 2 movie, 3 parent; anything else reads as score.
    ScriptMember(int32_t memberNum, int32_t castLibNum, int32_t scriptKind, const String& name);
    ~ScriptMember() override;

    Value& getProp(Value& result, int32_t id) override;
    Value createSprite(Movie& movie, const ScoreSpanRef& span) override;

    // Runs a handler on the script object (fromCall true); answers whether
    // it was handled. An array given as null still reaches the handler as
    // an array (of one void slot, the count unchanged).
    bool callHandler(int32_t symbol, Value& result, Args args);

    // The symbol id of the kind: score, movie or parent.
    int32_t scriptType;
    // The script object, or what the movie answered in its place (the
    // integer 0 for a member without a script class).
    Value script;
};
