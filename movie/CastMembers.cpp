/*
 * Turns one cast record into a new member of the record's kind, picking the constructor by the
 * kind and passing only that kind's columns. Byte flags become bools by comparison with zero, and
 * C strings become String. Allocation uses nothrow, so a failed allocation yields null instead of
 * throwing.
 */
#include "movie/CastMembers.h"

#include <new>

#include "engine/BitmapMember.h"
#include "engine/FieldMember.h"
#include "engine/ScriptMember.h"
#include "engine/SoundMember.h"
#include "engine/TextMember.h"

Member* makeCastMember(const CastRecord& r) {
    // Converted once before the switch. The script and field members take no filename.
    const String name(r.name);
    const String filename(r.filename);
    switch (r.kind) {
        case MemberKind::script:
            return new (std::nothrow) ScriptMember(r.memberNum, r.castLibNum, r.scriptKind, name);
        case MemberKind::bitmap:
            // useAlpha, reservedFlag and decodeFlag are tested against zero, so any nonzero byte
            // counts as true.
            return new (std::nothrow)
                BitmapMember(r.memberNum, r.castLibNum, r.width, r.height, r.depth, r.regX, r.regY,
                             r.useAlpha != 0, r.matteThreshold, r.reservedInt, r.reservedFlag != 0,
                             name, filename, r.mediaOffset, r.packedSize, r.unpackedSize,
                             r.alphaPackedSize, r.alphaUnpackedSize, r.decodeFlag != 0);
        case MemberKind::text:
            return new (std::nothrow)
                TextMember(r.memberNum, r.castLibNum, r.width, r.height, r.color, r.bgColor, name,
                           filename, r.mediaOffset, r.packedSize, r.unpackedSize);
        case MemberKind::field:
            // Only the field kind converts font and fontStyle, and only it takes lineHeight,
            // scrollTop, alignment and wordWrap.
            return new (std::nothrow) FieldMember(
                r.memberNum, r.castLibNum, r.width, r.height, r.color, r.bgColor, r.lineHeight,
                r.scrollTop, r.alignment, r.wordWrap, String(r.font), r.fontSize,
                String(r.fontStyle), name, r.mediaOffset, r.packedSize, r.unpackedSize);
        case MemberKind::sound:
            return new (std::nothrow)
                SoundMember(r.memberNum, r.castLibNum, r.loop != 0, name, filename, r.mediaOffset,
                            r.packedSize, r.unpackedSize);
    }
    // Reached only when the kind matches none of the five cases; the caller gets the same null as
    // for a failed allocation.
    return nullptr;
}
