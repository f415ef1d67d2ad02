#include <array>
#include <string>
#include <vector>

#include "host/EscapedText.h"
#include "moviedata/MovieLayout.h"
#include "scripts/GameState.h"
#include "scripts/MovieGlobals.h"
#include "scripts/ScriptClasses.h"
#include "scripts/ScriptServices.h"
#include "values/List.h"
#include "values/PropList.h"
#include "values/String.h"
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

// Whether the value, saved as an item of a list, reads back as itself. Of a
// float the text does not tell it: its decimals are cut, and 0.99999, which
// is not 1, reads back as the 1.0000 it is written as.
bool readsBack(const Value& value) {
    const Value saved = stringOf(newList(value));
    const Value readBack = valueFromText(saved);
    const Value again = stringOf(readBack);
    if (saved.ilk() != sym("string") || again.ilk() != sym("string") ||
        saved.as<String>()->view() != again.as<String>()->view())
        return false;
    return value.ilk() != sym("float") || itemOf(readBack, 1)->toFloat() == value->toFloat();
}

// The sound switch as the board's file keeps it. A damaged file leaves the
// switch void, which plays nothing, and a hand-edited one may leave a sprite
// or a member there. What does not read back would lose the whole board at
// the next start with it, so it is saved as the 1 or 0 it sounded like.
Value savedSoundSwitch(const Value& soundOn) {
    if (readsBack(soundOn)) return soundOn;
    return equalsLiteral(soundOn, 1) ? literal(1) : literal(0);
}

// The sound switch as the saved file writes it, an item of its list ("1"
// quoted, #on with its #), escaped as every text from outside that a line
// quotes: a text may carry a terminal's controls or a line of its own. The
// quotes around a text stay, for no text read from the file holds one.
std::string savedSoundSwitchText(const Value& soundOn) {
    const Value saved = stringOf(newList(savedSoundSwitch(soundOn)));
    if (saved.ilk() != sym("string")) return "";
    const std::string_view list = saved.as<String>()->view();
    std::string_view item = list.substr(1, list.size() - 2);
    std::string shown;
    for (std::size_t quote; (quote = item.find('"')) != std::string_view::npos;
         item.remove_prefix(quote + 1))
        shown += printableText(item.substr(0, quote)) + '"';
    return shown + printableText(item);
}

// "1", "1 to 10", "1, 3 and 5 to 10": the places, in ascending order.
std::string placesText(const std::vector<int32_t>& places) {
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < places.size();) {
        std::size_t last = i;
        while (last + 1 < places.size() && places[last + 1] == places[last] + 1)
            ++last;
        runs.push_back(std::to_string(places[i]) +
                       (last > i ? " to " + std::to_string(places[last]) : ""));
        i = last + 1;
    }
    std::string text;
    for (std::size_t i = 0; i < runs.size(); ++i)
        text += (i == 0 ? "" : i + 1 == runs.size() ? " and " : ", ") + runs[i];
    return text;
}

// Whether what is in the board's place is a board, if a damaged one: a list,
// or a property list, whose values are read by position as a list's items.
bool isBoard(const Value& savedBoard) {
    return savedBoard.ilk() == sym("list") || savedBoard.ilk() == sym("propList");
}

// Says what the game makes of a damaged or hand-edited board file, for the
// file is saved over with it at the end.
void tellBoardRead(const Value& saved, const Value& savedBoard, const Value& soundOn,
                   const std::vector<int32_t>& defaultPlaces) {
    const std::string sound = equalsLiteral(soundOn, 1) ? "on" : "off";
    const std::string soundSwitch = savedSoundSwitchText(soundOn);
    const std::string defaultsAt =
        std::string(defaultPlaces.size() == 1 ? "place " : "places ") + placesText(defaultPlaces);
    if (!isBoard(savedBoard)) {
        sayOfTextFile("velmar1", "cannot read a board in ",
                      ": the default board is played, with the sound " + sound +
                          ", and saved over it with the sound switch " + soundSwitch);
        return;
    }
    // A property list of no values is, read by position, the empty list: a
    // board of no entries, as an empty list is.
    const bool boardIsList = savedBoard.ilk() == sym("list") || savedBoard->count() == 0;
    if (saved.ilk() == sym("list") && boardIsList) {
        if (!defaultPlaces.empty())
            sayOfTextFile(
                "velmar1", "the board in ",
                " is read only in part: the default entries are played and saved at " + defaultsAt);
        return;
    }
    // The file's list or the board is a property list, whose values are read
    // by position; said even when no entry reads, for it is saved as a list.
    sayOfTextFile(
        "velmar1", "the board in ",
        " is read from a property list: its entries are played, with " +
            (defaultPlaces.empty() ? "" : "the default entries at " + defaultsAt + " and ") +
            "the sound " + sound + ", and saved over it as a list with the sound switch " +
            soundSwitch);
}

}  // namespace

Value defaultScoreBoard() {
    Value board = newList();
    Value scratch;
    for (int32_t i = 1; i <= kBoardShown; ++i)
        board.as<List>()->add(scratch, defaultBoardEntry(i));
    return board;
}

Value readBackScoreBoard(const Value& savedBoard, std::vector<int32_t>* defaultPlaces) {
    Value board = newList();
    Value scratch;
    for (int32_t i = 1; i <= kBoardShown; ++i) {
        const Value entry = itemOf(savedBoard, i);
        const Value score = boardEntryProperty(entry, scoreKey());
        const Value name = boardEntryProperty(entry, nameKey());
        // A damaged entry would carry void into the board and from there into
        // the next saved file, and a name that is no text (a member, a
        // sprite) would be saved in a form that does not read back: such an
        // entry gets the default entry of its place.
        if (score.ilk() != sym("integer") || name.ilk() != sym("string")) {
            board.as<List>()->add(scratch, defaultBoardEntry(i));
            if (defaultPlaces) defaultPlaces->push_back(i);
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
        const Value savedBoard = itemOf(saved, 2);
        g.soundOn = itemOf(saved, 1);
        std::vector<int32_t> defaultPlaces;
        g.scoreBoard = readBackScoreBoard(savedBoard, &defaultPlaces);
        tellBoardRead(saved, savedBoard, g.soundOn, defaultPlaces);
    }
    setFieldText("sign_name", literal(""));
}

void MovieScript::stopMovie(HandlerArguments) {
    const Value text =
        stringOf(newList(savedSoundSwitch(movieGlobals.soundOn), movieGlobals.scoreBoard));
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
