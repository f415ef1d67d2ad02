#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A headless run's script: timed steps, one a line, in simulated
// milliseconds since the start:
//   at <ms> tap <x> <y>      stylus down and up at a screen point
//   at <ms> down <x> <y>     stylus down
//   at <ms> up <x> <y>       stylus up
//   at <ms> key <name>       a key pressed and released
//   at <ms> shot <file.png>  the screen written as a PNG
//   at <ms> quit             the window closed
//   at <ms> blur             the window loses the focus
//   at <ms> focus            the window gets the focus back
// Blank lines and lines starting with '#' are skipped, and so is a UTF-8
// byte-order mark at the start; a line holding a NUL byte is refused. Steps
// run in the order written; their times must not go backwards nor pass
// kLatestStepMs.
struct ScriptStep {
    enum class Kind { tap, down, up, key, shot, quit, blur, focus };

    uint32_t at = 0;
    Kind kind = Kind::quit;
    int32_t x = 0;
    int32_t y = 0;
    std::string argument;  // the key's name or the shot's file
    int32_t line = 0;
};

// A day of simulated time: a step later than that would keep the run busy
// for an hour or more of real time, which no script means.
inline constexpr uint32_t kLatestStepMs = 86'400'000;

struct HeadlessScript {
    std::vector<ScriptStep> steps;
};

// Either the script or a message naming the first line that is wrong, with
// the line's start (see echoedText).
struct ScriptError {
    std::string message;
};
using ScriptParse = std::variant<HeadlessScript, ScriptError>;

// Reads a script's text; key names are checked with isKeyName.
ScriptParse parseHeadlessScript(std::string_view text, bool (*isKeyName)(std::string_view));
