#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "engine/SpriteRef.h"
#include "imaging/IntImage.h"
#include "tests/engine/TestMovie.h"
#include "values/List.h"
#include "values/Point.h"
#include "values/Rect.h"
#include "values/String.h"
#include "values/Symbol.h"

namespace {

std::string printedOf(const Value& value) {
    return std::string(value->toString().view());
}

class SpriteEventsTest : public MovieTest {
  protected:
    // The sprite of a channel, showing a member of the given size whose
    // registration point is its centre, placed at loc (120, 160).
    IntSprite& spriteShowing(int32_t channel, int32_t memberNum, int32_t width, int32_t height) {
        auto* member = new KindMember(memberNum, 1, "", sym("bitmap"), width, height);
        movie->addMember(member);
        IntSprite& sprite = *movie->getSprite(channel);
        sprite.member = member;
        sprite.locH = 120;
        sprite.locV = 160;
        layOut(sprite);
        return sprite;
    }
    static void layOut(IntSprite& sprite) {
        const auto* member = static_cast<const KindMember*>(sprite.member);
        sprite.computeSpriteQuad(static_cast<float>(member->memberWidth / 2),
                                 static_cast<float>(member->memberHeight / 2),
                                 static_cast<float>(member->memberWidth),
                                 static_cast<float>(member->memberHeight));
    }
    static std::string stageToMember(const IntSprite& sprite, int32_t x, int32_t y) {
        Value result;
        return printedOf(sprite.mapStageToMember(result, Point(x, y)));
    }
    static std::string memberToStage(const IntSprite& sprite, int32_t x, int32_t y) {
        Value result;
        return printedOf(sprite.mapMemberToStage(result, Point(x, y)));
    }
};

TEST_F(SpriteEventsTest, RectsHoldTheirEdges) {
    IntSprite& sprite = spriteShowing(2, 20, 100, 50);
    ASSERT_FALSE(sprite.useQuad);
    EXPECT_EQ(printedOf(Value::adoptObject(new Rect(sprite.rect))), "rect(70, 135, 170, 185)");
    EXPECT_TRUE(sprite.containsPoint(70, 135));
    EXPECT_TRUE(sprite.containsPoint(170, 185));
    EXPECT_FALSE(sprite.containsPoint(171, 185));
    EXPECT_FALSE(sprite.containsPoint(170, 186));
    EXPECT_FALSE(sprite.containsPoint(69, 140));
}

TEST_F(SpriteEventsTest, TurnedAndFlippedSpritesHitThroughTheirQuads) {
    IntSprite& sprite = spriteShowing(2, 20, 100, 100);
    sprite.rotation = 45.0f;
    layOut(sprite);
    ASSERT_TRUE(sprite.useQuad);
    // The diamond's bounding box is wider than the square; its corners lie
    // outside the diamond, its tips inside the box.
    EXPECT_TRUE(sprite.containsPoint(120, 160));
    EXPECT_TRUE(sprite.containsPoint(50, 160));
    EXPECT_TRUE(sprite.containsPoint(120, 92));
    EXPECT_FALSE(sprite.containsPoint(sprite.rect.left + 5, sprite.rect.top + 5));
    EXPECT_FALSE(sprite.containsPoint(sprite.rect.right - 5, sprite.rect.bottom - 5));

    sprite.rotation = 0.0f;
    layOut(sprite);
    EXPECT_FALSE(sprite.useQuad);

    // Flipped: the same area, mirrored member pixels.
    sprite.flipH = 1;
    layOut(sprite);
    ASSERT_TRUE(sprite.useQuad);
    EXPECT_TRUE(sprite.containsPoint(80, 150));
    EXPECT_EQ(stageToMember(sprite, 80, 150), "point(90, 40)");
    sprite.flipH = 0;
    layOut(sprite);
    EXPECT_EQ(stageToMember(sprite, 80, 150), "point(10, 40)");
    // A script's quad stays as set, and the rect follows it.
    sprite.quadMode = 1;
    sprite.useQuad = 1;
    sprite.quad.corners = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    layOut(sprite);
    EXPECT_EQ(printedOf(Value::adoptObject(new Rect(sprite.rect))), "rect(0, 0, 10, 10)");
}

TEST_F(SpriteEventsTest, StagePointsMapToMemberPixelsAndBack) {
    IntSprite& sprite = spriteShowing(2, 20, 100, 50);
    sprite.locH = 60;
    sprite.locV = 45;
    layOut(sprite);  // rect (10, 20, 110, 70)
    EXPECT_EQ(stageToMember(sprite, 60, 45), "point(50, 25)");
    EXPECT_EQ(stageToMember(sprite, 10, 20), "point(0, 0)");
    EXPECT_EQ(stageToMember(sprite, 111, 45), "<Void>");
    EXPECT_EQ(memberToStage(sprite, 0, 0), "point(10, 20)");
    EXPECT_EQ(memberToStage(sprite, 50, 25), "point(60, 45)");
    EXPECT_EQ(memberToStage(sprite, 101, 0), "<Void>");

    // Turned a quarter clockwise about its centre: the member's top edge
    // runs down the right side of the stage area.
    sprite.rotation = 90.0f;
    layOut(sprite);
    Value result;
    sprite.mapStageToMember(result, Point(70, 25));
    ASSERT_EQ(result.ilk(), sym("point"));
    EXPECT_NEAR(result.as<Point>()->x, 30, 1);
    EXPECT_NEAR(result.as<Point>()->y, 15, 1);

    // Without a member, nothing maps.
    sprite.member = nullptr;
    EXPECT_EQ(stageToMember(sprite, 60, 45), "<Void>");
    EXPECT_EQ(memberToStage(sprite, 0, 0), "<Void>");
}

TEST_F(SpriteEventsTest, AQuadWithoutASolutionMapsNowhere) {
    IntSprite& sprite = spriteShowing(2, 20, 10, 10);
    sprite.quadMode = 1;
    sprite.useQuad = 1;
    // A trapezoid whose left-edge corners lie on one vertical line at its
    // right: for a point on that edge the division of the mapping is 0 / 0.
    sprite.quad.corners = {{{10, 0}, {0, 0}, {-10, 10}, {10, 10}}};
    layOut(sprite);
    ASSERT_TRUE(quadContainsPoint(sprite.quad, 10.0f, 5.0f));
    EXPECT_EQ(stageToMember(sprite, 10, 5), "<Void>");
    // Across a third of the way, down half of it (in float32, truncated).
    EXPECT_EQ(stageToMember(sprite, 5, 5), "point(3, 4)");
}

// A 1-bit matte of a sprite's size, all background but for the figure rect.
IntImage* matteWithFigure(int32_t size, const Rect& figure) {
    IntImage* matte = newImage(size, size, 1, 0, 0, Value());
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const bool inFigure =
                x >= figure.left && x < figure.right && y >= figure.top && y < figure.bottom;
            setRawPixel(matte, x, y, inFigure ? 0 : 1);
        }
    }
    return matte;
}

TEST_F(SpriteEventsTest, OverlapAsksTheOtherSpritesMatte) {
    IntSprite& a = spriteShowing(2, 20, 20, 20);
    IntSprite& b = spriteShowing(3, 21, 20, 20);
    a.locH = a.locV = 10;
    b.locH = b.locV = 20;
    layOut(a);  // rect (0, 0, 20, 20)
    layOut(b);  // rect (10, 10, 30, 30)
    const Value matteA = Value::adoptObject(matteWithFigure(20, Rect(0, 0, 5, 5)));
    const Value matteB = Value::adoptObject(matteWithFigure(20, Rect(0, 0, 20, 20)));
    movie->mattes[a.member] = matteA.as<IntImage>();
    movie->mattes[b.member] = matteB.as<IntImage>();
    a.ink = 8;
    // Only the other sprite's matte ink brings mattes in: a's figure lies
    // outside the overlap.
    EXPECT_TRUE(a.intersects(b));
    EXPECT_FALSE(b.intersects(a));
    setRawPixel(matteA.as<IntImage>(), 15, 15, 0);
    EXPECT_TRUE(b.intersects(a));
    // Both matted: the figures must meet.
    b.ink = 8;
    EXPECT_TRUE(a.intersects(b));
    setRawPixel(matteA.as<IntImage>(), 15, 15, 1);
    EXPECT_FALSE(a.intersects(b));
    // Quads are tested without mattes.
    b.rotation = 1.0f;
    layOut(b);
    EXPECT_TRUE(a.intersects(b));

    // Rects that share only an edge meet; within needs every edge inside.
    IntSprite& c = spriteShowing(4, 22, 10, 10);
    IntSprite& d = spriteShowing(5, 23, 10, 10);
    c.rect = Rect(0, 0, 10, 10);
    d.rect = Rect(10, 0, 20, 10);
    EXPECT_TRUE(c.intersects(d));
    EXPECT_FALSE(c.within(d));
    d.rect = Rect(0, 0, 10, 10);
    EXPECT_TRUE(c.within(d));
    d.rect = Rect(1, 0, 10, 10);
    EXPECT_FALSE(c.within(d));
}

// A behaviour whose handler of the symbol records its name and arguments
// and answers `handles`.
Value behaviour(std::vector<std::string>& log, const char* name, int32_t symbol, bool handles,
                int32_t eventMask = -1) {
    Value instance = Value::adoptObject(new TestScript(eventMask));
    TestScript* script = &scriptOf(instance);
    script->handlers[symbol] = [&log, name, script, handles](Args args) {
        std::string line = name;
        for (const Value* arg : args)
            line += " " + (arg->object() == script ? std::string("self") : printedOf(*arg));
        log.push_back(line);
        return handles;
    };
    return instance;
}

TEST_F(SpriteEventsTest, HandlersReachEveryInstanceInTurn) {
    std::vector<std::string> log;
    const int32_t handler = sym("stepFrame");
    IntSprite& sprite = *movie->getSprite(4);
    sprite.scriptInstanceList = newList(behaviour(log, "a", handler, true), Value::fromInteger(3),
                                        behaviour(log, "b", handler, false));
    Value result;
    const Value seven = Value::fromInteger(7);
    const std::array<const Value*, 1> one{&seven};
    // The answer is the last instance's; each got a reference to the sprite.
    EXPECT_FALSE(sprite.callMethod(handler, result, Args(one.data(), 1), false));
    EXPECT_EQ(log, (std::vector<std::string>{"a (sprite 4) 7", "b (sprite 4) 7"}));
    log.clear();
    // sendSprite gives each instance itself.
    const Value name = Value::fromSymbol(handler);
    const std::array<const Value*, 2> send{&name, &seven};
    EXPECT_FALSE(sprite.callMethod(sym("sendSprite"), result, Args(send.data(), 2), false));
    EXPECT_EQ(log, (std::vector<std::string>{"a self 7", "b self 7"}));
    EXPECT_FALSE(sprite.callMethod(sym("sendSprite"), result, {}, false));
    // A handler no one has: not handled, the result left alone.
    result = Value::fromInteger(99);
    EXPECT_FALSE(sprite.callMethod(sym("keyUp"), result, {}, false));
    EXPECT_EQ(result->toInteger(), 99);
    // No instances at all: not handled, so the caller falls back.
    sprite.scriptInstanceList = Value::fromInteger(0);
    EXPECT_FALSE(sprite.callMethod(handler, result, {}, false));
}

TEST_F(SpriteEventsTest, SpriteMethodsTakeTheirArguments) {
    IntSprite& a = spriteShowing(2, 20, 20, 20);
    spriteShowing(3, 21, 20, 20);
    const auto call = [&](int32_t symbol, const Value& arg) {
        Value result = Value::fromSymbol(sym("unknown"));
        const std::array<const Value*, 1> args{&arg};
        const bool handled = a.callMethod(symbol, result, Args(args.data(), 1), false);
        return std::string(handled ? "" : "unhandled ") + printedOf(result);
    };
    EXPECT_EQ(call(sym("intersects"), Value::fromInteger(3)), "1");
    EXPECT_EQ(call(sym("within"), Value::adoptObject(new SpriteRef(3))), "1");
    EXPECT_EQ(call(sym("intersects"), Value::fromInteger(6)), "0");  // an empty channel
    EXPECT_EQ(call(sym("intersects"), Value::fromSymbol(sym("list"))), "#unknown");
    EXPECT_EQ(call(sym("mapStageToMember"), Value::adoptObject(new Point(120, 160))),
              "point(10, 10)");
    EXPECT_EQ(call(sym("mapMemberToStage"), Value::adoptObject(new Point(0, 0))),
              "point(110, 150)");
    EXPECT_EQ(call(sym("mapStageToMember"), Value::fromInteger(1)), "#unknown");
    Value result;
    EXPECT_FALSE(a.callMethod(sym("intersects"), result, {}, false));
    EXPECT_FALSE(a.callMethod(sym("mapStageToMember"), result, {}, false));
    EXPECT_TRUE(a.callMethod(sym("ilk"), result, {}, false));
    EXPECT_EQ(printedOf(result), "#sprite");
}

TEST_F(SpriteEventsTest, EventsPassOverWhatIsNoInstance) {
    std::vector<std::string> log;
    IntSprite& sprite = *movie->getSprite(4);
    sprite.scriptInstanceList = newList(
        behaviour(log, "a", sym("mouseDown"), false), Value::fromCString("no instance"),
        behaviour(log, "b", sym("mouseDown"), true), behaviour(log, "c", sym("mouseDown"), false));
    EXPECT_TRUE(sprite.sendSpriteEvent(event_bit::kMouseDown));
    EXPECT_EQ(log, (std::vector<std::string>{"a self", "b self", "c self"}));
}

TEST_F(SpriteEventsTest, TheTopmostSpriteThatWantsTheEventsIsHit) {
    std::vector<std::string> log;
    IntSprite& low = spriteShowing(2, 20, 100, 100);
    IntSprite& high = spriteShowing(3, 21, 100, 100);
    IntSprite& deaf = spriteShowing(4, 22, 100, 100);
    low.eventMask = event_bit::kMouseDown;
    high.eventMask = event_bit::kMouseUp | event_bit::kMouseEnter;
    deaf.eventMask = event_bit::kIdle;
    for (IntSprite* sprite : {&low, &high, &deaf})
        movie->drawOrder.insert(Value::retainObject(sprite));
    EXPECT_EQ(movie->spriteAt(120, 160, event_bit::kMouseEvents, true), 3);
    EXPECT_EQ(movie->spriteAt(120, 160, event_bit::kRolloverEvents, true), 3);
    EXPECT_EQ(movie->spriteAt(120, 160, 0, true), 4);
    EXPECT_EQ(movie->spriteAt(10, 10, event_bit::kMouseEvents, true), 0);
    movie->setChannelVisible(3, false);
    EXPECT_EQ(movie->spriteAt(120, 160, event_bit::kMouseEvents, true), 2);
    EXPECT_EQ(movie->spriteAt(120, 160, event_bit::kMouseEvents, false), 3);
    EXPECT_EQ(movie->spriteAt(120, 160, event_bit::kRolloverEvents, true), 0);
    // A higher locZ puts a sprite on top.
    movie->setChannelVisible(3, true);
    movie->drawOrder.remove(&low);
    low.drawLocZ = 50;
    movie->drawOrder.insert(Value::retainObject(&low));
    EXPECT_EQ(movie->spriteAt(120, 160, event_bit::kMouseEvents, true), 2);
}

}  // namespace
