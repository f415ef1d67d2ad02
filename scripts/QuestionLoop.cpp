#include "scripts/QuestionLoop.h"

#include "engine/Movie.h"
#include "platform/Clock.h"
#include "scripts/MovieGlobals.h"
#include "scripts/MovieSymbolIds.h"
#include "scripts/ScriptClasses.h"
#include "scripts/ScriptServices.h"
#include "values/List.h"

namespace {

// The sign that shows right, wrong or time over, and the points text.
constexpr int32_t kSignChannel = 65;
constexpr int32_t kPointsChannel = 27;

// The remainder of integer division, 0 for a divisor of 0.
int32_t remainderOf(int32_t a, int32_t b) {
    return b == 0 ? 0 : a % b;
}

// The frame between the questions of the current game.
int32_t betweenQuestionsFrame(int32_t game) {
    return 50 * game + 9;
}

// Waits, doing nothing else, while the start sound plays on channel 1, but
// never longer than the sound's length and a margin on the host clock.
void waitForStartSound() {
    const int32_t length = soundLengthMilliseconds("gamestart");
    const int64_t limit =
        length > 0 ? int64_t{length} + kStartSoundMarginMs : int64_t{kStartSoundUnknownLengthMs};
    const auto started = static_cast<uint32_t>(Movie::clockMilliseconds());
    while (soundChannelBusy(1)) {
        const uint32_t elapsed = static_cast<uint32_t>(Movie::clockMilliseconds()) - started;
        if (elapsed > limit) break;
        platform::programClock().sleep(1);
    }
}

}  // namespace

int32_t gameNumber() {
    for (int32_t game = 1; game <= 8; ++game)
        if (equalsInteger(movieGlobals.currentGame, game)) return game;
    return 0;
}

void startGame() {
    MovieGlobals& g = movieGlobals;
    psound("gamestart", 1);
    setItemOf(g.gameScores, g.currentGame->toInteger(), integerValue(0));
    setFieldText("Time_Left", stringOf(integerValue(g.timeBudget)));
    setFieldText("points", textValue("0"));
    callMovieHandler(movieSymbol::genquestion);
    g.questionIndex = integerValue(1);
    g.feedbackActive = 0;
    if (equalsInteger(g.soundOn, 1)) waitForStartSound();
    restartScriptClock();
    const int32_t game = g.currentGame->toInteger();
    Value frame;
    addValues(frame, itemOf(g.questionList, 1), integerValue(betweenQuestionsFrame(game)));
    goToValue(frame);
}

void GameStartScript::exitFrame(HandlerArguments) {
    MovieGlobals& g = movieGlobals;
    Value index;
    addValues(index, g.questionIndex, integerValue(1));
    g.questionIndex = index;
    if (isGreater(g.questionIndex, integerValue(g.questionList->count()))) {
        callMovieHandler(movieSymbol::genquestion);
        g.questionIndex = integerValue(0);
        holdFrame();
        return;
    }
    const int32_t game = gameNumber();
    if (game == 0) return;
    Value frame;
    addValues(frame, itemOf(g.questionList, g.questionIndex->toInteger()),
              integerValue(betweenQuestionsFrame(game)));
    goToValue(frame);
}

void GameRunningScript::exitFrame(HandlerArguments) {
    MovieGlobals& g = movieGlobals;
    Value& timeleft = properties[0];
    Value& oldtimeleft = properties[1];
    if (g.feedbackActive == 1) {
        const int32_t phase = remainderOf(scriptClock() - g.feedbackStartTicks, 20);
        if (phase <= 10) {
            setSpriteInt(kSignChannel, sym("blend"), 100);
            setSpriteInt(kPointsChannel, sym("blend"), 100);
        } else {
            setSpriteInt(kSignChannel, sym("blend"), 0);
            setSpriteInt(kPointsChannel, sym("blend"), 20);
        }
        if (scriptClock() - g.feedbackStartTicks > 50) {
            setSpriteInt(kSignChannel, sym("locH"), -120);
            setSpriteInt(kSignChannel, sym("blend"), 100);
            setSpriteInt(kPointsChannel, sym("locH"), 250);
            setSpriteInt(kPointsChannel, sym("blend"), 100);
            g.feedbackActive = 0;
            if (const int32_t game = gameNumber()) goToFrameNumber(betweenQuestionsFrame(game));
        }
    }
    timeleft = integerValue(g.timeBudget - scriptClock() / 60);
    if (valuesDiffer(timeleft, oldtimeleft)) {
        if (isGreater(timeleft, integerValue(-1))) setFieldText("Time_Left", timeleft);
        setFieldText("FREE", integerValue(availableMemory() / 1000));
        oldtimeleft = timeleft;
    }
    if (equalsInteger(timeleft, 0)) {
        g.feedbackActive = 1;
        g.feedbackStartTicks = scriptClock();
        if (!soundChannelBusy(1)) psound("timeover", 1);
        setSpriteMember(kSignChannel, textValue("t_over"));
        setSpriteInt(kSignChannel, sym("locH"), 120);
    } else if (equalsInteger(timeleft, -2)) {
        callMovieHandler(movieSymbol::clearmemory);
        goToLabel("step_over");
    } else if (equalsInteger(timeleft, 5) && !soundChannelBusy(1)) {
        psound("timeover1", 1);
    }
    holdFrame();
}

void AnswerButtonScript::mouseDown(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    const int32_t channel = channelOf(arguments[0]);
    setSpriteMember(channel, textValue("buttom2"));
    if (g.feedbackActive != 0) return;
    g.feedbackStartTicks = scriptClock();
    g.feedbackActive = 1;
    const int32_t game = gameNumber();
    const int32_t right = game == 0 ? 0 : remainderOf(currentFrame() - (50 * game + 10), 4) + 1;
    const int32_t position = g.currentGame->toInteger();
    const Value points = itemOf(g.answerPoints, position);
    Value score;
    if (channel - 10 == right) {
        addValues(score, itemOf(g.gameScores, position), points);
        setItemOf(g.gameScores, position, score);
        setFieldText("points", itemOf(g.gameScores, position));
        setSpriteMember(kSignChannel, textValue("sign1"));
        psound("sound_right", 3);
        setFieldText("po_1", concatValues(textValue("+"), points));
        setSpriteMember(kPointsChannel, textValue("po_1"));
    } else {
        Value loss;
        divideValues(loss, points, integerValue(2));
        subtractValues(score, itemOf(g.gameScores, position), loss);
        setItemOf(g.gameScores, position, score);
        if (isLess(itemOf(g.gameScores, position), integerValue(0)))
            setItemOf(g.gameScores, position, integerValue(0));
        setFieldText("points", itemOf(g.gameScores, position));
        setSpriteMember(kSignChannel, textValue("sign2"));
        psound("sound_x", 2);
        setFieldText("po_2", concatValues(textValue("-"), loss));
        setSpriteMember(kPointsChannel, textValue("po_2"));
    }
    setSpriteInt(kPointsChannel, sym("locH"), 185);
    setSpriteInt(kSignChannel, sym("locH"), 120);
    if (equalsInteger(g.currentGame, 6))
        for (int32_t channel6 = 51; channel6 <= 59; ++channel6)
            setSpriteInt(channel6, sym("blend"), 80);
}

void AnswerButtonScript::mouseUp(HandlerArguments arguments) {
    setSpriteMember(channelOf(arguments[0]), textValue("buttom_1"));
}

void AnswerButtonScript::mouseLeave(HandlerArguments arguments) {
    setSpriteMember(channelOf(arguments[0]), textValue("buttom_1"));
}
