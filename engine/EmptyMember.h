#pragma once

#include "engine/Member.h"

// The member of no media: what every lookup that finds nothing answers, with
// the numbers it was asked for. Always loaded; its size is 0.
class EmptyMember final : public Member {
  public:
    EmptyMember(int32_t memberNum, int32_t castLibNum, const String& name);

    // A new empty member with the same numbers and no name: lookups answer
    // fresh ones, so a copy is one more of them.
    ValueObject* duplicate() override;
    Value createSprite(Movie& movie, const ScoreSpanRef& span) override;
};
