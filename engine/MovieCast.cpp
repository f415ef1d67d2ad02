// The Movie's cast operations: the registry answers them, and the frame
// engine reaches members only through these.
#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/Movie.h"
#include "engine/SpriteRef.h"

bool Movie::addMember(Member* member) {
    // The registry decides. On false, newBitmap destroys the member it made.
    return cast.addMember(member);
}

void Movie::freeMemberNumber(int32_t& memberNum, int32_t& castLibNum) const {
    // Both numbers are passed by reference, and the registry writes the free place into them.
    cast.freeMemberNumber(memberNum, castLibNum);
}

Member* Movie::memberByNumber(int32_t memberNum, int32_t castLibNum) const {
    return cast.memberByNumber(memberNum, castLibNum);
}

Member* Movie::memberByValue(const Value& value) const {
    return cast.memberByValue(value);
}

Value Movie::memberAt(int32_t memberNum, int32_t castLibNum) const {
    return cast.memberAt(memberNum, castLibNum);
}

Value Movie::memberNamed(const String& name) const {
    return cast.memberNamed(name);
}

Value Movie::member(const Value& value) const {
    return cast.member(value);
}

Value Movie::memberInCastLib(const Value& value, const Value& castLib) const {
    return cast.memberInCastLib(value, castLib);
}

bool Movie::addMemberName(Member* member, const String& name) {
    return cast.addMemberName(member, name);
}

bool Movie::removeMemberName(Member* member, const String& name) {
    return cast.removeMemberName(member, name);
}

void Movie::unloadAllMembers() {
    cast.unloadAllMembers();
}

int32_t Movie::availableMemory() const {
    // The amount comes from the registry's static call, not from this movie's cast.
    return CastRegistry::availableMemory();
}

bool Movie::purgeMembers(int32_t goal) {
    return cast.purgeMembers(goal);
}

Value Movie::spriteForMember(Member* member, const ScoreSpanRef& span) {
    // A member makes the sprite of its own kind for the span.
    if (member) return member->createSprite(*this, span);
    // With no member, a plain IntSprite is made over the span and adopted by the returned Value.
    return Value::adoptObject(new IntSprite(this, span));
}

int32_t Movie::memberType(const Member* member) const {
    // A null member gives 0 rather than a type symbol.
    return member ? member->type : 0;
}

void Movie::unloadMembersAtEnd() {
    // This is the forced unload used as the movie ends, unlike unloadAllMembers.
    cast.unloadAllMembersForced();
}

Value& Movie::makeSpriteRef(Value& result, int32_t channel) {
    // The reference names a channel number, not a sprite object.
    result = Value::adoptObject(new SpriteRef(channel));
    return result;
}
