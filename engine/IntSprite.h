#pragma once

#include <array>
#include <cstdint>

#include "engine/ScoreSpan.h"
#include "engine/SpanProgram.h"
#include "imaging/Quad.h"
#include "values/Rect.h"
#include "values/Value.h"

class IntImage;
class Member;
class Movie;
class Point;

// What changed on a sprite since the Movie last applied it.
namespace sprite_change {
inline constexpr int32_t kRedraw = 1;
inline constexpr int32_t kMember = 2;
inline constexpr int32_t kLocZ = 4;
inline constexpr int32_t kVisibility = 8;
inline constexpr int32_t kNewSprite = 255;
}  // namespace sprite_change

// The event mask bits of script instances and sprites.
namespace event_bit {
inline constexpr int32_t kBeginSprite = 1;
inline constexpr int32_t kEndSprite = 2;
inline constexpr int32_t kEnterFrame = 4;
inline constexpr int32_t kExitFrame = 8;
inline constexpr int32_t kPrepareFrame = 16;
inline constexpr int32_t kMouseDown = 32;
inline constexpr int32_t kMouseUp = 64;
inline constexpr int32_t kMouseUpOutside = 128;
inline constexpr int32_t kMouseEnter = 256;
inline constexpr int32_t kMouseLeave = 512;
inline constexpr int32_t kMouseWithin = 1024;
inline constexpr int32_t kKeyDown = 2048;
inline constexpr int32_t kKeyUp = 4096;
inline constexpr int32_t kIdle = 8192;
// The events that make a sprite a target of presses and of rollovers.
inline constexpr int32_t kMouseEvents = kMouseDown | kMouseUp | kMouseUpOutside;
inline constexpr int32_t kRolloverEvents = kMouseEnter | kMouseLeave | kMouseWithin;
}  // namespace event_bit

// The handler symbol an event bit is sent as; 0 for anything that is not
// exactly one of the fourteen bits.
int32_t eventSymbolOfBit(int32_t bit);

// Everything a sprite is apart from its kind: the state a sprite that
// changes kind hands on to its successor (IntSprite::copyState), whole. A
// field added here is handed on with the rest.
struct SpriteState {
    Movie* movie = nullptr;  // not counted
    int32_t locH = 0;
    int32_t locV = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t ink = 0;
    int32_t castLibNum = 1;
    int32_t memberNum = 0;
    int32_t blendLevel = 255;
    int32_t color = 0;           // 0xRRGGBB
    int32_t bgColor = 0xFFFFFF;  // 0xRRGGBB
    float rotation = 0.0f;
    float skew = 0.0f;
    int32_t lineSize = 0;
    uint8_t stretch = 0;
    uint8_t flipH = 0;
    uint8_t flipV = 0;
    int32_t drawLocZ = 0;  // key of the draw order; copied from locZ by refreshMember
    int32_t locZ = 0;
    Rect rect;
    Quad quad;
    Member* member = nullptr;  // not counted
    int32_t shownWidth = 0;
    int32_t shownHeight = 0;
    uint8_t puppet = 0;
    std::array<uint8_t, span_op::kCount> puppetFlags{};  // by span-program opcode
    uint8_t restartPending = 0;
    uint8_t useQuad = 0;
    uint8_t quadMode = 0;
    int32_t changeFlags = sprite_change::kNewSprite;
    int32_t eventMask = 0;
    Value scriptInstanceList;  // a List of script instances
    ScoreSpanRef scoreSpan;
    int32_t pc = 0;
    int32_t lastRunFrame = 0;
    int32_t runUntil = 0;
};

// The object in one sprite channel while a score span plays there: the
// sprite's properties, its span program, its script instances and the change
// flags through which the frame engine learns what to redraw.
//
// A plain IntSprite draws nothing and has no bounds: it stands in a channel
// whose member is missing, and the sprite kinds derive from it.
//
// Property writes come two ways. setIntProp (integers) only records values
// and change flags: the Movie applies them at its next frame change. A
// setProp that setIntProp does not take (a point, a rect, a colour ...)
// reports the change to the Movie at once, which acts on it only inside a
// frame update; otherwise it too waits for the next frame change.
class IntSprite : public ValueObject, public SpriteState {
  public:
    IntSprite(Movie* movie, const ScoreSpanRef& span);
    IntSprite(const IntSprite&) = delete;
    IntSprite& operator=(const IntSprite&) = delete;
    ~IntSprite() override;

    // The ValueObject operations.
    String toString() override;
    ValueObject* duplicate() override;
    // The sprite methods (intersects, within, mapStageToMember,
    // mapMemberToStage, sendSprite); any other symbol goes to the script
    // instances in turn, each given a reference to the sprite first.
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    // The script instances first (the first answer that is not void), then
    // the sprite's own properties; void for ids it does not know.
    Value& getProp(Value& result, int32_t id) override;
    // The script instances first, then setIntProp for values that read as
    // integers, then the properties of other kinds of value. Answers whether
    // the id was handled.
    bool setProp(int32_t id, const Value& value) override;

    // The operations every kind may refine, in their order.
    virtual bool containsPoint(int32_t x, int32_t y);
    // Looks the member up again when something changed (or when forced):
    // answers whether it did.
    virtual bool refreshMember(bool force);
    virtual void draw(IntImage& destination);
    virtual void computeBounds();
    // Lets go of the script instances and the member, so that no event
    // reaches the instances any more.
    virtual void release();
    // Records an integer property and its change flags; false for ids that
    // take no integer.
    virtual bool setIntProp(int32_t symbol, int32_t value);

    // The span covers the frame, or the sprite is a puppet.
    bool spansFrame(int32_t frame) const;
    // Runs the span program up to the frame; answers the change flags. An
    // earlier frame (or the same one after setPuppet(false)) replays the
    // program from its start.
    int32_t updateFromScore(int32_t frame);
    // The Movie's visibility byte of the sprite's channel.
    bool getVisible() const;
    void setPuppet(bool on);
    // ORs the script instances' event masks into eventMask.
    void collectInstanceFlags();
    // Sends one event bit to each script instance in turn; answers whether
    // any handled it.
    bool sendSpriteEvent(int32_t bit);
    // The hit tests between two sprites: by quads when either has one in
    // use, else by rects (edges inclusive); intersects also asks the mattes
    // when the other sprite is drawn with the matte ink. Not symmetric.
    bool intersects(IntSprite& other);
    bool within(const IntSprite& other) const;
    // A stage point to the member's pixel under it and back, through the
    // quad; void when the point is outside (or nothing maps it).
    Value& mapStageToMember(Value& result, const Point& p) const;
    // The same mapping as whole member pixels: false where it answers void.
    bool stageToMember(int32_t x, int32_t y, int32_t& memberX, int32_t& memberY) const;
    Value& mapMemberToStage(Value& result, const Point& p) const;
    // The sprite quad of a kind that draws an image: the quad of a rect of
    // that size with its registration point at the loc, turned, skewed and
    // flipped as the sprite is, unless a script set the quad; rect becomes
    // the quad's bounds.
    void computeSpriteQuad(float regX, float regY, float quadWidth, float quadHeight);

    // This sprite takes source's SpriteState (a sprite that changes kind
    // hands it on); a kind's own fields stay.
    void copyState(const IntSprite& source);

    // The channel of the sprite's span.
    int32_t channel() const { return scoreSpan ? scoreSpan->channel : 0; }

    // The rect setter: a stretched sprite of the rect's size, placed so that
    // a bitmap member's registration point keeps its place in it.
    void setRect(const Rect& r);

  protected:
    // The setters of setProp; the kinds may use them too. Colours take a
    // Color or a number, angles a number.
    void setColorProperty(int32_t& field, int32_t puppetFlag, const Value& value);
    void setAngleProperty(float& field, int32_t puppetFlag, const Value& value);
    // Moves the registration point (and a script's quad with it).
    void moveTo(int32_t h, int32_t v);
    void setMemberProperty(const Value& value);
    bool setQuadProperty(const Value& value);

  private:
    // The span program's parts: the restart and one (opcode, operand) pair.
    // Each answers whether a property that needs a redraw changed; member
    // changes set their own flag.
    bool restartProgram();
    bool applyOpcode(int32_t opcode, int32_t operand);
};
