#pragma once

#include <cstdint>
#include <optional>

#include "values/Value.h"

// The variables that the movie's scripts share: the game state, the board
// and the sound switch. Void and 0 until startMovie sets them.
struct MovieGlobals {
    Value questionList;   // the order of the running game's questions
    Value soundOn;        // 1 sound and music allowed, 0 not
    Value testTotal;      // the eight games' points added up at the end of the test
    Value currentGame;    // 1..8, 9 once the test is past its last game
    Value gameScores;     // points of each game
    Value scoreBoard;     // [#score: 10000 - total, #name: text] entries, best first
    Value answerPoints;   // points of a right answer, by game
    Value questionIndex;  // position in questionList of the current question
    int32_t feedbackActive = 0;
    int32_t feedbackStartTicks = 0;
    int32_t timeBudget = 0;  // seconds for one game
    int32_t gameMode = 0;    // 1 a single game, 2 the test
    int32_t nameLength = 0;  // letters typed on the name keyboard
    // The seconds left that the running game's time-over came at (0 unless
    // the clock jumped past it); none before it.
    std::optional<int32_t> timeOverSecond;
};

extern MovieGlobals movieGlobals;

// Every variable back to void or 0, in the order the compiled movie's
// clearGlobals gives.
void resetMovieGlobals();
