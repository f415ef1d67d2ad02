/*
 * Tests the eight games' question loop through the fixture's taps and frames. Each test opens a
 * game from the menu and starts it, then checks what the movie shows: the feedback sign and points
 * text, the points field, sprite members and positions, and the sounds on the mixer. The tests
 * cover the right button of each question frame, scoring with its floor at zero, taps during the
 * feedback, and a press that slides off its button. They also cover the time-over warning and end,
 * the wait for the start jingle on a normal and a stalled device, the order of the questions, and
 * the back button.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "scripts/MovieGlobals.h"
#include "scripts/QuestionLoop.h"
#include "scripts/ScriptServices.h"
#include "tests/game/GameFixture.h"
#include "values/SymbolTable.h"

namespace sp = stage_point;

namespace {

// Score channels of the feedback sign and the points text, taken from the layout.
constexpr int32_t kSign = layout::feedbackSign.channel;
constexpr int32_t kPointsText = layout::feedbackPoints.channel;

// The sprite of answer button 1 to 4.
constexpr int32_t buttonChannel(int32_t button) {
    return layout::answerButton(button).channel;
}

}  // namespace

using QuestionLoopTest = GameTest;

TEST_F(QuestionLoopTest, EveryQuestionFrameTakesItsRightButton) {
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        openGame(g);
        startGame(g);
        for (int32_t f = layout::firstQuestionFrame(g); f <= layout::lastQuestionFrame(g); ++f) {
            // Jumps straight to each question frame instead of answering its way there.
            movie->go(Value::fromInteger(f));
            ASSERT_EQ(frame(), f);
            for (int32_t button = 1; button <= 4; ++button) {
                // Clearing the flag lets every tap be judged, instead of being taken as a tap
                // during the feedback.
                movieGlobals.feedbackActive = 0;
                tap(sp::answer(button));
                EXPECT_EQ(memberOf(kSign), button == rightButton(g) ? "sign1" : "sign2")
                    << "frame " << f << " button " << button;
            }
        }
        // Back leads to the title, from which the next game's openGame plays to the menu.
        tap(sp::kQuestionBack);
        ASSERT_EQ(label(), "title");
    }
}

TEST_F(QuestionLoopTest, AnswersScoreByGameAndNeverBelowZero) {
    // Wrong at 0, right, then wrong until the floor.
    const bool taps[] = {false, true, false, false, false};
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        openGame(g);
        startGame(g);
        const int32_t p = layout::game(g).points;
        // For points p = 6: wrong at 0 stays 0, right gives 6, then wrong takes p / 2 = 3 each
        // time, down to 0 and no lower.
        const int32_t expected[] = {0, p, p - p / 2, 0, 0};
        for (std::size_t i = 0; i < std::size(taps); ++i) {
            const int32_t k = rightButton(g);
            // k % 4 + 1 is the next button round the four, never the right one: 4 gives 1 and 2
            // gives 3.
            tap(sp::answer(taps[i] ? k : k % 4 + 1));
            EXPECT_EQ(fieldText("points"), std::to_string(expected[i])) << g << " " << i;
            EXPECT_EQ(memberOf(kPointsText), taps[i] ? "po_1" : "po_2");
            EXPECT_EQ(fieldText(taps[i] ? "po_1" : "po_2"),
                      (taps[i] ? "+" : "-") + std::to_string(taps[i] ? p : p / 2));
            // One frame for the sign and the points text to move to their shown positions.
            nextFrame();
            EXPECT_EQ(spriteProp(kPointsText, sym("locH")), layout::feedbackPointsShownX);
            EXPECT_EQ(spriteProp(kSign, sym("locH")), layout::feedbackSignShownX);
            if (g == 6) {
                // The road's pictures (two on every question, more on some).
                ASSERT_NE(sprite(layout::firstRoadSceneryChannel), nullptr);
                // Every road-scenery channel that holds a sprite must be drawn at blend 80.
                for (int32_t channel = layout::firstRoadSceneryChannel;
                     channel <= layout::lastRoadSceneryChannel; ++channel)
                    if (sprite(channel)) {
                        EXPECT_EQ(spriteProp(channel, sym("blend")), 80) << channel;
                    }
            }
            toNextQuestion(g);
            // The sign and the points text are parked off the stage again.
            EXPECT_EQ(spriteProp(kSign, sym("locH")), layout::feedbackSign.at.x);
            EXPECT_EQ(spriteProp(kPointsText, sym("locH")), layout::feedbackPoints.at.x);
        }
        tap(sp::kQuestionBack);
    }
}

TEST_F(QuestionLoopTest, ASecondTapDuringTheFeedbackOnlyPressesTheButton) {
    openGame(3);
    startGame(3);
    const int32_t k = rightButton(3);
    // Same wrong-button rule as in the scoring test.
    const int32_t wrong = k % 4 + 1;
    tap(sp::answer(k));
    EXPECT_EQ(soundsPlaying(), (std::vector<std::string>{"sound_right"}));
    nextFrame();
    // A down and an up without a frame between them would hide the pressed state, so each is
    // checked on its own.
    stylus(kStylusDown, sp::answer(wrong).x, sp::answer(wrong).y);
    EXPECT_EQ(memberOf(buttonChannel(wrong)), "buttom2");
    stylus(kStylusUp, sp::answer(wrong).x, sp::answer(wrong).y);
    EXPECT_EQ(memberOf(buttonChannel(wrong)), "buttom_1");
    // Game 3's right answer gave 10, and the second tap added nothing.
    EXPECT_EQ(fieldText("points"), "10");
    EXPECT_EQ(memberOf(kSign), "sign1");
    // No wrong-answer buzz on channel 2.
    EXPECT_EQ(busyChannels(), (std::vector<int32_t>{3}));
}

TEST_F(QuestionLoopTest, APressThatSlidesOffTheButtonShowsItReleased) {
    openGame(1);
    startGame(1);
    const sp::Point button = sp::answer(rightButton(1));
    // The press alone answers; the move and release only change how the button looks.
    stylus(kStylusDown, button.x, button.y);
    EXPECT_EQ(memberOf(buttonChannel(rightButton(1))), "buttom2");
    nextFrame();
    stylus(kStylusMove, layout::stageCentre.x, layout::stageCentre.y);
    nextFrame();
    EXPECT_EQ(memberOf(buttonChannel(rightButton(1))), "buttom_1");
    stylus(kStylusUp, layout::stageCentre.x, layout::stageCentre.y);
    // The press answered; the release elsewhere changes nothing.
    EXPECT_EQ(fieldText("points"), "6");
}

TEST_F(QuestionLoopTest, TimeOverWarnsStopsTheClockAndEndsTheGameAtMinusTwo) {
    openGame(2);
    startGame(2);
    // At 45 seconds of the script clock, 60 ticks a second, five seconds are left.
    playToScriptClock(45 * 60);
    EXPECT_EQ(fieldText("Time_Left"), "5");
    EXPECT_EQ(soundsPlaying(), (std::vector<std::string>{"timeover1"}));
    // The warning plays on channel 1.
    EXPECT_EQ(busyChannels(), (std::vector<int32_t>{1}));
    playToScriptClock(50 * 60);
    EXPECT_EQ(fieldText("Time_Left"), "0");
    EXPECT_EQ(memberOf(kSign), "t_over");
    EXPECT_EQ(spriteProp(kSign, sym("locH")), layout::feedbackSignShownX);
    EXPECT_EQ(soundsPlaying(), (std::vector<std::string>{"timeover"}));
    // After the time-over feedback the next question can still be answered
    // in second -1.
    const int32_t question = frame();
    // Moves on until the frame is neither the timed-out question nor the frame between questions,
    // for at most 60 frames.
    for (int32_t i = 0; i < 60 && (frame() == question || frame() == layout::startFrame(2)); ++i)
        nextFrame();
    // Still below 52 seconds, so the answer falls in the second after time ran out.
    ASSERT_LT(scriptClock(), 52 * 60);
    ASSERT_GE(frame(), layout::firstQuestionFrame(2));
    tap(sp::answer(rightButton(2)));
    EXPECT_EQ(fieldText("points"), "10");
    EXPECT_EQ(fieldText("Time_Left"), "0");
    playToFrame(layout::stepOverFrame, 10);
    // The step-over screen comes only at 52 seconds.
    EXPECT_GE(scriptClock(), 52 * 60);
    EXPECT_EQ(label(), "step_over");
    playToFrame(layout::stepOverHeldFrame, 2);
    EXPECT_EQ(memberOf(layout::stepOverGameNameChannel), "game2_n");
    EXPECT_EQ(fieldText("points"), "10");
}

TEST_F(QuestionLoopTest, TheStartWaitsForTheStartSoundAndAStalledDeviceOnlyForItsLength) {
    const int32_t length = soundLengthMilliseconds(textValue("gamestart"));
    // The jingle lasts about 1.2 seconds.
    EXPECT_GT(length, 1100);
    EXPECT_LT(length, 1500);
    // A member with no sound, and one that does not exist, both have a length of 0.
    EXPECT_GT(soundLengthMilliseconds(textValue("no_sound")), 0);
    EXPECT_LT(soundLengthMilliseconds(textValue("no_sound")), 100);
    EXPECT_EQ(soundLengthMilliseconds(textValue("sign1")), 0);
    EXPECT_EQ(soundLengthMilliseconds(textValue("no member")), 0);

    openGame(1);
    uint32_t before = now();
    // The tap does not return until the wait ends, because the scripts sleep on the run's clock
    // and the sleep advances it.
    startGame(1);
    // The jingle reaches the device after the two blocks of music queued
    // there, and the mixer lets the channel go once it has mixed the last
    // samples, two blocks (140 ms) before they are played.
    EXPECT_GE(now() - before, static_cast<uint32_t>(length - 150));
    EXPECT_LE(now() - before, static_cast<uint32_t>(length + 150));
    // The game's clock starts only after the wait.
    EXPECT_EQ(scriptClock(), 0);
    EXPECT_TRUE(soundsPlaying().empty());

    // The way back to the same game's intro, step by step.
    tap(sp::kQuestionBack);
    playToFrame(layout::titleScreenFrame, 10);
    tap(sp::kTitle);
    playToFrame(layout::menuFrame);
    tap(sp::kMenuPractice);
    playToFrame(layout::selectFrame);
    tap(sp::selectGame(1));
    playToFrame(layout::introFrame(1));
    // From here on, the jingle never ends on the device.
    clock.deviceStalled = true;
    before = now();
    startGame(1);
    // With no end heard, the wait lasts the sound's length plus kStartSoundMarginMs, give or take
    // 2 ms.
    EXPECT_GE(now() - before, static_cast<uint32_t>(length + kStartSoundMarginMs));
    EXPECT_LE(now() - before, static_cast<uint32_t>(length + kStartSoundMarginMs + 2));
    EXPECT_EQ(scriptClock(), 0);
    // The jingle still holds its channel after the wait.
    EXPECT_EQ(soundsPlaying(), (std::vector<std::string>{"gamestart"}));
}

TEST_F(QuestionLoopTest, AllQuestionsOnceThenANewOrder) {
    openGame(8);
    startGame(8);
    std::vector<int32_t> shown;
    std::vector<int32_t> framesBetween;
    const int32_t questions = layout::questionCount(8);
    const int32_t between = layout::startFrame(8);
    // One answer more than there are questions, so the last one comes from a new order.
    for (int32_t i = 0; i <= questions; ++i) {
        shown.push_back(frame());
        tap(sp::answer(rightButton(8)));
        // Up to 200 frames for the feedback to end at the frame between questions.
        for (int32_t k = 0; k < 200 && frame() != between; ++k)
            nextFrame();
        int32_t held = 0;
        // Counts the frames held there, up to 5.
        for (; held < 5 && frame() == between; ++held)
            nextFrame();
        framesBetween.push_back(held);
    }
    ASSERT_LT(scriptClock(), 50 * 60);
    // With exactly `questions` entries, a match after sorting to between + 1 through between +
    // questions shows each question frame once.
    std::vector<int32_t> first(shown.begin(), shown.begin() + questions);
    std::ranges::sort(first);
    for (int32_t q = 1; q <= questions; ++q)
        EXPECT_EQ(first[static_cast<std::size_t>(q - 1)], between + q);
    // After the last question the frame between draws a new order and holds
    // one frame more before its first question.
    EXPECT_EQ(framesBetween[static_cast<std::size_t>(questions - 1)], 2);
    // An ordinary pass holds the frame between for 1 frame.
    EXPECT_EQ(framesBetween.front(), 1);
    EXPECT_GE(shown.back(), layout::firstQuestionFrame(8));
    // Every answer was right at 10 points.
    EXPECT_EQ(fieldText("points"), std::to_string(10 * (questions + 1)));
}

TEST_F(QuestionLoopTest, TheBackButtonLeavesTheGameForTheTitle) {
    openGame(5);
    startGame(5);
    tap(sp::kQuestionBack);
    // The tap alone lands on the title frame, and the program does not close.
    EXPECT_EQ(frame(), layout::titleFrame);
    EXPECT_FALSE(closeRequested());
}
