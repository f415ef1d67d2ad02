/*
 * Checks the generated castTable member by member: numbering and gaps, the split into five kinds,
 * script names and kinds, bitmap attributes, text colours, field rows, sound looping and storage,
 * and how media entries are laid out. record finds a member by number, range expands inclusive
 * number pairs into a set, and numbersOf collects the numbers of one kind. The tests compare whole
 * sets exactly, so an extra or missing member fails. The counts tie together: 276 members split
 * into 20 scripts and 256 media entries.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "movie/MovieTables.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"

namespace {

// Linear scan; returns null when no record has the number.
const CastRecord* record(int32_t num) {
    for (const CastRecord& r : castTable) {
        if (r.memberNum == num) return &r;
    }
    return nullptr;
}

// Each pair is inclusive at both ends, so {69, 70} adds two numbers and {20, 20} adds one; a pair
// with a > b adds none.
std::set<int32_t> range(std::initializer_list<std::pair<int32_t, int32_t>> spans) {
    std::set<int32_t> out;
    for (auto [a, b] : spans) {
        for (int32_t n = a; n <= b; ++n)
            out.insert(n);
    }
    return out;
}

std::set<int32_t> numbersOf(MemberKind kind) {
    std::set<int32_t> out;
    for (const CastRecord& r : castTable) {
        if (r.kind == kind) out.insert(r.memberNum);
    }
    return out;
}

TEST(CastTable, HoldsEveryNumberOnceInOrderWithTheGapsOfTheMovie) {
    const std::set<int32_t> missing = range({{20, 20},
                                             {57, 57},
                                             {69, 70},
                                             {89, 89},
                                             {99, 100},
                                             {127, 130},
                                             {169, 170},
                                             {198, 200},
                                             {219, 220},
                                             {238, 240},
                                             {257, 260},
                                             {289, 290},
                                             {296, 300}});
    // Starting at 0 requires the first number to be positive, and strict increase rules out both
    // repeats and disorder.
    int32_t previous = 0;
    for (const CastRecord& r : castTable) {
        EXPECT_GT(r.memberNum, previous);
        EXPECT_EQ(missing.count(r.memberNum), 0u) << r.memberNum;
        EXPECT_EQ(r.castLibNum, 1);
        EXPECT_STREQ(r.filename, "");
        previous = r.memberNum;
    }
    // The table must run from 1 to 308, strictly increasing, with none of the 32 missing numbers
    // and 308 - 32 = 276 records; together these leave no room for any other gap.
    EXPECT_EQ(castTable.front().memberNum, 1);
    EXPECT_EQ(castTable.back().memberNum, 308);
    EXPECT_EQ(308 - static_cast<int32_t>(missing.size()), kCastRecordCount);
}

TEST(CastTable, SortsItsMembersIntoTheFiveKinds) {
    // The kinds add up to the whole table: 20 scripts, 177 bitmaps, 50 texts, 18 fields and 11
    // sounds make 276.
    EXPECT_EQ(numbersOf(MemberKind::script), range({{1, 19}, {291, 291}}));
    EXPECT_EQ(numbersOf(MemberKind::bitmap), range({{21, 54},
                                                    {58, 58},
                                                    {60, 68},
                                                    {71, 73},
                                                    {76, 76},
                                                    {101, 108},
                                                    {111, 126},
                                                    {131, 150},
                                                    {161, 168},
                                                    {171, 194},
                                                    {211, 218},
                                                    {221, 227},
                                                    {229, 231},
                                                    {233, 235},
                                                    {255, 255},
                                                    {261, 288},
                                                    {293, 295}}));
    EXPECT_EQ(numbersOf(MemberKind::text), range({{59, 59},
                                                  {74, 75},
                                                  {77, 88},
                                                  {90, 98},
                                                  {151, 160},
                                                  {196, 196},
                                                  {228, 228},
                                                  {232, 232},
                                                  {236, 237},
                                                  {253, 254},
                                                  {292, 292},
                                                  {301, 308}}));
    EXPECT_EQ(numbersOf(MemberKind::field),
              range({{55, 56}, {109, 110}, {195, 195}, {241, 252}, {256, 256}}));
    EXPECT_EQ(numbersOf(MemberKind::sound), range({{197, 197}, {201, 210}}));
}

TEST(CastTable, NamesItsScriptsAndMarksTheMovieScript) {
    const std::map<int32_t, std::string> names = {
        {member::gameRunning, "game_running"},
        {member::gameStart, "game start"},
        {member::movieScript, ""},
        {member::answerButtom, "answer_buttom"},
        {member::loopFrame, ""},
        {member::titleScreen, "title screen"},
        {member::gameSelect, "game_select"},
        {member::showGameType, "show_gameType"},
        {member::soundSwitch, "sound_switch"},
        {member::quitButtom, "quit_buttom"},
        {member::rotateText, "rotate_text"},
        {member::roadWay, "road_way"},
        {member::flashingClock, "flashing_clock"},
        {member::buttom, "Buttom"},
        {member::testF, "test_f"},
        {member::slowFadeIn, "slow_Fade-in"},
        {member::fakeButtom, "fake_buttom"},
        {member::prepareHiSocBoard, "prepare_hi-soc_board"},
        {member::signButtom, "sign_buttom"},
        {member::loadingBar, ""}};
    for (auto [num, name] : names) {
        const CastRecord* r = record(num);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->name, name) << num;
        // Only the movie script has script kind 2; every other script listed here has 1.
        EXPECT_EQ(r->scriptKind, num == member::movieScript ? 2 : 1) << num;
    }
}

TEST(CastTable, GivesTheBitmapsTheirNamesDepthsAlphaAndRegistrationPoints) {
    // Fixed names are listed here and the numbered families are filled by the loops below; any
    // bitmap outside them must be unnamed, except the owl, which needs only some name.
    std::map<int32_t, std::string> named = {
        {member::buttom1, "buttom_1"}, {member::buttom2, "buttom2"},    {member::q, "Q"},
        {member::soundOn, "sound-on"}, {member::soundOff, "sound-off"}, {member::sign1, "sign1"},
        {member::sign2, "sign2"},      {member::num0, "num_0"},         {member::arr1, "arr1"},
        {member::arr2, "arr2"},        {member::tOver, "t_over"},       {member::ok, "OK"},
        {member::maximage, "maximage"}};
    for (int32_t i = 1; i <= 20; ++i)
        named[member::num(i)] = "num_" + std::to_string(i);
    for (int32_t g = 1; g <= layout::kGameCount; ++g)
        named[member::game(g)] = "game" + std::to_string(g);
    for (int32_t i = 1; i <= 4; ++i) {
        named[member::club(i)] = "club" + std::to_string(i);
        named[member::fruit(i)] = "fruit" + std::to_string(i);
    }
    // The key bitmaps follow keyboard rows with DEL between L and Z, so key(19) is DEL.
    const char* keys[27] = {"Q", "W", "E", "R", "T", "Y",   "U", "I", "O", "P", "A", "S", "D", "F",
                            "G", "H", "J", "K", "L", "DEL", "Z", "X", "C", "V", "B", "N", "M"};
    for (int32_t i = 0; i < 27; ++i)
        named[member::key(i)] = keys[i];
    // These 17 bitmaps are 32-bit with alpha; numbers from 293 on are 8-bit, and all other bitmaps
    // are 16-bit.
    const std::set<int32_t> alpha = {24,  25,  26,  27,  28,  101, 102, 103, 104,
                                     105, 106, 107, 108, 192, 193, 230, 234};
    int32_t unnamed = 0, centred = 0, depth16 = 0;
    for (const CastRecord& r : castTable) {
        if (r.kind != MemberKind::bitmap) continue;
        const int32_t n = r.memberNum;
        if (n == member::owl) {
            EXPECT_STRNE(r.name, "");
        } else if (named.count(n)) {
            EXPECT_EQ(r.name, named[n]) << n;
        } else {
            EXPECT_STREQ(r.name, "") << n;
            ++unnamed;
        }
        const int32_t depth = alpha.count(n) ? 32 : (n >= 293 ? 8 : 16);
        EXPECT_EQ(r.depth, depth) << n;
        EXPECT_EQ(r.useAlpha, alpha.count(n) ? 1 : 0) << n;
        depth16 += r.depth == 16;
        // Centred means the registration point is at integer half the size, for example (120, 160)
        // for a 240 x 320 bitmap.
        centred += r.regX == r.width / 2 && r.regY == r.height / 2;
        EXPECT_EQ(r.matteThreshold, 1);
        EXPECT_EQ(r.reservedInt, 0);
        EXPECT_EQ(r.reservedFlag, 0);
        EXPECT_EQ(r.alphaPackedSize, 0);
        EXPECT_EQ(r.alphaUnpackedSize, 0);
        EXPECT_EQ(r.decodeFlag, 0);
    }
    // Of the 177 bitmaps, 100 are unnamed. 157 are 16-bit, that is 177 minus the 17 with alpha and
    // the 3 at 8 bits. 168 are centred, which leaves 9 off centre, among them the two loading-bar
    // pieces registered at (0, 0).
    EXPECT_EQ(unnamed, 100);
    EXPECT_EQ(depth16, 157);
    EXPECT_EQ(centred, 168);
    // The stage background is the 240 x 320 bitmap, registered at its centre.
    const CastRecord* stage = record(member::background);
    EXPECT_EQ(stage->width, 240);
    EXPECT_EQ(stage->height, 320);
    EXPECT_EQ(stage->regX, 120);
    EXPECT_EQ(stage->regY, 160);
    for (int32_t n : {member::loadingTrack, member::loadingFill}) {
        const CastRecord* bar = record(n);
        EXPECT_EQ(bar->width, 90);
        EXPECT_EQ(bar->height, 2);
        EXPECT_EQ(bar->regX, 0);
        EXPECT_EQ(bar->regY, 0);
    }
}

TEST(CastTable, GivesTheTextsTheirNamesAndColours) {
    // Named texts are the five con members and one name per game; every other text must be
    // unnamed.
    std::map<int32_t, std::string> named = {{member::con1, "con1"},
                                            {member::con2, "con2"},
                                            {member::con3, "con3"},
                                            {member::con2a, "con2a"},
                                            {member::con2b, "con2b"}};
    for (int32_t g = 1; g <= layout::kGameCount; ++g)
        named[member::gameName(g)] = "game" + std::to_string(g) + "_n";
    std::map<int32_t, int32_t> colours;
    int32_t unnamed = 0;
    for (const CastRecord& r : castTable) {
        if (r.kind != MemberKind::text) continue;
        // The ternary reads named[...] only when the number is present, so the map gains no empty
        // entries while the loop runs.
        EXPECT_EQ(r.name, named.count(r.memberNum) ? named[r.memberNum] : "") << r.memberNum;
        unnamed += !named.count(r.memberNum);
        colours[r.color]++;
        EXPECT_EQ(r.bgColor, 0xFFFFFF);
    }
    // 37 of the 50 texts are unnamed. The colour counts 38 + 8 + 1 + 1 + 1 + 1 also sum to 50, so
    // every text has one of these colours, and each single-use colour belongs to the member
    // checked below.
    EXPECT_EQ(unnamed, 37);
    EXPECT_EQ(
        colours,
        (std::map<int32_t, int32_t>{
            {0, 38}, {0xFFFFFF, 8}, {0xCC00FF, 1}, {0x808080, 1}, {0xFF0033, 1}, {0x999999, 1}}));
    EXPECT_EQ(record(member::wellDone)->color, 0xCC00FF);
    EXPECT_EQ(record(member::freeMemoryCaption)->color, 0x808080);
    EXPECT_EQ(record(member::hurry)->color, 0xFF0033);
    EXPECT_EQ(record(member::loading)->color, 0x999999);
}

TEST(CastTable, HoldsTheFieldRowsOfTheMovie) {
    struct Row {
        int32_t num, width, height, color, lineHeight, alignment, fontSize;
        const char* style;
        const char* name;
    };
    // Expected size, colour, line height, alignment, font size and style per field. lineHeight
    // equals height except for hi_name and hi_score, which have 20-pixel lines in 220-pixel
    // fields; the text drawing test finds their lines at the 19-pixel cell instead.
    std::vector<Row> rows = {
        {member::timeLeft, 52, 37, 0x000000, 37, 1, 30, "plain", "Time_Left"},
        {member::points, 49, 23, 0x0066FF, 23, 1, 18, "plain", "points"},
        {member::po1, 40, 20, 0x00AA00, 20, 1, 16, "bold", "po_1"},
        {member::po2, 40, 20, 0xFF0000, 20, 1, 16, "bold", "po_2"},
        {member::freeMemory, 48, 13, 0xFF0000, 13, 1, 10, "plain", "FREE"},
        {member::socTotal, 86, 40, 0xCC0000, 40, 1, 32, "plain", "soc_total"},
        {member::socAge, 24, 18, 0x0066FF, 18, 1, 14, "plain", "soc_age"},
        {member::hiName, 104, 220, 0x0066FF, 20, 0, 16, "plain", "hi_name"},
        {member::hiScore, 44, 220, 0x0066FF, 20, 1, 16, "plain", "hi_score"},
        {member::signName, 155, 30, 0xA6CAF0, 30, 1, 24, "plain", "sign_name"}};
    // The array outlives rows, so the c_str pointers stored in the rows stay valid while they are
    // compared.
    static std::string socNames[layout::kGameCount];
    for (int32_t i = 0; i < layout::kGameCount; ++i) {
        // Each game g has a soc_g field, 40 x 23 at 18 points.
        socNames[i] = "soc_" + std::to_string(i + 1);
        rows.push_back(
            {member::soc(i + 1), 40, 23, 0x0066FF, 23, 1, 18, "plain", socNames[i].c_str()});
    }
    for (const Row& row : rows) {
        const CastRecord* r = record(row.num);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, MemberKind::field);
        EXPECT_EQ(r->width, row.width) << row.num;
        EXPECT_EQ(r->height, row.height) << row.num;
        EXPECT_EQ(r->color, row.color) << row.num;
        EXPECT_EQ(r->bgColor, 0xFFFFFF);
        EXPECT_EQ(r->lineHeight, row.lineHeight) << row.num;
        EXPECT_EQ(r->scrollTop, 0);
        EXPECT_EQ(r->alignment, row.alignment) << row.num;
        // Every field wraps words and shares Tahoma, a white background and scrollTop 0.
        EXPECT_EQ(r->wordWrap, 1);
        EXPECT_STREQ(r->font, "Tahoma");
        EXPECT_EQ(r->fontSize, row.fontSize) << row.num;
        EXPECT_STREQ(r->fontStyle, row.style) << row.num;
        EXPECT_STREQ(r->name, row.name);
    }
}

TEST(CastTable, HoldsTheSoundRowsWithTheirStorage) {
    // Eleven entries, matching the eleven sound numbers in the kinds test; the flag marks looping,
    // and only the two loop sounds have it set.
    const std::map<int32_t, std::pair<std::string, bool>> sounds = {
        {member::noSound, {"no_sound", false}},
        {member::timeover1, {"timeover1", false}},
        {member::soundRight, {"sound_right", false}},
        {member::soundX, {"sound_x", false}},
        {member::timeover, {"timeover", false}},
        {member::titleLoop, {"title_loop", true}},
        {member::showScore, {"show_score", false}},
        {member::introLoop, {"intro_loop", true}},
        {member::buttomBack, {"buttom_back", false}},
        {member::buttomSound, {"buttom_sound", false}},
        {member::gamestart, {"gamestart", false}}};
    for (const auto& [num, row] : sounds) {
        const CastRecord* r = record(num);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->name, row.first);
        EXPECT_EQ(r->loop, row.second ? 1 : 0) << num;
        // Only these three sounds have a packed size equal to their unpacked size; every other
        // sound's sizes differ.
        const bool stored =
            num == member::timeover1 || num == member::titleLoop || num == member::introLoop;
        EXPECT_EQ(r->packedSize == r->unpackedSize, stored) << num;
    }
}

TEST(CastTable, LaysTheMediaEntriesBackToBackInMemberOrder) {
    // Media entries start at offset 4 and follow each other, so each media member's mediaOffset is
    // 4 plus the packed sizes of all earlier media members, in member order.
    int32_t offset = 4, entries = 0;
    for (const CastRecord& r : castTable) {
        // Scripts take no media space and do not advance the offset.
        if (r.kind == MemberKind::script) {
            EXPECT_EQ(r.packedSize, 0);
            continue;
        }
        EXPECT_EQ(r.mediaOffset, offset) << r.memberNum;
        EXPECT_GT(r.unpackedSize, 0);
        // This check covers all 256 media members, not just the sounds: only the same three have
        // equal packed and unpacked sizes.
        const bool stored = r.packedSize == r.unpackedSize;
        EXPECT_EQ(stored, r.memberNum == member::timeover1 || r.memberNum == member::titleLoop ||
                              r.memberNum == member::introLoop)
            << r.memberNum;
        offset += r.packedSize;
        ++entries;
    }
    // 256 = 276 members - 20 scripts. The background must sit at 4, where the first entry starts,
    // and the packed sizes must total kExpectedMediaSize - 8.
    EXPECT_EQ(entries, 256);
    EXPECT_EQ(record(member::background)->mediaOffset, 4);
    EXPECT_EQ(offset, kExpectedMediaSize - 4);
}

}  // namespace
