/*
 * Tests the result screen, the name keyboard for the high-score board, and the board file. The
 * fixture subclass writes the game scores straight into the movie's globals and jumps to the
 * result label, then taps its way on. boardText builds the text the board file holds, so tests can
 * seed the file before the first tick reads it and compare what quitting saves. The expected texts
 * show the saved scores turned into the shown ones: saved 8100 through 9200 are expected as 1900
 * down to 1000.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "moviedata/MovieConstants.h"
#include "scripts/MovieGlobals.h"
#include "tests/game/GameFixture.h"
#include "values/List.h"
#include "values/String.h"

namespace sp = stage_point;

using Sounds = std::vector<std::string>;

namespace {

// The saved text of a board of these entries (#score, #name) and switch.
std::string boardText(int32_t soundOn, const std::vector<std::pair<int32_t, std::string>>& board) {
    // boardText(1, {{8000, "ONE"}}) gives [1, [[#score: 8000, #name: "ONE"]]].
    std::string text = "[" + std::to_string(soundOn) + ", [";
    for (std::size_t i = 0; i < board.size(); ++i) {
        text += (i ? ", " : "") + std::string("[#score: ") + std::to_string(board[i].first) +
                ", #name: \"" + board[i].second + "\"]";
    }
    return text + "]]";
}

std::vector<std::pair<int32_t, std::string>> defaultBoard() {
    std::vector<std::pair<int32_t, std::string>> board;
    // Ten entries, 8700 to 9600 in steps of 100, all named VELMAR.
    for (int32_t score = 8700; score <= 9600; score += 100)
        board.emplace_back(score, "VELMAR");
    return board;
}

}  // namespace

class ResultAndBoardTest : public GameTest {
  protected:
    // The result screen after a test whose first game scored the total.
    void finishTest(int32_t total) {
        Value scratch;
        // Only game 1 gets the total; every other game of the list gets 0.
        for (int32_t game = 1; game <= layout::kGameCount; ++game)
            movieGlobals.gameScores.as<List>()->setAt(scratch, game,
                                                      Value::fromInteger(game == 1 ? total : 0));
        // The jump must reach the result frame at once, with no frames played.
        movie->go(Value::fromCString("test_fin"));
        ASSERT_EQ(frame(), layout::resultFrame);
    }
    // From the result screen to the name keyboard.
    void toKeyboard(int32_t total) {
        finishTest(total);
        tap(sp::kResultContinue);
        // Continue leads to the keyboard only when the total makes the board.
        ASSERT_EQ(frame(), layout::signFrame);
    }
    void type(const std::string& name) {
        // Only capital letters have keys.
        for (const char letter : name)
            tap(sp::letterKey(letter));
    }
    bool playing(const std::string& sound) const {
        const Sounds sounds = soundsPlaying();
        return std::ranges::find(sounds, sound) != sounds.end();
    }
};

TEST_F(ResultAndBoardTest, TheResultShowsTheTotalAndItsAge) {
    playToMenu();
    // The boundary pairs show where the age changes: 1601 gives 20 and 1600 gives 21, 501 gives 46
    // and 500 gives 47, 1 gives 70 and 0 gives 0.
    const std::pair<int32_t, int32_t> cases[] = {{1601, 20}, {1600, 21}, {1000, 27}, {501, 46},
                                                 {500, 47},  {21, 69},   {1, 70},    {0, 0}};
    for (const auto& [total, age] : cases) {
        finishTest(total);
        EXPECT_EQ(fieldText("soc_1"), std::to_string(total));
        EXPECT_EQ(fieldText("soc_8"), "0");
        EXPECT_EQ(fieldText("soc_total"), std::to_string(total));
        EXPECT_EQ(fieldText("soc_age"), std::to_string(age)) << total;
        // Back to the title before the next case.
        movie->go(Value::fromInteger(layout::titleFrame));
    }
}

TEST_F(ResultAndBoardTest, OnlyATotalAboveTheTenthEntryLeadsToTheKeyboard) {
    playToMenu();
    // 400 is the tenth shown entry of the default board, so it does not make the board, while 401
    // does.
    finishTest(400);
    tap(sp::kResultContinue);
    EXPECT_EQ(label(), "title");
    finishTest(401);
    tap(sp::kResultContinue);
    EXPECT_EQ(label(), "sign");
    EXPECT_EQ(fieldText("sign_name"), "");
}

TEST_F(ResultAndBoardTest, TheKeyboardTypesDeletesAndRefuses) {
    playToMenu();
    toKeyboard(1500);
    // OK with no name is refused: the frame stays and the refusal sound plays.
    tap(sp::kOk);
    EXPECT_EQ(frame(), layout::signFrame);
    EXPECT_TRUE(playing("sound_x"));
    nextFrame();
    tap(sp::kDel);
    EXPECT_TRUE(playing("sound_x"));
    type("QW");
    EXPECT_EQ(fieldText("sign_name"), "QW");
    tap(sp::kDel);
    EXPECT_EQ(fieldText("sign_name"), "Q");
    // The global length follows each delete.
    EXPECT_EQ(movieGlobals.nameLength, 1);
    tap(sp::kDel);
    EXPECT_EQ(fieldText("sign_name"), "");
    type("ZXCVBNMKJH");
    EXPECT_EQ(fieldText("sign_name"), "ZXCVBNMKJH");
    for (int32_t i = 0; i < 5; ++i)
        nextFrame();
    // An eleventh letter is refused, and the name stays at ten.
    tap(sp::letterKey('A'));
    EXPECT_TRUE(playing("sound_x"));
    EXPECT_EQ(fieldText("sign_name"), "ZXCVBNMKJH");
    EXPECT_EQ(movieGlobals.nameLength, 10);
    tap(sp::kOk);
    EXPECT_TRUE(playing("sound_right"));
    ASSERT_EQ(frame(), layout::boardFrame);
    // The new name first; the eleventh entry (400) is no longer shown.
    EXPECT_EQ(
        fieldText("hi_name"),
        "ZXCVBNMKJH\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\r");
    // The new 1500 comes first, and every row ends in "\r".
    EXPECT_EQ(fieldText("hi_score"), "1500\r1300\r1200\r1100\r1000\r900\r800\r700\r600\r500\r");
    // The name and the board's columns were emptied with the movie's shared
    // empty text, then typed and printed into: the shared text stays empty.
    EXPECT_EQ(literal("").as<String>()->view(), "");
}

TEST_F(ResultAndBoardTest, EqualTotalsAreOrderedByName) {
    playToMenu();
    // Three names with the same total are each typed and saved in turn.
    for (const char* name : {"B", "A", "AB"}) {
        toKeyboard(1500);
        type(name);
        tap(sp::kOk);
        ASSERT_EQ(frame(), layout::boardFrame);
    }
    // Equal totals order by name, so "A" comes before "AB", and "AB" before "B".
    EXPECT_EQ(fieldText("hi_name").substr(0, 12), "A\rAB\rB\rVELMA");
    EXPECT_EQ(fieldText("hi_score").substr(0, 20), "1500\r1500\r1500\r1300\r");
}

TEST_F(ResultAndBoardTest, TheResetButtonPutsTheDefaultsBackForTheNextSave) {
    // Seeded before the first tick, which reads the board.
    saveBoard(boardText(1, {{8000, "ONE"}, {8100, "TWO"}}));
    playToMenu();
    tap(sp::kMenuBoard);
    ASSERT_EQ(frame(), layout::boardFrame);
    EXPECT_EQ(fieldText("hi_name").substr(0, 8), "ONE\rTWO\r");
    // Reset leads back to the title with the timeover sound.
    tap(sp::kBoardReset);
    EXPECT_EQ(label(), "title");
    EXPECT_TRUE(playing("timeover"));
    playToFrame(layout::titleScreenFrame, 10);
    tap(sp::kTitle);
    playToFrame(layout::menuFrame);
    tap(sp::kMenuBoard);
    EXPECT_EQ(fieldText("hi_name"),
              "VELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\rVELMAR\r");
    // Quitting saves the board, now the default one with the sound on.
    tap(sp::kQuit);
    EXPECT_TRUE(closeRequested());
    EXPECT_EQ(savedBoard(), boardText(1, defaultBoard()));
}

TEST_F(ResultAndBoardTest, TwelveSavedEntriesComeBackAsTen) {
    std::vector<std::pair<int32_t, std::string>> twelve;
    for (int32_t i = 1; i <= 12; ++i)
        twelve.emplace_back(8000 + 100 * i, "P" + std::to_string(i));
    // Twelve saved entries: only the first ten, in saved order, are shown, and quitting writes
    // those ten back.
    saveBoard(boardText(1, twelve));
    playToMenu();
    tap(sp::kMenuBoard);
    EXPECT_EQ(fieldText("hi_name"), "P1\rP2\rP3\rP4\rP5\rP6\rP7\rP8\rP9\rP10\r");
    EXPECT_EQ(fieldText("hi_score"),
              "1900\r1800\r1700\r1600\r1500\r1400\r1300\r1200\r1100\r1000\r");
    tap(sp::kQuit);
    twelve.resize(10);
    EXPECT_EQ(savedBoard(), boardText(1, twelve));
}

TEST_F(ResultAndBoardTest, ABoardSavedWithSoundOffStaysSilent) {
    saveBoard(boardText(0, defaultBoard()));
    playToMenu();
    // Menu's test button, then the test intro's start, with 20 frames after each.
    for (const sp::Point button : {sp::kMenuTest, sp::kTestIntroStart}) {
        EXPECT_EQ(memberOf(layout::soundSwitch.channel), "sound-off") << frame();
        tap(button);
        for (int32_t i = 0; i < 20; ++i)
            nextFrame();
    }
    ASSERT_EQ(frame(), layout::introFrame(1));
    EXPECT_EQ(memberOf(layout::soundSwitch.channel), "sound-off");
    // No wait for a start sound, and no sound on a right answer.
    const uint32_t before = now();
    startGame(1);
    // Not a millisecond passes, so with the sound off there is no wait for the start jingle.
    EXPECT_EQ(now(), before);
    tap(sp::answer(rightButton(1)));
    EXPECT_EQ(fieldText("points"), "6");
    EXPECT_EQ(memberOf(layout::soundSwitch.channel), "sound-off");
    // Only the moments of silence that stop the music reach the device.
    for (int32_t i = 0; i < 10; ++i)
        nextFrame();
    // From block 0 on, every block written is silence.
    EXPECT_TRUE(silentSince(0));
    tap(sp::kQuit);
    // The sound switch is saved off again.
    EXPECT_EQ(savedBoard(), boardText(0, defaultBoard()));
}
