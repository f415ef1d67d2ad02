#pragma once

#include <cstdint>

#include "values/ObjectPool.h"
#include "values/Value.h"

// The script's handle on a picture. Its target is either an IntImage itself
// or an object that owns one (a member, or the movie for the stage); every
// property and method goes to the target's current IntImage at the moment
// of use, so a handle taken from a member keeps working after the member
// reloads its pixels.
//
// The value layer knows the IntImage only as a ValueObject of ilk intImage:
// it reaches the pixels through the generic operations (getProp, setProp,
// callMethod, compare), so values/ stays below imaging/.
class Image final : public ValueObject, public PoolAllocated {
  public:
    // Shares the target and records its ilk. The movie is not counted and
    // never used through this pointer; it only says whose image this is.
    Image(ValueObject* movie, Value target);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The ValueObject operations.
    String toString() override;
    // The image itself, counted once more: images are shared, not copied.
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;

    // The current IntImage: the target itself for a direct image, else the
    // target's intImage property, asked anew at each call. Whatever the
    // owner answers comes back (void, or 0, when it has no image): callers
    // that need pixels check for ilk intImage.
    Value currentImage() const;

    ValueObject* movie() const { return movie_; }
    int32_t targetIlk() const { return targetIlk_; }
    const Value& target() const { return target_; }

  private:
    ValueObject* movie_;
    int32_t targetIlk_;
    Value target_;
};
static_assert(fitsPoolCell<Image>);

// A new Image value of the current movie (none when no movie is current)
// whose target is the given Value: an IntImage, an owner of one, or void
// (an Image without pixels).
Value newImageValue(Value target);

// The current IntImage of an Image value: a Value of ilk intImage, or void
// when the value is not an Image or its target has no IntImage now.
Value intImageOf(const Value& image);
