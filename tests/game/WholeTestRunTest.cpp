/*
 * Plays one whole test by tapping stage points and advancing frames, checking labels, text fields
 * and cast members as it goes. The fixture's answer helper taps either the right button or another
 * one, checks the feedback sign, then moves to the next question. Every game is answered with the
 * shared whole_test pattern, so each game's points and the totals come from that pattern. After
 * the games, the test checks the result screen, the typed name and the high-score board, and
 * quitting must request a close and leave the saved board as a bracketed list.
 */
#include <string>

#include "tests/game/GameFixture.h"
#include "tests/support/WholeTestPattern.h"

namespace sp = stage_point;

// The whole test from a first run, played by taps on the stage: the loading
// bar, the title, the menu, the eight games, the result, a name typed on the
// keyboard, the board, and quit, which leaves the saved board.
class WholeTestRunTest : public GameTest {
  protected:
    // Inclusive at both ends: a frame equal to gameEndFrame(g) still counts as on a question.
    bool onQuestion(int32_t g) const {
        return frame() >= layout::firstQuestionFrame(g) && frame() <= layout::gameEndFrame(g);
    }

    // A wrong answer taps the next button round, k % 4 + 1, which maps 1→2, 2→3, 3→4 and 4→1, so
    // for k from 1 to 4 it never hits the right one; sign1 is expected after a right answer and
    // sign2 after a wrong one.
    void answer(int32_t g, bool right) {
        const int32_t k = rightButton(g);
        tap(sp::answer(right ? k : k % 4 + 1));
        EXPECT_EQ(memberOf(layout::feedbackSign.channel), right ? "sign1" : "sign2");
        toNextQuestion(g);
    }
};

TEST_F(WholeTestRunTest, TheTestFromTitleToTheSavedBoard) {
    playToFrame(layout::titleScreenFrame, 200);  // the loading bar lets go after three seconds
    tap(sp::kTitle);
    playToFrame(layout::menuFrame);
    EXPECT_EQ(label(), "menu");
    tap(sp::kMenuTest);
    playToFrame(layout::testIntroFrame);
    tap(sp::kTestIntroStart);
    // Game g's intro must carry the label game<g>, and its start tap must land on a question
    // frame; only the last game's step-over shows the con3 caption, while the others show con2.
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        playToFrame(layout::introFrame(g));
        EXPECT_EQ(label(), "game" + std::to_string(g));
        tap(sp::kGameIntroStart);
        ASSERT_TRUE(onQuestion(g)) << g;
        for (const bool right : whole_test::kPattern)
            answer(g, right);
        playToFrame(layout::stepOverHeldFrame, 2000);  // time over, then the step-over screen
        EXPECT_EQ(fieldText("points"), std::to_string(whole_test::gamePoints(g))) << g;
        EXPECT_EQ(memberOf(layout::stepOverContinueCaption),
                  g == layout::kGameCount ? "con3" : "con2");
        tap(sp::kStepOverContinue);
    }
    // Continuing from the last step-over must land exactly on the result frame, not merely pass
    // it.
    ASSERT_EQ(frame(), layout::resultFrame);
    EXPECT_EQ(label(), "test_fin");
    for (int32_t g = 1; g <= layout::kGameCount; ++g)
        EXPECT_EQ(fieldText(("soc_" + std::to_string(g)).c_str()),
                  std::to_string(whole_test::gamePoints(g)));
    EXPECT_EQ(fieldText("soc_total"), whole_test::kTotal);
    EXPECT_EQ(fieldText("soc_age"), whole_test::kAge);
    tap(sp::kResultContinue);
    ASSERT_EQ(frame(), layout::signFrame);
    // Letters are typed in tap order, so B then A gives the name BA.
    tap(sp::letterKey('B'));
    tap(sp::letterKey('A'));
    EXPECT_EQ(fieldText("sign_name"), "BA");
    tap(sp::kOk);
    ASSERT_EQ(frame(), layout::boardFrame);
    // Each board line ends in \r; BA's 585 sits ninth, between 600 and 500.
    EXPECT_EQ(fieldText("hi_name"),
              "VELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rBA\rVELMAR\r");
    EXPECT_EQ(fieldText("hi_score"), "1300\r1200\r1100\r1000\r900\r800\r700\r600\r585\r500\r");
    tap(sp::kBoardBack);
    playToFrame(layout::titleScreenFrame);
    tap(sp::kQuit);
    EXPECT_TRUE(closeRequested());
    // The saved board is in ascending order, 8700 to 9600 in steps of 100, with BA's 9415 inserted
    // just before 9500, so it holds eleven entries against the ten lines shown.
    std::string board;
    for (int32_t score = 8700; score <= 9600; score += 100) {
        if (score == 9500) board += ", [#score: 9415, #name: \"BA\"]";
        board += std::string(board.empty() ? "" : ", ") + "[#score: " + std::to_string(score) +
                 ", #name: \"VELMAR\"]";
    }
    // The list of entries follows a leading 1 inside the outer brackets.
    EXPECT_EQ(savedBoard(), "[1, [" + board + "]]");
}
