/*
 * Builds the cast of members, each a MemberPlan kept by its number, through add and its helpers
 * bitmap and text. The constructor runs the sections in a fixed order: scripts, then pictures,
 * then the depth settings, then texts, fields and sounds. add throws on a number made twice, so
 * each number names one member. depths and the tenBest change reach entries already made through
 * members_[n], so they must run after the calls that made them. The tables at the top hold the
 * rows for fields, sounds, scripts and words.
 */
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "tools/author/Plan.h"

// The cast: every member by number, with its size and what it shows. The
// pictures themselves are drawn in Art.cpp, the sounds made in Sounds.cpp.

namespace {

// A colour as 0xRRGGBB, used for the games' name texts in captions; unlike the Rgb of the same
// name in Canvas.h, this is an integer local to this file.
constexpr int32_t kWhite = 0xFFFFFF;

// One field: its number, box size, colour as 0xRRGGBB, line height, alignment, font size and
// style, the name it is made with, and the text it starts with.
struct FieldRow {
    int32_t num, width, height, color, lineHeight, alignment, fontSize;
    const char* fontStyle;
    std::string_view name;
    const char* text;
};

// Fields: their boxes, colours and type, and the text each starts with; the
// result's field of each game's points comes after them.
constexpr FieldRow kFields[] = {
    {member::timeLeft, 52, 37, 0x000000, 37, 1, 30, "plain", "Time_Left", "50"},
    {member::points, 49, 23, 0x0066FF, 23, 1, 18, "plain", "points", "0"},
    {member::po1, 40, 20, 0x00AA00, 20, 1, 16, "bold", "po_1", "+6"},
    {member::po2, 40, 20, 0xFF0000, 20, 1, 16, "bold", "po_2", "-3"},
    {member::freeMemory, 48, 13, 0xFF0000, 13, 1, 10, "plain", "FREE", "0"},
    {member::socTotal, 86, 40, 0xCC0000, 40, 1, 32, "plain", "soc_total", "0"},
    {member::socAge, 24, 18, 0x0066FF, 18, 1, 14, "plain", "soc_age", "0"},
    {member::hiName, 104, 220, 0x0066FF, 20, 0, 16, "plain", "hi_name", ""},
    {member::hiScore, 44, 220, 0x0066FF, 20, 1, 16, "plain", "hi_score", ""},
    {member::signName, 155, 30, 0xA6CAF0, 30, 1, 24, "plain", "sign_name", ""},
};

// A sound's number, whether it loops, and the name it is made with.
struct SoundRow {
    int32_t num;
    bool loop;
    const char* name;
};

// Only title_loop and intro_loop loop.
constexpr SoundRow kSounds[] = {
    {member::noSound, false, "no_sound"},       {member::timeover1, false, "timeover1"},
    {member::soundRight, false, "sound_right"}, {member::soundX, false, "sound_x"},
    {member::timeover, false, "timeover"},      {member::titleLoop, true, "title_loop"},
    {member::showScore, false, "show_score"},   {member::introLoop, true, "intro_loop"},
    {member::buttomBack, false, "buttom_back"}, {member::buttomSound, false, "buttom_sound"},
    {member::gamestart, false, "gamestart"},
};

// A script's number, its kind as an integer, and its name; several names are empty.
struct ScriptRow {
    int32_t num;
    int32_t kind;
    const char* name;
};

// movieScript is the only row of kind 2; every other row is kind 1.
constexpr ScriptRow kScripts[] = {
    {member::gameRunning, 1, "game_running"},
    {member::gameStart, 1, "game start"},
    {member::movieScript, 2, ""},
    {member::answerButtom, 1, "answer_buttom"},
    {member::loopFrame, 1, ""},
    {member::titleScreen, 1, "title screen"},
    {member::gameSelect, 1, "game_select"},
    {member::showGameType, 1, "show_gameType"},
    {member::soundSwitch, 1, "sound_switch"},
    {member::quitButtom, 1, "quit_buttom"},
    {member::rotateText, 1, "rotate_text"},
    {member::roadWay, 1, "road_way"},
    {member::flashingClock, 1, "flashing_clock"},
    {member::buttom, 1, "Buttom"},
    {member::testF, 1, "test_f"},
    {member::slowFadeIn, 1, "slow_Fade-in"},
    {member::fakeButtom, 1, "fake_buttom"},
    {member::prepareHiSocBoard, 1, "prepare_hi-soc_board"},
    {member::signButtom, 1, "sign_buttom"},
    {member::loadingBar, 1, ""},
};

// The screens' titles, labels and the words that cheer the player on: what
// each shows, its box, the size it is rendered at, its colour and weight.
struct WordRow {
    // shown is the text itself, points the size it is rendered at, and color an 0xRRGGBB value,
    // where 0 is black.
    int32_t num;
    const char* shown;
    int32_t width, height, points, color;
    bool bold;
};

// Most rows are black; only wellDone, freeMemoryCaption, hurry and loading have a colour of their
// own.
constexpr WordRow kWords[] = {
    {member::letsGo, "Let's go!", 110, 20, 12, 0, true},
    {member::highScoresTitle, "High scores", 200, 26, 18, 0, true},
    {member::tapToStart, "Tap to start", 160, 22, 14, 0, true},
    {member::eightGames, "Eight games in a row.", 200, 18, 12, 0, false},
    {member::beQuick, "Be quick and be right!", 200, 18, 12, 0, false},
    {member::yourResult, "Your result", 200, 26, 18, 0, true},
    {member::totalCaption, "Total", 60, 18, 12, 0, false},
    {member::ageCaption, "Your age", 80, 18, 12, 0, false},
    {member::typeYourName, "Type your name", 200, 22, 14, 0, false},
    {member::pickAGame, "Pick a game", 120, 18, 12, 0, false},
    {member::wellDone, "Well done!", 200, 30, 20, 0xCC00FF, true},
    {member::pointsCaption, "Points", 80, 18, 12, 0, false},
    {member::ready, "Ready?", 120, 26, 18, 0, true},
    {member::go, "Go!", 80, 26, 18, 0, true},
    {member::tapANumber, "Tap a number", 140, 18, 12, 0, false},
    {member::watchClosely, "Watch closely", 140, 18, 12, 0, false},
    {member::thinkFast, "Think fast", 140, 18, 12, 0, false},
    {member::countWell, "Count well", 140, 18, 12, 0, false},
    {member::lookAgain, "Look again", 140, 18, 12, 0, false},
    {member::youCanDoIt, "You can do it", 140, 18, 12, 0, false},
    {member::freeMemoryCaption, "free memory (kB)", 120, 14, 9, 0x808080, false},
    {member::hurry, "Hurry!", 80, 22, 14, 0xFF0033, true},
    {member::scoreCaption, "Score", 60, 18, 12, 0, false},
    {member::nameCaption, "Name", 60, 18, 12, 0, false},
    {member::lettersTurn, "The letters turn!", 140, 18, 12, 0, false},
    {member::tenBest, "Ten best", 120, 18, 12, 0, false},
    {member::tickTock, "Tick tock", 100, 18, 12, 0, false},
    {member::loading, "Loading...", 100, 16, 10, 0x999999, false},
};

}  // namespace

// The check runs before members_[num], which would otherwise create an empty entry. A number made
// twice throws logic_error and leaves the first member unchanged.
MemberPlan& Cast::add(MemberKind kind, int32_t num, std::string name) {
    if (members_.count(num) != 0) throw std::logic_error("member made twice");
    MemberPlan& m = members_[num];
    m.kind = kind;
    m.num = num;
    m.name = std::move(name);
    return m;
}

// The registration point defaults to the centre, rounded down on odd sizes, so a 25-wide picture
// gets regX 12. Callers change it afterwards where a picture turns about, or stands on, some other
// point.
MemberPlan& Cast::bitmap(int32_t num, int32_t w, int32_t h, std::string name) {
    MemberPlan& m = add(MemberKind::bitmap, num, std::move(name));
    m.width = w;
    m.height = h;
    m.regX = w / 2;
    m.regY = h / 2;
    return m;
}

MemberPlan& Cast::text(int32_t num, std::string shown, int32_t w, int32_t h, int32_t points,
                       std::string name) {
    MemberPlan& m = add(MemberKind::text, num, std::move(name));
    m.text = std::move(shown);
    m.width = w;
    m.height = h;
    m.textPoints = points;
    // Text starts black; callers set another colour afterwards.
    m.color = 0;
    return m;
}

// Throws logic_error naming the number, rather than creating an empty member.
const MemberPlan& Cast::operator[](int32_t num) const {
    auto it = members_.find(num);
    if (it == members_.end()) throw std::logic_error("no member " + std::to_string(num));
    return it->second;
}

// The order matters. If depths ran before the picture sections, its members_[n] would create those
// numbers, and the later bitmap calls would then throw "member made twice".
Cast::Cast() {
    scripts();
    questionPieces();
    screenPictures();
    gamePictures();
    decorations();
    keyboard();
    depths();
    captions();
    words();
    fields();
    sounds();
}

// A script keeps only its number, name and kind.
void Cast::scripts() {
    for (const ScriptRow& s : kScripts)
        add(MemberKind::script, s.num, s.name).scriptKind = s.kind;
}

// What every question frame shows: the stage, the buttons and their numbers,
// the quit and sound buttons, the bar, the signs of an answer.
void Cast::questionPieces() {
    bitmap(member::background, 240, 320);
    bitmap(member::buttom1, 50, 46, "buttom_1");
    bitmap(member::buttom2, 50, 46, "buttom2");
    bitmap(member::q, 26, 26, "Q");
    bitmap(member::soundOn, 26, 26, "sound-on");
    bitmap(member::soundOff, 26, 26, "sound-off");
    bitmap(member::sign1, 146, 146, "sign1");
    bitmap(member::sign2, 146, 146, "sign2");
    bitmap(member::tOver, 146, 146, "t_over");
    bitmap(member::num0, 30, 28, "num_0").text = "0";
    // Number pictures 1 to 20 are named num_ plus the number and carry it as text: num(7) is
    // "num_7" with text "7".
    for (int32_t i = 1; i <= 20; ++i)
        bitmap(member::num(i), 30, 28, "num_" + std::to_string(i)).text = std::to_string(i);
    bitmap(member::plus, 30, 28).text = "+";
    bitmap(member::minus, 30, 28).text = "-";
    bitmap(member::equals, 30, 28).text = "=";
    bitmap(member::questionMark, 30, 28).text = "?";
    bitmap(member::questionBar, 222, 47);
    bitmap(member::backToTitle, 20, 20);
}

// The pictures of the screens around the games.
void Cast::screenPictures() {
    bitmap(member::maximage, 162, 50, "maximage");
    for (int32_t n : {member::loadingTrack, member::loadingFill}) {
        MemberPlan& bar = bitmap(n, 90, 2);
        bar.regX = 0;  // grows from its left edge
        bar.regY = 0;
    }
    bitmap(member::titleLogo, 210, 48);
    bitmap(member::titlePicture, 200, 100);
    bitmap(member::owl, 48, 48, "owl");  // the guide
    bitmap(member::menuBanner, 150, 24);
    // Four menu entries at consecutive numbers from menuTest, each carrying its word as text.
    const char* const menu[4] = {"Test", "Practice", "High scores", "Quit"};
    for (int32_t i = 0; i < 4; ++i)
        bitmap(member::menuTest + i, 180, 36).text = menu[i];
    // Plain buttons, captioned by a text.
    for (int32_t n : {member::continueButton, member::backButton, member::resetButton})
        bitmap(n, 110, 36).text = "";
    bitmap(member::startButton, 110, 40).text = "";
    bitmap(member::testBanner, 200, 36);
    bitmap(member::testIntroPicture, 200, 80);
    bitmap(member::runInBadge, 91, 44);
    bitmap(member::scorePanel, 220, 120);
    bitmap(member::medal, 60, 60);
    bitmap(member::hiScorePanel, 232, 236);  // wider than the card
    bitmap(member::boardRule, 200, 6);
    bitmap(member::trophy, 32, 32);
    bitmap(member::namePanel, 210, 70);
    bitmap(member::nameBox, 160, 34);
    bitmap(member::chooseGame, 200, 40).text = "Choose a game";
    // For each game, a 52 x 52 picture named by its label, and a 180 x 90 intro picture carrying
    // the game's name as text.
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        bitmap(member::game(g), 52, 52, std::string(layout::game(g).label));
        bitmap(member::gameIntro(g), 180, 90).text = layout::game(g).name;
    }
    bitmap(member::selectFoot, 210, 20);
    bitmap(member::endBanner, 200, 64);
    bitmap(member::endPanel, 210, 150);
}

// The games' own pictures, with the registration points they turn or stand on.
void Cast::gamePictures() {
    const char* const clubs[4] = {"club1", "club2", "club3", "club4"};
    const char* const fruits[4] = {"fruit1", "fruit2", "fruit3", "fruit4"};
    // Clubs and fruits are made together, four of each, numbered from 1.
    for (int32_t i = 0; i < 4; ++i) {
        bitmap(member::club(i + 1), 28, 28, clubs[i]);
        bitmap(member::fruit(i + 1), 28, 28, fruits[i]);
    }
    for (int32_t i = 1; i <= 4; ++i)
        bitmap(member::cube(i), 26, 26);  // in four colours
    bitmap(member::cubeFloor, 200, 10);
    bitmap(member::balance, 200, 100).regY = 20;  // hung from the beam
    bitmap(member::leftWeight, 36, 30);
    bitmap(member::choiceWeight, 36, 30);
    bitmap(member::pan, 40, 12);
    for (int32_t i = 1; i <= 8; ++i)
        bitmap(member::jigsawPicture(i), 100, 100);  // with a gap
    for (int32_t i = 1; i <= 4; ++i)
        bitmap(member::jigsawPiece(i), 36, 36);
    bitmap(member::turningStar, 26, 26);  // in the jigsaw's intro
    bitmap(member::forkedRoad, 210, 130);
    MemberPlan& flag = bitmap(member::goalFlag, 24, 30);
    flag.regX = 3;  // the foot of its pole
    flag.regY = 29;
    // Registration on the last of its 24 rows, so the walker stands on its lowest pixels; tree and
    // rock below do the same with 35 of 36 and 15 of 16.
    bitmap(member::walker, 24, 24).regY = 23;
    bitmap(member::finishLine, 200, 14);
    bitmap(member::tree, 30, 36).regY = 35;
    bitmap(member::rock, 24, 16).regY = 15;
    bitmap(member::arr1, 30, 20, "arr1");
    bitmap(member::arr2, 30, 20, "arr2");
    bitmap(member::clockFace, 120, 120);
    bitmap(member::hourHand, 10, 40).regY = 35;   // turning about its foot
    bitmap(member::minuteHand, 8, 46).regY = 42;  // short of the numbers
    bitmap(member::smallClock, 26, 26);
}

void Cast::decorations() {
    for (int32_t i = 1; i <= 20; ++i)
        bitmap(member::decoration(i), 32, 32);
    bitmap(member::star, 24, 24);
    bitmap(member::sparkle, 20, 20);
    bitmap(member::ribbon, 210, 30);
    bitmap(member::balloon, 40, 40);
}

// The keys follow the keyboard's rows, DEL among them where the layout puts
// its member; it is the wider one.
void Cast::keyboard() {
    bitmap(member::keyboardTray, 236, 184);  // with the name's slot
    bitmap(member::keyboardHeader, 200, 24);
    // A running count over all rows, in order, which letterKeyMemberIndex maps to each key's
    // member. Each letter key is 22 x 30, and is named and captioned by its letter.
    int32_t letter = 0;
    for (const layout::KeyRow& row : layout::keyRows)
        for (const char c : row.letters)
            bitmap(member::key(layout::letterKeyMemberIndex(letter++)), 22, 30, std::string(1, c))
                .text = std::string(1, c);
    // DEL is 40 wide, against 22 for a letter.
    bitmap(member::key(layout::deleteKeyMemberIndex()), 40, 30, "DEL").text = "DEL";
    bitmap(member::ok, 46, 30, "OK").text = "OK";
}

// The pictures with an alpha channel, and the loading frame's few colours.
void Cast::depths() {
    // Seventeen pictures get 32 bits and alpha: the question mark, both sound buttons, both signs,
    // the four clubs, the four fruits, both arrows, the owl and t_over. All of them must already
    // exist here.
    for (int32_t n : {member::q, member::soundOn, member::soundOff, member::sign1, member::sign2,
                      member::club(1), member::club(2), member::club(3), member::club(4),
                      member::fruit(1), member::fruit(2), member::fruit(3), member::fruit(4),
                      member::arr1, member::arr2, member::owl, member::tOver}) {
        members_[n].depth = 32;
        members_[n].useAlpha = true;
    }
    // The loading frame's pictures (maximage and the bar's track and fill) are set to 8 bits.
    for (int32_t n : {member::maximage, member::loadingTrack, member::loadingFill})
        members_[n].depth = 8;
}

// The buttons' captions, and the games' names and instructions.
void Cast::captions() {
    // Every button caption shares the Cast's caption box and point size.
    auto caption = [&](int32_t num, const char* shown, const char* name) -> MemberPlan& {
        return text(num, shown, kCaptionWidth, kCaptionHeight, kCaptionPoints, name);
    };
    caption(member::con1, "Back", "con1");
    caption(member::con2, "Continue", "con2");
    caption(member::con3, "Result", "con3");
    caption(member::con2a, "Cancel", "con2a");
    caption(member::con2b, "Start", "con2b");
    // The reset caption has no name and is the only bold one.
    caption(member::resetCaption, "Reset", "").bold = true;
    // For each game, a white bold name, named by its label plus "_n", and an unnamed instruction
    // line of 230 x 15 at 9 points.
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        MemberPlan& name = text(member::gameName(g), std::string(layout::game(g).name), 100, 18, 12,
                                std::string(layout::game(g).label) + "_n");
        name.color = kWhite;
        name.bold = true;
        text(member::instruction(g), std::string(layout::game(g).instruction), 230, 15, 9);
    }
}

// renderText places the baseline at textBaseline when it is non-zero and centres the line
// otherwise; tenBest's 17 puts the baseline one row above the bottom of its 18-high box.
void Cast::words() {
    // Each word row becomes a text member with its colour and weight; no name is passed.
    for (const WordRow& w : kWords) {
        MemberPlan& m = text(w.num, w.shown, w.width, w.height, w.points);
        m.color = w.color;
        m.bold = w.bold;
    }
    // The board's top line hangs under the stage's top edge: its words sit
    // low in their box, clear of the edge (they have no descenders).
    members_[member::tenBest].textBaseline = 17;
}

void Cast::fields() {
    // The table is copied so that one score field per game can be appended after the fixed rows.
    std::vector<FieldRow> rows(std::begin(kFields), std::end(kFields));
    // Each game's score field is 40 x 23, blue and 18-point, named by the game's scoreField and
    // starting at "0".
    for (int32_t g = 1; g <= layout::kGameCount; ++g)
        rows.push_back({member::soc(g), 40, 23, 0x0066FF, 23, 1, 18, "plain",
                        layout::game(g).scoreField, "0"});
    // Every row, fixed or per game, becomes a field member with each setting copied across.
    for (const FieldRow& f : rows) {
        MemberPlan& m = add(MemberKind::field, f.num, std::string(f.name));
        m.width = f.width;
        m.height = f.height;
        m.color = f.color;
        m.lineHeight = f.lineHeight;
        m.alignment = f.alignment;
        m.fontSize = f.fontSize;
        m.fontStyle = f.fontStyle;
        m.text = f.text;
    }
}

// A sound keeps only its number, name and whether it loops.
void Cast::sounds() {
    for (const SoundRow& s : kSounds)
        add(MemberKind::sound, s.num, s.name).loop = s.loop;
}
