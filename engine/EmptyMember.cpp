/*
 * Marked loaded from construction; copies are fresh nameless members with the same numbers, shown
 * through a plain IntSprite.
 */
#include "engine/EmptyMember.h"

#include "engine/IntSprite.h"

EmptyMember::EmptyMember(int32_t memberNum, int32_t castLibNum, const String& name)
    : Member(memberNum, castLibNum, name) {
    loaded = true;
}

ValueObject* EmptyMember::duplicate() {
    return new EmptyMember(memberNum, castLibNum, String());
}

Value EmptyMember::createSprite(Movie& movie, const ScoreSpanRef& span) {
    return Value::adoptObject(new IntSprite(&movie, span));
}
