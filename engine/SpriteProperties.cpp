// The sprite's property table: what scripts read (getProp) and write
// (setIntProp for integers, setProp for everything).

#include <algorithm>
#include <limits>
#include <type_traits>

#include "engine/EmptyMember.h"
#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/Movie.h"
#include "values/Color.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Point.h"
#include "values/String.h"

namespace {

// The numeric readings of a value that setProp gives a number property: an
// integer as itself, a float as its float32 and that rounded up from .5, a
// string as 0. Anything else has no reading.
struct NumericReading {
    // Callers test present first: a reading with no value leaves both numbers at zero, which would
    // otherwise be written like a real 0.
    bool present = false;
    int32_t integer = 0;
    float real = 0.0f;
};

NumericReading readNumber(const Value& value) {
    switch (value.ilk()) {
        case sym("integer"): {
            const int32_t n = value->toInteger();
            return {true, n, static_cast<float>(n)};
        }
        case sym("float"): {
            // Narrowed to float32 first, and only then rounded in double precision: 2.5 becomes
            // 3.0 and truncateToInteger gives 3, while 2.4 becomes 2.9 and gives 2.
            const auto f = static_cast<float>(value->toFloat());
            return {true, truncateToInteger(static_cast<double>(f) + 0.5), f};
        }
        // A string counts as a number read as zero, so a colour or angle set to any string becomes
        // 0.
        case sym("string"):
            return {true, 0, 0.0f};
        default:
            return {};
    }
}

// Calls f on each script instance of the list in order, until f answers
// true; answers whether one did. The list is held and its count read again
// after every element, since an instance may change the sprite's list.
template <class F>
bool untilAnInstance(const Value& instances, F&& f) {
    // Anything but a list, void included, means there are no instances, and callers fall back to
    // the sprite's own properties.
    if (instances.ilk() != sym("list")) return false;
    // The held copy keeps the list object alive even if a handler assigns a new
    // scriptInstanceList, so the list reference stays usable.
    const Value held = instances;
    const List& list = *held.as<List>();
    // Indices are 1-based; elements that are not instances are skipped, and the first f that
    // answers true ends the walk.
    for (int32_t i = 1; i <= list.size(); ++i) {
        const Value element = list.elementAt(i);
        if (element.ilk() == sym("instance") && f(element)) return true;
    }
    return false;
}

// Any non-zero byte reads as 1.
Value flag(uint8_t byte) {
    return Value::fromInteger(byte ? 1 : 0);
}

}  // namespace

// ---- Reading ------------------------------------------------------------------------------------

Value& IntSprite::getProp(Value& result, int32_t id) {
    // Answered before the instances are asked, so no behaviour can change a sprite's ilk.
    if (id == sym("ilk")) {
        result = Value::fromSymbol(sym("sprite"));
        return result;
    }
    // A behaviour's property of the same name wins over the sprite's.
    Value answer;
    // Instances are asked in list order; the first non-void answer is taken, even if later
    // instances have the property too.
    if (untilAnInstance(scriptInstanceList, [&](const Value& instance) {
            instance->getProp(answer, id);
            return !answer.isVoid();
        })) {
        result = answer;
        return result;
    }
    // With no span, startFrame and endFrame read as 0.
    const ScoreSpan* span = scoreSpan.get();
    switch (id) {
        case sym("color"):
            result = Color::fromRgbInt(color);
            break;
        case sym("bgColor"):
            result = Color::fromRgbInt(bgColor);
            break;
        case sym("locH"):
            result = Value::fromInteger(locH);
            break;
        case sym("locV"):
            result = Value::fromInteger(locV);
            break;
        case sym("locZ"):
            result = Value::fromInteger(locZ);
            break;
        case sym("width"):
            // With stretch off the stored width is not reported: shownWidth is. The same holds for
            // height.
            result = Value::fromInteger(stretch ? width : shownWidth);
            break;
        case sym("height"):
            result = Value::fromInteger(stretch ? height : shownHeight);
            break;
        case sym("loc"):
            result = Value::adoptObject(new Point(locH, locV));
            break;
        case sym("rect"):
            result = Value::adoptObject(new Rect(rect));
            break;
        case sym("top"):
            result = Value::fromInteger(rect.top);
            break;
        case sym("left"):
            result = Value::fromInteger(rect.left);
            break;
        case sym("bottom"):
            result = Value::fromInteger(rect.bottom);
            break;
        case sym("right"):
            result = Value::fromInteger(rect.right);
            break;
        case sym("stretch"):
            result = flag(stretch);
            break;
        case sym("ink"):
            result = Value::fromInteger(ink);
            break;
        case sym("castLibNum"):
            result = Value::fromInteger(castLibNum);
            break;
        case sym("memberNum"):
            result = Value::fromInteger(memberNum);
            break;
        case sym("blendLevel"):
            result = Value::fromInteger(blendLevel);
            break;
        case sym("blend"):
            // 0 to 255 becomes a percentage with integer division: 128 gives 12800 / 255 = 50.
            // Setting blend 50 stores 127, which reads back as 12700 / 255 = 49.
            result = Value::fromInteger(static_cast<int32_t>(int64_t{blendLevel} * 100 / 255));
            break;
        case sym("rotation"):
            result = Value::fromFloat(rotation);
            break;
        case sym("skew"):
            result = Value::fromFloat(skew);
            break;
        case sym("flipH"):
            result = flag(flipH);
            break;
        case sym("flipV"):
            result = flag(flipV);
            break;
        case sym("lineSize"):
            result = Value::fromInteger(lineSize);
            break;
        case sym("puppet"):
            result = flag(puppet);
            break;
        case sym("startFrame"):
            result = Value::fromInteger(span ? span->startFrame : 0);
            break;
        case sym("endFrame"):
            result = Value::fromInteger(span ? span->endFrame : 0);
            break;
        case sym("channel"):
            result = Value::fromInteger(channel());
            break;
        case sym("visible"):
            result = flag(getVisible());
            break;
        case sym("member"): {
            Member* found = movie ? movie->memberByNumber(memberNum, castLibNum) : nullptr;
            // A member that cannot be found gives an EmptyMember with the same numbers and an
            // empty name, so this answer is never void.
            result = found ? Value::retainObject(found)
                           : Value::adoptObject(new EmptyMember(memberNum, castLibNum, String()));
            break;
        }
        case sym("scriptInstanceList"):
            // Whoever holds the list may add instances to it: from now on the
            // sprite counts as wanting every event.
            eventMask = -1;
            result = scriptInstanceList;
            break;
        case sym("quad"):
            result = quadToList(quad);
            break;
        default:
            result.makeVoid();
            break;
    }
    return result;
}

// ---- Integer writes -----------------------------------------------------------------------------

bool IntSprite::setIntProp(int32_t symbol, int32_t n) {
    // Each records the value and its change flag only: the Movie applies
    // them at its next frame change.
    const auto setFlagged = [&](int32_t opcode, auto& field, auto value, int32_t change) {
        // The property's puppet flag is set even when the value does not change; only a real
        // change adds to changeFlags.
        puppetFlags[static_cast<std::size_t>(opcode)] = 1;
        // The compare happens after conversion to the field's own type, so a write that converts
        // to the stored value records no change.
        const auto converted = static_cast<std::remove_reference_t<decltype(field)>>(value);
        if (field == converted) return true;
        field = converted;
        changeFlags |= change;
        return true;
    };
    // Writing width or height also turns stretch on. It changes nothing only when the value is the
    // same and stretch is already on; with stretch 0 and width 100, writing 100 still sets stretch
    // and flags a redraw.
    const auto setSize = [&](int32_t opcode, int32_t& field) {
        puppetFlags[span_op::kStretch] = 1;
        puppetFlags[static_cast<std::size_t>(opcode)] = 1;
        if (n == field && stretch) return true;
        stretch = 1;
        field = n;
        changeFlags |= sprite_change::kRedraw;
        return true;
    };
    // Goes through setRect, so an edge set past its opposite is put in order: rect (10,0,50,20)
    // with left 60 becomes left 50, right 60, width 10.
    const auto setEdge = [&](int32_t Rect::*edge) {
        Rect r = rect;
        r.*edge = n;
        setRect(r);
        return true;
    };
    switch (symbol) {
        case sym("locH"):
            puppetFlags[span_op::kLocH] = 1;
            moveTo(n, locV);
            return true;
        case sym("locV"):
            puppetFlags[span_op::kLocV] = 1;
            moveTo(locH, n);
            return true;
        // locZ sets no puppet flag; only its change flag is recorded.
        case sym("locZ"):
            if (n != locZ) {
                locZ = n;
                changeFlags |= sprite_change::kLocZ;
            }
            return true;
        case sym("width"):
            return setSize(span_op::kWidth, width);
        case sym("height"):
            return setSize(span_op::kHeight, height);
        case sym("top"):
            return setEdge(&Rect::top);
        case sym("left"):
            return setEdge(&Rect::left);
        case sym("bottom"):
            return setEdge(&Rect::bottom);
        case sym("right"):
            return setEdge(&Rect::right);
        case sym("stretch"):
            return setFlagged(span_op::kStretch, stretch, n != 0 ? 1 : 0, sprite_change::kRedraw);
        case sym("ink"):
            return setFlagged(span_op::kInk, ink, n, sprite_change::kRedraw);
        case sym("castLibNum"):
            return setFlagged(span_op::kCastLibNum, castLibNum, n, sprite_change::kMember);
        case sym("memberNum"):
            return setFlagged(span_op::kMemberNum, memberNum, n, sprite_change::kMember);
        case sym("blendLevel"):
            return setFlagged(span_op::kBlendLevel, blendLevel, n, sprite_change::kRedraw);
        // Shares blendLevel's puppet flag; 40 percent stores 10200 / 100 = 102.
        case sym("blend"):
            // In 64 bits: a script's percentage may be any integer.
            return setFlagged(span_op::kBlendLevel, blendLevel,
                              clampToInt32(int64_t{n} * 255 / 100), sprite_change::kRedraw);
        case sym("flipH"):
            return setFlagged(span_op::kFlipH, flipH, n != 0 ? 1 : 0, sprite_change::kRedraw);
        case sym("flipV"):
            return setFlagged(span_op::kFlipV, flipV, n != 0 ? 1 : 0, sprite_change::kRedraw);
        case sym("lineSize"):
            return setFlagged(span_op::kLineSize, lineSize, n, sprite_change::kRedraw);
        case sym("puppet"):
            setPuppet(n != 0);
            return true;
        // No puppet flag; the change flags are set even when there is no movie to tell.
        case sym("visible"):
            if (movie) movie->setChannelVisible(channel(), n != 0);
            changeFlags |= sprite_change::kRedraw | sprite_change::kVisibility;
            return true;
        // False lets setProp try its own table, which also takes integers for color, bgColor,
        // rotation, skew and member.
        default:
            return false;
    }
}

// ---- Other writes -------------------------------------------------------------------------------

bool IntSprite::setProp(int32_t id, const Value& value) {
    // An instance's handler may end the sprite while it runs.
    const Value self = Value::retainObject(this);
    // The first instance that accepts the write takes it, and the sprite itself is left unchanged.
    if (untilAnInstance(scriptInstanceList,
                        [&](const Value& instance) { return instance->setProp(id, value); }))
        return true;
    // Integer writes wait for the next frame change; nothing is reported.
    if (value->isInteger() && setIntProp(id, value->toInteger())) return true;
    // An integer whose property setIntProp does not know arrives here and is read through
    // readNumber.
    switch (id) {
        case sym("color"):
            setColorProperty(color, span_op::kColor, value);
            break;
        case sym("bgColor"):
            setColorProperty(bgColor, span_op::kBgColor, value);
            break;
        case sym("loc"):
            // Values of any other ilk are ignored, yet the write still reports true.
            if (value.ilk() == sym("point")) {
                puppetFlags[span_op::kLocH] = 1;
                puppetFlags[span_op::kLocV] = 1;
                const Point& p = *value.as<Point>();
                moveTo(p.x, p.y);
            }
            break;
        case sym("rect"):
            // A non-rect value is ignored the same way.
            if (value.ilk() == sym("rect")) setRect(*value.as<Rect>());
            break;
        case sym("rotation"):
            setAngleProperty(rotation, span_op::kRotation, value);
            break;
        case sym("skew"):
            setAngleProperty(skew, span_op::kSkew, value);
            break;
        case sym("member"):
            setMemberProperty(value);
            break;
        case sym("scriptInstanceList"):
            scriptInstanceList = value;
            // The instance flags are gathered again from the new list.
            collectInstanceFlags();
            break;
        case sym("quad"):
            setQuadProperty(value);
            break;
        default:
            // Unknown properties report false and apply nothing.
            return false;
    }
    // Applied at once inside a frame update, else at the next one.
    if (changeFlags != 0 && movie) movie->applySpriteChange(this, changeFlags, false);
    return true;
}

void IntSprite::moveTo(int32_t h, int32_t v) {
    // An unchanged location neither shifts the quad nor asks for a redraw.
    if (h == locH && v == locV) return;
    // Custom corners follow the sprite: moving locH from 100 to 130 shifts each corner 30 to the
    // right.
    if (quadMode) offsetQuad(quad, geometry::subtract(h, locH), geometry::subtract(v, locV));
    locH = h;
    locV = v;
    changeFlags |= sprite_change::kRedraw;
}

void IntSprite::setRect(const Rect& r) {
    // A rect sets all five at once, so all five puppet flags are set.
    for (const int32_t opcode :
         {span_op::kStretch, span_op::kLocH, span_op::kLocV, span_op::kWidth, span_op::kHeight})
        puppetFlags[static_cast<std::size_t>(opcode)] = 1;
    stretch = 1;
    // Corners are put in order first, so a reversed rect still gives a non-negative width and
    // height.
    const int32_t left = std::min(r.left, r.right);
    const int32_t right = std::max(r.left, r.right);
    const int32_t top = std::min(r.top, r.bottom);
    const int32_t bottom = std::max(r.top, r.bottom);
    height = geometry::subtract(bottom, top);
    width = geometry::subtract(right, left);
    Member* m = movie ? movie->memberByNumber(memberNum, castLibNum) : nullptr;
    if (m && m->type == sym("bitmap")) {
        // The registration point keeps its place in the member, scaled to
        // the rect, in float32 as the bitmap's drawing places it.
        Value property;
        int32_t regX = 0;
        int32_t regY = 0;
        if (m->getProp(property, sym("regPoint")).ilk() == sym("point")) {
            regX = property.as<Point>()->x;
            regY = property.as<Point>()->y;
        }
        int32_t memberWidth = m->getProp(property, sym("width"))->toInteger();
        int32_t memberHeight = m->getProp(property, sym("height"))->toInteger();
        // A zero-sized member is divided as 1.
        if (memberWidth == 0) memberWidth = 1;
        if (memberHeight == 0) memberHeight = 1;
        // Example: rect (10,20,110,70) gives width 100 and height 50. A 200x100 member with
        // regPoint (100,50) gives h = 100 * 100 / 200 + 10 = 60 and v = 50 * 50 / 100 + 20 = 45.
        const float h =
            static_cast<float>(width) * static_cast<float>(regX) / static_cast<float>(memberWidth) +
            static_cast<float>(left);
        const float v = static_cast<float>(height) * static_cast<float>(regY) /
                            static_cast<float>(memberHeight) +
                        static_cast<float>(top);
        locH = truncateToInteger(h);
        locV = truncateToInteger(v);
    } else {
        // Any other member kind, or none, puts the loc at the rect's top-left corner.
        locH = left;
        locV = top;
    }
    changeFlags |= sprite_change::kRedraw;
}

void IntSprite::setColorProperty(int32_t& field, int32_t puppetFlag, const Value& value) {
    auto& puppetEntry = puppetFlags[static_cast<std::size_t>(puppetFlag)];
    if (value.ilk() == sym("color")) {
        // A palette colour has no 0xRRGGBB of its own: it changes nothing.
        const Color& colour = *value.as<Color>();
        if (!colour.isRgb()) return;
        // An RGB colour sets the puppet flag even when the value is unchanged.
        puppetEntry = 1;
        const int32_t rgb = colour.toRgbInt();
        if (rgb == field) return;
        field = rgb;
        changeFlags |= sprite_change::kRedraw;
        return;
    }
    // Void, lists, symbols ... give no colour: no change.
    const NumericReading reading = readNumber(value);
    // A number sets the puppet flag only when the value changes; a float is rounded as readNumber
    // does, so 255.5 stores 256.
    if (!reading.present || reading.integer == field) return;
    field = reading.integer;
    puppetEntry = 1;
    changeFlags |= sprite_change::kRedraw;
}

void IntSprite::setAngleProperty(float& field, int32_t puppetFlag, const Value& value) {
    // Values that are neither numbers nor strings give no angle: no change.
    const NumericReading reading = readNumber(value);
    if (!reading.present) return;
    puppetFlags[static_cast<std::size_t>(puppetFlag)] = 1;
    // The compare and the store use the float32 reading, so an angle keeps its fraction: 45 is
    // stored as 45.0f.
    if (reading.real == field) return;
    field = reading.real;
    changeFlags |= sprite_change::kRedraw;
}

void IntSprite::setMemberProperty(const Value& value) {
    // A number changes memberNum only; castLibNum stays as it is.
    const auto showMemberNum = [&](int32_t n) {
        puppetFlags[span_op::kMemberNum] = 1;
        if (n == memberNum) return;
        memberNum = n;
        changeFlags |= sprite_change::kMember;
    };
    switch (value.ilk()) {
        case sym("integer"):
        case sym("float"):
            // A float is rounded by readNumber: 3.5 shows member 3.5 + 0.5 = 4.
            showMemberNum(readNumber(value).integer);
            break;
        case sym("string"):
        case sym("member"): {
            // Both puppet flags are set even when the movie finds no member; then nothing else
            // changes.
            Member* m = movie ? movie->memberByValue(value) : nullptr;
            puppetFlags[span_op::kCastLibNum] = 1;
            puppetFlags[span_op::kMemberNum] = 1;
            if (m && (m->memberNum != memberNum || m->castLibNum != castLibNum)) {
                memberNum = m->memberNum;
                castLibNum = m->castLibNum;
                changeFlags |= sprite_change::kMember;
            }
            break;
        }
        case sym("sprite"): {
            // A sprite reference names the member of its channel's number.
            Value channelNumber;
            value->getProp(channelNumber, sym("channel"));
            // For example, a reference to channel 5 shows member number 5 of the sprite's own
            // castLib.
            showMemberNum(channelNumber->toInteger());
            break;
        }
        default:
            // Values of any other ilk leave the member unchanged.
            break;
    }
}

bool IntSprite::setQuadProperty(const Value& value) {
    // When listToQuad answers false, none of the flags below are set.
    if (!listToQuad(quad, value)) return false;
    // The script's corners stand until setPuppet(false): the properties that
    // would rebuild them are the script's too.
    quadMode = 1;
    // Both quadMode and useQuad are set; moveTo shifts the quad only while quadMode is on.
    useQuad = 1;
    for (const int32_t opcode : {span_op::kStretch, span_op::kLocH, span_op::kLocV, span_op::kWidth,
                                 span_op::kHeight, span_op::kRotation, span_op::kSkew})
        puppetFlags[static_cast<std::size_t>(opcode)] = 1;
    changeFlags |= sprite_change::kRedraw;
    return true;
}
