/*
 * Checks the test's result and score board scripts against the quiz score in small: the age for
 * each total, the result screen adding up the eight game scores, the total needed to enter the
 * board, the name keyboard, entering a name and the board reset. TestResultTest fills the global
 * game scores and goes to the result frame as a finished test would, then presses sprites by
 * sending them a mouse-up event. Sounds are checked through the fixture's log and fields through
 * fieldText.
 */
#include <gtest/gtest.h>

#include "moviedata/MovieLayout.h"
#include "scripts/GameState.h"
#include "scripts/MovieGlobals.h"
#include "scripts/TestResult.h"
#include "tests/scripts/ScriptTestMovie.h"
#include "values/List.h"

namespace {

// The sprite event bit sent for a mouse release.
constexpr int32_t kMouseUp = 64;
constexpr int32_t kDel = layout::deleteKey.channel;
constexpr int32_t kOk = layout::okKey.channel;
// The test movie's first three keys show Q, A and B.
constexpr int32_t kKeyQ = layout::letterKeyChannel(0);
constexpr int32_t kKeyA = layout::letterKeyChannel(1);
constexpr int32_t kKeyB = layout::letterKeyChannel(2);
constexpr int32_t kContinue = layout::resultContinue.channel;

}  // namespace

// Totals come in pairs around each threshold: a total above 1600 gives 20 and 1600 itself gives
// 21; 0 and negative totals give 0.
TEST(AgeTableTest, TotalsGiveTheirAges) {
    const std::pair<int32_t, int32_t> cases[] = {
        {5000, 20}, {1601, 20}, {1600, 21}, {1501, 21}, {1100, 26}, {1001, 26},
        {1000, 27}, {976, 27},  {550, 45},  {526, 45},  {525, 46},  {501, 46},
        {500, 47},  {481, 47},  {80, 68},   {61, 68},   {60, 69},   {21, 69},
        {20, 70},   {1, 70},    {0, 0},     {-5, 0}};
    for (const auto& [total, age] : cases)
        EXPECT_EQ(ageForTotal(Value::fromInteger(total)), age) << total;
}

class TestResultTest : public QuizScoreTest {
  protected:
    // Scores go into the global list from index 1; entries past the ones given keep their earlier
    // values, and going to the result frame runs its script.
    void finishTest(std::vector<int32_t> scores) {
        Value scratch;
        for (std::size_t i = 0; i < scores.size(); ++i)
            movieGlobals.gameScores.as<List>()->setAt(scratch, static_cast<int32_t>(i + 1),
                                                      Value::fromInteger(scores[i]));
        goTo(layout::resultFrame);
    }

    // ASSERT_TRUE in a helper returns only from press, so the test carries on after a failed
    // press.
    void press(int32_t channel) { ASSERT_TRUE(sendToSprite(channel, kMouseUp)) << channel; }

    // Types a name of A, B and Q keys on the keyboard.
    void type(const std::string& name) {
        // Any character other than A or B presses the Q key.
        for (const char c : name)
            press(c == 'A' ? kKeyA : c == 'B' ? kKeyB : kKeyQ);
    }

    // An empty string when no sound has been logged.
    std::string lastSound() const { return sounds.empty() ? "" : sounds.back().second; }
};

TEST_F(TestResultTest, TheResultScreenAddsUpTheGames) {
    movie->setField("sign_name", "old");
    movieGlobals.nameLength = 4;
    sounds.clear();
    // The total is 60 + 100 + 90 + 120 + 80 + 36 + 160 + 50 = 696.
    finishTest({60, 100, 90, 120, 80, 36, 160, 50});
    for (int32_t game = 1; game <= layout::kGameCount; ++game)
        EXPECT_EQ(movie->fieldText(("soc_" + std::to_string(game)).c_str()),
                  std::to_string(std::vector<int32_t>{60, 100, 90, 120, 80, 36, 160,
                                                      50}[static_cast<std::size_t>(game - 1)]));
    EXPECT_EQ(movieGlobals.testTotal->toInteger(), 696);
    EXPECT_EQ(movie->fieldText("soc_total"), "696");
    EXPECT_EQ(movie->fieldText("soc_age"), "39");  // above 675, the 20th threshold
    EXPECT_EQ(movie->fieldText("sign_name"), "");
    EXPECT_EQ(movieGlobals.nameLength, 0);
    // The result screen plays no_sound and then title_loop, both on channel 1.
    EXPECT_EQ(sounds, (SoundLog{{1, "no_sound"}, {1, "title_loop"}}));
    nextFrame();
    // The result screen holds its frame instead of moving on.
    EXPECT_EQ(movie->currentFrame, layout::resultFrame);
}

TEST_F(TestResultTest, OnlyATotalAboveTheTenthEntryMakesTheBoard) {
    // 401 reaches the name keyboard and clears the name length; 400 and 0 go back to the title and
    // leave the length at 3.
    for (const auto& [total, frame] : std::initializer_list<std::pair<int32_t, int32_t>>{
             {401, layout::signFrame}, {400, layout::titleFrame}, {0, layout::titleFrame}}) {
        finishTest({total, 0, 0, 0, 0, 0, 0, 0});
        movieGlobals.nameLength = 3;
        press(kContinue);
        EXPECT_EQ(movie->currentFrame, frame) << total;
        EXPECT_EQ(movieGlobals.nameLength, frame == layout::signFrame ? 0 : 3);
    }
}

TEST_F(TestResultTest, TheNameKeyboardTypesDeletesAndRefuses) {
    finishTest({1500, 0, 0, 0, 0, 0, 0, 0});
    press(kContinue);
    ASSERT_EQ(movie->currentFrame, layout::signFrame);
    sounds.clear();
    // With an empty name both DEL and OK are refused with sound_x and the keyboard stays.
    press(kDel);
    EXPECT_EQ(lastSound(), "sound_x");
    press(kOk);
    EXPECT_EQ(lastSound(), "sound_x");
    EXPECT_EQ(movie->currentFrame, layout::signFrame);
    type("AB");
    EXPECT_EQ(movie->fieldText("sign_name"), "AB");
    EXPECT_EQ(lastSound(), "buttom_sound");
    press(kDel);
    EXPECT_EQ(movie->fieldText("sign_name"), "A");
    EXPECT_EQ(movieGlobals.nameLength, 1);
    press(kDel);
    EXPECT_EQ(movie->fieldText("sign_name"), "");
    EXPECT_EQ(movieGlobals.nameLength, 0);
    // Ten letters is the most a name takes; an eleventh is refused and leaves the text unchanged.
    type("QAQBQAQBQA");
    EXPECT_EQ(movieGlobals.nameLength, 10);
    press(kKeyB);
    EXPECT_EQ(lastSound(), "sound_x");
    EXPECT_EQ(movie->fieldText("sign_name"), "QAQBQAQBQA");
    press(kDel);
    EXPECT_EQ(movie->fieldText("sign_name"), "QAQBQAQBQ");
}

TEST_F(TestResultTest, OkEntersTheNameAndTheBoardShowsIt) {
    finishTest({1500, 0, 0, 0, 0, 0, 0, 0});
    press(kContinue);
    type("AB");
    sounds.clear();
    press(kOk);
    EXPECT_EQ(sounds.front(), (std::pair<int32_t, std::string>{3, "sound_right"}));
    EXPECT_EQ(movie->currentFrame, layout::boardFrame);
    // The new entry joins the ten default entries, giving 11, while the fields show only the top
    // ten lines.
    EXPECT_EQ(movieGlobals.scoreBoard.as<List>()->size(), 11);
    EXPECT_EQ(movie->fieldText("hi_name"),
              "AB\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\r");
    EXPECT_EQ(movie->fieldText("hi_score"),
              "1500\r1300\r1200\r1100\r1000\r900\r800\r700\r600\r500\r");
    EXPECT_EQ(sounds.back(), (std::pair<int32_t, std::string>{1, "show_score"}));
    nextFrame();
    EXPECT_EQ(movie->currentFrame, layout::boardFrame);

    // An equal total: the names decide, by byte values.
    finishTest({1500, 0, 0, 0, 0, 0, 0, 0});
    press(kContinue);
    type("A");
    press(kOk);
    // "A" comes before "AB" because it is a prefix of it.
    EXPECT_EQ(movie->fieldText("hi_name").substr(0, 12), "A\rAB\rVELMAR\r");
    EXPECT_EQ(movie->fieldText("hi_score").substr(0, 10), "1500\r1500\r");
}

TEST_F(TestResultTest, TheResetButtonPutsTheDefaultBoardBack) {
    Value scratch;
    // An extra entry makes the board differ from the default before the reset.
    movieGlobals.scoreBoard.as<List>()->add(
        scratch, boardEntry(Value::fromInteger(100), Value::fromCString("AB")));
    goTo(layout::boardFrame);
    sounds.clear();
    press(layout::boardReset.channel);
    EXPECT_EQ(sounds, (SoundLog{{3, "timeover"}}));
    EXPECT_EQ(movie->currentFrame, layout::titleFrame);
    // The boards are compared by their string form, entry by entry.
    EXPECT_EQ(std::string(movieGlobals.scoreBoard->toString().view()),
              std::string(defaultScoreBoard()->toString().view()));
    goTo(layout::boardFrame);
    press(layout::boardBack.channel);
    EXPECT_EQ(movie->currentFrame, layout::titleFrame);
}
