/*
 * Gives every member kind its shared script-facing behaviour: identity, printing, the base methods
 * and properties, and renaming that keeps the current movie's name index in step. The base load,
 * unload and size only flip or report the loaded flag, and the kinds override them. Kinds answer
 * their own properties through boxProperty and colorProperty. Members are shared: duplicate hands
 * back the same object with one more reference.
 */
#include "engine/Member.h"

#include "engine/Movie.h"
#include "values/Color.h"
#include "values/Rect.h"

Member::Member(int32_t memberNum, int32_t castLibNum, const String& name)
    : ValueObject(sym("member")),
      type(sym("empty")),
      castLibNum(castLibNum),
      memberNum(memberNum),
      name(name) {}

Member::~Member() = default;

String Member::toString() {
    String text;
    text.format("(member %d of castLib %d)", memberNum, castLibNum);
    return text;
}

// A copy of a member is the member itself, retained once more for the new holder.
ValueObject* Member::duplicate() {
    retain();
    return this;
}

// Two distinct objects with the same castLibNum and memberNum are equal; a member never answers
// unequal, only not comparable.
int32_t Member::compare(const Value& other, bool) {
    if (other.object() == this) return kCompareEqual;
    if (other.ilk() != sym("member")) return kNotComparable;
    const Member* that = other.as<Member>();
    return that->castLibNum == castLibNum && that->memberNum == memberNum ? kCompareEqual
                                                                          : kNotComparable;
}

bool Member::callMethod(int32_t symbol, Value& result, Args, bool) {
    switch (symbol) {
        case sym("ilk"):
            result = Value::fromSymbol(ilk());
            return true;
        case sym("preload"):
            // The base load always succeeds, so a plain member answers 1 here.
            result = Value::fromInteger(load() ? 1 : 0);
            return true;
        case sym("unload"):
            result = Value::fromInteger(unload(false) ? 1 : 0);
            return true;
        default:
            return false;
    }
}

Value& Member::getProp(Value& result, int32_t id) {
    switch (id) {
        case sym("castLibNum"):
            result = Value::fromInteger(castLibNum);
            break;
        case sym("memberNum"):
            result = Value::fromInteger(memberNum);
            break;
        case sym("ilk"):
            result = Value::fromSymbol(ilk());
            break;
        case sym("type"):
            result = Value::fromSymbol(type);
            break;
        case sym("name"):
            result = Value::fromString(name);
            break;
        case sym("loaded"):
            result = Value::fromInteger(loaded ? 1 : 0);
            break;
        case sym("number"): {
            // Unlike the key, the number of another castLib counts it whole.
            const uint32_t number =
                static_cast<uint32_t>(castLibNum) * 65536u + static_cast<uint32_t>(memberNum);
            // For example, member 5 of castLib 2 gives 2 x 65536 + 5 = 131077, while its key is
            // 65541; in castLib 1 the number is just 5.
            result = Value::fromInteger(castLibNum == 1 ? memberNum : static_cast<int32_t>(number));
            break;
        }
        case sym("modified"):
            result = Value::fromInteger(modified ? 1 : 0);
            break;
        case sym("size"):
            result = Value::fromInteger(size());
            break;
        default:
            result.makeVoid();
            break;
    }
    return result;
}

bool Member::setProp(int32_t id, const Value& value) {
    switch (id) {
        case sym("name"):
            // A value that is not a string changes nothing, yet the id still counts as handled.
            if (value.ilk() == sym("string")) rename(*value.as<String>());
            return true;
        case sym("modified"):
            // Only editing makes a member modified, and nothing makes it
            // unmodified here: 0 marks it as well.
            if (value->isInteger()) {
                modified = true;
                // Without a current movie the flag is set but no sprite is refreshed.
                if (currentMovie) currentMovie->refreshSpritesOfMember(this);
            }
            return true;
        default:
            return false;
    }
}

bool Member::load() {
    loaded = true;
    return true;
}

bool Member::unload(bool) {
    loaded = false;
    return true;
}

int32_t Member::size() {
    return 0;
}

void Member::touch() {
    // With no current movie lastUsed keeps its old stamp, kNeverUsed for a member never touched.
    if (currentMovie) lastUsed = currentMovie->tickTime;
}

void Member::rename(const String& newName) {
    // The name index changes only for a member of the cast, and loses only
    // this member's own entry: renaming a member whose old name another
    // member holds in the index, or renaming a lookup's empty answer, must
    // not take that other member out of it.
    Movie* movie = currentMovie;
    // Only the member the cast holds at these numbers counts; an object that merely shares the
    // numbers stays out of the index.
    const bool inCast = movie && movie->memberByNumber(memberNum, castLibNum) == this;
    const String oldName = name;
    if (inCast && movie->memberByValue(Value::fromString(oldName)) == this)
        movie->removeMemberName(this, oldName);
    name = newName;
    // The new name is indexed even if another member already has it.
    if (inCast) movie->addMemberName(this, name);
}

bool Member::boxProperty(Value& result, int32_t id, int32_t width, int32_t height) {
    switch (id) {
        case sym("width"):
            result = Value::fromInteger(width);
            return true;
        case sym("height"):
            result = Value::fromInteger(height);
            return true;
        case sym("rect"):
            // The rect always starts at the origin: a 40 by 30 member gives rect(0, 0, 40, 30).
            result = Value::adoptObject(new Rect(0, 0, width, height));
            return true;
        default:
            return false;
    }
}

bool Member::colorProperty(Value& result, int32_t id, int32_t color, int32_t bgColor) {
    if (id != sym("color") && id != sym("bgColor")) return false;
    // Each id picks its own colour: with color 0xFF0000 and bgColor 0xFFFFFF, #bgColor answers
    // white.
    result = Color::fromRgbInt(id == sym("color") ? color : bgColor);
    return true;
}
