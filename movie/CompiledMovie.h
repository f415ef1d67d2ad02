#pragma once

#include <cstdint>

#include "engine/Movie.h"

// The one movie the player carries, as a class: the runtime's Movie with
// the movie's own build, its script factories and its two hooks. It has no
// fields of its own.
class CompiledMovie final : public Movie {
  public:
    CompiledMovie() = default;

    Value spanBehaviors(int32_t spanId, int32_t channel) override;
    Value& newScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum) override;
    // Builds the movie from its tables in their fixed order, then runs
    // Movie::load; answers 1 whatever load decided.
    int32_t buildMovie();
    void put(Value value) override;
    // The movie scripts' globals back to void and 0; result := void.
    Value& clearGlobals(Value& result) override;
    Value& emptyHook(Value& result) override;

  private:
    // The build's steps, in the order buildMovie runs them.
    void applySettings();
    void addCast();
    void addScore();
    void registerMovieSymbols();
    void addMarkers();
    void registerMovieHandlers();
};

// A new compiled movie, or null when it cannot be made.
CompiledMovie* createMovie();
