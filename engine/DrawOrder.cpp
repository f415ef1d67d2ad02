/*
 * Keeps the stage's sprite Values sorted by before, so drawing runs first to last; insert finds
 * its place by binary search, while remove and contains compare object pointers one by one.
 */
#include "engine/DrawOrder.h"

#include <algorithm>

#include "engine/IntSprite.h"

bool DrawOrder::before(const IntSprite& a, const IntSprite& b) {
    if (a.drawLocZ != b.drawLocZ) return a.drawLocZ < b.drawLocZ;
    return a.channel() < b.channel();
}

IntSprite* DrawOrder::spriteAt(int32_t index) const {
    return at(index).as<IntSprite>();
}

void DrawOrder::insert(const Value& sprite) {
    const IntSprite* added = sprite.as<IntSprite>();
    if (contains(added)) return;
    // upper_bound puts the sprite after every one equal to it in drawLocZ and channel, so of two
    // such sprites the one inserted later is drawn on top.
    const auto place = std::upper_bound(
        sprites_.begin(), sprites_.end(), added,
        [](const IntSprite* s, const Value& v) { return before(*s, *v.as<IntSprite>()); });
    sprites_.insert(place, sprite);
}

void DrawOrder::remove(const IntSprite* sprite) {
    const auto found = std::find_if(sprites_.begin(), sprites_.end(),
                                    [sprite](const Value& v) { return v.object() == sprite; });
    if (found != sprites_.end()) sprites_.erase(found);
}

bool DrawOrder::contains(const IntSprite* sprite) const {
    return std::any_of(sprites_.begin(), sprites_.end(),
                       [sprite](const Value& v) { return v.object() == sprite; });
}
