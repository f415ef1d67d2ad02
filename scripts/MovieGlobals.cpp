/*
 * Defines the one shared MovieGlobals instance, and a reset that voids each Value field, zeroes
 * each integer and empties timeOverSecond.
 */
#include "scripts/MovieGlobals.h"

MovieGlobals movieGlobals;

void resetMovieGlobals() {
    MovieGlobals& g = movieGlobals;
    g.feedbackActive = 0;
    g.feedbackStartTicks = 0;
    g.soundOn.makeVoid();
    g.timeBudget = 0;
    g.currentGame.makeVoid();
    g.gameScores.makeVoid();
    g.questionList.makeVoid();
    g.questionIndex.makeVoid();
    g.gameMode = 0;
    g.answerPoints.makeVoid();
    g.scoreBoard.makeVoid();
    g.nameLength = 0;
    g.testTotal.makeVoid();
    g.timeOverSecond.reset();
}
