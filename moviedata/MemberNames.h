#pragma once

#include <cstdint>

// The movie's cast members by number. A member with a name in the cast is
// called by that name; the others by what they show. Numbered series (the
// numerals, the games' pictures, the keyboard's keys) are functions of their
// place in the series.
namespace member {

// ---- Scripts ----
inline constexpr int32_t gameRunning = 1;  // frame script of the question frames
inline constexpr int32_t gameStart = 2;    // frame script of each game's start frame
inline constexpr int32_t movieScript = 3;
inline constexpr int32_t answerButtom = 4;
inline constexpr int32_t loopFrame = 5;  // a frame script that holds its frame
inline constexpr int32_t titleScreen = 6;
inline constexpr int32_t gameSelect = 7;
inline constexpr int32_t showGameType = 8;
inline constexpr int32_t soundSwitch = 9;
inline constexpr int32_t quitButtom = 10;
inline constexpr int32_t rotateText = 11;
inline constexpr int32_t roadWay = 12;
inline constexpr int32_t flashingClock = 13;
inline constexpr int32_t buttom = 14;
inline constexpr int32_t testF = 15;
inline constexpr int32_t slowFadeIn = 16;
inline constexpr int32_t fakeButtom = 17;
inline constexpr int32_t prepareHiSocBoard = 18;
inline constexpr int32_t signButtom = 19;
inline constexpr int32_t loadingBar = 291;  // frame script of the loading frame

// ---- Bitmaps ----
inline constexpr int32_t background = 21;  // the full stage
inline constexpr int32_t buttom1 = 22;     // an answer button, up
inline constexpr int32_t buttom2 = 23;     // an answer button, pressed
inline constexpr int32_t q = 24;           // the quit button
inline constexpr int32_t soundOn = 25;
inline constexpr int32_t soundOff = 26;
inline constexpr int32_t sign1 = 27;  // right
inline constexpr int32_t sign2 = 28;  // wrong
inline constexpr int32_t num0 = 29;
inline constexpr int32_t questionBar = 30;  // the top bar of the question frames
// "num_1" to "num_20".
constexpr int32_t num(int32_t i) {
    return i == 0 ? num0 : 30 + i;
}
inline constexpr int32_t plus = 51;
inline constexpr int32_t minus = 52;
inline constexpr int32_t equals = 53;
inline constexpr int32_t questionMark = 54;
inline constexpr int32_t endBanner = 58;  // the end of a game
inline constexpr int32_t titleLogo = 60;
// "game1" to "game8": the games' buttons on the select screen.
constexpr int32_t game(int32_t g) {
    return 60 + g;
}
inline constexpr int32_t menuBanner = 71;
inline constexpr int32_t testIntroPicture = 72;
inline constexpr int32_t scorePanel = 73;  // the result screen's
inline constexpr int32_t backToTitle = 76;
// "club1" to "club4" and "fruit1" to "fruit4".
constexpr int32_t club(int32_t i) {
    return 100 + i;
}
constexpr int32_t fruit(int32_t i) {
    return 104 + i;
}
inline constexpr int32_t menuTest = 111;
inline constexpr int32_t menuPractice = 112;
inline constexpr int32_t menuHighScores = 113;
inline constexpr int32_t menuQuit = 114;
inline constexpr int32_t continueButton = 115;
inline constexpr int32_t backButton = 116;
inline constexpr int32_t resetButton = 117;
inline constexpr int32_t startButton = 118;
inline constexpr int32_t hiScorePanel = 119;
inline constexpr int32_t turningStar = 120;  // in the jigsaw's intro
inline constexpr int32_t namePanel = 121;
inline constexpr int32_t keyboardTray = 122;
inline constexpr int32_t chooseGame = 123;
inline constexpr int32_t nameBox = 124;
inline constexpr int32_t cubeFloor = 125;
inline constexpr int32_t star = 126;
// The decorations, 1 to 20.
constexpr int32_t decoration(int32_t i) {
    return 130 + i;
}
// The cubes in four colours, 1 to 4.
constexpr int32_t cube(int32_t i) {
    return 160 + i;
}
inline constexpr int32_t balance = 165;
inline constexpr int32_t leftWeight = 166;    // on the left pan
inline constexpr int32_t choiceWeight = 167;  // a weight to choose
inline constexpr int32_t pan = 168;
// The jigsaw pictures with a gap, 1 to 8, and the pieces, 1 to 4.
constexpr int32_t jigsawPicture(int32_t i) {
    return 170 + i;
}
constexpr int32_t jigsawPiece(int32_t i) {
    return 178 + i;
}
inline constexpr int32_t forkedRoad = 183;
inline constexpr int32_t goalFlag = 184;
inline constexpr int32_t walker = 185;
inline constexpr int32_t clockFace = 186;
inline constexpr int32_t hourHand = 187;
inline constexpr int32_t minuteHand = 188;
inline constexpr int32_t finishLine = 189;  // the road's
inline constexpr int32_t tree = 190;
inline constexpr int32_t rock = 191;
inline constexpr int32_t arr1 = 192;
inline constexpr int32_t arr2 = 193;
inline constexpr int32_t smallClock = 194;  // the flashing one
// The games' intro pictures, 1 to 8.
constexpr int32_t gameIntro(int32_t g) {
    return 210 + g;
}
inline constexpr int32_t titlePicture = 221;
inline constexpr int32_t testBanner = 222;
inline constexpr int32_t medal = 223;
inline constexpr int32_t runInBadge = 224;  // the test's
inline constexpr int32_t sparkle = 225;
inline constexpr int32_t ribbon = 226;
inline constexpr int32_t balloon = 227;
inline constexpr int32_t endPanel = 229;  // the end of a game
inline constexpr int32_t owl = 230;       // the guide
inline constexpr int32_t boardRule = 231;
inline constexpr int32_t keyboardHeader = 233;
inline constexpr int32_t tOver = 234;       // time over
inline constexpr int32_t selectFoot = 235;  // the select screen's
inline constexpr int32_t trophy = 255;
// The keyboard's 27 keys in their cast order, "Q" (0) to "M" (26).
constexpr int32_t key(int32_t i) {
    return 261 + i;
}
inline constexpr int32_t ok = 288;
inline constexpr int32_t maximage = 293;  // the loading frame's picture
inline constexpr int32_t loadingTrack = 294;
inline constexpr int32_t loadingFill = 295;

// ---- Texts ----
inline constexpr int32_t letsGo = 59;
inline constexpr int32_t highScoresTitle = 74;
inline constexpr int32_t resetCaption = 75;
inline constexpr int32_t con1 = 77;   // "Back"
inline constexpr int32_t con2 = 78;   // "Continue"
inline constexpr int32_t con3 = 79;   // "Result"
inline constexpr int32_t con2a = 80;  // "Cancel"
inline constexpr int32_t tapToStart = 81;
inline constexpr int32_t eightGames = 82;
inline constexpr int32_t beQuick = 83;
inline constexpr int32_t yourResult = 84;
inline constexpr int32_t totalCaption = 85;
inline constexpr int32_t ageCaption = 86;
inline constexpr int32_t typeYourName = 87;
inline constexpr int32_t pickAGame = 88;
inline constexpr int32_t con2b = 90;  // "Start"
// The games' instructions above the answer buttons, 1 to 8.
constexpr int32_t instruction(int32_t g) {
    return 90 + g;
}
inline constexpr int32_t wellDone = 151;
inline constexpr int32_t pointsCaption = 152;
inline constexpr int32_t ready = 153;
inline constexpr int32_t go = 154;
inline constexpr int32_t tapANumber = 155;
inline constexpr int32_t watchClosely = 156;
inline constexpr int32_t thinkFast = 157;
inline constexpr int32_t countWell = 158;
inline constexpr int32_t lookAgain = 159;
inline constexpr int32_t youCanDoIt = 160;
inline constexpr int32_t freeMemoryCaption = 196;
inline constexpr int32_t hurry = 228;
inline constexpr int32_t scoreCaption = 232;
inline constexpr int32_t nameCaption = 236;
inline constexpr int32_t lettersTurn = 237;
inline constexpr int32_t tenBest = 253;
inline constexpr int32_t tickTock = 254;
inline constexpr int32_t loading = 292;
// "game1_n" to "game8_n": the games' names.
constexpr int32_t gameName(int32_t g) {
    return 300 + g;
}

// ---- Fields ----
inline constexpr int32_t timeLeft = 55;
inline constexpr int32_t points = 56;
inline constexpr int32_t po1 = 109;         // points won
inline constexpr int32_t po2 = 110;         // points lost
inline constexpr int32_t freeMemory = 195;  // "FREE"
// "soc_1" to "soc_8": the result's points by game.
constexpr int32_t soc(int32_t g) {
    return 240 + g;
}
inline constexpr int32_t socTotal = 249;
inline constexpr int32_t socAge = 250;
inline constexpr int32_t hiName = 251;
inline constexpr int32_t hiScore = 252;
inline constexpr int32_t signName = 256;

// ---- Sounds ----
inline constexpr int32_t noSound = 197;
inline constexpr int32_t timeover1 = 201;
inline constexpr int32_t soundRight = 202;
inline constexpr int32_t soundX = 203;
inline constexpr int32_t timeover = 204;
inline constexpr int32_t titleLoop = 205;
inline constexpr int32_t showScore = 206;
inline constexpr int32_t introLoop = 207;
inline constexpr int32_t buttomBack = 208;
inline constexpr int32_t buttomSound = 209;
inline constexpr int32_t gamestart = 210;

}  // namespace member
