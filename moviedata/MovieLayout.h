#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The movie's layout, in one place: the frames of the screens and the games,
// the channels and stage points of what the player taps, the keyboard, and
// the ids of the score spans that carry behaviours, by role. The authoring
// tool lays the score out from it, the scripts act on it, the tests tap it,
// and the build writes it out for the whole-test script (movie-layout.json).
namespace layout {

struct StagePoint {
    int32_t x, y;
};

// A sprite the scripts act on or the player taps: its channel and where the
// score places it (its registration point, the middle of a button).
struct Placed {
    int32_t channel;
    StagePoint at;
};

// ---- The games ----

inline constexpr int32_t kGameCount = 8;

// A table with a row for each game, game 1 first. A table with a row too
// few or too many does not compile, so adding a game means adding its row
// to every such table.
template <class Row, std::size_t N>
constexpr std::array<Row, N> perGame(const Row (&rows)[N]) {
    static_assert(N == kGameCount, "a table of the games has one row for each game");
    return std::to_array(rows);
}

namespace span {
// The spans of a game's frames that carry behaviours.
struct Game {
    int32_t first;             // the first span of the intro animation
    int32_t introPlaceholder;  // a button image that takes taps during the animation
    int32_t introScript;       // the held intro's frame script
    int32_t introStart;
    int32_t introBack;
    int32_t startScript;     // the frame script between questions
    int32_t questionScript;  // the question frames' frame script
    int32_t firstAnswer;     // answer button 1; the other three follow
    int32_t questionBack;
};
}  // namespace span

// What the movie holds of one game: its name, its label, the result's field
// of its points, how many questions it has (one question frame each), the
// points of a right answer, how it draws the order of its questions (at
// random, or in forward steps through them), the colour of its sign, the
// text that asks its questions, and the spans of its frames that carry
// behaviours.
struct GameRow {
    std::string_view name;        // shown at its intro and at its end ("game<g>_n")
    std::string_view label;       // of its first frame; the name of its select button too
    std::string_view scoreField;  // "soc_<g>"
    int32_t questions;
    int32_t points;
    bool forwardSteps;
    uint32_t color;  // 0xRRGGBB
    std::string_view instruction;
    span::Game spans;
};

// clang-format off
inline constexpr auto games = perGame<GameRow>({
    {"Calculation", "game1", "soc_1", 40, 6, false, 0xFFB72B, "What is the answer? Tap its number.",
     {136, 150, 151, 152, 154, 156, 161, 163, 172}},
    {"Blocks", "game2", "soc_2", 32, 10, true, 0x2F7FD8, "How many cubes are in the stack?",
     {374, 391, 392, 393, 395, 397, 402, 404, 413}},
    {"Jigsaw", "game3", "soc_3", 32, 10, false, 0x8E5CC8, "Which piece fits the gap?",
     {814, 826, 827, 828, 830, 832, 837, 839, 848}},
    {"Alphabet", "game4", "soc_4", 40, 10, false, 0xE8506A, "Which letter is missing?",
     {1101, 1116, 1117, 1118, 1120, 1122, 1127, 1130, 1139}},
    {"Count", "game5", "soc_5", 32, 10, false, 0x5CC25A, "How many are like the one on the disc?",
     {1501, 1517, 1518, 1519, 1521, 1523, 1528, 1530, 1539}},
    {"Forked road", "game6", "soc_6", 24, 6, false, 0x3BB3A8, "Which road leads to the flag?",
     {2016, 2032, 2033, 2034, 2036, 2038, 2043, 2045, 2054}},
    {"Clock", "game7", "soc_7", 32, 16, false, 0xF08A3C, "What time does the clock show?",
     {2236, 2252, 2253, 2254, 2256, 2258, 2263, 2265, 2282}},
    {"Balance", "game8", "soc_8", 24, 10, true, 0x6A7BD8, "Which weight balances the scale?",
     {2598, 2612, 2613, 2614, 2616, 2618, 2623, 2625, 2634}},
});
// clang-format on

// The row of game g, the first game being 1.
constexpr const GameRow& game(int32_t g) {
    return games[static_cast<std::size_t>(g - 1)];
}

// One value of each game, in the games' order, made of its row.
template <class Make>
constexpr auto ofEveryGame(Make make) {
    std::array<decltype(make(games[0])), kGameCount> values{};
    for (std::size_t g = 0; g < values.size(); ++g)
        values[g] = make(games[g]);
    return values;
}

constexpr int32_t questionCount(int32_t g) {
    return game(g).questions;
}

// Game g owns the frames 50g to 50g + 49: its intro animation (labelled
// "game<g>"), the held intro, the frame between questions and one frame per
// question.
inline constexpr int32_t kGameFrames = 50;
constexpr int32_t gameFrame(int32_t game) {
    return kGameFrames * game;
}
constexpr int32_t introFrame(int32_t game) {
    return gameFrame(game) + 8;
}
constexpr int32_t startFrame(int32_t game) {
    return gameFrame(game) + 9;
}
constexpr int32_t firstQuestionFrame(int32_t game) {
    return gameFrame(game) + 10;
}
constexpr int32_t lastQuestionFrame(int32_t game) {
    return startFrame(game) + questionCount(game);
}
// The question sprites stand until the end of the game's frames.
constexpr int32_t gameEndFrame(int32_t game) {
    return gameFrame(game) + kGameFrames - 1;
}
// The game whose frames hold the frame; 0 before the first game.
constexpr int32_t gameOfFrame(int32_t frame) {
    return frame / kGameFrames;
}

// The right answer button (1 to 4) of a question frame of the game: the
// right place cycles over the buttons in frame order.
inline constexpr int32_t kAnswerButtons = 4;
constexpr int32_t rightButton(int32_t game, int32_t frame) {
    return (frame - firstQuestionFrame(game)) % kAnswerButtons + 1;
}

// ---- The screens' frames ----

inline constexpr int32_t loadingFrame = 1;
inline constexpr int32_t titleFrame = 2;  // "title": the title's run-in from here
inline constexpr int32_t titleScreenFrame = 3;
inline constexpr int32_t menuFrame = 15;
inline constexpr int32_t testIntroFrame = 20;
inline constexpr int32_t resultFrame = 25;
inline constexpr int32_t boardFrame = 30;
inline constexpr int32_t signFrame = 35;
inline constexpr int32_t selectFrame = 40;
inline constexpr int32_t stepOverFrame = 44;      // "step_over": the end of a game
inline constexpr int32_t stepOverHeldFrame = 45;  // held, with its buttons
inline constexpr int32_t lastFrame = gameEndFrame(kGameCount);

// Whether the movie stands on the frame until the player taps.
constexpr bool heldFrame(int32_t frame) {
    for (int32_t screen : {loadingFrame, titleScreenFrame, menuFrame, testIntroFrame, resultFrame,
                           boardFrame, signFrame, selectFrame, stepOverHeldFrame})
        if (frame == screen) return true;
    const int32_t game = gameOfFrame(frame);
    return game >= 1 && (frame == introFrame(game) || frame >= firstQuestionFrame(game));
}

// ---- What stands on every screen ----

inline constexpr StagePoint stageCentre{120, 160};  // the title takes a tap anywhere
inline constexpr Placed soundSwitch{29, {8, 9}};
inline constexpr Placed quitButton{30, {231, 9}};

// ---- The loading frame and the title ----

inline constexpr Placed loadingBar{7, {75, 190}};   // grows from its left edge
inline constexpr Placed titlePrompt{4, {40, 262}};  // "Tap to start", blinking

// ---- The menu: test, practice, high scores, quit ----

// The background's card (y 74 to 229) holds the heading and three buttons,
// 36 pixels high and 4 apart; quit, the way out, stands on the grass below.
inline constexpr StagePoint menuHeading{120, 92};
inline constexpr StagePoint menuSparkle{210, 92};
inline constexpr std::array<Placed, 4> menuButtons{{
    {5, {120, 128}},
    {6, {120, 168}},
    {7, {120, 208}},
    {8, {120, 276}},
}};
inline constexpr Placed menuTest = menuButtons[0];
inline constexpr Placed menuPractice = menuButtons[1];
inline constexpr Placed menuBoard = menuButtons[2];
inline constexpr Placed menuQuit = menuButtons[3];

// ---- The test's introduction, its result and the high-score board ----

inline constexpr Placed testIntroStart{5, {120, 250}};
inline constexpr Placed testIntroBack{7, {120, 292}};
inline constexpr Placed resultContinue{12, {120, 292}};
inline constexpr Placed boardBack{3, {62, 300}};
inline constexpr Placed boardReset{5, {178, 300}};

// ---- The select screen: a button for each game, four to a row ----

// The banner stands above the card, the tiles in two rows of four on it,
// and Back on the grass below.
inline constexpr StagePoint selectBanner{120, 44};
inline constexpr int32_t firstSelectChannel = 6;  // game 1; game g in the channel g - 1 after
constexpr Placed selectButton(int32_t game) {
    return {firstSelectChannel + game - 1,
            {35 + 56 * ((game - 1) % 4), 116 + 64 * ((game - 1) / 4)}};
}
constexpr int32_t gameOfSelectChannel(int32_t channel) {
    return channel - firstSelectChannel + 1;
}
inline constexpr Placed selectBack{14, {120, 302}};

// ---- The end of a game ----

inline constexpr int32_t stepOverGameNameChannel = 5;  // the game's name
inline constexpr Placed stepOverContinue{7, {120, 256}};
inline constexpr int32_t stepOverContinueCaption = 8;
inline constexpr Placed stepOverBack{9, {120, 296}};  // in the test only
inline constexpr int32_t stepOverBackCaption = 10;

// ---- A game's intro and question frames ----

inline constexpr Placed introStart{4, {120, 252}};
inline constexpr Placed introBack{6, {120, 296}};
inline constexpr Placed questionBack{28, {211, 9}};

// The answer buttons 1 to 4, in the channels from 11 on.
inline constexpr int32_t firstAnswerChannel = 11;
inline constexpr std::array<StagePoint, kAnswerButtons> answerButtons{{
    {35, 284},
    {92, 284},
    {149, 284},
    {206, 284},
}};
constexpr Placed answerButton(int32_t button) {
    return {firstAnswerChannel + button - 1, answerButtons[static_cast<std::size_t>(button - 1)]};
}
constexpr int32_t buttonOfAnswerChannel(int32_t channel) {
    return channel - firstAnswerChannel + 1;
}
// The numbers 1 to 4 on the buttons, in the channels after them, each
// nudged from its button's middle so that it looks centred there.
inline constexpr int32_t firstAnswerNumberChannel = firstAnswerChannel + kAnswerButtons;
inline constexpr std::array<StagePoint, kAnswerButtons> answerNumberNudges{{
    {-2, 0},
    {0, -1},
    {-1, -1},
    {-1, -1},
}};
constexpr StagePoint answerNumber(int32_t button) {
    const StagePoint b = answerButtons[static_cast<std::size_t>(button - 1)];
    const StagePoint nudge = answerNumberNudges[static_cast<std::size_t>(button - 1)];
    return {b.x + nudge.x, b.y + nudge.y};
}

// The feedback of an answer: the sign (right, wrong, time over) and the
// points won or lost, each parked off the stage where the score places it.
inline constexpr Placed feedbackSign{65, {-120, 164}};
inline constexpr int32_t feedbackSignShownX = 120;
inline constexpr Placed feedbackPoints{27, {250, 71}};
inline constexpr int32_t feedbackPointsShownX = 185;
// The forked road's scenery, which dims after every answer.
inline constexpr int32_t firstRoadSceneryChannel = 51;
inline constexpr int32_t lastRoadSceneryChannel = 59;

// ---- The name keyboard (frame 35) ----

// The letter keys in three rows, 24 pixels apart; a row is its letters and
// the middle of its first key.
struct KeyRow {
    std::string_view letters;
    StagePoint first;
};
inline constexpr std::array<KeyRow, 3> keyRows{{
    {"QWERTYUIOP", {12, 196}},
    {"ASDFGHJKL", {24, 230}},
    {"ZXCVBNM", {36, 264}},
}};
inline constexpr int32_t kKeyPitch = 24;
inline constexpr int32_t kLetterKeys = 26;
// DEL, which has no room at the end of its row, stands beside the name's
// slot; among the keys' members it follows the second row.
inline constexpr Placed deleteKey{32, {204, 127}};
inline constexpr int32_t deleteKeyAfterRow = 1;
inline constexpr Placed okKey{33, {216, 264}};

// A letter key's place, by its position in the rows (0 for Q to 25 for M).
constexpr StagePoint letterKeyAt(int32_t index) {
    for (const KeyRow& row : keyRows) {
        const auto count = static_cast<int32_t>(row.letters.size());
        if (index < count) return {row.first.x + kKeyPitch * index, row.first.y};
        index -= count;
    }
    return {0, 0};
}
// The letter key's channel: from 4 on, past the sound switch and the quit
// button, which stand on every screen.
constexpr int32_t letterKeyChannel(int32_t index) {
    const int32_t channel = 4 + index;
    return channel < soundSwitch.channel ? channel : channel + 2;
}
// The keys' members follow the rows, DEL after the row deleteKeyAfterRow:
// the place among them of a letter key (by its position in the rows), and
// of DEL.
constexpr int32_t deleteKeyMemberIndex() {
    int32_t index = 0;
    for (int32_t row = 0; row <= deleteKeyAfterRow; ++row)
        index += static_cast<int32_t>(keyRows[static_cast<std::size_t>(row)].letters.size());
    return index;
}
constexpr int32_t letterKeyMemberIndex(int32_t index) {
    return index < deleteKeyMemberIndex() ? index : index + 1;
}
// The position in the rows of a capital letter; -1 for another character.
constexpr int32_t letterKeyIndex(char letter) {
    int32_t index = 0;
    for (const KeyRow& row : keyRows)
        for (char c : row.letters) {
            if (c == letter) return index;
            ++index;
        }
    return -1;
}

// ---- The spans that carry behaviours, by role ----

namespace span {

// A run of spans with consecutive ids.
struct Run {
    int32_t first, count;
};

inline constexpr int32_t loadingBar = 1;  // frame 1's script
inline constexpr int32_t titleLogo = 7;   // fades in
inline constexpr int32_t quitButton = 9;
inline constexpr int32_t titleScreen = 11;  // frame 3's script
inline constexpr int32_t titleGuide = 12;   // fades in
inline constexpr int32_t soundSwitch = 15;

inline constexpr int32_t menuScript = 21;
inline constexpr Run menuButtons{23, 4};

inline constexpr int32_t testIntroScript = 33;
inline constexpr int32_t testIntroStart = 35;
inline constexpr int32_t testIntroBack = 37;
inline constexpr Run testIntroTexts{39, 2};  // fade in

inline constexpr int32_t resultScript = 41;
inline constexpr Run resultSprites{42, 22};  // fade in
inline constexpr int32_t resultContinue = 52;

inline constexpr int32_t boardScript = 64;
inline constexpr Run boardSprites{65, 13};  // fade in
inline constexpr int32_t boardBack = 66;
inline constexpr int32_t boardReset = 68;

inline constexpr int32_t signScript = 78;
// The letter keys in the rows' order, then DEL and OK.
inline constexpr Run keys{81, kLetterKeys + 2};

inline constexpr int32_t selectScript = 113;
inline constexpr Run selectButtons{115, kGameCount};
inline constexpr int32_t selectBack = 123;

inline constexpr Run stepOverSprites{125, 5};  // fade in
inline constexpr int32_t stepOverGameName = 128;
inline constexpr int32_t stepOverPlaceholder = 130;  // takes taps before the buttons show
inline constexpr int32_t stepOverScript = 131;
inline constexpr int32_t stepOverContinue = 132;
inline constexpr int32_t stepOverBack = 134;

constexpr const Game& game(int32_t g) {
    return layout::game(g).spans;
}

// The alphabet's turning letters: two in its intro, the others in its
// question frames.
inline constexpr std::array<int32_t, 2> introTurningLetters{1108, 1109};
inline constexpr std::array<int32_t, 132> turningLetters{
    1145, 1148, 1154, 1157, 1159, 1162, 1164, 1166, 1167, 1168, 1174, 1175, 1183, 1185, 1186,
    1189, 1191, 1195, 1199, 1202, 1204, 1206, 1211, 1217, 1219, 1224, 1226, 1228, 1230, 1232,
    1234, 1236, 1238, 1240, 1241, 1244, 1246, 1247, 1252, 1254, 1255, 1258, 1260, 1268, 1269,
    1273, 1274, 1279, 1285, 1289, 1290, 1291, 1292, 1293, 1294, 1296, 1302, 1304, 1307, 1310,
    1312, 1315, 1322, 1324, 1327, 1328, 1332, 1336, 1340, 1341, 1342, 1344, 1345, 1348, 1352,
    1353, 1355, 1357, 1358, 1365, 1366, 1367, 1368, 1370, 1372, 1373, 1377, 1380, 1384, 1387,
    1391, 1392, 1393, 1397, 1400, 1401, 1403, 1405, 1407, 1408, 1409, 1410, 1412, 1415, 1417,
    1419, 1423, 1430, 1431, 1435, 1439, 1443, 1446, 1450, 1453, 1454, 1455, 1459, 1463, 1464,
    1474, 1476, 1478, 1482, 1483, 1486, 1487, 1492, 1493, 1494, 1496, 1499};
// The forked road's mark, one in each of its question frames.
inline constexpr std::array<int32_t, 24> roadMarks{2059, 2067, 2071, 2075, 2083, 2094, 2098, 2102,
                                                   2106, 2114, 2120, 2126, 2134, 2147, 2153, 2159,
                                                   2167, 2178, 2184, 2190, 2200, 2216, 2222, 2228};
// The clock game's small flashing clock: in its intro and in its questions.
inline constexpr int32_t introClock = 2248;
inline constexpr int32_t questionClock = 2284;

inline constexpr int32_t lastSpan = 2815;

}  // namespace span

}  // namespace layout
