/*
 * Runs the end of the test. It totals the game scores, turns the total into an age, lets the
 * player type a name on the key sprites, and shows the high-score board. Board entries store 10000
 * minus the total, so a higher total is a lower stored score, and fromScoreBase converts in both
 * directions. movieGlobals.nameLength counts the characters in sign_name. The result screen zeroes
 * it when it clears that field, and resultContinueButton zeroes it again before going to sign.
 */
#include "scripts/TestResult.h"

#include <array>

#include "moviedata/MovieLayout.h"
#include "scripts/GameState.h"
#include "scripts/MovieGlobals.h"
#include "scripts/ScriptClasses.h"
#include "scripts/ScriptServices.h"
#include "values/List.h"
#include "values/PropList.h"

namespace {

// The totals that the ages 20 to 70 stand for, best first.
constexpr std::array<int32_t, 51> ageThresholds = [] {
    // The table holds six steps of 100 from 1600, then twenty steps of 25 from 1000 to 525, then
    // twenty-three steps of 20 from 500 to 60, and finally 20 and 0. That makes 6 + 20 + 23 + 2 =
    // 51 entries, one for each age from 20 to 70.
    std::array<int32_t, 51> table{1600, 1500, 1400, 1300, 1200, 1100};
    std::size_t i = 6;
    for (int32_t t = 1000; t >= 525; t -= 25)
        table[i++] = t;
    for (int32_t t = 500; t >= 60; t -= 20)
        table[i++] = t;
    table[i++] = 20;
    table[i++] = 0;
    return table;
}();
static_assert(ageThresholds[50] == 0 && ageThresholds[48] == 60);

// DEL asks the name for its characters 1 to n - 1: a char chunk, given by the
// id of its symbol.
static_assert(sym("char") == 298);

// When nameLength has reached this limit, a further letter press only plays sound_x.
constexpr int32_t kNameLimit = 10;

// 10000 minus a value: a board score as a total, or a total as a board score.
Value fromScoreBase(const Value& value) {
    Value result;
    subtractValues(result, literal(10000), value);
    return result;
}

void putLineAfterField(MovieConstant field, const Value& value) {
    putAfterField(field, concatValues(stringOf(value), literal("\r")));
}

}  // namespace

int32_t ageForTotal(const Value& total) {
    for (std::size_t i = 0; i < ageThresholds.size(); ++i)
        if (isGreater(total, integerValue(ageThresholds[i]))) return 20 + static_cast<int32_t>(i);
    return 0;
}

void TestFinishScript::beginSprite(HandlerArguments) {
    MovieGlobals& g = movieGlobals;
    stopMusic();
    for (int32_t game = 1; game <= layout::kGameCount; ++game)
        setFieldText(gameScoreFieldLiteral(game), itemOf(g.gameScores, game));
    Value total = itemOf(g.gameScores, 1);
    // The sum starts from game 1's item and adds games 2 to kGameCount through addValues, so
    // non-integer items follow that function's rules.
    for (int32_t game = 2; game <= layout::kGameCount; ++game) {
        Value sum;
        addValues(sum, total, itemOf(g.gameScores, game));
        total = sum;
    }
    g.testTotal = total;
    setFieldText("soc_total", g.testTotal);
    setFieldText("soc_age", integerValue(ageForTotal(g.testTotal)));
    setFieldText("sign_name", literal(""));
    // The name field was just emptied, so the count must restart with it.
    g.nameLength = 0;
    playMusic("title_loop");
}

void TestFinishScript::exitFrame(HandlerArguments) {
    holdFrame();
}

void resultContinueButton() {
    MovieGlobals& g = movieGlobals;
    psound("buttom_sound", 3);
    const Value tenth = boardEntryProperty(itemOf(g.scoreBoard, kBoardShown), scoreKey());
    // The total must strictly beat the last shown entry, converted back from its stored score. A
    // tie goes to the title screen.
    if (isGreater(g.testTotal, fromScoreBase(tenth))) {
        g.nameLength = 0;
        goToLabel("sign");
    } else {
        goToLabel("title");
    }
}

void boardResetButton() {
    movieGlobals.scoreBoard = defaultScoreBoard();
    psound("timeover", 3);
    goToLabel("title");
}

void SignButtonScript::mouseUp(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    const Value key = spriteNumOf(arguments[0]);
    const int32_t channel = key->toInteger();
    // Every channel below the delete key's channel is a letter key. The letter typed is the name
    // of that key sprite's member.
    if (isLess(key, literal(layout::deleteKey.channel))) {
        if (g.nameLength >= kNameLimit) {
            psound("sound_x", 3);
            return;
        }
        const Value member = spriteRefProp(channel, sym("member"));
        Value name;
        member->getProp(name, sym("name"));
        putAfterField("sign_name", name);
        psound("buttom_sound", 3);
        g.nameLength += 1;
    } else if (valuesEqual(key, literal(layout::deleteKey.channel))) {
        if (g.nameLength >= 2) {
            const Value text = fieldText("sign_name");
            Value shorter;
            // Asking for characters 1 to nameLength - 1 drops the last character. With nameLength
            // 3, characters 1 and 2 are kept.
            text->callWith(shorter, sym("getChunk"), integerValue(sym("char")), literal(1),
                           integerValue(g.nameLength - 1));
            setFieldText("sign_name", shorter);
            g.nameLength -= 1;
            psound("buttom_sound", 3);
        } else if (g.nameLength == 1) {
            setFieldText("sign_name", literal(""));
            g.nameLength = 0;
            psound("buttom_sound", 3);
        } else if (g.nameLength == 0) {
            psound("sound_x", 3);
        }
    } else if (valuesEqual(key, literal(layout::okKey.channel))) {
        if (g.nameLength == 0) {
            psound("sound_x", 3);
            return;
        }
        psound("sound_right", 3);
        Value scratch;
        const Value entry = boardEntry(fromScoreBase(g.testTotal), fieldText("sign_name"));
        // A scoreBoard that is not a list gets no entry, but the movie still goes to hi-soc.
        if (g.scoreBoard.ilk() == sym("list")) {
            g.scoreBoard.as<List>()->add(scratch, entry);
            g.scoreBoard.as<List>()->sort();
        }
        goToLabel("hi-soc");
    }
}

void PrepareHiScoreBoardScript::beginSprite(HandlerArguments) {
    MovieGlobals& g = movieGlobals;
    stopMusic();
    setFieldText("hi_name", literal(""));
    setFieldText("hi_score", literal(""));
    // Positions 1 to kBoardShown are appended one line each, so any entries after them stay off
    // the board.
    for (int32_t i = 1; i <= kBoardShown; ++i) {
        const Value entry = itemOf(g.scoreBoard, i);
        putLineAfterField("hi_name", boardEntryProperty(entry, nameKey()));
        putLineAfterField("hi_score", fromScoreBase(boardEntryProperty(entry, scoreKey())));
    }
    playMusic("show_score");
}

void PrepareHiScoreBoardScript::exitFrame(HandlerArguments) {
    holdFrame();
}
