#include "engine/SpriteRef.h"

#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "values/String.h"

namespace {

// The sprite of the channel, held for the length of one forwarded call: the
// call may end the sprite (a handler's go) while it still runs on it.
Value heldSprite(const SpriteRef& reference) {
    IntSprite* sprite = reference.resolveSprite();
    return sprite ? Value::retainObject(sprite) : Value();
}

}  // namespace

String SpriteRef::toString() {
    String text;
    text.format("(sprite %d)", channel);
    return text;
}

ValueObject* SpriteRef::duplicate() {
    retain();
    return this;
}

int32_t SpriteRef::compare(const Value& other, bool) {
    if (other.object() == this) return kCompareEqual;
    if (other.ilk() == sym("sprite") && other.as<SpriteRef>()->channel == channel)
        return kCompareEqual;
    return kNotComparable;
}

bool SpriteRef::callMethod(int32_t symbol, Value& result, Args args, bool fromCall) {
    const Value sprite = heldSprite(*this);
    if (sprite.isVoid()) return false;
    return sprite->callMethod(symbol, result, args, fromCall);
}

Value& SpriteRef::getProp(Value& result, int32_t id) {
    const Value sprite = heldSprite(*this);
    if (sprite.isVoid()) {
        result.makeVoid();
        return result;
    }
    return sprite->getProp(result, id);
}

bool SpriteRef::setProp(int32_t id, const Value& value) {
    const Value sprite = heldSprite(*this);
    if (sprite.isVoid()) return false;
    return sprite->setProp(id, value);
}

IntSprite* SpriteRef::resolveSprite() const {
    return currentMovie ? currentMovie->getSprite(channel) : nullptr;
}
