/*
 * MovieServices answers each query of the value, imaging and host layers by forwarding it to the
 * movie it was made for. CurrentMovieScope installs those services and the movie as current, and
 * puts back the earlier contexts when it ends. activeScope is shared by all scopes: a scope opened
 * over another copies that scope's saved contexts, not the installed ones, which belong to the
 * other movie.
 */
#include "engine/MovieServices.h"

#include "engine/Movie.h"

Movie* currentMovie = nullptr;

namespace {
// The scope of currentMovie; null when no movie is current.
const CurrentMovieScope* activeScope = nullptr;
}  // namespace

int32_t MovieServices::floatPrecision() const {
    return movie_.floatPrecision;
}

char MovieServices::itemDelimiter() const {
    // Only the first character of the item delimiter's text is answered.
    return movie_.itemDelimiter.text()[0];
}

int32_t MovieServices::symbolFor(const String& name) {
    return movie_.symbolFor(name);
}

ValueObject* MovieServices::movieObject() {
    return &movie_;
}

bool MovieServices::propListLiterals() const {
    return movie_.propListLiterals != 0;
}

Value& MovieServices::makeSpriteRef(Value& result, int32_t channel) {
    return movie_.makeSpriteRef(result, channel);
}

Value& MovieServices::sprite(Value& result, const Value& x) {
    return movie_.sprite(result, x);
}

Value& MovieServices::member(Value& result, const Value& x) {
    // Movie::member answers a Value, so it is stored in result and result is returned, as the
    // reference-returning interface needs.
    result = movie_.member(x);
    return result;
}

Value& MovieServices::memberInCastLib(Value& result, const Value& x, const Value& castLib) {
    result = movie_.memberInCastLib(x, castLib);
    return result;
}

bool MovieServices::purgeMembers(int32_t goalBytes) {
    return movie_.purgeMembers(goalBytes);
}

void MovieServices::invalidateStage(ValueObject* movie, const Rect& rect) {
    // Script edits of an image a movie owns (its stage) re-present the part
    // they changed.
    static_cast<Movie*>(movie)->invalidateStageRect(rect);
}

CurrentMovieScope::CurrentMovieScope(Movie& movie, MovieServices& services)
    : previousValues_(activeScope ? activeScope->previousValues_ : movieContext()),
      previousImaging_(activeScope ? activeScope->previousImaging_ : imagingContext()),
      previousPurger_(activeScope ? activeScope->previousPurger_ : memberPurger()) {
    activeScope = this;
    currentMovie = &movie;
    setMovieContext(&services);
    setImagingContext(&services);
    setMemberPurger(&services);
}

CurrentMovieScope::~CurrentMovieScope() {
    // A scope another movie took over has nothing left to put back.
    if (activeScope != this) return;
    activeScope = nullptr;
    currentMovie = nullptr;
    setMovieContext(previousValues_);
    setImagingContext(previousImaging_);
    setMemberPurger(previousPurger_);
}
