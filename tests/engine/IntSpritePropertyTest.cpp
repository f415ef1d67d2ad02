/*
 * Checks how IntSprite reads and writes its properties in a small test movie. The
 * SpritePropertyTest fixture adds three members and a span in channel 2. The span's behaviour
 * calls the onBeginSprite hook, and start() steps one frame so the sprite exists before anything
 * is checked. Parameterised suites cover three things: which writes apply at once and which wait
 * for the next frame, the change and puppet flags each integer property records, and how colour
 * values are taken. The plain tests cover blend, size, visibility, rect and quad geometry, values
 * of the wrong kind, member assignment, script instances and release.
 */
#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EmptyMember.h"
#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "engine/SpriteRef.h"
#include "tests/engine/TestMovie.h"
#include "values/Color.h"
#include "values/List.h"
#include "values/Point.h"
#include "values/String.h"
#include "values/Symbol.h"

namespace {

// A bitmap of 200 x 100 with its registration point at (100, 50).
class RegPointMember final : public Member {
  public:
    // Typed as a loaded bitmap so that a rect write takes the registration-point path.
    // RectKeepsABitmapsRegistrationPointInPlace relies on this.
    explicit RegPointMember(int32_t memberNum) : Member(memberNum, 1, String()) {
        type = sym("bitmap");
        loaded = true;
    }

    // Only regPoint, width and height get fixed answers. Every other id falls through to Member,
    // so the sprite sees a 200 x 100 bitmap registered at (100, 50).
    Value& getProp(Value& result, int32_t id) override {
        switch (id) {
            case sym("regPoint"):
                result = Value::adoptObject(new Point(100, 50));
                return result;
            case sym("width"):
                result = Value::fromInteger(200);
                return result;
            case sym("height"):
                result = Value::fromInteger(100);
                return result;
            default:
                return Member::getProp(result, id);
        }
    }
    // Sprites built from this member are IntSprites bound to the given movie and span.
    Value createSprite(Movie& movie, const ScoreSpanRef& span) override {
        return Value::adoptObject(new IntSprite(&movie, span));
    }
};

// A behaviour with a locH of its own that also takes every ink.
class PropertyScript final : public ScriptInstance {
  public:
    // Only kMouseDown is in its mask. The instance-list test expects this bit to be ORed into the
    // sprite's event mask.
    PropertyScript() : ScriptInstance(event_bit::kMouseDown) {}

    // Answers locH as 77, which the sprite's own locH of 0 can never produce. Any read of 77
    // therefore proves the instance answered first.
    Value& getProp(Value& result, int32_t id) override {
        if (id != sym("locH")) return ScriptInstance::getProp(result, id);
        result = Value::fromInteger(77);
        return result;
    }
    // Claims ink writes by returning true but stores nothing. A write that reaches this instance
    // first therefore leaves the sprite's ink at 0.
    bool setProp(int32_t id, const Value&) override { return id == sym("ink"); }
};

// Maps any value that is not an integer to -999. A read of the wrong kind then fails the
// comparison instead of being converted into a plausible number.
int32_t integer(const Value& value) {
    return value.ilk() == sym("integer") ? value->toInteger() : -999;
}

Value point(int32_t x, int32_t y) {
    return Value::adoptObject(new Point(x, y));
}

Value rectValue(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Value::adoptObject(new Rect(left, top, right, bottom));
}

// Channel 2 plays a span of frames 1 to 3 showing member 1, a 10 x 10 box
// bitmap, whose behaviour runs onBeginSprite on the sprite.
class SpritePropertyTest : public MovieTest {
  protected:
    // Member 1 is the 10 x 10 bitmap the span shows. Member 5 is a 30 x 30 text box used for the
    // other-kind rect path and the name "kite". Member 7 is the registration-point bitmap. The
    // behaviour factory gives each sprite one test instance, and its beginSprite handler reads
    // onBeginSprite when it runs. A test may therefore set or clear the hook between frames.
    void SetUp() override {
        MovieTest::SetUp();
        ASSERT_TRUE(movie->addMember(new BoxMember(1, sym("bitmap"), 10, 10)));
        ASSERT_TRUE(movie->addMember(new BoxMember(5, sym("text"), 30, 30)));
        ASSERT_TRUE(movie->addMember(new RegPointMember(7)));
        movie->behaviors[1] = [this](int32_t) {
            Value instance = newTestInstance();
            scriptOf(instance).handlers[sym("beginSprite")] = [this](Args) {
                if (onBeginSprite) onBeginSprite(*sprite());
                return true;
            };
            return std::vector<Value>{instance};
        };
        movie->addSpan(1, 1, 3, 2, 1);
    }

    // A single frame step starts the span and runs beginSprite. The assertion checks that channel
    // 2 now holds a sprite.
    void start() {
        nextFrame();
        ASSERT_NE(sprite(), nullptr);
    }

    // Null until start() has stepped a frame.
    IntSprite* sprite() const { return movie->channelSprite(2); }

    // getProp writes into result; the reference it returns is ignored.
    Value get(int32_t id) const {
        Value result;
        sprite()->getProp(result, id);
        return result;
    }

    // When empty, the beginSprite handler does nothing but still returns true.
    std::function<void(IntSprite&)> onBeginSprite;
};

// ---- Routing: integer writes wait, other writes are reported
// --------------------------------------

struct RoutingCase {
    // Also used as the printed test name.
    const char* name;
    int32_t property;
    std::function<Value()> value;
    bool reported;   // reaches the Movie at once (applied inside a frame update)
    Rect rectAfter;  // once applied
};

// Tests are named by the case, and so printed.
void PrintTo(const RoutingCase& c, std::ostream* os) {
    *os << c.name;
}

class SpriteRoutingTest : public SpritePropertyTest,
                          public ::testing::WithParamInterface<RoutingCase> {};

// The sprite's rect when it shows the 10 x 10 member at (0, 0). It is expected whenever a write
// has not been applied yet, or never moves the sprite.
const Rect kUnmoved(0, 0, 10, 10);

// The integer-waiting cases move the box by the written amount: locH 30 gives left 30 and right
// 40. For loc and rect, the applied rect is the 10 x 10 box placed at the written top left, so the
// rect (30, 40, 50, 60) is expected to give (30, 40, 40, 50). Rotation and colour change nothing
// visible in the rect.
INSTANTIATE_TEST_SUITE_P(
    Writes, SpriteRoutingTest,
    ::testing::Values(RoutingCase{"IntegerLocH", sym("locH"), [] { return Value::fromInteger(30); },
                                  false, Rect(30, 0, 40, 10)},
                      // A float is read as an integer (3.7 as 4) and waits like one.
                      RoutingCase{"FloatLocV", sym("locV"), [] { return Value::fromFloat(3.7); },
                                  false, Rect(0, 4, 10, 14)},
                      RoutingCase{"IntegerInk", sym("ink"), [] { return Value::fromInteger(8); },
                                  false, kUnmoved},
                      RoutingCase{"Loc", sym("loc"), [] { return point(30, 40); }, true,
                                  Rect(30, 40, 40, 50)},
                      RoutingCase{"Rect", sym("rect"), [] { return rectValue(30, 40, 50, 60); },
                                  true, Rect(30, 40, 40, 50)},
                      // An integer for a property that takes none goes the reported way.
                      RoutingCase{"IntegerRotation", sym("rotation"),
                                  [] { return Value::fromInteger(45); }, true, kUnmoved},
                      RoutingCase{"IntegerColor", sym("color"),
                                  [] { return Value::fromInteger(0xFF0000); }, true, kUnmoved}),
    [](const ::testing::TestParamInfo<RoutingCase>& info) { return std::string(info.param.name); });

// beginSprite runs inside a frame update. A reported write is applied before start() returns: its
// flags are already clear and the rect has moved. A waiting write leaves kRedraw set and the rect
// unmoved. The hook is cleared so the next frame only applies what is pending, and after that
// frame every case ends with no flags and its expected rect.
TEST_P(SpriteRoutingTest, InBeginSpriteOnlyReportedWritesApplyAtOnce) {
    const RoutingCase& c = GetParam();
    onBeginSprite = [&](IntSprite& s) { EXPECT_TRUE(s.setProp(c.property, c.value())); };
    start();
    if (c.reported) {
        EXPECT_EQ(sprite()->changeFlags, 0);
        EXPECT_EQ(sprite()->rect, c.rectAfter);
    } else {
        EXPECT_NE(sprite()->changeFlags & sprite_change::kRedraw, 0);
        EXPECT_EQ(sprite()->rect, kUnmoved);
    }
    onBeginSprite = nullptr;
    nextFrame();
    EXPECT_EQ(sprite()->changeFlags, 0);
    EXPECT_EQ(sprite()->rect, c.rectAfter);
}

// After start() returns, no frame update is running. Even loc and rect writes therefore only set
// kRedraw, and the rect changes at the next frame.
TEST_P(SpriteRoutingTest, OutsideAFrameUpdateEveryWriteWaits) {
    const RoutingCase& c = GetParam();
    start();
    EXPECT_TRUE(sprite()->setProp(c.property, c.value()));
    EXPECT_NE(sprite()->changeFlags & sprite_change::kRedraw, 0);
    EXPECT_EQ(sprite()->rect, kUnmoved);
    nextFrame();
    EXPECT_EQ(sprite()->changeFlags, 0);
    EXPECT_EQ(sprite()->rect, c.rectAfter);
}

// ---- Integer properties
// ---------------------------------------------------------------------------

struct IntegerCase {
    const char* name;
    int32_t property;
    // The value passed to setIntProp.
    int32_t written;
    // What getProp returns afterwards. The sprite normalises some values, so stretch 5, flipH -2
    // and puppet 3 all read back as 1.
    int32_t readBack;
    int32_t flags;       // change flags recorded from none
    int32_t puppetFlag;  // the opcode's flag that the write sets; -1 for none
};

// Tests are named by the case, and so printed.
void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << c.name;
}

class IntegerPropertyTest : public SpritePropertyTest,
                            public ::testing::WithParamInterface<IntegerCase> {};

// Blend100 maps to level 255, which is already stored, so no change flag is recorded even though
// the puppet flag is set. SameLocZ writes 2, which matches the locZ the sprite already has in
// channel 2. SameLocH writes 0, which matches its starting locH. Height 0 still records a redraw
// because the height changes from what it was before.
INSTANTIATE_TEST_SUITE_P(
    Properties, IntegerPropertyTest,
    ::testing::Values(
        IntegerCase{"Ink", sym("ink"), 36, 36, sprite_change::kRedraw, span_op::kInk},
        IntegerCase{"Stretch", sym("stretch"), 5, 1, sprite_change::kRedraw, span_op::kStretch},
        IntegerCase{"FlipH", sym("flipH"), -2, 1, sprite_change::kRedraw, span_op::kFlipH},
        IntegerCase{"FlipV", sym("flipV"), 1, 1, sprite_change::kRedraw, span_op::kFlipV},
        IntegerCase{"LineSize", sym("lineSize"), 3, 3, sprite_change::kRedraw, span_op::kLineSize},
        IntegerCase{"BlendLevel", sym("blendLevel"), 128, 128, sprite_change::kRedraw,
                    span_op::kBlendLevel},
        IntegerCase{"Blend80", sym("blend"), 80, 80, sprite_change::kRedraw, span_op::kBlendLevel},
        // Stored as 255 already: no change, yet the property is the script's.
        IntegerCase{"Blend100", sym("blend"), 100, 100, 0, span_op::kBlendLevel},
        IntegerCase{"CastLibNum", sym("castLibNum"), 2, 2, sprite_change::kMember,
                    span_op::kCastLibNum},
        IntegerCase{"MemberNum", sym("memberNum"), 9, 9, sprite_change::kMember,
                    span_op::kMemberNum},
        IntegerCase{"LocZ", sym("locZ"), 7, 7, sprite_change::kLocZ, -1},
        IntegerCase{"SameLocZ", sym("locZ"), 2, 2, 0, -1},
        IntegerCase{"LocH", sym("locH"), -5, -5, sprite_change::kRedraw, span_op::kLocH},
        IntegerCase{"SameLocH", sym("locH"), 0, 0, 0, span_op::kLocH},
        IntegerCase{"Width", sym("width"), 50, 50, sprite_change::kRedraw, span_op::kWidth},
        IntegerCase{"Height", sym("height"), 0, 0, sprite_change::kRedraw, span_op::kHeight},
        IntegerCase{"Visible", sym("visible"), 0, 0,
                    sprite_change::kRedraw | sprite_change::kVisibility, -1},
        IntegerCase{"Puppet", sym("puppet"), 3, 1, 0, -1}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

// start() leaves changeFlags at 0, so the flags compared here are exactly those this one write
// recorded. The puppet flag is checked only when the case names an opcode.
TEST_P(IntegerPropertyTest, IsRecordedAndReadBack) {
    const IntegerCase& c = GetParam();
    start();
    EXPECT_TRUE(sprite()->setIntProp(c.property, c.written));
    EXPECT_EQ(sprite()->changeFlags, c.flags);
    if (c.puppetFlag >= 0) {
        EXPECT_EQ(sprite()->puppetFlags[static_cast<size_t>(c.puppetFlag)], 1);
    }
    EXPECT_EQ(integer(get(c.property)), c.readBack);
}

// Blend is a percentage of a 0..255 level. 80 gives 80 * 255 / 100 = 204, and level 128 reads back
// as 128 * 100 / 255 = 50 after integer division. A blend of INT_MAX would overflow that product,
// so the level is held at INT_MAX. It reads back as INT_MAX * 100 / 255 worked in 64 bits, which
// is 842150449.
TEST_F(SpritePropertyTest, BlendIsAPercentageOfTheBlendLevel) {
    start();
    sprite()->setIntProp(sym("blend"), 80);
    EXPECT_EQ(sprite()->blendLevel, 204);
    sprite()->setIntProp(sym("blendLevel"), 128);
    EXPECT_EQ(integer(get(sym("blend"))), 50);
    // Any percentage a script gives is worked out without overflow and held
    // to the int32 range; drawing clamps the level to 0..255.
    sprite()->setIntProp(sym("blend"), INT_MAX);
    EXPECT_EQ(sprite()->blendLevel, INT_MAX);
    EXPECT_EQ(integer(get(sym("blend"))), static_cast<int32_t>(int64_t{INT_MAX} * 100 / 255));
    sprite()->setIntProp(sym("blend"), INT_MIN);
    EXPECT_EQ(sprite()->blendLevel, INT_MIN);
}

// Before any stretch, width and height report the shown sizes (12, 13), not the width field of 40.
TEST_F(SpritePropertyTest, SizeIsTheStretchedSizeOrWhatTheKindLastShowed) {
    start();
    sprite()->shownWidth = 12;
    sprite()->shownHeight = 13;
    sprite()->width = 40;
    EXPECT_EQ(integer(get(sym("width"))), 12);
    EXPECT_EQ(integer(get(sym("height"))), 13);
    // The same width again still stretches the sprite.
    sprite()->changeFlags = 0;
    // Although 40 equals the stored width, this write still turns stretch on. After that, width
    // reads its field (40) and height reads its field, which is 0 here.
    EXPECT_TRUE(sprite()->setIntProp(sym("width"), 40));
    EXPECT_EQ(sprite()->stretch, 1);
    EXPECT_EQ(sprite()->puppetFlags[span_op::kStretch], 1);
    EXPECT_EQ(sprite()->changeFlags, sprite_change::kRedraw);
    EXPECT_EQ(integer(get(sym("width"))), 40);
    EXPECT_EQ(integer(get(sym("height"))), 0);
    // Stretched and equal: nothing more.
    sprite()->changeFlags = 0;
    sprite()->setIntProp(sym("width"), 40);
    EXPECT_EQ(sprite()->changeFlags, 0);
}

// The visible property is stored in the movie's byte for channel 2 and read back from it.
TEST_F(SpritePropertyTest, VisibleIsTheChannelsByte) {
    start();
    sprite()->setIntProp(sym("visible"), 0);
    EXPECT_FALSE(movie->channelVisible(2));
    EXPECT_EQ(integer(get(sym("visible"))), 0);
    // Always recorded, so that the area the sprite covered is redrawn.
    sprite()->changeFlags = 0;
    sprite()->setIntProp(sym("visible"), 0);
    EXPECT_EQ(sprite()->changeFlags, sprite_change::kRedraw | sprite_change::kVisibility);
}

// ---- Position, rect and quad
// ------------------------------------------------------------------------

TEST_F(SpritePropertyTest, RectKeepsABitmapsRegistrationPointInPlace) {
    // memberNum is set directly, so the rect write works from whichever member that number names
    // at the moment of the write. The 100 x 50 target is half of 200 x 100, so the registration
    // offset scales to (50, 25): locH = 10 + 50 = 60 and locV = 20 + 25 = 45.
    start();
    IntSprite& s = *sprite();
    s.memberNum = 7;  // 200 x 100, regPoint (100, 50)
    s.changeFlags = 0;
    EXPECT_TRUE(s.setProp(sym("rect"), rectValue(10, 20, 110, 70)));
    EXPECT_EQ(s.width, 100);
    EXPECT_EQ(s.height, 50);
    EXPECT_EQ(s.stretch, 1);
    EXPECT_EQ(s.locH, 60);
    EXPECT_EQ(s.locV, 45);
    for (int32_t opcode :
         {span_op::kStretch, span_op::kLocH, span_op::kLocV, span_op::kWidth, span_op::kHeight})
        EXPECT_EQ(s.puppetFlags[static_cast<size_t>(opcode)], 1) << opcode;

    // Edges in any order are put in order; the same rect again still
    // records a redraw.
    s.changeFlags = 0;
    // The edges (110, 70, 10, 20) are sorted to the same rect as before, giving the same 60 and
    // 100.
    s.setProp(sym("rect"), rectValue(110, 70, 10, 20));
    EXPECT_EQ(s.locH, 60);
    EXPECT_EQ(s.width, 100);
    EXPECT_EQ(s.changeFlags, sprite_change::kRedraw);

    // Another kind of member, or none: the rect's top left.
    s.memberNum = 5;
    s.setProp(sym("rect"), rectValue(10, 20, 110, 70));
    EXPECT_EQ(s.locH, 10);
    EXPECT_EQ(s.locV, 20);
    s.memberNum = 99;
    s.setProp(sym("rect"), rectValue(-4, 3, 0, 9));
    EXPECT_EQ(s.locH, -4);
    EXPECT_EQ(s.height, 6);
}

// The edges are worked out from the current rect (0, 0, 10, 10). Left 4 keeps right at 10, giving
// locH 4 and width 6 and turning stretch on. Bottom 30 with top 0 gives height 30.
TEST_F(SpritePropertyTest, EdgesAreSetThroughTheRect) {
    start();
    IntSprite& s = *sprite();
    ASSERT_EQ(s.rect, Rect(0, 0, 10, 10));
    EXPECT_EQ(integer(get(sym("right"))), 10);
    EXPECT_TRUE(s.setIntProp(sym("left"), 4));
    EXPECT_EQ(s.locH, 4);
    EXPECT_EQ(s.width, 6);
    EXPECT_EQ(s.stretch, 1);
    EXPECT_TRUE(s.setIntProp(sym("bottom"), 30));
    EXPECT_EQ(s.height, 30);
    // Applied at the next frame change, not at once.
    EXPECT_EQ(s.rect, Rect(0, 0, 10, 10));
}

// A list of four points turns on quadMode and useQuad and puppets every geometry opcode, including
// rotation and skew.
TEST_F(SpritePropertyTest, AScriptsQuadMovesWithTheSprite) {
    start();
    IntSprite& s = *sprite();
    const Value corners = newList(point(0, 0), point(10, 0), point(10, 10), point(0, 10));
    EXPECT_TRUE(s.setProp(sym("quad"), corners));
    EXPECT_EQ(s.quadMode, 1);
    EXPECT_EQ(s.useQuad, 1);
    for (int32_t opcode : {span_op::kStretch, span_op::kLocH, span_op::kLocV, span_op::kWidth,
                           span_op::kHeight, span_op::kRotation, span_op::kSkew})
        EXPECT_EQ(s.puppetFlags[static_cast<size_t>(opcode)], 1) << opcode;

    // Once the sprite's location ends at (5, 7) from (0, 0), corner 2, written as (10, 10), reads
    // (15, 17).
    s.setIntProp(sym("locH"), 5);
    s.setProp(sym("loc"), point(5, 7));
    EXPECT_EQ(s.quad.corners[2], (QuadCorner{15.0f, 17.0f}));
    const Value read = get(sym("quad"));
    ASSERT_EQ(read.ilk(), sym("list"));
    EXPECT_EQ(read.as<List>()->size(), 4);

    // setPuppet(false) gives the quad back to the sprite's own geometry.
    s.setPuppet(false);
    EXPECT_EQ(s.quadMode, 0);
    s.setIntProp(sym("locH"), 9);
    EXPECT_EQ(s.quad.corners[2], (QuadCorner{15.0f, 17.0f}));
}

// Each of these writes has a value of the wrong kind: a string for loc, a point for rect, an
// integer or a one-point list for quad, and an empty list for member. Each still returns true, yet
// leaves no flags, keeps the quad unchanged, and puppets nothing.
TEST_F(SpritePropertyTest, ValuesOfTheWrongKindAreHandledWithoutChange) {
    start();
    IntSprite& s = *sprite();
    s.changeFlags = 0;
    const Quad before = s.quad;
    EXPECT_TRUE(s.setProp(sym("loc"), Value::fromCString("x")));
    EXPECT_TRUE(s.setProp(sym("rect"), point(1, 2)));
    EXPECT_TRUE(s.setProp(sym("quad"), Value::fromInteger(5)));
    EXPECT_TRUE(s.setProp(sym("quad"), newList(point(1, 2))));
    EXPECT_TRUE(s.setProp(sym("member"), newList()));
    EXPECT_EQ(s.changeFlags, 0);
    EXPECT_EQ(s.quad, before);
    EXPECT_EQ(s.quadMode, 0);
    EXPECT_EQ(s.puppetFlags, (std::array<uint8_t, span_op::kCount>{}));

    // Integer-only properties take no other kind, and unknown ids nothing.
    EXPECT_FALSE(s.setProp(sym("locH"), Value::fromCString("x")));
    EXPECT_FALSE(s.setProp(sym("startFrame"), Value::fromInteger(2)));
    EXPECT_FALSE(s.setProp(sym("mouseDown"), Value::fromInteger(2)));
    EXPECT_TRUE(get(sym("mouseDown")).isVoid());
}

// ---- Colours and angles -------------------------------------------------------------------------

struct ColourCase {
    const char* name;
    std::function<Value()> value;
    // The packed RGB value expected in color or bgColor after the write.
    int32_t stored;
    // Whether the write is expected to set the property's puppet flag.
    bool puppet;
};

// Tests are named by the case, and so printed.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class ColourPropertyTest : public SpritePropertyTest,
                           public ::testing::WithParamInterface<ColourCase> {};

// Stored before each write, so the Same cases, which write this value again, can be told apart
// from real changes.
constexpr int32_t kOldColour = 0x111111;

// The Same cases differ: an equal rgb colour still sets the puppet flag, but an equal integer does
// not. The float 255.5 is stored as 256, and a string is stored as 0. Palette colours, void and
// symbols are ignored and leave the old colour in place.
INSTANTIATE_TEST_SUITE_P(
    Values, ColourPropertyTest,
    ::testing::Values(
        ColourCase{"Rgb", [] { return Color::rgbValue(1, 2, 3); }, 0x010203, true},
        ColourCase{"SameRgb", [] { return Color::fromRgbInt(kOldColour); }, kOldColour, true},
        ColourCase{"PaletteColour", [] { return Color::paletteIndexValue(3); }, kOldColour, false},
        ColourCase{"Integer", [] { return Value::fromInteger(0x00FF00); }, 0x00FF00, true},
        ColourCase{"SameInteger", [] { return Value::fromInteger(kOldColour); }, kOldColour, false},
        ColourCase{"Float", [] { return Value::fromFloat(255.5); }, 256, true},
        ColourCase{"String", [] { return Value::fromCString("abc"); }, 0, true},
        ColourCase{"Void", [] { return Value(); }, kOldColour, false},
        ColourCase{"Symbol", [] { return Value::fromSymbol(sym("rgb")); }, kOldColour, false}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST_P(ColourPropertyTest, ForegroundAndBackgroundTakeTheSameValues) {
    const ColourCase& c = GetParam();
    start();
    IntSprite& s = *sprite();
    // Pointers to members let color and bgColor run the same checks. The field and changeFlags are
    // reset on each pass, so only this write's effect is measured.
    for (const auto& [property, field, flag] :
         {std::tuple{sym("color"), &IntSprite::color, span_op::kColor},
          std::tuple{sym("bgColor"), &IntSprite::bgColor, span_op::kBgColor}}) {
        s.*field = kOldColour;
        s.changeFlags = 0;
        EXPECT_TRUE(s.setProp(property, c.value()));
        EXPECT_EQ(s.*field, c.stored);
        EXPECT_EQ(s.puppetFlags[static_cast<size_t>(flag)], c.puppet ? 1 : 0);
        EXPECT_EQ(s.changeFlags, c.stored != kOldColour ? sprite_change::kRedraw : 0);
        // Whatever was written, reading the property back gives a Color whose packed value matches
        // the stored field.
        const Value read = get(property);
        ASSERT_EQ(read.ilk(), sym("color"));
        EXPECT_EQ(read.as<Color>()->toRgbInt(), c.stored);
    }
}

// An integer 45 is stored as 45.0f and puppets rotation. A float skew is kept exactly and reads
// back as a float. A void write leaves rotation at 45, while the string "30" sets it to 0 rather
// than 30.
TEST_F(SpritePropertyTest, AnglesTakeNumbersAndReadStringsAsZero) {
    start();
    IntSprite& s = *sprite();
    EXPECT_TRUE(s.setProp(sym("rotation"), Value::fromInteger(45)));
    EXPECT_EQ(s.rotation, 45.0f);
    EXPECT_EQ(s.puppetFlags[span_op::kRotation], 1);
    EXPECT_TRUE(s.setProp(sym("skew"), Value::fromFloat(12.25)));
    EXPECT_EQ(s.skew, 12.25f);
    const Value skew = get(sym("skew"));
    ASSERT_EQ(skew.ilk(), sym("float"));
    EXPECT_EQ(skew->toFloat(), 12.25);
    s.setProp(sym("rotation"), Value());
    EXPECT_EQ(s.rotation, 45.0f);
    s.setProp(sym("rotation"), Value::fromCString("30"));
    EXPECT_EQ(s.rotation, 0.0f);
}

// ---- Member -------------------------------------------------------------------------------------

TEST_F(SpritePropertyTest, MemberTakesNumbersNamesMembersAndSpriteReferences) {
    start();
    IntSprite& s = *sprite();
    ASSERT_TRUE(movie->addMemberName(movie->memberByNumber(5, 1), String("kite")));
    s.changeFlags = 0;

    // The float 6.5 selects member 7. Only the member-number puppet flag is set, not the cast
    // library's.
    EXPECT_TRUE(s.setProp(sym("member"), Value::fromFloat(6.5)));
    EXPECT_EQ(s.memberNum, 7);
    EXPECT_EQ(s.puppetFlags[span_op::kMemberNum], 1);
    EXPECT_EQ(s.puppetFlags[span_op::kCastLibNum], 0);
    EXPECT_EQ(s.changeFlags, sprite_change::kMember);

    // A name selects its member, here "kite" for member 5, and also puppets the cast library
    // number.
    EXPECT_TRUE(s.setProp(sym("member"), Value::fromCString("kite")));
    EXPECT_EQ(s.memberNum, 5);
    EXPECT_EQ(s.puppetFlags[span_op::kCastLibNum], 1);

    s.castLibNum = 3;
    // A member object sets both numbers, so castLibNum goes from 3 back to 1.
    EXPECT_TRUE(s.setProp(sym("member"), movie->memberAt(1, 1)));
    EXPECT_EQ(s.memberNum, 1);
    EXPECT_EQ(s.castLibNum, 1);

    // A name no member has changes nothing.
    s.setProp(sym("member"), Value::fromCString("none"));
    EXPECT_EQ(s.memberNum, 1);

    // A sprite reference names the member numbered as its channel.
    EXPECT_TRUE(s.setProp(sym("member"), Value::adoptObject(new SpriteRef(4))));
    EXPECT_EQ(s.memberNum, 4);

    // No member 4 exists, so the read gives an empty-typed member numbered 4. With memberNum 7,
    // the read gives the movie's own member object.
    const Value shown = get(sym("member"));
    ASSERT_EQ(shown.ilk(), sym("member"));
    EXPECT_EQ(shown.as<Member>()->type, sym("empty"));
    EXPECT_EQ(shown.as<Member>()->memberNum, 4);
    s.memberNum = 7;
    EXPECT_EQ(get(sym("member")).object(), movie->memberByNumber(7, 1));
}

// ---- Script instances and the rest
// ------------------------------------------------------------------

TEST_F(SpritePropertyTest, InstancesAnswerFirst) {
    start();
    IntSprite& s = *sprite();
    // The integer entry is not an instance and is passed over. PropertyScript answers locH, while
    // locV falls through to the sprite's own value of 0.
    s.scriptInstanceList.as<List>()->append(Value::fromInteger(3));
    s.scriptInstanceList.as<List>()->append(Value::adoptObject(new PropertyScript));
    EXPECT_EQ(integer(get(sym("locH"))), 77);
    EXPECT_EQ(integer(get(sym("locV"))), 0);
    // The instance claims the ink write, so the sprite's ink stays 0.
    EXPECT_TRUE(s.setProp(sym("ink"), Value::fromInteger(5)));
    EXPECT_EQ(s.ink, 0);
    // The ilk is the sprite's own, whatever an instance answers.
    const Value ilk = get(sym("ilk"));
    ASSERT_EQ(ilk.ilk(), sym("symbol"));
    EXPECT_EQ(ilk.as<Symbol>()->id, sym("sprite"));
}

TEST_F(SpritePropertyTest, TheInstanceListIsSharedAndWantsEveryEventOnceRead) {
    start();
    IntSprite& s = *sprite();
    s.eventMask = 0;
    // The read returns the sprite's own list object, not a copy, and sets eventMask to -1 (all
    // bits).
    const Value list = get(sym("scriptInstanceList"));
    EXPECT_TRUE(list.sameObject(s.scriptInstanceList));
    EXPECT_EQ(s.eventMask, -1);

    // A new list's instances add their masks; anything else clears it.
    const Value mine = newList(Value::adoptObject(new PropertyScript));
    s.eventMask = event_bit::kIdle;
    // Each instance in the new list ORs its mask into the current one, giving kIdle | kMouseDown,
    // and no redraw is recorded. A value that is not a list clears the mask to 0.
    EXPECT_TRUE(s.setProp(sym("scriptInstanceList"), mine));
    EXPECT_EQ(s.eventMask, event_bit::kIdle | event_bit::kMouseDown);
    EXPECT_EQ(s.changeFlags & sprite_change::kRedraw, 0);
    EXPECT_TRUE(s.setProp(sym("scriptInstanceList"), Value::fromInteger(0)));
    EXPECT_EQ(s.eventMask, 0);
}

TEST_F(SpritePropertyTest, SpanFiguresAndThePlainProperties) {
    start();
    // The span covers frames 1 to 3 in channel 2 and shows member 1 of cast library 1, not
    // puppeted. Its bottom is the box's height, 10.
    EXPECT_EQ(integer(get(sym("startFrame"))), 1);
    EXPECT_EQ(integer(get(sym("endFrame"))), 3);
    EXPECT_EQ(integer(get(sym("channel"))), 2);
    EXPECT_EQ(integer(get(sym("castLibNum"))), 1);
    EXPECT_EQ(integer(get(sym("memberNum"))), 1);
    EXPECT_EQ(integer(get(sym("puppet"))), 0);
    EXPECT_EQ(integer(get(sym("bottom"))), 10);
    const Value loc = get(sym("loc"));
    ASSERT_EQ(loc.ilk(), sym("point"));
    EXPECT_EQ(loc.as<Point>()->x, 0);
    // The rect is a copy.
    const Value rect = get(sym("rect"));
    ASSERT_EQ(rect.ilk(), sym("rect"));
    rect.as<Rect>()->left = 99;
    EXPECT_EQ(sprite()->rect.left, 0);
    EXPECT_EQ(sprite()->toString().view(), "(sprite 2)");
}

// release() replaces the instance list with an integer and drops the member. Afterwards, sending
// an event returns false, collecting instance flags gives a mask of 0, and properties still read
// from the sprite itself, so locH reads 0.
TEST_F(SpritePropertyTest, ReleaseLetsGoOfTheInstancesAndTheMember) {
    start();
    IntSprite& s = *sprite();
    ASSERT_NE(s.member, nullptr);
    s.release();
    EXPECT_EQ(s.scriptInstanceList.ilk(), sym("integer"));
    EXPECT_EQ(s.member, nullptr);
    EXPECT_FALSE(s.sendSpriteEvent(event_bit::kMouseDown));
    s.collectInstanceFlags();
    EXPECT_EQ(s.eventMask, 0);
    EXPECT_EQ(integer(get(sym("locH"))), 0);
}

}  // namespace
