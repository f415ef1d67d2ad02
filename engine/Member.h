#pragma once

#include <cstdint>

#include "engine/ScoreSpan.h"
#include "values/String.h"
#include "values/Value.h"

class Movie;

// The member key: (castLibNum - 1) x 65536 + memberNum, in wrapping
// arithmetic. It orders the cast and is how span programs name members.
constexpr int32_t memberKey(int32_t memberNum, int32_t castLibNum) {
    return static_cast<int32_t>((static_cast<uint32_t>(castLibNum) - 1u) * 65536u +
                                static_cast<uint32_t>(memberNum));
}

// One numbered member of the cast: what every kind shares. Members are
// shared, never copied; the movie's cast holds them for the movie's life.
// Made on the general heap.
class Member : public ValueObject {
  public:
    // The least-recently-used stamp of a member never used: older than any
    // tick, so such a member goes first.
    static constexpr int32_t kNeverUsed = INT32_MIN + 1;

    Member(int32_t memberNum, int32_t castLibNum, const String& name);
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;
    ~Member() override;

    // The ValueObject operations.
    String toString() override;
    ValueObject* duplicate() override;
    // Equal to any member with the same numbers, an empty one included.
    int32_t compare(const Value& other, bool exact) override;
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;

    // The operations every kind adds, in their order.
    // A new sprite that shows this member for the span.
    virtual Value createSprite(Movie& movie, const ScoreSpanRef& span) = 0;
    // Brings the media into memory; answers whether the member is loaded.
    virtual bool load();
    // Drops the media; a modified member keeps them unless forced. Answers true.
    virtual bool unload(bool force);
    // An estimate in bytes of the memory the member holds.
    virtual int32_t size();

    // Stamps the member as used in the current movie's tick, for purging.
    void touch();
    int32_t key() const { return memberKey(memberNum, castLibNum); }

    int32_t type;  // the kind's symbol id; #empty here, each kind sets its own
    int32_t castLibNum;
    int32_t memberNum;
    String name;
    bool loaded = false;
    // Changed at run time: purging and plain unloading leave it alone.
    bool modified = false;
    int32_t lastUsed = kNeverUsed;  // the movie's tickTime of the last use

  protected:
    // The width, height and rect properties of a member of that size; false,
    // with result untouched, for any other id.
    static bool boxProperty(Value& result, int32_t id, int32_t width, int32_t height);
    // The color and bgColor properties of 0xRRGGBB colours; false for any other id.
    static bool colorProperty(Value& result, int32_t id, int32_t color, int32_t bgColor);

  private:
    void rename(const String& newName);
};
