#include <stdexcept>

#include "tools/author/Plan.h"

// The cast: every member by number, with its size and what it shows. The
// pictures themselves are drawn in Art.cpp, the sounds made in Sounds.cpp.

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

struct FieldRow {
    int32_t num, width, height, color, lineHeight, alignment, fontSize;
    const char* fontStyle;
    const char* name;
    const char* text;
};

// Fields: their boxes, colours and type, and the text each starts with.
constexpr FieldRow kFields[] = {
    {55, 52, 37, 0x000000, 37, 1, 30, "plain", "Time_Left", "50"},
    {56, 49, 23, 0x0066FF, 23, 1, 18, "plain", "points", "0"},
    {109, 40, 20, 0x00AA00, 20, 1, 16, "bold", "po_1", "+6"},
    {110, 40, 20, 0xFF0000, 20, 1, 16, "bold", "po_2", "-3"},
    {195, 48, 13, 0xFF0000, 13, 1, 10, "plain", "FREE", "0"},
    {241, 40, 23, 0x0066FF, 23, 1, 18, "plain", "soc_1", "0"},
    {242, 40, 23, 0x0066FF, 23, 1, 18, "plain", "soc_2", "0"},
    {243, 40, 23, 0x0066FF, 23, 1, 18, "plain", "soc_3", "0"},
    {244, 40, 23, 0x0066FF, 23, 1, 18, "plain", "soc_4", "0"},
    {245, 40, 23, 0x0066FF, 23, 1, 18, "plain", "soc_5", "0"},
    {246, 40, 23, 0x0066FF, 23, 1, 18, "plain", "soc_6", "0"},
    {247, 40, 23, 0x0066FF, 23, 1, 18, "plain", "soc_7", "0"},
    {248, 40, 23, 0x0066FF, 23, 1, 18, "plain", "soc_8", "0"},
    {249, 86, 40, 0xCC0000, 40, 1, 32, "plain", "soc_total", "0"},
    {250, 24, 18, 0x0066FF, 18, 1, 14, "plain", "soc_age", "0"},
    {251, 104, 220, 0x0066FF, 20, 0, 16, "plain", "hi_name", ""},
    {252, 44, 220, 0x0066FF, 20, 1, 16, "plain", "hi_score", ""},
    {256, 155, 30, 0xA6CAF0, 30, 1, 24, "plain", "sign_name", ""},
};

struct SoundRow {
    int32_t num;
    bool loop;
    const char* name;
};

constexpr SoundRow kSounds[] = {
    {197, false, "no_sound"},     {201, false, "timeover1"}, {202, false, "sound_right"},
    {203, false, "sound_x"},      {204, false, "timeover"},  {205, true, "title_loop"},
    {206, false, "show_score"},   {207, true, "intro_loop"}, {208, false, "buttom_back"},
    {209, false, "buttom_sound"}, {210, false, "gamestart"},
};

struct ScriptRow {
    int32_t num;
    int32_t kind;
    const char* name;
};

constexpr ScriptRow kScripts[] = {
    {1, 1, "game_running"},
    {2, 1, "game start"},
    {3, 2, ""},
    {4, 1, "answer_buttom"},
    {5, 1, ""},
    {6, 1, "title screen"},
    {7, 1, "game_select"},
    {8, 1, "show_gameType"},
    {9, 1, "sound_switch"},
    {10, 1, "quit_buttom"},
    {11, 1, "rotate_text"},
    {12, 1, "road_way"},
    {13, 1, "flashing_clock"},
    {14, 1, "Buttom"},
    {15, 1, "test_f"},
    {16, 1, "slow_Fade-in"},
    {17, 1, "fake_buttom"},
    {18, 1, "prepare_hi-soc_board"},
    {19, 1, "sign_buttom"},
    {291, 1, ""},
};

const char* const kGameNames[8] = {"Calculation", "Blocks",      "Jigsaw", "Alphabet",
                                   "Count",       "Forked road", "Clock",  "Balance"};
const char* const kInstructions[8] = {
    "What is the answer? Tap its number.",
    "How many cubes are in the stack?",
    "Which piece fits the gap?",
    "Which letter is missing?",
    "How many are like the one on the disc?",
    "Which road leads to the flag?",
    "What time does the clock show?",
    "Which weight balances the scale?",
};
const char* const kKeyLetters[27] = {"Q", "W",   "E", "R", "T", "Y", "U", "I", "O",
                                     "P", "A",   "S", "D", "F", "G", "H", "J", "K",
                                     "L", "DEL", "Z", "X", "C", "V", "B", "N", "M"};

}  // namespace

MemberPlan& Cast::add(MemberKind kind, int32_t num, std::string name) {
    if (members_.count(num) != 0) throw std::logic_error("member made twice");
    MemberPlan& m = members_[num];
    m.kind = kind;
    m.num = num;
    m.name = std::move(name);
    return m;
}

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
    m.color = 0;
    return m;
}

const MemberPlan& Cast::operator[](int32_t num) const {
    auto it = members_.find(num);
    if (it == members_.end()) throw std::logic_error("no member " + std::to_string(num));
    return it->second;
}

Cast::Cast() {
    for (const ScriptRow& s : kScripts)
        add(MemberKind::script, s.num, s.name).scriptKind = s.kind;

    // ---- Bitmaps ----
    bitmap(21, 240, 320);  // the full-stage background
    bitmap(22, 50, 46, "buttom_1");
    bitmap(23, 50, 46, "buttom2");
    for (int32_t n : {24, 25, 26})
        bitmap(n, 26, 26);
    members_[24].name = "Q";
    members_[25].name = "sound-on";
    members_[26].name = "sound-off";
    bitmap(27, 146, 146, "sign1");
    bitmap(28, 146, 146, "sign2");
    bitmap(29, 30, 28, "num_0").text = "0";
    for (int32_t i = 1; i <= 20; ++i)
        bitmap(30 + i, 30, 28, "num_" + std::to_string(i)).text = std::to_string(i);
    bitmap(30, 222, 47);  // the top bar of the question frames
    bitmap(51, 30, 28).text = "+";
    bitmap(52, 30, 28).text = "-";
    bitmap(53, 30, 28).text = "=";
    bitmap(54, 30, 28).text = "?";
    bitmap(58, 200, 64);  // the end-of-game banner
    bitmap(60, 210, 48);  // the title logo
    for (int32_t g = 1; g <= 8; ++g)
        bitmap(60 + g, 52, 52, "game" + std::to_string(g));
    bitmap(71, 180, 32);   // the menu's banner
    bitmap(72, 200, 80);   // the test introduction's picture
    bitmap(73, 220, 120);  // the result screen's score panel
    bitmap(76, 20, 20);    // back to the title, in the questions
    const char* const clubs[4] = {"club1", "club2", "club3", "club4"};
    const char* const fruits[4] = {"fruit1", "fruit2", "fruit3", "fruit4"};
    for (int32_t i = 0; i < 4; ++i) {
        bitmap(101 + i, 28, 28, clubs[i]);
        bitmap(105 + i, 28, 28, fruits[i]);
    }
    const char* const menu[4] = {"Test", "Practice", "High scores", "Quit"};
    for (int32_t i = 0; i < 4; ++i)
        bitmap(111 + i, 180, 40).text = menu[i];
    bitmap(115, 110, 36).text = "";  // continue (captioned by a text)
    bitmap(116, 110, 36).text = "";  // back
    bitmap(117, 110, 36).text = "";  // reset
    bitmap(118, 110, 40).text = "";  // start
    bitmap(119, 232, 236);           // the high-score panel, wider than the card
    bitmap(120, 26, 26);             // a turning star in the jigsaw's intro
    bitmap(121, 210, 70);            // the name-entry panel
    bitmap(122, 236, 184);           // the keyboard's tray, with the name's slot
    bitmap(123, 200, 40).text = "Choose a game";
    bitmap(124, 160, 34);  // the name box
    bitmap(125, 200, 10);  // the floor under the cube stacks
    bitmap(126, 24, 24);   // a star
    for (int32_t n = 131; n <= 150; ++n)
        bitmap(n, 32, 32);  // decorations
    for (int32_t n = 161; n <= 164; ++n)
        bitmap(n, 26, 26);    // cubes in four colours
    bitmap(165, 200, 100);    // the balance
    members_[165].regY = 20;  // hung from the beam
    bitmap(166, 36, 30);      // the weight on the left pan
    bitmap(167, 36, 30);      // a weight to choose
    bitmap(168, 40, 12);      // a pan
    for (int32_t n = 171; n <= 178; ++n)
        bitmap(n, 100, 100);  // jigsaw pictures with a gap
    for (int32_t n = 179; n <= 182; ++n)
        bitmap(n, 36, 36);  // jigsaw pieces
    bitmap(183, 210, 130);  // the forked road
    bitmap(184, 24, 30);    // the goal flag
    members_[184].regX = 3;
    members_[184].regY = 29;
    bitmap(185, 24, 24);  // the walker
    members_[185].regY = 23;
    bitmap(186, 120, 120);  // the clock face
    bitmap(187, 10, 40);    // the hour hand, turning about its foot
    members_[187].regY = 35;
    bitmap(188, 8, 46);  // the minute hand, short of the numbers
    members_[188].regY = 42;
    bitmap(189, 200, 14);  // the road's finish line
    bitmap(190, 30, 36);   // a tree
    members_[190].regY = 35;
    bitmap(191, 24, 16);  // a rock
    members_[191].regY = 15;
    bitmap(192, 30, 20, "arr1");
    bitmap(193, 30, 20, "arr2");
    bitmap(194, 26, 26);  // the small flashing clock
    for (int32_t g = 1; g <= 8; ++g)
        bitmap(210 + g, 180, 90).text = kGameNames[g - 1];  // the games' intro pictures
    bitmap(221, 200, 100);                                  // the title's picture
    bitmap(222, 200, 36);                                   // the test banner
    bitmap(223, 60, 60);                                    // the result's medal
    bitmap(224, 91, 44);                                    // the test's run-in badge
    bitmap(225, 20, 20);                                    // a sparkle
    bitmap(226, 210, 30);                                   // a ribbon
    bitmap(227, 40, 40);                                    // a balloon
    bitmap(229, 210, 150);                                  // the end-of-game panel
    bitmap(230, 48, 48, "owl");                             // the guide
    bitmap(231, 200, 6);                                    // the board's rule
    bitmap(233, 200, 24);                                   // the keyboard's header
    bitmap(234, 146, 146, "t_over");
    bitmap(235, 210, 20);  // the select screen's foot
    bitmap(255, 32, 32);   // the trophy
    for (int32_t i = 0; i < 27; ++i) {
        MemberPlan& key = bitmap(261 + i, i == 19 ? 40 : 22, 30, kKeyLetters[i]);
        key.text = kKeyLetters[i];
    }
    bitmap(288, 46, 30, "OK").text = "OK";
    bitmap(293, 162, 50, "maximage");
    for (int32_t n : {294, 295}) {
        MemberPlan& bar = bitmap(n, 90, 2);
        bar.regX = 0;
        bar.regY = 0;
    }
    for (int32_t n :
         {24, 25, 26, 27, 28, 101, 102, 103, 104, 105, 106, 107, 108, 192, 193, 230, 234}) {
        members_[n].depth = 32;
        members_[n].useAlpha = true;
    }
    for (int32_t n : {293, 294, 295})
        members_[n].depth = 8;

    // ---- Texts ----
    text(77, "Back", 100, 20, 13, "con1");
    text(78, "Continue", 100, 20, 13, "con2");
    text(79, "Result", 100, 20, 13, "con3");
    text(80, "Cancel", 100, 20, 13, "con2a");
    text(90, "Start", 100, 20, 13, "con2b");
    for (int32_t g = 1; g <= 8; ++g) {
        MemberPlan& name =
            text(300 + g, kGameNames[g - 1], 100, 18, 12, "game" + std::to_string(g) + "_n");
        name.color = kWhite;
        name.bold = true;
    }
    for (int32_t g = 1; g <= 8; ++g)
        text(90 + g, kInstructions[g - 1], 230, 15, 9);
    text(59, "Let's go!", 110, 20, 12);
    text(74, "High scores", 200, 26, 18).bold = true;
    text(75, "Reset", 100, 20, 13);
    text(81, "Tap to start", 160, 22, 14).bold = true;
    text(82, "Eight games in a row.", 200, 18, 12);
    text(83, "Be quick and be right!", 200, 18, 12);
    text(84, "Your result", 200, 26, 18).bold = true;
    text(85, "Total", 60, 18, 12);
    text(86, "Your age", 80, 18, 12);
    text(87, "Type your name", 200, 22, 14);
    text(88, "Pick a game", 120, 18, 12);
    text(151, "Well done!", 200, 30, 20).color = 0xCC00FF;
    members_[151].bold = true;
    text(152, "Points", 80, 18, 12);
    text(153, "Ready?", 120, 26, 18).bold = true;
    text(154, "Go!", 80, 26, 18).bold = true;
    text(155, "Tap a number", 140, 18, 12);
    text(156, "Watch closely", 140, 18, 12);
    text(157, "Think fast", 140, 18, 12);
    text(158, "Count well", 140, 18, 12);
    text(159, "Look again", 140, 18, 12);
    text(160, "You can do it", 140, 18, 12);
    text(196, "free memory (kB)", 120, 14, 9).color = 0x808080;
    text(228, "Hurry!", 80, 22, 14).color = 0xFF0033;
    members_[228].bold = true;
    text(232, "Score", 60, 18, 12);
    text(236, "Name", 60, 18, 12);
    text(237, "The letters turn!", 140, 18, 12);
    text(253, "Ten best", 120, 18, 12);
    text(254, "Tick tock", 100, 18, 12);
    text(292, "Loading...", 100, 16, 10).color = 0x999999;
    members_[59].bold = members_[75].bold = true;

    // ---- Fields ----
    for (const FieldRow& f : kFields) {
        MemberPlan& m = add(MemberKind::field, f.num, f.name);
        m.width = f.width;
        m.height = f.height;
        m.color = f.color;
        m.lineHeight = f.lineHeight;
        m.alignment = f.alignment;
        m.fontSize = f.fontSize;
        m.fontStyle = f.fontStyle;
        m.text = f.text;
    }

    // ---- Sounds ----
    for (const SoundRow& s : kSounds)
        add(MemberKind::sound, s.num, s.name).loop = s.loop;
}
