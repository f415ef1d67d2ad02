#include "scripts/QuestionLoop.h"

#include <optional>

#include "engine/Movie.h"
#include "moviedata/MovieLayout.h"
#include "moviedata/MovieSymbolIds.h"
#include "platform/Clock.h"
#include "scripts/MovieGlobals.h"
#include "scripts/ScriptClasses.h"
#include "scripts/ScriptServices.h"
#include "values/List.h"

namespace {

// The sign that shows right, wrong or time over, and the points text.
constexpr int32_t kSignChannel = layout::feedbackSign.channel;
constexpr int32_t kPointsChannel = layout::feedbackPoints.channel;
// The points text dims in step with the sign's blinking; the forked road's
// scenery dims after an answer.
constexpr int32_t kDimmedPointsBlend = 20;
constexpr int32_t kDimmedSceneryBlend = 80;

// The remainder of integer division, 0 for a divisor of 0.
int32_t remainderOf(int32_t a, int32_t b) {
    return b == 0 ? 0 : a % b;
}

// The clock shows the seconds left while they are above this: down to 0.
constexpr int32_t kTimeShownAbove = -1;
// The time-over comes with the first reading at or past 0 and repeats
// through the second of that reading; the game ends with the first reading
// at or past two seconds after it (-2, after a time-over at 0). A clock that
// jumps (a process stopped and resumed, a machine that stalls) thus steps
// over neither, and the time-over still comes once, before the end.
constexpr int32_t kTimeOverAt = 0;
constexpr int32_t kTimeGameEnds = -2;
constexpr int32_t kSecondsFromTimeOverToEnd = kTimeOverAt - kTimeGameEnds;

bool isTimeOver(int32_t secondsLeft) {
    const std::optional<int32_t>& came = movieGlobals.timeOverSecond;
    return came ? secondsLeft == *came : secondsLeft <= kTimeOverAt;
}

bool gameEndsByTime(int32_t secondsLeft) {
    const std::optional<int32_t>& came = movieGlobals.timeOverSecond;
    return came && secondsLeft <= *came - kSecondsFromTimeOverToEnd;
}
// The feedback blinks: shown for the first 11 ticks of every 20, and ends
// after 50 ticks.
constexpr int32_t kFeedbackBlinkTicks = 20;
constexpr int32_t kFeedbackShownTicks = 10;
constexpr int32_t kFeedbackTicks = 50;

// Waits, doing nothing else, while the start sound plays on channel 1, but
// never longer than the sound's length and a margin on the host clock.
void waitForStartSound() {
    const int32_t length = soundLengthMilliseconds(literal("gamestart"));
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
    for (int32_t game = 1; game <= layout::kGameCount; ++game)
        if (valuesEqual(movieGlobals.currentGame, gameNumberLiteral(game))) return game;
    return 0;
}

void startGame() {
    MovieGlobals& g = movieGlobals;
    psound("gamestart", 1);
    setItemOf(g.gameScores, g.currentGame->toInteger(), literal(0));
    setFieldText("Time_Left", stringOf(integerValue(g.timeBudget)));
    setFieldText("points", literal("0"));
    callMovieHandler(movieSymbol::genquestion);
    g.questionIndex = literal(1);
    g.feedbackActive = 0;
    g.timeOverSecond.reset();
    if (equalsLiteral(g.soundOn, 1)) waitForStartSound();
    restartScriptClock();
    const int32_t game = g.currentGame->toInteger();
    Value frame;
    addValues(frame, itemOf(g.questionList, 1), startFrameLiteral(game));
    goToValue(frame);
}

void GameStartScript::exitFrame(HandlerArguments) {
    MovieGlobals& g = movieGlobals;
    Value index;
    addValues(index, g.questionIndex, literal(1));
    g.questionIndex = index;
    if (isGreater(g.questionIndex, integerValue(g.questionList->count()))) {
        callMovieHandler(movieSymbol::genquestion);
        g.questionIndex = literal(0);
        holdFrame();
        return;
    }
    const int32_t game = gameNumber();
    if (game == 0) return;
    Value frame;
    addValues(frame, itemOf(g.questionList, g.questionIndex->toInteger()), startFrameLiteral(game));
    goToValue(frame);
}

void GameRunningScript::exitFrame(HandlerArguments) {
    MovieGlobals& g = movieGlobals;
    Value& timeleft = properties[0];
    Value& oldtimeleft = properties[1];
    if (g.feedbackActive == 1) {
        const int32_t phase =
            remainderOf(scriptClock() - g.feedbackStartTicks, kFeedbackBlinkTicks);
        if (phase <= kFeedbackShownTicks) {
            setSpriteInt(kSignChannel, sym("blend"), kFullBlend);
            setSpriteInt(kPointsChannel, sym("blend"), kFullBlend);
        } else {
            setSpriteInt(kSignChannel, sym("blend"), 0);
            setSpriteInt(kPointsChannel, sym("blend"), kDimmedPointsBlend);
        }
        if (scriptClock() - g.feedbackStartTicks > kFeedbackTicks) {
            setSpriteInt(kSignChannel, sym("locH"), layout::feedbackSign.at.x);
            setSpriteInt(kSignChannel, sym("blend"), kFullBlend);
            setSpriteInt(kPointsChannel, sym("locH"), layout::feedbackPoints.at.x);
            setSpriteInt(kPointsChannel, sym("blend"), kFullBlend);
            g.feedbackActive = 0;
            if (const int32_t game = gameNumber()) goToValue(startFrameLiteral(game));
        }
    }
    timeleft = integerValue(g.timeBudget - scriptClock() / kTicksPerSecond);
    if (valuesDiffer(timeleft, oldtimeleft)) {
        if (isGreater(timeleft, integerValue(kTimeShownAbove))) setFieldText("Time_Left", timeleft);
        setFieldText("FREE", freeMemoryText());
        oldtimeleft = timeleft;
    }
    const int32_t secondsLeft = timeleft->toInteger();
    if (isTimeOver(secondsLeft)) {
        // Past 0 only after a jump: the clock shows where it stops.
        if (!g.timeOverSecond && secondsLeft < kTimeOverAt)
            setFieldText("Time_Left", integerValue(kTimeOverAt));
        g.timeOverSecond = secondsLeft;
        g.feedbackActive = 1;
        g.feedbackStartTicks = scriptClock();
        if (!soundChannelBusy(1)) psound("timeover", 1);
        setSpriteMember(kSignChannel, literal("t_over"));
        setSpriteInt(kSignChannel, sym("locH"), layout::feedbackSignShownX);
    } else if (gameEndsByTime(secondsLeft)) {
        callMovieHandler(movieSymbol::clearmemory);
        goToLabel("step_over");
    } else if (equalsLiteral(timeleft, 5) && !soundChannelBusy(1)) {
        psound("timeover1", 1);
    }
    holdFrame();
}

void AnswerButtonScript::mouseDown(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    const int32_t channel = channelOf(arguments[0]);
    setSpriteMember(channel, literal("buttom2"));
    if (g.feedbackActive != 0) return;
    g.feedbackStartTicks = scriptClock();
    g.feedbackActive = 1;
    const int32_t game = gameNumber();
    const int32_t right = game == 0 ? 0 : layout::rightButton(game, currentFrame());
    const int32_t position = g.currentGame->toInteger();
    const Value points = itemOf(g.answerPoints, position);
    Value score;
    if (layout::buttonOfAnswerChannel(channel) == right) {
        addValues(score, itemOf(g.gameScores, position), points);
        setItemOf(g.gameScores, position, score);
        setFieldText("points", itemOf(g.gameScores, position));
        setSpriteMember(kSignChannel, literal("sign1"));
        psound("sound_right", 3);
        setFieldText("po_1", concatValues(literal("+"), points));
        setSpriteMember(kPointsChannel, literal("po_1"));
    } else {
        Value loss;
        divideValues(loss, points, literal(2));
        subtractValues(score, itemOf(g.gameScores, position), loss);
        setItemOf(g.gameScores, position, score);
        if (isLess(itemOf(g.gameScores, position), literal(0)))
            setItemOf(g.gameScores, position, literal(0));
        setFieldText("points", itemOf(g.gameScores, position));
        setSpriteMember(kSignChannel, literal("sign2"));
        psound("sound_x", 2);
        setFieldText("po_2", concatValues(literal("-"), loss));
        setSpriteMember(kPointsChannel, literal("po_2"));
    }
    setSpriteInt(kPointsChannel, sym("locH"), layout::feedbackPointsShownX);
    setSpriteInt(kSignChannel, sym("locH"), layout::feedbackSignShownX);
    if (equalsLiteral(g.currentGame, 6))  // the forked road
        for (int32_t scenery = layout::firstRoadSceneryChannel;
             scenery <= layout::lastRoadSceneryChannel; ++scenery)
            setSpriteInt(scenery, sym("blend"), kDimmedSceneryBlend);
}

void AnswerButtonScript::mouseUp(HandlerArguments arguments) {
    setSpriteMember(channelOf(arguments[0]), literal("buttom_1"));
}

void AnswerButtonScript::mouseLeave(HandlerArguments arguments) {
    setSpriteMember(channelOf(arguments[0]), literal("buttom_1"));
}
