#pragma once

#include <cstdint>

class Rect;
class ValueObject;

// What imaging asks of the current movie. The Movie implements it; without
// one nothing is purged and a movie that owns an image is not told of its
// changes.
class ImagingContext {
  public:
    // Unloads members that are not in use until about goalBytes are free,
    // when pixel memory runs out; answers true when more than the goal was
    // freed.
    virtual bool purgeMembers(int32_t goalBytes) = 0;
    // An image whose owner is movie changed in rect: that part of the stage
    // is to be presented again.
    virtual void invalidateStage(ValueObject* movie, const Rect& rect) = 0;

  protected:
    ~ImagingContext() = default;
};

namespace imaging_detail {
inline ImagingContext* currentContext = nullptr;
}

// The context of the current movie; null when no movie is current.
inline ImagingContext* imagingContext() {
    return imaging_detail::currentContext;
}
inline void setImagingContext(ImagingContext* context) {
    imaging_detail::currentContext = context;
}
