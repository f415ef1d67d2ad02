/*
 * Gives the script's Rect its object behavior: printing, copying, element and property access,
 * comparison, arithmetic and named methods, plus two free functions that rescale one PixelRect
 * against a pair of others. Results that are new rects are made with new and handed to a Value
 * through adoptObject; element results are integer Values. Edge arithmetic runs through
 * combineEdge or the integer Value's own arithmetic, so a rect combines with numbers as its edges
 * would one by one. arithmetic and callMethod build their answer in a local before writing result,
 * because result may alias an argument or hold the last handle of this rect.
 */
#include "values/Rect.h"

#include <array>
#include <climits>

#include "values/List.h"
#include "values/Numbers.h"
#include "values/String.h"
#include "values/Symbol.h"

String Rect::toString() {
    String text;
    // %1d is a minimum width of one, so every edge prints in full, as in rect(0, 0, 640, 480).
    text.format("rect(%1d, %1d, %1d, %1d)", left, top, right, bottom);
    return text;
}

ValueObject* Rect::duplicate() {
    // The copy keeps all four edges; the caller owns the new object, and callMethod hands it to a
    // Value with adoptObject.
    return new Rect(*this);
}

int32_t Rect::edgeAt(int32_t position) const {
    switch (position) {
        case 1:
            return left;
        case 2:
            return top;
        case 3:
            return right;
        case 4:
            return bottom;
        default:
            return 0;
    }
}

Value& Rect::getAt(Value& result, int32_t position) const {
    if (position >= 1 && position <= 4) {
        result = Value::fromInteger(edgeAt(position));
    } else {
        result.makeVoid();
    }
    return result;
}

int32_t Rect::compare(const Value& other, bool) {
    const std::array<Value, 4> own{Value::fromInteger(left), Value::fromInteger(top),
                                   Value::fromInteger(right), Value::fromInteger(bottom)};
    // The four edges go in as integer Values in left, top, right, bottom order, so the comparison
    // sees a rect as the list of its edges.
    return geometry::compareElements(this, own, other);
}

namespace {

// Runs one edge through the integer Value's arithmetic with the operand and reads the answer back
// with toInteger, so a float operand's result is cut back to whatever toInteger makes of it.
int32_t combineEdge(int32_t edge, int32_t op, const Value& other) {
    Value answer;
    Value::fromInteger(edge)->arithmetic(answer, op, other);
    return answer->toInteger();
}

}  // namespace

Value& Rect::arithmetic(Value& result, int32_t op, const Value& other) {
    // The operand is held: result may be the operand or refer to this rect.
    Value operand = other;
    Value answer;
    const int32_t ilk = operand.ilk();
    if (ilk == sym("string")) {
        // A string that reads as a number acts as that float; any other, not at all.
        if (operand->isNumber()) {
            operand = Value::fromFloat(operand->toFloat());
        } else {
            result.makeVoid();
            return result;
        }
    }

    // The ilk is read again because the string branch may have replaced the operand with a float.
    const int32_t kind = operand.ilk();
    if (kind == sym("void") || kind == sym("integer") || kind == sym("float")) {
        // A scalar applies to every edge: rect(0, 0, 10, 20) with 5 added gives rect(5, 5, 15,
        // 25).
        answer = Value::adoptObject(
            new Rect(combineEdge(left, op, operand), combineEdge(top, op, operand),
                     combineEdge(right, op, operand), combineEdge(bottom, op, operand)));
    } else if (kind == sym("point")) {
        // A point combines with the first two edges only, and the answer is a two-element list,
        // not a rect: rect(1, 2, 30, 40) plus point(10, 20) gives [11, 22].
        const Point* point = operand.as<Point>();
        std::array<Value, 2> elements;
        std::array<Value, 2> coordinates;
        point->getAt(coordinates[0], 1);
        point->getAt(coordinates[1], 2);
        Value::fromInteger(left)->arithmetic(elements[0], op, coordinates[0]);
        Value::fromInteger(top)->arithmetic(elements[1], op, coordinates[1]);
        answer = newListOf(elements);
    } else if (kind == sym("list") || kind == sym("rect") || kind == sym("intList")) {
        const int32_t count = operand->count();
        std::array<Value, 4> theirs;
        // At most four elements are read; a negative count reads none.
        const auto n = static_cast<std::size_t>(std::clamp(count, 0, 4));
        for (std::size_t i = 0; i < n; ++i) {
            valueGetAt(operand, theirs[i], static_cast<int32_t>(i) + 1);
        }
        // Only a four-element operand gives a rect: rect(0, 0, 10, 20) plus [1, 2, 3, 4] gives
        // rect(1, 2, 13, 24). Any other count gives a list as long as the shorter side: with [1,
        // 2] it gives [1, 2], with six elements a list of four, with none an empty list.
        if (count == 4) {
            answer = Value::adoptObject(
                new Rect(combineEdge(left, op, theirs[0]), combineEdge(top, op, theirs[1]),
                         combineEdge(right, op, theirs[2]), combineEdge(bottom, op, theirs[3])));
        } else {
            std::array<Value, 4> elements;
            for (std::size_t i = 0; i < n; ++i) {
                // Here each edge's answer stays a full Value, not cut back to an integer as
                // combineEdge does.
                Value::fromInteger(edgeAt(static_cast<int32_t>(i) + 1))
                    ->arithmetic(elements[i], op, theirs[i]);
            }
            answer = newListOf(std::span<const Value>(elements.data(), n));
        }
    }
    // Any other operand kind leaves answer as constructed by default, and that is what result
    // receives.
    result = std::move(answer);
    return result;
}

Value& Rect::getProp(Value& result, int32_t id) {
    switch (id) {
        case sym("width"):
            result = Value::fromInteger(width());
            return result;
        case sym("height"):
            result = Value::fromInteger(height());
            return result;
        case sym("left"):
            // left through bottom go through getAt, so they read the same edges as positions 1 to
            // 4.
            return getAt(result, 1);
        case sym("top"):
            return getAt(result, 2);
        case sym("right"):
            return getAt(result, 3);
        case sym("bottom"):
            return getAt(result, 4);
        case sym("count"):
            result = Value::fromInteger(4);
            return result;
        default:
            // Names a rect does not know fall back to the base object's properties.
            return ValueObject::getProp(result, id);
    }
}

bool Rect::setProp(int32_t id, const Value& value) {
    int32_t* edge = nullptr;
    switch (id) {
        case sym("left"):
            edge = &left;
            break;
        case sym("top"):
            edge = &top;
            break;
        case sym("right"):
            edge = &right;
            break;
        case sym("bottom"):
            edge = &bottom;
            break;
        default:
            // Only the four edges are settable; width, height and count are not.
            return false;
    }
    // The edge keeps its value when the value is not an integer; a String passes when its text
    // starts with an integer, since String::isInteger and toInteger read a leading number.
    if (!value->isInteger()) return false;
    *edge = value->toInteger();
    return true;
}

Rect Rect::mapped(const Rect& from, const Rect& to) const {
    using namespace geometry;
    const int32_t toWidth = to.width();
    const int32_t toHeight = to.height();
    const int32_t fromWidth = from.width();
    const int32_t fromHeight = from.height();
    // Per edge: to's edge plus this edge's offset from from's matching edge, scaled by to's size
    // over from's. With from (0, 0, 10, 10), to (0, 0, 20, 20) and this (5, 5, 10, 10): left 0 + 5
    // * 20 / 10 = 10, right 20 + 0 = 20, giving (10, 10, 20, 20). A zero-width from makes scale
    // answer 0, so left and right land on to's edges.
    return Rect(add(to.left, scale(subtract(left, from.left), toWidth, fromWidth)),
                add(to.top, scale(subtract(top, from.top), toHeight, fromHeight)),
                add(to.right, scale(subtract(right, from.right), toWidth, fromWidth)),
                add(to.bottom, scale(subtract(bottom, from.bottom), toHeight, fromHeight)));
}

bool Rect::callMethod(int32_t symbol, Value& result, Args args, bool) {
    // Every answer is made before result is assigned: result may be an
    // argument, or the only handle of this rect.
    Value answer;
    switch (symbol) {
        case sym("duplicate"):
            if (!checkArgCount(this, 0, args.size(), symbol)) return false;
            // duplicate() returns a fresh object, so adoptObject takes its only reference.
            answer = Value::adoptObject(duplicate());
            break;
        case sym("getAt"):
            if (!checkArgCount(this, 1, args.size(), symbol)) return false;
            // The position is read through toInteger; anything outside 1 to 4 answers void.
            getAt(answer, (*args[0])->toInteger());
            break;
        case sym("setAt"): {
            if (!checkArgCount(this, 2, args.size(), symbol)) return false;
            static constexpr std::array<int32_t, 4> kEdges{sym("left"), sym("top"), sym("right"),
                                                           sym("bottom")};
            const int32_t position = (*args[0])->toInteger();
            const Value value = *args[1];
            // Positions map to edge names so setAt reuses setProp's integer check; a position
            // outside 1 to 4, or a value setProp refuses, changes nothing and the call still
            // answers true with the default answer.
            if (position >= 1 && position <= 4) {
                setProp(kEdges[static_cast<std::size_t>(position) - 1], value);
            }
            break;
        }
        case sym("ilk"):
            answer = Value::fromSymbol(sym("rect"));
            break;
        case sym("intersect"):
        case sym("union"): {
            if (!checkArgCount(this, 1, args.size(), symbol)) return false;
            // An argument that is not a rect is not an error: the call succeeds with the default
            // answer.
            if (args[0]->ilk() != sym("rect")) break;
            // The new rect is filled by intersectRect or unionRect; edges are inclusive, so rects
            // that only touch intersect in a rect whose left equals its right (or top its bottom)
            // rather than (0, 0, 0, 0).
            Rect* combined = new Rect;
            if (symbol == sym("intersect")) {
                intersectRect(*this, *combined, *args[0]->as<Rect>());
            } else {
                unionRect(*this, *combined, *args[0]->as<Rect>());
            }
            answer = Value::adoptObject(combined);
            break;
        }
        case sym("offset"):
        case sym("inflate"): {
            // offset ignores arguments past the second; inflate takes exactly two.
            if (symbol == sym("offset") ? args.size() < 2
                                        : !checkArgCount(this, 2, args.size(), symbol)) {
                return false;
            }
            using namespace geometry;
            const int32_t dh = (*args[0])->toInteger();
            const int32_t dv = (*args[1])->toInteger();
            // offset moves all edges: rect(0, 0, 10, 10) offset by 2, 3 gives rect(2, 3, 12, 13).
            // inflate pushes each side outward instead: the same rect inflated by 2, 3 gives
            // rect(-2, -3, 12, 13), and negative amounts shrink it. Both wrap on overflow.
            if (symbol == sym("offset")) {
                answer = Value::adoptObject(
                    new Rect(add(left, dh), add(top, dv), add(right, dh), add(bottom, dv)));
            } else {
                answer = Value::adoptObject(new Rect(subtract(left, dh), subtract(top, dv),
                                                     add(right, dh), add(bottom, dv)));
            }
            break;
        }
        case sym("map"): {
            if (!checkArgCount(this, 2, args.size(), symbol)) return false;
            const Value& from = *args[0];
            const Value& to = *args[1];
            // Both arguments must be rects; otherwise the call succeeds with the default answer.
            if (from.ilk() == sym("rect") && to.ilk() == sym("rect")) {
                answer = Value::adoptObject(new Rect(mapped(*from.as<Rect>(), *to.as<Rect>())));
            }
            break;
        }
        default:
            return false;
    }
    result = std::move(answer);
    return true;
}

void mapRect(PixelRect& rect, const PixelRect& fromRect, const PixelRect& toRect) {
    using namespace geometry;
    // Copies, so that the rect may also be one of the references.
    const PixelRect from = fromRect;
    const PixelRect to = toRect;
    // Unlike Rect::mapped, the scale is the rect's own size over from's, and the amount moved is
    // the difference between to and from. With rect (0, 0, 100, 100), from (0, 0, 50, 50) and to
    // (10, 0, 50, 50), left moves by 10 * 100 / 50 = 20 and the other edges by 0.
    const int32_t w = subtract(rect.right, rect.left);
    const int32_t h = subtract(rect.bottom, rect.top);
    const int32_t fromWidth = subtract(from.right, from.left);
    const int32_t fromHeight = subtract(from.bottom, from.top);
    // Each step wraps in 32 bits through geometry's helpers, and scale answers 0 when from's size
    // is 0.
    rect.left = add(rect.left, scale(subtract(to.left, from.left), w, fromWidth));
    rect.top = add(rect.top, scale(subtract(to.top, from.top), h, fromHeight));
    rect.right = add(rect.right, scale(subtract(to.right, from.right), w, fromWidth));
    rect.bottom = add(rect.bottom, scale(subtract(to.bottom, from.bottom), h, fromHeight));
}

bool mapRectChecked(PixelRect& rect, const PixelRect& from, const PixelRect& to) {
    // Sizes, differences and products are taken in 64 bits rather than wrapping in 32 as mapRect
    // does; division truncates toward zero as scale does.
    const int64_t fromW = int64_t{from.right} - from.left;
    const int64_t fromH = int64_t{from.bottom} - from.top;
    // A zero-sized from is refused here, where mapRect would move no edge along that axis.
    if (fromW == 0 || fromH == 0) return false;
    const int64_t w = int64_t{rect.right} - rect.left;
    const int64_t h = int64_t{rect.bottom} - rect.top;
    const int64_t left = rect.left + (int64_t{to.left} - from.left) * w / fromW;
    const int64_t top = rect.top + (int64_t{to.top} - from.top) * h / fromH;
    const int64_t right = rect.right + (int64_t{to.right} - from.right) * w / fromW;
    const int64_t bottom = rect.bottom + (int64_t{to.bottom} - from.bottom) * h / fromH;
    const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    // Any edge outside int32 refuses the whole map; rect is written only after all four fit, so a
    // false answer leaves it untouched.
    if (!fits(left) || !fits(top) || !fits(right) || !fits(bottom)) return false;
    rect = PixelRect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                     static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
    return true;
}
