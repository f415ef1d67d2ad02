#include <gtest/gtest.h>

#include <vector>

#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "moviedata/MovieLayout.h"
#include "scripts/MovieGlobals.h"
#include "scripts/QuestionLoop.h"
#include "sound/SoundMixer.h"
#include "tests/scripts/ScriptTestMovie.h"
#include "tests/support/FakeWaveOutput.h"
#include "values/List.h"

namespace {

constexpr int32_t kSign = layout::feedbackSign.channel;
constexpr int32_t kPointsText = layout::feedbackPoints.channel;

int32_t scoreOf(int32_t game) {
    return movieGlobals.gameScores.as<List>()->elementAt(game)->toInteger();
}

}  // namespace

class QuestionLoopTest : public QuizScoreTest {
  protected:
    // Starts game g from its intro frame with the start button.
    void startGame(int32_t g) {
        movieGlobals.currentGame = Value::fromInteger(g);
        goTo(layout::introFrame(g));
        sounds.clear();
        ASSERT_TRUE(sendToSprite(layout::introStart.channel, event_bit::kMouseUp));
    }

    // The answer button (channel) that is right on the current frame, and
    // the one after it.
    int32_t rightChannel(int32_t g) const {
        return layout::answerButton(layout::rightButton(g, movie->currentFrame)).channel;
    }
    int32_t wrongChannel(int32_t g) const {
        return layout::answerButton(layout::rightButton(g, movie->currentFrame) % 4 + 1).channel;
    }

    // What the frame of a time-over shows and plays, the sounds logged since
    // the last clear: the clock at 0 and the time-over sign with its sound.
    void expectTimeOver() const {
        EXPECT_EQ(movie->fieldText("Time_Left"), "0");
        EXPECT_EQ(movieGlobals.feedbackActive, 1);
        EXPECT_EQ(spriteMemberName(kSign), "t_over");
        EXPECT_EQ(spriteIntProp(kSign, sym("locH")), layout::feedbackSignShownX);
        EXPECT_EQ(sounds, (SoundLog{{1, "timeover"}}));
    }
};

TEST_F(QuestionLoopTest, TheStartButtonGoesToTheFirstQuestion) {
    movieGlobals.gameScores.as<List>()->elementAt(1);
    Value scratch;
    movieGlobals.gameScores.as<List>()->setAt(scratch, 1, Value::fromInteger(33));
    startGame(1);
    EXPECT_EQ(sounds, (SoundLog{{1, "gamestart"}}));
    EXPECT_EQ(scoreOf(1), 0);
    EXPECT_EQ(movieGlobals.questionList.as<List>()->size(), 40);
    EXPECT_EQ(movieGlobals.questionIndex->toInteger(), 1);
    EXPECT_EQ(movie->timer(), 0);
    const int32_t first = movieGlobals.questionList.as<List>()->elementAt(1)->toInteger();
    EXPECT_EQ(movie->currentFrame, first + layout::startFrame(1));
    EXPECT_EQ(movie->fieldText("points"), "0");
    // The question frame's first exitFrame writes the time.
    movie->setField("Time_Left", "");
    nextFrame();
    EXPECT_EQ(movie->currentFrame, first + layout::startFrame(1));
    EXPECT_EQ(movie->fieldText("Time_Left"), "50");
    EXPECT_NE(movie->fieldText("FREE"), "");
}

TEST_F(QuestionLoopTest, ARightAnswerScoresOnceAndTheFeedbackLeadsToTheNextQuestion) {
    startGame(1);
    nextFrame();
    const int32_t question = movie->currentFrame;
    const int32_t right = rightChannel(1);
    sounds.clear();
    ASSERT_TRUE(sendToSprite(right, event_bit::kMouseDown));
    EXPECT_EQ(scoreOf(1), 6);
    EXPECT_EQ(movie->fieldText("points"), "6");
    EXPECT_EQ(movie->fieldText("po_1"), "+6");
    EXPECT_EQ(spriteMemberName(right), "buttom2");
    EXPECT_EQ(spriteMemberName(kSign), "sign1");
    EXPECT_EQ(spriteMemberName(kPointsText), "po_1");
    EXPECT_EQ(spriteIntProp(kSign, sym("locH")), layout::feedbackSignShownX);
    EXPECT_EQ(spriteIntProp(kPointsText, sym("locH")), layout::feedbackPointsShownX);
    EXPECT_EQ(sounds, (SoundLog{{3, "sound_right"}}));
    sendToSprite(right, event_bit::kMouseUp);
    EXPECT_EQ(spriteMemberName(right), "buttom_1");

    // A second tap during the feedback only swaps the button's image.
    ASSERT_TRUE(sendToSprite(wrongChannel(1), event_bit::kMouseDown));
    EXPECT_EQ(spriteMemberName(wrongChannel(1)), "buttom2");
    EXPECT_EQ(scoreOf(1), 6);
    EXPECT_EQ(sounds.size(), 1u);

    // The sign blinks: 11 ticks shown, 9 hidden, the points text dims.
    advanceTicks(12);
    nextFrame();
    EXPECT_EQ(movie->currentFrame, question);
    EXPECT_EQ(spriteIntProp(kSign, sym("blend")), 0);
    EXPECT_EQ(spriteIntProp(kPointsText, sym("blend")), 20);
    advanceTicks(10);
    nextFrame();
    EXPECT_EQ(spriteIntProp(kSign, sym("blend")), 100);
    // More than 50 ticks: the signs park and the next question comes.
    advanceTicks(30);
    nextFrame();
    EXPECT_EQ(movieGlobals.feedbackActive, 0);
    EXPECT_EQ(movie->currentFrame, layout::startFrame(1));
    nextFrame();
    const int32_t second = movieGlobals.questionList.as<List>()->elementAt(2)->toInteger();
    EXPECT_EQ(movie->currentFrame, second + layout::startFrame(1));
    EXPECT_EQ(movieGlobals.questionIndex->toInteger(), 2);
}

TEST_F(QuestionLoopTest, TheFeedbackSignBlinksOnItsBoundaryTicksAndEndsAfterFifty) {
    startGame(1);
    nextFrame();
    const int32_t question = movie->currentFrame;
    ASSERT_TRUE(sendToSprite(rightChannel(1), event_bit::kMouseDown));
    ASSERT_EQ(movieGlobals.feedbackActive, 1);
    // Ticks since the answer, and what the sign (65) and the points (27) show.
    struct Step {
        int32_t since;
        int32_t signBlend, pointsBlend;
    };
    const Step steps[] = {{0, 100, 100},  {10, 100, 100}, {11, 0, 20}, {19, 0, 20},
                          {20, 100, 100}, {30, 100, 100}, {31, 0, 20}, {39, 0, 20},
                          {40, 100, 100}, {50, 100, 100}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.since);
        const int32_t t = movie->timer() + 3;
        movieGlobals.feedbackStartTicks = t - step.since;
        frameAtTimer(t);
        EXPECT_EQ(spriteIntProp(65, sym("blend")), step.signBlend);
        EXPECT_EQ(spriteIntProp(27, sym("blend")), step.pointsBlend);
        EXPECT_EQ(movieGlobals.feedbackActive, 1);
        EXPECT_EQ(movie->currentFrame, question);
    }
    // 51 ticks, more than 50: the feedback ends and the loop moves on to
    // the frame between questions.
    const int32_t t = movie->timer() + 3;
    movieGlobals.feedbackStartTicks = t - 51;
    frameAtTimer(t);
    EXPECT_EQ(movieGlobals.feedbackActive, 0);
    EXPECT_EQ(movie->currentFrame, 59);
}

TEST_F(QuestionLoopTest, EveryQuestionFrameHasItsRightButton) {
    // The right button cycles 1, 2, 3, 4 over the question frames: (game,
    // question, its right button).
    const struct {
        int32_t game, question, button;
    } cases[] = {{1, 4, 4}, {1, 1, 1},  {1, 2, 2},  {1, 40, 4},
                 {2, 1, 1}, {2, 32, 4}, {8, 24, 4}, {7, 3, 3}};
    for (const auto& c : cases) {
        const int32_t game = c.game;
        const int32_t frame = layout::startFrame(game) + c.question;
        const int32_t channel = layout::answerButton(c.button).channel;
        movieGlobals.currentGame = Value::fromInteger(game);
        movieGlobals.feedbackActive = 0;
        Value scratch;
        movieGlobals.gameScores.as<List>()->setAt(scratch, game, Value::fromInteger(0));
        goTo(frame);
        ASSERT_TRUE(sendToSprite(channel, event_bit::kMouseDown)) << frame;
        EXPECT_GT(scoreOf(game), 0) << frame;
    }
}

TEST_F(QuestionLoopTest, AWrongAnswerLosesHalfAndStopsAtZero) {
    struct Case {
        int32_t game;
        int32_t before;
        int32_t after;
        const char* loss;
    };
    const Case cases[] = {{7, 5, 0, "-8"}, {7, 20, 12, "-8"}, {1, 3, 0, "-3"},
                          {1, 4, 1, "-3"}, {2, 5, 0, "-5"},   {6, 10, 7, "-3"}};
    for (const Case& c : cases) {
        movieGlobals.currentGame = Value::fromInteger(c.game);
        movieGlobals.feedbackActive = 0;
        Value scratch;
        movieGlobals.gameScores.as<List>()->setAt(scratch, c.game, Value::fromInteger(c.before));
        goTo(layout::firstQuestionFrame(c.game));
        sounds.clear();
        ASSERT_TRUE(sendToSprite(layout::answerButton(2).channel, event_bit::kMouseDown));
        EXPECT_EQ(scoreOf(c.game), c.after) << c.game << " " << c.before;
        EXPECT_EQ(movie->fieldText("po_2"), c.loss);
        EXPECT_EQ(movie->fieldText("points"), std::to_string(c.after));
        EXPECT_EQ(spriteMemberName(kSign), "sign2");
        EXPECT_EQ(sounds, (SoundLog{{2, "sound_x"}}));
    }
    // Game 6 dims its picture sprites after an answer.
    EXPECT_EQ(spriteIntProp(layout::firstRoadSceneryChannel + 4, sym("blend")), 80);
}

TEST_F(QuestionLoopTest, TimeOverThenTheStepOverScreen) {
    startGame(1);
    nextFrame();
    // Second 5 warns, while channel 1 is idle.
    advanceTicks(45 * 60 - movie->timer());
    sounds.clear();
    nextFrame();
    EXPECT_EQ(movie->fieldText("Time_Left"), "5");
    EXPECT_EQ(sounds, (SoundLog{{1, "timeover1"}}));
    // Second 0: the time-over sign, repeated through that second.
    advanceTicks(50 * 60 - movie->timer());
    sounds.clear();
    nextFrame();
    expectTimeOver();
    const int32_t question = movie->currentFrame;
    advanceTicks(40);
    nextFrame();
    EXPECT_EQ(movie->currentFrame, question);
    EXPECT_EQ(movieGlobals.feedbackStartTicks, movie->timer());
    // Second -1: the feedback ends more than 50 ticks after its last start,
    // and the next question can still be answered.
    advanceTicks(51 * 60 - movie->timer() + 45);
    nextFrame();
    EXPECT_EQ(movie->currentFrame, layout::startFrame(1));
    nextFrame();
    EXPECT_GT(movie->currentFrame, layout::startFrame(1));
    EXPECT_EQ(movie->fieldText("Time_Left"), "0");
    const int32_t right = rightChannel(1);
    ASSERT_TRUE(sendToSprite(right, event_bit::kMouseDown));
    EXPECT_EQ(scoreOf(1), 6);
    // Second -2: the step-over screen.
    advanceTicks(52 * 60 - movie->timer());
    nextFrame();
    EXPECT_EQ(movie->currentFrame, layout::stepOverFrame);
}

TEST_F(QuestionLoopTest, AClockThatJumpsPastZeroStillTimesOutOnceThenEnds) {
    // The seconds left that a jump from 36 lands on: the time-over comes with
    // that reading, and the end two seconds after it.
    for (const int32_t landing : {0, -1, -2, -30}) {
        SCOPED_TRACE(landing);
        startGame(1);
        nextFrame();
        advanceTicks((50 - 36) * 60 - movie->timer());
        nextFrame();
        ASSERT_EQ(movie->fieldText("Time_Left"), "36");
        sounds.clear();
        advanceTicks((50 - landing) * 60 - movie->timer());
        nextFrame();
        expectTimeOver();
        ASSERT_NE(movie->currentFrame, layout::stepOverFrame);
        // In the next second the feedback runs out and a question shows,
        // without a second time-over and before the end.
        advanceTicks((51 - landing) * 60 - movie->timer() + 45);
        nextFrame();
        ASSERT_EQ(movie->currentFrame, layout::startFrame(1));
        nextFrame();
        nextFrame();
        EXPECT_GT(movie->currentFrame, layout::startFrame(1));
        EXPECT_EQ(movieGlobals.feedbackActive, 0);
        EXPECT_NE(spriteIntProp(kSign, sym("locH")), layout::feedbackSignShownX);
        EXPECT_EQ(sounds, (SoundLog{{1, "timeover"}}));
        advanceTicks((52 - landing) * 60 - movie->timer());
        nextFrame();
        EXPECT_EQ(movie->currentFrame, layout::stepOverFrame);
    }
    // After a time-over in its own second, a jump far past the end ends the
    // game at once.
    startGame(2);
    nextFrame();
    advanceTicks(50 * 60 - movie->timer());
    nextFrame();
    ASSERT_EQ(spriteMemberName(kSign), "t_over");
    advanceTicks(90 * 60);
    nextFrame();
    EXPECT_EQ(movie->currentFrame, layout::stepOverFrame);
}

TEST_F(QuestionLoopTest, AllQuestionsAskedDrawsANewOrder) {
    startGame(8);
    movieGlobals.questionIndex = Value::fromInteger(24);
    goTo(layout::startFrame(8));
    nextFrame();
    EXPECT_EQ(movieGlobals.questionIndex->toInteger(), 0);
    EXPECT_EQ(movie->currentFrame, layout::startFrame(8));
    EXPECT_EQ(movieGlobals.questionList.as<List>()->size(), 24);
    nextFrame();
    const int32_t first = movieGlobals.questionList.as<List>()->elementAt(1)->toInteger();
    EXPECT_EQ(movie->currentFrame, first + layout::startFrame(8));
}

TEST_F(QuestionLoopTest, SoundOffStartsWithoutASound) {
    movieGlobals.soundOn = Value::fromInteger(0);
    startGame(3);
    EXPECT_TRUE(sounds.empty());
    EXPECT_GT(movie->currentFrame, layout::startFrame(3));
    ASSERT_TRUE(sendToSprite(rightChannel(3), event_bit::kMouseDown));
    EXPECT_EQ(scoreOf(3), 10);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(QuestionLoopTest, TheStartWaitsForTheStartSoundButNotForAStalledDevice) {
    // A device that never opens consumes nothing: a sound on it never ends.
    platform::FakeWaveOutput output;
    output.refuseDevice(0);
    platform::ScopedWaveOutput installed{output};
    SoundMixer mixer(22050, true);
    soundMixer = &mixer;
    std::vector<uint8_t> samples(2 * 22050, 128);
    SoundBuffer* sound =
        new SoundBuffer(mixer.format, samples.data(), samples.data() + samples.size());
    mixer.playChannel(sound, 1, false);
    ASSERT_TRUE(mixer.isChannelBusy(1));
    const int32_t before = Movie::clockMilliseconds();
    startGame(1);
    const int32_t waited = Movie::clockMilliseconds() - before;
    EXPECT_GE(waited, kStartSoundUnknownLengthMs);
    EXPECT_LE(waited, kStartSoundUnknownLengthMs + 5);
    // The clock starts after the wait, and the first question shows.
    EXPECT_EQ(movie->timer(), 0);
    EXPECT_GT(movie->currentFrame, layout::startFrame(1));
    // An idle channel is not waited for.
    mixer.stopChannel(1);
    const int32_t idle = Movie::clockMilliseconds();
    startGame(2);
    EXPECT_EQ(Movie::clockMilliseconds(), idle);
    soundMixer = nullptr;
    mixer.close();
    SoundBuffer::release(sound);
}

TEST_F(QuestionLoopTest, TheBackButtonLeavesTheGame) {
    startGame(2);
    ASSERT_TRUE(sendToSprite(layout::questionBack.channel, event_bit::kMouseUp));
    EXPECT_EQ(sounds.back(), (std::pair<int32_t, std::string>{3, "buttom_back"}));
    EXPECT_EQ(movie->currentFrame, layout::titleFrame);
    (void)event_bit::kBeginSprite;
}
