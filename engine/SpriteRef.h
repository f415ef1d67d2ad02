#pragma once

#include <cstdint>

#include "values/ObjectPool.h"
#include "values/Value.h"

class IntSprite;

// A script's reference to a sprite channel. It holds no sprite: each use
// reaches the sprite the channel holds at that moment (the movie's shared
// placeholder for channels outside the score), so every method and property,
// ilk included, is that sprite's.
class SpriteRef final : public ValueObject, public PoolAllocated {
  public:
    explicit SpriteRef(int32_t channel) : ValueObject(sym("sprite")), channel(channel) {}

    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;

    // The sprite of the channel now; null only when no movie is current.
    IntSprite* resolveSprite() const;

    const int32_t channel;
};
static_assert(fitsPoolCell<SpriteRef>);
