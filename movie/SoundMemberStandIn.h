#pragma once

#include "engine/Member.h"

// STAND-IN until the engine's sound member exists: a member of the sound
// kind that keeps its constructor arguments and plays nothing.
class SoundMemberStandIn final : public Member {
  public:
    SoundMemberStandIn(int32_t memberNum, int32_t castLibNum, bool loop, const String& name,
                       const String& filename, int32_t mediaOffset, int32_t packedSize,
                       int32_t unpackedSize);

    Value createSprite(Movie& movie, const ScoreSpanRef& span) override;

    bool loop;
    String filename;
    int32_t mediaOffset;
    int32_t packedSize;
    int32_t unpackedSize;
};
