#include <array>

#include "moviedata/MovieLayout.h"
#include "scripts/GameState.h"
#include "scripts/MovieGlobals.h"
#include "scripts/ScriptClasses.h"
#include "scripts/ScriptServices.h"
#include "values/List.h"
#include "values/PropList.h"
#include "values/Symbol.h"

namespace {

// The points of a right answer, by game.
constexpr auto kAnswerPoints =
    layout::ofEveryGame([](const layout::GameRow& game) { return game.points; });
// The seconds of one game.
constexpr int32_t kTimeBudgetSeconds = 50;
// The default board: "VELMAR" with #score 8700, 8800, ... 9600.
constexpr int32_t kDefaultBoardFirstScore = 8700;
constexpr int32_t kDefaultBoardStep = 100;

// Moves item p of pool to the end of the question list.
void takePosition(List& pool, int32_t p) {
    Value scratch;
    movieGlobals.questionList.as<List>()->add(scratch, pool.elementAt(p));
    pool.deleteAt(p);
}

}  // namespace

const Value& scoreKey() {
    return literal(MovieConstant::symbol(sym("score")));
}

const Value& nameKey() {
    return literal(MovieConstant::symbol(sym("name")));
}

Value boardEntryProperty(const Value& entry, const Value& key) {
    Value result;
    entry->callMethod(sym("getAt"), result, Args(std::array<const Value*, 1>{&key}), false);
    return result;
}

Value boardEntry(const Value& score, const Value& name) {
    return newPropList(scoreKey(), score, nameKey(), name);
}

namespace {

// The default entry at place i (1 to 10) of the board.
Value defaultBoardEntry(int32_t i) {
    return boardEntry(integerValue(kDefaultBoardFirstScore + kDefaultBoardStep * (i - 1)),
                      literal("VELMAR"));
}

}  // namespace

Value defaultScoreBoard() {
    Value board = newList();
    Value scratch;
    for (int32_t i = 1; i <= kBoardShown; ++i)
        board.as<List>()->add(scratch, defaultBoardEntry(i));
    return board;
}

Value readBackScoreBoard(const Value& savedBoard) {
    Value board = newList();
    Value scratch;
    for (int32_t i = 1; i <= kBoardShown; ++i) {
        const Value entry = itemOf(savedBoard, i);
        const Value score = boardEntryProperty(entry, scoreKey());
        const Value name = boardEntryProperty(entry, nameKey());
        // A damaged entry would carry void into the board and from there into
        // the next saved file: it gets the default entry of its place.
        if (score.ilk() != sym("integer") || name.isVoid()) {
            board.as<List>()->add(scratch, defaultBoardEntry(i));
        } else {
            board.as<List>()->add(scratch, boardEntry(score, name));
        }
    }
    return board;
}

Value newGameScores() {
    return newIntegerListOf(std::array<int32_t, layout::kGameCount>{});
}

void MovieScript::startMovie(HandlerArguments) {
    MovieGlobals& g = movieGlobals;
    g.currentGame = literal(1);
    g.gameMode = 1;
    g.answerPoints = newIntegerListOf(kAnswerPoints);
    g.gameScores = newGameScores();
    g.soundOn = literal(1);
    g.feedbackActive = 0;
    g.timeBudget = kTimeBudgetSeconds;
    const Value text = readTextFile("velmar1");
    if (text.isVoid()) {
        g.soundOn = literal(1);
        g.scoreBoard = defaultScoreBoard();
    } else {
        const Value saved = valueFromText(text);
        g.soundOn = itemOf(saved, 1);
        g.scoreBoard = readBackScoreBoard(itemOf(saved, 2));
    }
    setFieldText("sign_name", literal(""));
}

void MovieScript::stopMovie(HandlerArguments) {
    // A damaged file leaves the switch void, which plays nothing. Void would
    // not read back, and the next start would lose the board with it, so it
    // is saved as the 0 it sounded like.
    const Value soundOn = movieGlobals.soundOn.isVoid() ? literal(0) : movieGlobals.soundOn;
    const Value text = stringOf(newList(soundOn, movieGlobals.scoreBoard));
    writeTextFile("velmar1", text);
}

void MovieScript::psound(HandlerArguments arguments) {
    if (equalsLiteral(movieGlobals.soundOn, 1)) playSound(arguments[1]->toInteger(), arguments[0]);
}

void MovieScript::genquestion(HandlerArguments) {
    MovieGlobals& g = movieGlobals;
    g.questionList = newList();
    for (int32_t game = 1; game <= layout::kGameCount; ++game) {
        if (!valuesEqual(g.currentGame, gameNumberLiteral(game))) continue;
        Value poolValue = newList();
        List& pool = *poolValue.as<List>();
        for (int32_t n = 1; n <= layout::questionCount(game); ++n)
            pool.append(integerValue(n));
        // At random, or (the blocks and the balance) in forward steps.
        if (!layout::game(game).forwardSteps) {
            while (pool.size() >= 1)
                takePosition(pool, randomNumber(pool.size()));
            return;
        }
        int32_t p = randomNumber(3);
        while (!pool.isEmpty()) {
            if (p > pool.size()) {
                p = randomNumber(3);
                continue;
            }
            takePosition(pool, p);
            p += randomNumber(3);
        }
        return;
    }
}

void MovieScript::clearmemory(HandlerArguments) {}
