/*
 * Tests the movie's game-state scripts. The fixture loads the movie, puts text in the "sign_name"
 * field and runs startMovie, so each test starts from first-run globals. The tests check those
 * defaults, that genquestion draws each question of a game once (and none for a game it doesn't
 * know), how far each draw may step ahead, that psound plays only while sound is on, and how
 * readBackScoreBoard repairs a saved board. Two helpers flatten values to integers or printed text
 * for comparison.
 */
#include <algorithm>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "moviedata/MovieConstants.h"
#include "moviedata/MovieLayout.h"
#include "moviedata/MovieSymbolIds.h"
#include "scripts/GameState.h"
#include "scripts/MovieGlobals.h"
#include "tests/scripts/ScriptTestMovie.h"
#include "values/List.h"
#include "values/PropList.h"

namespace {

// Reads each element of a List value as an integer, in list order; the value must hold a List.
std::vector<int32_t> integersOf(const Value& list) {
    std::vector<int32_t> out;
    for (const Value& element : list.as<List>()->elements())
        out.push_back(element->toInteger());
    return out;
}

// Copies the printed text into an owned string so it can be compared with a literal.
std::string printed(const Value& value) {
    return std::string(value->toString().view());
}

}  // namespace

class GameStateTest : public ScriptTest {
  protected:
    // The movie must be loaded before a field can be set, and the field must be filled before
    // startMovie so the first test can see startMovie clear it.
    void SetUp() override {
        ScriptTest::SetUp();
        load();
        movie->setField("sign_name", "left over");
        callHandler(sym("startMovie"));
    }
};

TEST_F(GameStateTest, StartMovieSetsTheDefaultsOfAFirstRun) {
    const MovieGlobals& g = movieGlobals;
    EXPECT_EQ(g.currentGame->toInteger(), 1);
    EXPECT_EQ(g.gameMode, 1);
    std::vector<int32_t> points;
    for (const layout::GameRow& game : layout::games)
        points.push_back(game.points);
    EXPECT_EQ(integersOf(g.answerPoints), points);
    EXPECT_EQ(integersOf(g.gameScores), std::vector<int32_t>(layout::kGameCount, 0));
    EXPECT_EQ(g.soundOn->toInteger(), 1);
    EXPECT_EQ(g.feedbackActive, 0);
    EXPECT_EQ(g.timeBudget, 50);
    EXPECT_EQ(movie->fieldText("sign_name"), "");
    // Printing sound-on and the board in one list checks both against one string; the default
    // board climbs from 8700 to 9600 in steps of 100, all with one name.
    EXPECT_EQ(printed(newList(g.soundOn, g.scoreBoard)),
              "[1, [[#score: 8700, #name: \"VELMAR\"], [#score: 8800, #name: \"VELMAR\"], "
              "[#score: 8900, #name: \"VELMAR\"], [#score: 9000, #name: \"VELMAR\"], "
              "[#score: 9100, #name: \"VELMAR\"], [#score: 9200, #name: \"VELMAR\"], "
              "[#score: 9300, #name: \"VELMAR\"], [#score: 9400, #name: \"VELMAR\"], "
              "[#score: 9500, #name: \"VELMAR\"], [#score: 9600, #name: \"VELMAR\"]]]");
    // The List reports itself as unsorted even though its scores rise entry by entry.
    EXPECT_FALSE(g.scoreBoard.as<List>()->isSorted());
    // The game holds the movie's shared constant 1 itself.
    EXPECT_EQ(g.currentGame.operator->(), literal(1).operator->());
}

TEST_F(GameStateTest, GenquestionDrawsEveryQuestionOnce) {
    // Each pair is a game and its question count; each draw must be a permutation of 1 to that
    // count.
    const std::vector<std::pair<int32_t, int32_t>> games{{1, 40}, {2, 32}, {3, 32}, {4, 40},
                                                         {5, 32}, {6, 24}, {7, 32}, {8, 24}};
    for (int32_t run = 0; run < 20; ++run) {
        for (const auto& [game, count] : games) {
            movieGlobals.currentGame = Value::fromInteger(game);
            callHandler(movieSymbol::genquestion);
            std::vector<int32_t> order = integersOf(movieGlobals.questionList);
            std::vector<int32_t> expected(static_cast<std::size_t>(count));
            std::iota(expected.begin(), expected.end(), 1);
            // Sorting drops the drawn order, so only the set of questions is compared.
            std::sort(order.begin(), order.end());
            EXPECT_EQ(order, expected) << "game " << game;
        }
    }
    // A game number outside the eight, or a void value, must leave the list empty.
    for (const Value& other : {Value::fromInteger(9), Value::fromInteger(0), Value()}) {
        movieGlobals.currentGame = other;
        callHandler(movieSymbol::genquestion);
        EXPECT_EQ(movieGlobals.questionList.as<List>()->size(), 0);
    }
}

TEST_F(GameStateTest, ForwardStepsSkipAtMostTwoOfTheRemainingQuestions) {
    // Each take skips 0, 1 or 2 of the questions left behind the one before
    // (so its place among them is 1 to 3 further on), except where the walk
    // starts again at the front.
    for (int32_t run = 0; run < 50; ++run) {
        movieGlobals.currentGame = Value::fromInteger(8);
        callHandler(movieSymbol::genquestion);
        const std::vector<int32_t> order = integersOf(movieGlobals.questionList);
        // Stands in for the questions still undrawn in game 8, which has 24.
        std::vector<int32_t> left(24);
        std::iota(left.begin(), left.end(), 1);
        int32_t previous = 0;
        for (const int32_t question : order) {
            const auto at = std::find(left.begin(), left.end(), question);
            ASSERT_NE(at, left.end());
            // The place is counted from 1 among the questions still left. For example, after
            // question 3 (place 3) is removed, question 5 sits at place 4, which is one step
            // further on.
            const auto position = static_cast<int32_t>(at - left.begin()) + 1;
            // A place of 3 or less is always accepted, because that is where a walk that starts
            // again at the front lands.
            EXPECT_TRUE(position <= 3 || (position - previous >= 1 && position - previous <= 3))
                << "question " << question << " at " << position << " after " << previous;
            left.erase(at);
            previous = position;
        }
    }
}

TEST_F(GameStateTest, PsoundPlaysOnlyWithSoundOn) {
    // Only this call is logged: both a 0 and a void sound-on setting keep psound silent.
    callHandler(movieSymbol::psound, {Value::fromCString("sound_x"), Value::fromInteger(2)});
    movieGlobals.soundOn = Value::fromInteger(0);
    callHandler(movieSymbol::psound, {Value::fromCString("buttom_sound"), Value::fromInteger(3)});
    movieGlobals.soundOn = Value();
    callHandler(movieSymbol::psound, {Value::fromCString("buttom_sound"), Value::fromInteger(3)});
    EXPECT_EQ(sounds, (SoundLog{{2, "sound_x"}}));
}

TEST(ScoreBoardReadBackTest, DamagedEntriesBecomeDefaultsAndGoodOnesStay) {
    // The board's keys and default name are the movie's constants.
    assignMovieConstants();
    const Value score = Value::fromSymbol(sym("score"));
    const Value name = Value::fromSymbol(sym("name"));
    // Twelve entries, some of them damaged: only ten come back.
    std::vector<Value> entries;
    for (int32_t i = 1; i <= 12; ++i)
        entries.push_back(
            newPropList(score, Value::fromInteger(100 * i), name, Value::fromCString("AB")));
    // The entry at each damaged index becomes the default for that index. Index 2 becomes the
    // third default, 8900. Index 7 is also replaced even though it has both keys, because its
    // score is the float 1.5. The entries after the tenth are dropped.
    entries[2] = newPropList(score, Value::fromCString("x"), name, Value::fromCString("CD"));
    entries[4] = newPropList(name, Value::fromCString("EF"));
    entries[6] = Value::fromInteger(5);
    entries[7] = newPropList(score, Value::fromFloat(1.5), name, Value::fromCString("GH"));
    const Value board = readBackScoreBoard(newListOf(std::span<const Value>(entries)));
    EXPECT_EQ(printed(board),
              "[[#score: 100, #name: \"AB\"], [#score: 200, #name: \"AB\"], "
              "[#score: 8900, #name: \"VELMAR\"], [#score: 400, #name: \"AB\"], "
              "[#score: 9100, #name: \"VELMAR\"], [#score: 600, #name: \"AB\"], "
              "[#score: 9300, #name: \"VELMAR\"], [#score: 9400, #name: \"VELMAR\"], "
              "[#score: 900, #name: \"AB\"], [#score: 1000, #name: \"AB\"]]");
    // A board of fewer entries, or none at all, fills up with defaults.
    EXPECT_EQ(printed(readBackScoreBoard(Value())), printed(defaultScoreBoard()));
}
