// What a sprite answers to scripts and to the stylus: its methods, the
// handlers of its script instances, the hit tests between sprites, the
// mapping between stage and member pixels, and the quad of the kinds that
// draw an image.
#include <cmath>

#include "engine/Arguments.h"
#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/Movie.h"
#include "engine/ScriptInstance.h"
#include "engine/SpriteRef.h"
#include "imaging/Mattes.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Point.h"
#include "values/Rect.h"
#include "values/Symbol.h"

namespace {

// The other sprite of intersects and within: a channel number or a sprite
// reference; null for anything else.
IntSprite* otherSprite(const Movie* movie, const Value& argument) {
    if (argument->isInteger())
        return movie ? const_cast<Movie*>(movie)->getSprite(argument->toInteger()) : nullptr;
    if (argument.ilk() == sym("sprite")) return argument.as<SpriteRef>()->resolveSprite();
    return nullptr;
}

// The member's rect property when it is a Rect.
bool memberRect(Member* member, Rect& rect) {
    if (member == nullptr) return false;
    Value answer;
    member->getProp(answer, sym("rect"));
    if (answer.ilk() != sym("rect")) return false;
    rect = *answer.as<Rect>();
    return true;
}

}  // namespace

bool IntSprite::callMethod(int32_t symbol, Value& result, Args args, bool) {
    switch (symbol) {
        case sym("intersects"):
        case sym("within"): {
            if (args.size() != 1) return false;
            // A handler could end this sprite's movie meanwhile; hold both.
            const Value self = Value::retainObject(this);
            IntSprite* other = otherSprite(movie, *args[0]);
            if (other == nullptr) return true;
            const Value held = Value::retainObject(other);
            const bool hit = symbol == sym("intersects") ? intersects(*other) : within(*other);
            result = Value::fromInteger(hit ? 1 : 0);
            return true;
        }
        case sym("ilk"):
            result = Value::fromSymbol(sym("sprite"));
            return true;
        case sym("mapStageToMember"):
        case sym("mapMemberToStage"): {
            if (args.size() != 1) return false;
            if (args[0]->ilk() != sym("point")) return true;
            // The point may be result's object: read it before assigning.
            const Point p = *args[0]->as<Point>();
            Value answer;
            if (symbol == sym("mapStageToMember")) {
                mapStageToMember(answer, p);
            } else {
                mapMemberToStage(answer, p);
            }
            result = std::move(answer);
            return true;
        }
        default:
            break;
    }
    int32_t handler = symbol;
    const bool toEachInstance = symbol == sym("sendSprite");
    if (toEachInstance) {
        if (args.empty() || args[0]->ilk() != sym("symbol")) return false;
        handler = args[0]->as<Symbol>()->id;
        args = args.subspan(1);
    }
    if (scriptInstanceList.ilk() != sym("list")) return false;
    // A handler may end this sprite or replace its list: both are held, and
    // the count is read again after every instance.
    const Value self = Value::retainObject(this);
    const Value listValue = scriptInstanceList;
    const List& list = *listValue.as<List>();
    Value reference;
    if (!toEachInstance && movie) movie->makeSpriteRef(reference, channel());
    bool handled = false;
    for (int32_t i = 1; i <= list.size(); ++i) {
        const Value element = list.elementAt(i);
        if (element.ilk() != sym("instance")) continue;
        const ArgumentArray arguments(toEachInstance ? element : reference, args);
        handled = callHandlerMethod(*element, handler, result, arguments.args(), false);
    }
    return handled;
}

bool IntSprite::intersects(IntSprite& other) {
    const bool quads = useQuad || other.useQuad;
    const bool overlap =
        quads ? quadIntersects(quad, other.quad) : rectsIntersect(rect, other.rect);
    if (!overlap || member == nullptr || other.member == nullptr) return overlap;
    if (member->type != sym("bitmap") || other.member->type != sym("bitmap")) return overlap;
    if (other.ink != 8) return overlap;
    // Only the other sprite's matte ink brings mattes in, and never for quads.
    if (quads || movie == nullptr) return overlap;
    const IntImage* otherMatte = movie->memberMatte(*other.member);
    if (ink == 8) return mattesIntersect(otherMatte, other.rect, movie->memberMatte(*member), rect);
    return matteHitsRect(otherMatte, other.rect, rect);
}

bool IntSprite::within(const IntSprite& other) const {
    if (useQuad || other.useQuad) return quadWithin(quad, other.quad);
    return rectWithin(rect, other.rect);
}

Value& IntSprite::mapStageToMember(Value& result, const Point& p) const {
    result.makeVoid();
    int32_t mx = 0;
    int32_t my = 0;
    if (stageToMember(p.x, p.y, mx, my)) result = Value::adoptObject(new Point(mx, my));
    return result;
}

bool IntSprite::stageToMember(int32_t x, int32_t y, int32_t& memberX, int32_t& memberY) const {
    // The sprite's own rect or quad decides, not a kind's refined test: a
    // matte hit test maps its point through here.
    const bool inside = useQuad
                            ? quadContainsPoint(quad, static_cast<float>(x), static_cast<float>(y))
                            : rectContainsPoint(rect, x, y);
    Rect mr;
    if (!inside || !memberRect(member, mr)) return false;

    // The point is q = u e + v g + u v h over the quad; solve for u across
    // and v down, in float32 as the drawing does.
    const auto& c = quad.corners;
    const float ex = c[1].x - c[0].x;
    const float ey = c[1].y - c[0].y;
    const float gx = c[3].x - c[0].x;
    const float gy = c[3].y - c[0].y;
    const float hx = c[0].x - c[1].x - c[3].x + c[2].x;
    const float hy = c[0].y - c[1].y - c[3].y + c[2].y;
    const float qx = static_cast<float>(x) - c[0].x;
    const float qy = static_cast<float>(y) - c[0].y;

    float u = 0.0f;
    const float a = ey * hx - hy * ex;
    const float b = ey * gx - gy * ex + hy * qx - hx * qy;
    const float cu = gy * qx - gx * qy;
    if (std::fabs(static_cast<double>(a)) < 0.01) {
        u = b == 0.0f ? 0.0f : -(cu / b);
    } else {
        const auto s = static_cast<float>(std::sqrt(static_cast<double>(b * b - 4.0f * a * cu)));
        const float u1 = (-b - s) / (2.0f * a);
        u = (u1 >= 0.0f && u1 <= 1.0f) ? u1 : (s - b) / (2.0f * a);
    }

    float v = 0.0f;
    const float av = gy * hx - hy * gx;
    if (std::fabs(static_cast<double>(av)) < 0.01) {
        const float bv = hy * qx - hx * qy - ey * gx + gy * ex;
        const float cv = ey * qx - ex * qy;
        v = bv == 0.0f ? 0.0f : -(cv / bv);
    } else {
        const float divisor = u * hx + gx;
        // A degenerate quad maps the point nowhere.
        if (divisor == 0.0f) return false;
        v = (qx - u * ex) / divisor;
    }

    const float mx =
        static_cast<float>(geometry::subtract(mr.right, mr.left)) * u + static_cast<float>(mr.left);
    const float my =
        static_cast<float>(geometry::subtract(mr.bottom, mr.top)) * v + static_cast<float>(mr.top);
    // A degenerate quad gives no finite point.
    if (!std::isfinite(mx) || !std::isfinite(my)) return false;
    memberX = truncateToInteger(mx);
    memberY = truncateToInteger(my);
    return true;
}

Value& IntSprite::mapMemberToStage(Value& result, const Point& p) const {
    result.makeVoid();
    Rect mr;
    if (!memberRect(member, mr) || !rectContainsPoint(mr, p.x, p.y)) return result;
    const double u =
        static_cast<float>(p.x) / static_cast<float>(geometry::subtract(mr.right, mr.left));
    const double v =
        static_cast<float>(p.y) / static_cast<float>(geometry::subtract(mr.bottom, mr.top));
    const auto& c = quad.corners;
    const double x =
        (c[1].x * u + c[0].x * (1 - u)) * (1 - v) + c[3].x * v * (1 - u) + c[2].x * v * u;
    const double y =
        (c[1].y * u + c[0].y * (1 - u)) * (1 - v) + c[3].y * v * (1 - u) + c[2].y * v * u;
    result = Value::adoptObject(new Point(truncateToInteger(x), truncateToInteger(y)));
    return result;
}

void IntSprite::computeSpriteQuad(float regX, float regY, float quadWidth, float quadHeight) {
    if (!quadMode) {
        useQuad = (rotation != 0.0f || skew != 0.0f || flipH || flipV) ? 1 : 0;
        buildQuad(quad, regX, regY, quadWidth, quadHeight, rotation, skew, flipH, flipV, locH,
                  locV);
    }
    quadBounds(quad, rect);
}
