#pragma once

#include <cstdint>

// The question loop's pieces that the screens' buttons share.

// The intro's start button: resets the game's points, draws the question
// order, waits for the start sound and goes to the first question.
void startGame();

// The game of currentGame, 1 to 8, or 0 for any other value.
int32_t gameNumber();

// The gamestart wait gives up this long after the sound's own length, so a
// device that stops consuming cannot freeze the game.
inline constexpr int32_t kStartSoundMarginMs = 1000;
// The wait when the sound's length is not known.
inline constexpr int32_t kStartSoundUnknownLengthMs = 10000;
