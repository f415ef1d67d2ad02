#pragma once

#include <cstdint>

class String;
class Value;
class ValueObject;

// What the value system needs to know of the current movie. The Movie
// implements it; without one the defaults of a new movie apply.
class MovieContext {
  public:
    virtual ~MovieContext() = default;
    // Decimals printed for floats (4 in a new movie).
    virtual int32_t floatPrecision() const = 0;
    // The character between items of a chunk expression ("," in a new movie).
    virtual char itemDelimiter() const = 0;
    // The id of a name, registering it under the movie's next free id when
    // it is new (the symbol() built-in).
    virtual int32_t symbolFor(const String& name) = 0;
    // The movie as a script object, for the values that record whose they
    // are (an Image); not counted. None by default.
    virtual ValueObject* movieObject() { return nullptr; }

    // What the value() parser asks of the movie; without a movie each answers
    // void (or, for the setting, that property-list literals are keyed by
    // symbols).
    // Property-list literals become PropLists rather than symbol-keyed lists.
    virtual bool propListLiterals() const { return false; }
    // A new reference to a sprite channel.
    virtual Value& makeSpriteRef(Value& result, int32_t channel);
    // The built-in sprite(x).
    virtual Value& sprite(Value& result, const Value& x);
    // The built-ins member(x) and member(x, castLib).
    virtual Value& member(Value& result, const Value& x);
    virtual Value& memberInCastLib(Value& result, const Value& x, const Value& castLib);
};

// The context of the current movie; null when no movie is current.
MovieContext* movieContext();
void setMovieContext(MovieContext* context);

int32_t currentFloatPrecision();
char currentItemDelimiter();
