#include <string>

#include <gtest/gtest.h>

#include "engine/IntSprite.h"
#include "moviedata/MovieLayout.h"
#include "scripts/MovieGlobals.h"
#include "tests/scripts/ScriptTestMovie.h"
#include "tests/support/WholeTestPattern.h"
#include "values/List.h"

// The whole test, played on the quiz score in small from a first run: the
// loading bar, the title, the menu, the eight games, the result, the name,
// the board, and quit, which leaves the saved board.
class WholeTestRunTest : public QuizScoreTest {
  protected:
    // Frame advances until the movie shows the frame (at most limit of them).
    void playUntil(int32_t frame, int32_t limit = 4000) {
        for (int32_t i = 0; i < limit && movie->currentFrame != frame; ++i)
            nextFrame();
        ASSERT_EQ(movie->currentFrame, frame);
    }
    // A tap on a button: the press, which buttons pass over, then the release.
    void tap(int32_t channel) {
        sendToSprite(channel, event_bit::kMouseDown);
        ASSERT_TRUE(sendToSprite(channel, event_bit::kMouseUp)) << channel;
    }
    bool onQuestion(int32_t g) const {
        return movie->currentFrame >= layout::firstQuestionFrame(g) &&
               movie->currentFrame <= layout::gameEndFrame(g);
    }
    void answer(int32_t g, bool right) {
        const int32_t k = layout::rightButton(g, movie->currentFrame);
        const int32_t channel = layout::answerButton(right ? k : k % 4 + 1).channel;
        ASSERT_TRUE(sendToSprite(channel, event_bit::kMouseDown));
        sendToSprite(channel, event_bit::kMouseUp);
        // The feedback, the frame between, then the next question.
        for (int32_t i = 0; i < 200 && movie->currentFrame != layout::startFrame(g); ++i)
            nextFrame();
        for (int32_t i = 0; i < 5 && !onQuestion(g); ++i)
            nextFrame();
        ASSERT_TRUE(onQuestion(g));
    }
};

TEST_F(WholeTestRunTest, TheTestFromTitleToTheSavedBoard) {
    playUntil(layout::titleScreenFrame, 400);  // the loading bar lets go after three seconds
    tap(0);                                    // a tap anywhere on the title
    playUntil(layout::menuFrame);
    tap(layout::menuTest.channel);
    playUntil(layout::testIntroFrame);
    tap(layout::testIntroStart.channel);
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        playUntil(layout::introFrame(g));
        tap(layout::introStart.channel);
        ASSERT_TRUE(onQuestion(g)) << g;
        for (const bool right : whole_test::kPattern)
            answer(g, right);
        playUntil(layout::stepOverHeldFrame);  // time over, then the step-over screen
        EXPECT_EQ(movieGlobals.gameScores.as<List>()->elementAt(g)->toInteger(),
                  whole_test::gamePoints(g))
            << g;
        tap(layout::stepOverContinue.channel);
    }
    ASSERT_EQ(movie->currentFrame, layout::resultFrame);
    EXPECT_EQ(movie->fieldText("soc_total"), whole_test::kTotal);
    EXPECT_EQ(movie->fieldText("soc_age"), whole_test::kAge);
    tap(layout::resultContinue.channel);
    ASSERT_EQ(movie->currentFrame, layout::signFrame);
    // The test movie's second and third keys show A and B.
    tap(layout::letterKeyChannel(2));
    tap(layout::letterKeyChannel(1));
    tap(layout::okKey.channel);
    ASSERT_EQ(movie->currentFrame, layout::boardFrame);
    EXPECT_EQ(movie->fieldText("hi_name"),
              "VELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rBA\rVELMAR\r");
    EXPECT_EQ(movie->fieldText("hi_score"),
              "1300\r1200\r1100\r1000\r900\r800\r700\r600\r585\r500\r");
    tap(layout::boardBack.channel);
    playUntil(layout::titleScreenFrame);
    tap(layout::quitButton.channel);
    EXPECT_TRUE(movie->closeRequested());
    std::string board;
    for (int32_t score = 8700; score <= 9600; score += 100) {
        if (score == 9500) board += ", [#score: 9415, #name: \"BA\"]";
        board += std::string(board.empty() ? "" : ", ") + "[#score: " + std::to_string(score) +
                 ", #name: \"VELMAR\"]";
    }
    EXPECT_EQ(files.read("velmar1.txt"), "[1, [" + board + "]]");
}
