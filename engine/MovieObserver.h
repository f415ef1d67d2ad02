#pragma once

#include <cstdint>

class Member;
class String;

// Watches what a movie does for whoever runs it (the headless runner's
// trace). The movie holds none by default; each report costs a null test.
class MovieObserver {
  public:
    virtual ~MovieObserver() = default;

    // A frame is played: entered anew, or the same frame again (a loop).
    virtual void framePlayed(int32_t frame) = 0;
    // A sound member was handed to a mixer channel.
    virtual void soundStarted(int32_t channel, const Member& sound) = 0;
    // A field member's text was set whole or edited in part, changed or not;
    // text is what the field holds now.
    virtual void fieldTextSet(const Member& field, const String& text) = 0;
};

// The current movie's observer, or null.
MovieObserver* movieObserver();
