#pragma once

#include <cstdint>
#include <vector>

#include "values/Value.h"

class IntSprite;

// The sprites on the stage in the order they are drawn: by drawLocZ, then by
// channel; drawn first to last (the last is on top), hit-tested last to
// first. Each entry is one counted reference to a sprite.
//
// A sorted vector rather than a tree: a sprite is found for removal by
// identity, never by its key, so a key that changed while the sprite was in
// the order can never lose it or break the order of the others.
class DrawOrder {
  public:
    // True when a comes before b.
    static bool before(const IntSprite& a, const IntSprite& b);

    // Inserts the sprite after every sprite that does not come after it;
    // nothing when it is already there.
    void insert(const Value& sprite);
    // Removes the sprite; nothing when it is not there.
    void remove(const IntSprite* sprite);
    bool contains(const IntSprite* sprite) const;
    void clear() { sprites_.clear(); }

    int32_t size() const { return static_cast<int32_t>(sprites_.size()); }
    // The sprite at a 0-based position, first drawn first.
    const Value& at(int32_t index) const { return sprites_[static_cast<std::size_t>(index)]; }
    IntSprite* spriteAt(int32_t index) const;

  private:
    std::vector<Value> sprites_;
};
