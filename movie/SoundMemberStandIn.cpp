/*
 * A sound-kind member that stores its constructor arguments in public fields and plays nothing.
 * For each score span it makes a plain IntSprite bound to the movie and span.
 */
#include "movie/SoundMemberStandIn.h"

#include "engine/IntSprite.h"
#include "values/BuiltinSymbols.h"

// STAND-IN: see the header.

SoundMemberStandIn::SoundMemberStandIn(int32_t memberNum, int32_t castLibNum, bool loop,
                                       const String& name, const String& filename,
                                       int32_t mediaOffset, int32_t packedSize,
                                       int32_t unpackedSize)
    : Member(memberNum, castLibNum, name),
      loop(loop),
      filename(filename),
      mediaOffset(mediaOffset),
      packedSize(packedSize),
      unpackedSize(unpackedSize) {
    // Set after the Member base constructor has run, so this replaces whatever type the base gave.
    type = sym("sound");
}

Value SoundMemberStandIn::createSprite(Movie& movie, const ScoreSpanRef& span) {
    return Value::adoptObject(new IntSprite(&movie, span));
}
