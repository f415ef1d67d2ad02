#pragma once

#include <cstdint>

#include "host/MemberPurger.h"
#include "imaging/ImagingContext.h"
#include "values/MovieContext.h"

class Movie;

// The one object through which the layers below the engine reach a movie:
// its float precision, item delimiter and symbols for the values, member
// purging and stage invalidation for imaging, and member purging (the host
// layer's MemberPurger) for the sound loader. It also keeps the display size
// the movie was loaded for. Each Movie has one; CurrentMovieScope installs it.
class MovieServices final : public MovieContext, public ImagingContext, public MemberPurger {
  public:
    explicit MovieServices(Movie& movie) : movie_(movie) {}
    MovieServices(const MovieServices&) = delete;
    MovieServices& operator=(const MovieServices&) = delete;

    int32_t floatPrecision() const override;
    char itemDelimiter() const override;
    int32_t symbolFor(const String& name) override;
    ValueObject* movieObject() override;
    bool propListLiterals() const override;
    Value& makeSpriteRef(Value& result, int32_t channel) override;
    Value& sprite(Value& result, const Value& x) override;
    Value& member(Value& result, const Value& x) override;
    Value& memberInCastLib(Value& result, const Value& x, const Value& castLib) override;
    bool purgeMembers(int32_t goalBytes) override;
    void invalidateStage(ValueObject* movie, const Rect& rect) override;

    // The display size Movie::load read; the rotation mapping uses it.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;

  private:
    Movie& movie_;
};

// Makes a movie current for every layer for the scope's life: currentMovie
// and the value, imaging and host contexts. Its end puts back all of what was
// there before. Movies never hand the layers back to one another: a scope
// opened while another movie is current takes that one over, and what was
// there before them all comes back when the current movie's scope ends.
class CurrentMovieScope {
  public:
    CurrentMovieScope(Movie& movie, MovieServices& services);
    ~CurrentMovieScope();
    CurrentMovieScope(const CurrentMovieScope&) = delete;
    CurrentMovieScope& operator=(const CurrentMovieScope&) = delete;

  private:
    MovieContext* previousValues_;
    ImagingContext* previousImaging_;
    MemberPurger* previousPurger_;
};
