#include <algorithm>
#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "engine/SpanProgram.h"
#include "tools/author/Plan.h"
#include "tools/author/Questions.h"

// The frame plan: every screen's sprites, channel by channel. Span ids follow
// from the order (start frame, channel); the behaviours are bound to ids, so
// each screen checks that its key spans land on the ids the behaviours name.

namespace {

using namespace spanRole;
namespace op = span_op;

constexpr int32_t kButtonX[4] = {35, 92, 149, 206};
constexpr int32_t kLabelX[4] = {33, 92, 148, 205};
constexpr int32_t kLabelY[4] = {284, 283, 283, 283};
constexpr int32_t kButtonY = 284;
// Where sprites that a frame must hold but not show wait.
constexpr int32_t kOffStage = -300;
// The clock face's centre in the question frames.
constexpr int32_t kClockY = 150;
// The disc under the kind to count.
constexpr int32_t kSampleDisc = 150;

// Small pictures that dress a screen where it has room.
constexpr int32_t kDecor[] = {131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141,
                              142, 143, 144, 145, 146, 147, 148, 149, 150, 126, 225};
constexpr int32_t kDecorCount = static_cast<int32_t>(sizeof kDecor / sizeof kDecor[0]);

int32_t numberMember(int32_t n) {
    if (n < 0 || n > 20) throw std::logic_error("no picture for " + std::to_string(n));
    return n == 0 ? 29 : 30 + n;
}

int32_t letterMember(char c) {
    static const char* const order = "QWERTYUIOPASDFGHJKL ZXCVBNM";
    for (int32_t i = 0; order[i] != 0; ++i) {
        if (order[i] == c) return 261 + i;
    }
    throw std::logic_error("no key for a letter");
}

class Planner {
  public:
    Planner(Score& score, const std::vector<Question>& questions,
            std::array<int32_t, 9> textsPerIntro)
        : score_(score), questions_(questions), textsPerIntro_(textsPerIntro) {}

    void build();

  private:
    // The span about to be added at (frame, channel) must get this id.
    void expect(int32_t id, int32_t frame, int32_t channel) const {
        const int32_t got = score_.countBefore(frame, channel) + 1;
        if (got != id) {
            throw std::logic_error("frame " + std::to_string(frame) + " channel " +
                                   std::to_string(channel) + " would be span " +
                                   std::to_string(got) + ", not " + std::to_string(id));
        }
    }
    SpanPlan& at(int32_t id, int32_t start, int32_t end, int32_t channel, int32_t member, int32_t x,
                 int32_t y, uint32_t roles = 0) {
        expect(id, start, channel);
        return score_.sprite(start, end, channel, member, x, y, roles);
    }
    SpanPlan& put(int32_t start, int32_t end, int32_t channel, int32_t member, int32_t x, int32_t y,
                  uint32_t roles = 0) {
        return score_.sprite(start, end, channel, member, x, y, roles);
    }
    SpanPlan& frameScript(int32_t id, int32_t start, int32_t end, int32_t member) {
        expect(id, start, 0);
        return score_.script(start, end, member);
    }
    // A decoration in a free channel of [low, high] at the frame.
    void decorate(int32_t start, int32_t end, int32_t low, int32_t high, int32_t x, int32_t y,
                  uint32_t roles) {
        for (int32_t ch = low; ch <= high; ++ch) {
            bool free = true;
            for (int32_t f = start; f <= end && free; ++f)
                free = !score_.busy(f, ch);
            if (free) {
                int32_t member = kDecor[decor_++ % kDecorCount];
                if (pool_ != nullptr && poolNext_ < pool_->size()) member = (*pool_)[poolNext_++];
                // A large picture would crowd the screen: it waits off the stage.
                if (score_.cast()[member].width > 60) x = kOffStage;
                put(start, end, ch, member, x, y, roles | inkFree);
                return;
            }
        }
        throw std::logic_error("no free channel for a decoration");
    }
    // Decorations at the frame until the next span there (`channel`) is span `id`.
    void fillTo(int32_t id, int32_t frame, int32_t end, int32_t channel, int32_t low,
                uint32_t roles) {
        // Along the edges, around the screen's own pictures and words.
        static const int32_t ring[12][2] = {{22, 92},  {218, 92},  {22, 150}, {218, 150},
                                            {22, 206}, {218, 206}, {22, 250}, {218, 250},
                                            {56, 24},  {184, 24},  {22, 290}, {218, 290}};
        int32_t i = 0;
        while (score_.countBefore(frame, channel) + 1 < id) {
            decorate(frame, end, low, channel - 1, ring[i % 12][0], ring[i % 12][1], roles);
            ++i;
        }
        expect(id, frame, channel);
    }
    // Decorations of a question frame, `n` of them, spread over the free
    // channels from `low` to `high`: up to four in the corners of the card
    // where the question leaves them free, the rest off the stage, so that
    // nothing is mistaken for a part of the question.
    // `corners` of them (the top two first) are free.
    void bandDecor(int32_t frame, int32_t n, int32_t low, int32_t high, int32_t corners) {
        static const int32_t kCorners[4][2] = {{24, 94}, {216, 94}, {24, 212}, {216, 212}};
        for (int32_t i = 0; i < n; ++i) {
            const bool shown = i < corners;
            const int32_t x = shown ? kCorners[(i + frame) % corners][0] : kOffStage;
            const int32_t y = shown ? kCorners[(i + frame) % corners][1] : 100 + 10 * i;
            const int32_t from = low + (frame * 7 + i) % (high - low + 1);
            bool free = false;
            for (int32_t ch = from; ch <= high && !free; ++ch)
                free = !score_.busy(frame, ch);
            decorate(frame, frame, free ? from : low, high, x, y, tiltable);
        }
    }

    static void replaceWords(SpanPlan& span, std::initializer_list<int32_t> words) {
        span.words.assign(words);
    }
    void loadingAndTitle();
    void menuAndTest();
    void resultBoardSign();
    void selectAndStepOver();
    void gameFrames(int32_t g, int32_t introSpans, int32_t nextStart);
    void intro(int32_t g, int32_t firstId, int32_t fakeChannel, int32_t fakeId);
    void questionFrame(int32_t g, const Question& q, int32_t frame, int32_t budget);

    Score& score_;
    const std::vector<Question>& questions_;
    std::array<int32_t, 9> textsPerIntro_;
    int32_t decor_ = 0;
    // Pictures a screen shows among its decorations before the common ones.
    const std::vector<int32_t>* pool_ = nullptr;
    size_t poolNext_ = 0;
};

void Planner::loadingAndTitle() {
    frameScript(1, 1, 1, 291);
    at(2, 1, 1, 4, 293, 120, 143);
    at(3, 1, 1, 5, 292, 70, 170, inkFree);
    at(4, 1, 1, 6, 294, 75, 190);
    at(5, 1, 1, 7, 295, 75, 190).add(op::kStretch, 1);

    at(6, 2, 449, 1, 21, 120, 160);
    at(7, 2, 15, 2, 60, 120, 48, fadesIn).add(op::kInk, 36);
    at(8, 2, 14, 5, 221, 120, 160, animatable).add(op::kInk, 36);
    at(9, 2, 449, 30, 24, 231, 9);
    replaceWords(at(10, 2, 449, 66, 195, 15, -14),
                 {9, 1, 10, 195, 0, 15, 1, -14, 3, 36, 4, 48, 5, 13, 11, 1, 2, 1});

    frameScript(11, 3, 3, 6);
    at(12, 3, 9, 3, 230, 212, 250, fadesIn);
    at(13, 3, 3, 4, 81, 40, 262, inkFree);
    at(14, 3, 14, 6, 225, 206, 96, animatable | inkFree);
    at(15, 3, 449, 29, 25, 8, 9);
    // The run-in: the menu's buttons and banner slide in from the right.
    for (int32_t i = 0; i < 4; ++i)
        at(16 + i, 4, 14, 7 + i, 111 + i, 330, 150 + 42 * i, animatable);
    at(20, 4, 14, 11, 71, 330, 106, animatable);
}

void Planner::menuAndTest() {
    frameScript(21, 15, 15, 5);
    at(22, 15, 15, 3, 71, 120, 106);
    for (int32_t i = 0; i < 4; ++i)
        at(23 + i, 15, 15, 5 + i, 111 + i, 120, 150 + 42 * i);
    at(27, 15, 15, 9, 225, 222, 100);
    at(28, 16, 20, 3, 72, 120, 146, animatable);
    SpanPlan& badge = at(29, 16, 18, 5, 224, 187, 169);
    badge.add(op::kBlendLevel, 128);
    badge.add(op::kWait, 1);
    badge.add(op::kBlendLevel, 92);
    badge.add(op::kWait, 1);
    badge.add(op::kBlendLevel, 51);
    at(30, 16, 19, 6, 126, 40, 80, animatable | inkFree);
    at(31, 16, 19, 7, 222, 330, 60, animatable);
    at(32, 17, 19, 8, 227, 200, 90, animatable);

    frameScript(33, 20, 20, 5);
    at(34, 20, 20, 2, 222, 120, 50);
    at(35, 20, 20, 5, 118, 120, 250);
    at(36, 20, 20, 6, 59, 65, 240, inkFree);
    at(37, 20, 20, 7, 116, 120, 292);
    at(38, 20, 20, 8, 77, 70, 282, inkFree);
    at(39, 20, 20, 11, 82, 20, 190, fadesIn | inkFree);
    at(40, 20, 20, 12, 83, 20, 210, fadesIn | inkFree);
}

void Planner::resultBoardSign() {
    // The test result: each game's points beside its icon, the total, the age.
    frameScript(41, 25, 25, 15);
    at(42, 25, 25, 2, 84, 20, 28, fadesIn | inkFree);
    for (int32_t g = 0; g < 8; ++g) {
        at(43 + g, 25, 25, 3 + g, 241 + g, 90 + (g % 2) * 90, 82 + (g / 2) * 30, fadesIn | inkFree);
    }
    at(51, 25, 25, 11, 249, 110, 196, fadesIn | inkFree);
    at(52, 25, 25, 12, 115, 120, 292, fadesIn);
    at(53, 25, 25, 13, 250, 150, 252, fadesIn | inkFree);
    for (int32_t g = 0; g < 8; ++g) {
        SpanPlan& icon =
            at(54 + g, 25, 25, 14 + g, 61 + g, 70 + (g % 2) * 90, 93 + (g / 2) * 30, fadesIn);
        icon.words[9] = 26;  // drawn small
        icon.words[11] = 26;
        icon.add(op::kStretch, 1);
    }
    at(62, 25, 25, 26, 85, 40, 206, fadesIn | inkFree);
    at(63, 25, 25, 27, 86, 60, 252, fadesIn | inkFree);

    // The high-score board.
    frameScript(64, 30, 30, 18);
    at(65, 30, 30, 2, 119, 120, 172, fadesIn);
    at(66, 30, 30, 3, 116, 62, 300, fadesIn);
    at(67, 30, 30, 4, 74, 20, 20, fadesIn | inkFree);
    at(68, 30, 30, 5, 117, 178, 300, fadesIn);
    at(69, 30, 30, 6, 251, 30, 74, fadesIn | inkFree);
    at(70, 30, 30, 7, 252, 160, 74, fadesIn | inkFree);
    at(71, 30, 30, 8, 77, 12, 290, fadesIn | inkFree);
    at(72, 30, 30, 9, 255, 206, 36, fadesIn);
    at(73, 30, 30, 10, 236, 30, 56, fadesIn | inkFree);
    at(74, 30, 30, 11, 232, 152, 56, fadesIn | inkFree);
    at(75, 30, 30, 12, 253, 60, 2, fadesIn | inkFree);
    at(76, 30, 30, 13, 75, 128, 290, fadesIn | inkFree);
    at(77, 30, 30, 14, 231, 120, 50, fadesIn);

    // Name entry: three rows of keys as on a phone.
    frameScript(78, 35, 35, 5);
    at(79, 35, 35, 2, 122, 120, 198);
    at(80, 35, 35, 3, 256, 20, 112, inkFree);
    const int32_t rowY[3] = {196, 230, 264};
    auto keyPlace = [&](int32_t index, int32_t& x, int32_t& y) {
        // Members 261.. in keyboard order: rows of 10, 9 and 7 keys; DEL
        // (no room at the end of its row) stands beside the name's slot.
        if (index < 10) {
            x = 12 + 24 * index;
            y = rowY[0];
        } else if (index < 20) {
            x = 24 + 24 * (index - 10);
            y = rowY[1];
            if (index == 19) {
                x = 204;
                y = 127;
            }
        } else {
            x = 36 + 24 * (index - 20);
            y = rowY[2];
        }
    };
    int32_t id = 81;
    for (int32_t index = 0; index < 27; ++index) {
        if (index == 19) continue;  // DEL takes channel 32
        int32_t x, y;
        keyPlace(index, x, y);
        const int32_t channel = id <= 105 ? 4 + (id - 81) : 31;
        at(id, 35, 35, channel, 261 + index, x, y);
        ++id;
    }
    int32_t x, y;
    keyPlace(19, x, y);
    at(107, 35, 35, 32, 280, x, y);
    at(108, 35, 35, 33, 288, 216, rowY[2]);
    at(109, 35, 35, 34, 87, 20, 150, inkFree);
    at(110, 35, 35, 35, 230, 212, 80);
    at(111, 35, 35, 36, 233, 110, 42);
    at(112, 35, 35, 37, 126, 26, 80, inkFree);
}

void Planner::selectAndStepOver() {
    frameScript(113, 40, 40, 5);
    at(114, 40, 40, 5, 123, 120, 40);
    for (int32_t g = 0; g < 8; ++g) {
        at(115 + g, 40, 40, 6 + g, 61 + g, 60 + (g % 2) * 120, 92 + (g / 2) * 56)
            .add(op::kBlendLevel, 0);
    }
    at(123, 40, 40, 14, 116, 120, 302);
    at(124, 40, 40, 15, 77, 70, 292, inkFree);

    at(125, 44, 45, 2, 229, 120, 150, fadesIn);
    at(126, 44, 45, 3, 151, 20, 84, fadesIn | inkFree);
    SpanPlan& points = at(127, 44, 45, 4, 56, 96, 150, fadesIn | inkFree);
    points.add(op::kColor, 0x0066FF);
    at(128, 44, 45, 5, 301, 70, 116, fadesIn | inkFree);
    at(129, 44, 45, 6, 152, 20, 152, fadesIn | inkFree);
    at(130, 44, 44, 7, 118, 120, 256);

    frameScript(131, 45, 45, 5);
    at(132, 45, 45, 7, 118, 120, 256);
    at(133, 45, 45, 8, 77, 70, 246, inkFree);
    at(134, 45, 45, 9, 116, 120, 296).add(op::kBlendLevel, 0);
    at(135, 45, 45, 10, 80, 70, 286, inkFree).add(op::kBlendLevel, 0);
}

}  // namespace

namespace {

// Where each game's block of spans begins, and its intro's placeholder button.
struct GameIds {
    int32_t first;        // the first span of frame 50g
    int32_t fake;         // the placeholder button of the intro animation
    int32_t fakeChannel;  // its channel
};
constexpr GameIds kGames[9] = {{0, 0, 0},        {136, 150, 20},   {374, 391, 20},
                               {814, 826, 20},   {1101, 1116, 20}, {1501, 1517, 20},
                               {2016, 2032, 22}, {2236, 2252, 23}, {2598, 2612, 23}};
constexpr int32_t kLastSpan = 2815;

// The road markers of the forked road: the spans of channel 35, one a frame.
constexpr int32_t kRoadMarks[24] = {2059, 2067, 2071, 2075, 2083, 2094, 2098, 2102,
                                    2106, 2114, 2120, 2126, 2134, 2147, 2153, 2159,
                                    2167, 2178, 2184, 2190, 2200, 2216, 2222, 2228};

// The alphabet's turning letters.
constexpr int32_t kTurning[] = {
    1145, 1148, 1154, 1157, 1159, 1162, 1164, 1166, 1167, 1168, 1174, 1175, 1183, 1185, 1186,
    1189, 1191, 1195, 1199, 1202, 1204, 1206, 1211, 1217, 1219, 1224, 1226, 1228, 1230, 1232,
    1234, 1236, 1238, 1240, 1241, 1244, 1246, 1247, 1252, 1254, 1255, 1258, 1260, 1268, 1269,
    1273, 1274, 1279, 1285, 1289, 1290, 1291, 1292, 1293, 1294, 1296, 1302, 1304, 1307, 1310,
    1312, 1315, 1322, 1324, 1327, 1328, 1332, 1336, 1340, 1341, 1342, 1344, 1345, 1348, 1352,
    1353, 1355, 1357, 1358, 1365, 1366, 1367, 1368, 1370, 1372, 1373, 1377, 1380, 1384, 1387,
    1391, 1392, 1393, 1397, 1400, 1401, 1403, 1405, 1407, 1408, 1409, 1410, 1412, 1415, 1417,
    1419, 1423, 1430, 1431, 1435, 1439, 1443, 1446, 1450, 1453, 1454, 1455, 1459, 1463, 1464,
    1474, 1476, 1478, 1482, 1483, 1486, 1487, 1492, 1493, 1494, 1496, 1499};

int32_t essentialSprites(int32_t g, int32_t qi);

bool turning(int32_t id) {
    for (int32_t t : kTurning) {
        if (t == id) return true;
    }
    return false;
}

constexpr int32_t degrees(double d) {
    return static_cast<int32_t>(d * 65536.0);
}

}  // namespace

namespace {

void Planner::intro(int32_t g, int32_t firstId, int32_t fakeChannel, int32_t fakeId) {
    const int32_t f = 50 * g;
    expect(firstId, f, 2);
    put(f, f + 8, 2, 210 + g, 120, 128, animatable);
    put(f, f + 8, 3, 60 + g, 120, 202, animatable);
    // The picture carries the game's name; its white text would not read
    // on the sky.
    put(f, f + 7, 4, 300 + g, kOffStage, 40, inkFree);
    // The channels that carry a behaviour of their own in this intro.
    const int32_t special = g == 3 || g == 4 ? 9 : g == 7 ? 18 : fakeChannel;
    const int32_t specialEnd = g == 4 ? 10 : special;
    // Words that cheer the player on (those that do not suit the game wait
    // off the stage), then small pictures, up to the button.
    static const int32_t words[8][4] = {
        {153, 154, 155, 196}, {153, 154, 156, 88}, {153, 154, 157, 228}, {153, 154, 237, 158},
        {153, 154, 158, 159}, {153, 154, 160, 59}, {153, 154, 254, 157}, {153, 154, 159, 160}};
    static const std::vector<int32_t> pictures[9] = {
        {}, {223, 226}, {58, 124}, {121}, {73}, {235}, {185, 189, 192, 193}, {}, {166, 167, 168}};
    pool_ = &pictures[g];
    poolNext_ = 0;
    int32_t channel = 5;
    for (int32_t i = 0; i < textsPerIntro_[static_cast<size_t>(g)]; ++i) {
        while (channel >= special && channel <= specialEnd)
            ++channel;
        // "Ready?" over the picture, "Go!" under the sign, the rest below.
        const int32_t word = words[g - 1][i];
        const int32_t x = i == 0 ? 60 : i == 1 ? 80 : i % 2 ? 120 : 0;
        const bool off =
            (g == 1 && word == 196) || (g == 2 && word == 88) || (g == 4 && word == 158);
        put(f, f + 7, channel, word, off ? kOffStage : x,
            i == 0   ? 48
            : i == 1 ? 232
                     : 300,
            inkFree);
        ++channel;
    }
    if (g == 3) {
        fillTo(821, f, f + 7, 9, 5, animatable);
        SpanPlan& star = score_.sprite(f, f + 8, 9, 120, 99, 171);
        replaceWords(star, {9, 1, 10, 120, 0, 99, 1, 171, 2, 1, 3, 36, 4, 26, 5, 26, 12, -5898240});
    }
    if (g == 4) {
        fillTo(1108, f, f + 7, 9, 5, animatable);
        put(f, f + 8, 9, letterMember('A'), 60, 202).add(op::kRotation, degrees(7.5));
        put(f, f + 8, 10, letterMember('Z'), 180, 202).add(op::kRotation, degrees(-3.25));
    }
    if (g == 7) {
        fillTo(2248, f, f + 7, 18, 5, animatable);
        put(f, f + 8, 18, 194, 180, 202);
    }
    // Decorations after a behaviour's channel must not shift its span.
    fillTo(fakeId, f, f + 7, fakeChannel, special == fakeChannel ? 5 : specialEnd + 1, animatable);
    if (poolNext_ != pool_->size()) throw std::logic_error("an intro leaves pictures out");
    pool_ = nullptr;
    put(f, f + 7, fakeChannel, 118, 120, 280);
}

void Planner::gameFrames(int32_t g, int32_t /*unused*/, int32_t nextStart) {
    const GameIds& ids = kGames[g];
    const int32_t f = 50 * g;
    const int32_t n = kQuestionCounts[g];
    intro(g, ids.first, ids.fakeChannel, ids.fake);

    frameScript(ids.fake + 1, f + 8, f + 8, 5);
    at(ids.fake + 2, f + 8, f + 8, 4, 118, 120, 252);
    put(f + 8, f + 8, 5, 90, 70, 242, inkFree);
    at(ids.fake + 4, f + 8, f + 8, 6, 116, 120, 296);
    put(f + 8, f + 8, 7, 77, 70, 286, inkFree);

    frameScript(ids.fake + 6, f + 9, f + 9, 2);
    put(f + 9, f + 49, 2, 30, 120, 48);
    put(f + 9, f + 49, 3, 300 + g, 10, 42, inkFree);
    put(f + 9, f + 49, 4, 55, 117, 34, inkFree);
    SpanPlan& points = put(f + 9, f + 49, 5, 56, 182, 41, inkFree);
    if (g <= 2) points.add(op::kColor, 0x0066FF);

    const int32_t q1 = f + 10;
    frameScript(ids.fake + 11, q1, f + 9 + n, 1);
    if (g == 4) put(q1, f + 49, 9, 237, 50, 80, inkFree);
    put(q1, f + 49, 10, 90 + g, 5, 239, inkFree);
    // The buttons carry 1 to 4 where the answer is a button's own number
    // (the sums) or place (the roads); elsewhere each question puts its own
    // options on them, and the numbers wait off the stage.
    const bool numbered = g == 1 || g == 6;
    for (int32_t b = 0; b < 4; ++b) {
        put(q1, f + 49, 11 + b, 22, kButtonX[b], kButtonY);
        put(q1, f + 49, 15 + b, 31 + b, numbered ? kLabelX[b] : kOffStage, kLabelY[b])
            .add(op::kInk, 36);
    }
    if (g == 7) {
        put(q1, f + 49, 19, 186, 120, kClockY);
        for (int32_t ch = 20; ch <= 26; ++ch) {
            const int32_t i = ch - 20;
            put(q1, f + 49, ch, kDecor[(i * 3) % kDecorCount], i < 4 ? 28 : 212,
                i < 4 ? 100 + 36 * i : 136 + 36 * (i - 4), tiltable | inkFree);
        }
    }
    replaceWords(put(q1, f + 49, 27, 109, 250, 71),
                 {9, 1, 10, 109, 0, 250, 1, 71, 3, 36, 4, 40, 5, 20, 11, 1, 2, 1, 11, 38, 2, 0});
    at(ids.fake + 11 + (g == 4 ? 12 : g == 7 ? 19 : 11), q1, f + 49, 28, 76, 211, 9);
    if (g == 7) put(q1, f + 49, 32, 194, 205, 96);

    // The questions, with as many sprites each as the block of spans holds.
    std::vector<const Question*> qs;
    for (const Question& q : questions_) {
        if (q.game == g) qs.push_back(&q);
    }
    if (static_cast<int32_t>(qs.size()) != n) throw std::logic_error("question count");
    const int32_t content = nextStart - 1 - score_.countBefore(q1 + 1, 0) - 1;
    std::vector<int32_t> budget(static_cast<size_t>(n));
    int32_t spare = content;
    for (int32_t i = 0; i < n; ++i) {
        budget[static_cast<size_t>(i)] = essentialSprites(g, i);
        spare -= budget[static_cast<size_t>(i)];
    }
    if (spare < 0) throw std::logic_error("game " + std::to_string(g) + " has too many sprites");
    // Game 8's first question shows exactly its own sprites.
    const int32_t from = g == 8 ? 1 : 0;
    for (int32_t i = from; i < n; ++i) {
        budget[static_cast<size_t>(i)] += spare / (n - from) + (i - from < spare % (n - from));
    }
    for (int32_t i = 0; i < n; ++i) {
        questionFrame(g, *qs[static_cast<size_t>(i)], q1 + i, budget[static_cast<size_t>(i)]);
        if (i == 0) put(q1, f + 49, 65, 27, -120, 164);
    }
    expect(nextStart, g == 8 ? 450 : f + 50, 0);
}

void Planner::questionFrame(int32_t g, const Question& q, int32_t frame, int32_t budget) {
    int32_t used = 0;
    auto content = [&](int32_t channel, int32_t member, int32_t x, int32_t y,
                       uint32_t roles = inkFree) -> SpanPlan& {
        ++used;
        return put(frame, frame, channel, member, x, y, roles);
    };
    auto options = [&](int32_t firstChannel, const std::vector<int32_t>& members, int32_t y) {
        for (int32_t i = 0; i < 4; ++i) {
            content(firstChannel + i, members[static_cast<size_t>(i)], kButtonX[i], y);
        }
    };
    auto numbers = [&](int32_t firstChannel, int32_t y) {
        std::vector<int32_t> m;
        for (const std::string& o : q.options)
            m.push_back(numberMember(std::stoi(o)));
        options(firstChannel, m, y);
    };
    const int32_t qi = q.number - 1;
    switch (g) {
        case 1: {
            const auto& s = questions::calculation[static_cast<size_t>(qi)];
            content(31, numberMember(s.a), 53, 160);
            content(32, s.op == '+' ? 51 : 52, 87, 160);
            content(33, numberMember(s.b), 121, 160);
            content(34, 53, 157, 160);
            content(35, 54, 191, 160);
            break;
        }
        case 2: {
            const auto& s = questions::blocks[static_cast<size_t>(qi)];
            content(31, 125, 120, 204);
            int32_t channel = 32;
            const int32_t cols = static_cast<int32_t>(s.columns.size());
            for (int32_t c = 0; c < cols; ++c) {
                for (int32_t level = 0; level < s.columns[static_cast<size_t>(c)]; ++level) {
                    content(channel++, 161 + (c + level) % 4, 120 + (2 * c - (cols - 1)) * 13,
                            186 - 26 * level);
                }
            }
            numbers(channel, kButtonY);
            break;
        }
        case 3: {
            const auto& s = questions::jigsaw[static_cast<size_t>(qi)];
            content(31, 171 + s.theme * 4 + s.gap, 120, 150);
            for (int32_t i = 0; i < 4; ++i) {
                // Upright, as the gap is: a turn of 0 keeps the frame's
                // programs as they were when the pieces turned.
                SpanPlan& piece =
                    content(32 + i, 179 + std::stoi(q.options[static_cast<size_t>(i)]), kButtonX[i],
                            kButtonY);
                piece.add(op::kRotation, 0);
            }
            break;
        }
        case 4: {
            const auto& s = questions::alphabet[static_cast<size_t>(qi)];
            int32_t channel = 31;
            auto letter = [&](int32_t member, int32_t x, int32_t y) {
                const int32_t id = score_.countBefore(frame, channel) + 1;
                SpanPlan& sp = content(channel++, member, x, y);
                if (turning(id)) sp.add(op::kRotation, degrees(2.5 + (id % 7) * 1.25));
            };
            for (int32_t i = 0; i < 5; ++i) {
                const char c = static_cast<char>(s.first + s.step * i);
                letter(i == s.missing ? 54 : letterMember(c), 40 + 40 * i, 150);
            }
            for (int32_t i = 0; i < 4; ++i) {
                letter(letterMember(q.options[static_cast<size_t>(i)][0]), kButtonX[i], kButtonY);
            }
            break;
        }
        case 5: {
            const auto& s = questions::count[static_cast<size_t>(qi)];
            // The kind to count, on its disc in the corner, apart from the rest.
            content(31, kSampleDisc, 30, 98);
            SpanPlan& kind = content(32, 101 + s.kind, 30, 98);
            kind.add(op::kStretch, 1);
            std::vector<int32_t> items(static_cast<size_t>(s.many), s.kind);
            items.insert(items.end(), s.others.begin(), s.others.end());
            int32_t channel = 33;
            for (size_t i = 0; i < items.size(); ++i) {
                // Spread over a 5 x 3 grid, in an order that mixes the kinds.
                const int32_t cell = static_cast<int32_t>((i * 7 + static_cast<size_t>(qi)) % 15);
                content(channel++, 101 + items[i], 72 + (cell % 5) * 34 + (cell / 5) % 2 * 10,
                        116 + (cell / 5) * 38);
            }
            numbers(channel, kButtonY);
            break;
        }
        case 6:
            break;  // laid out by the forked road's marks, below
        case 7: {
            const auto& s = questions::clock[static_cast<size_t>(qi)];
            content(31, 187, 120, kClockY, keyed).add(op::kRotation, degrees(30.0 * (s.hour % 12)));
            content(33, 188, 120, kClockY, keyed);
            numbers(34, kButtonY);
            break;
        }
        case 8: {
            const auto& s = questions::balance[static_cast<size_t>(qi)];
            content(31, 165, 120, 150);
            int32_t channel = 32;
            // The weights stand on the pans, centred on each, apart so that
            // none hides another.
            auto onPan = [&](const std::vector<int32_t>& weights, int32_t centre) {
                const auto n = static_cast<int32_t>(weights.size());
                for (int32_t i = 0; i < n; ++i) {
                    content(channel++, numberMember(weights[static_cast<size_t>(i)]),
                            centre + 32 * i - 16 * (n - 1), 148);
                }
            };
            onPan(s.left, 50);
            onPan(s.right, 190);
            numbers(channel, kButtonY);
            break;
        }
    }
    if (g == 6) {
        const auto& s = questions::road[static_cast<size_t>(qi)];
        const int32_t mark = kRoadMarks[qi];
        int32_t before = mark - 1 - score_.countBefore(frame, 31);
        if (before < 1 || before > 4) throw std::logic_error("road frame cannot hold its marks");
        content(31, 183, 120, 152);
        // Trees and rocks would stand on the roads: they wait off the stage.
        for (int32_t i = 1; i < before; ++i)
            content(31 + i, i % 2 ? 190 : 191, kOffStage, 120 + 40 * i, tiltable | inkFree);
        expect(mark, frame, 35);
        content(35, 184, kButtonX[s.goal - 1] + 4, 104, keyed);
        const int32_t next = qi + 1 < 24 ? kRoadMarks[qi + 1] : kGames[7].first + 1;
        // After the mark: what the next frame's marks leave for this one.
        int32_t after;
        if (qi + 1 < 24) {
            const int32_t diff = next - mark;
            const int32_t nextBefore = std::clamp(diff - 3, 1, 4);
            after = diff - 1 - nextBefore;
        } else {
            after = kGames[7].first - 1 - mark;
        }
        if (qi == 0) --after;  // the feedback sign starts here too
        static const int32_t scenery[] = {190, 191, 190, 126, 191, 190, 225, 191, 190,
                                          191, 190, 126, 191, 190, 225, 191, 190, 191};
        for (int32_t i = 0; i < after; ++i) {
            const int32_t channel = i < 9 ? 51 + i : 36 + (i - 9);
            content(channel, scenery[i % 18], kOffStage, 92 + (i * 29) % 120, tiltable | inkFree);
        }
        return;
    }
    if (used > budget) {
        throw std::logic_error("game " + std::to_string(g) + " question " +
                               std::to_string(q.number) + " needs " + std::to_string(used) +
                               " sprites, the score has room for " + std::to_string(budget));
    }
    bandDecor(frame, budget - used, 40, 59, g == 2 ? 2 : g <= 4 ? 4 : 0);
}

int32_t essentialSprites(int32_t g, int32_t qi) {
    const auto i = static_cast<size_t>(qi);
    switch (g) {
        case 2: {
            int32_t cubes = 0;
            for (int32_t c : questions::blocks[i].columns)
                cubes += c;
            return 5 + cubes;
        }
        case 4:
            return 9;
        case 5:
            return 6 + questions::count[i].many +
                   static_cast<int32_t>(questions::count[i].others.size());
        case 7:
            return 6;
        case 8:
            return 5 + static_cast<int32_t>(questions::balance[i].left.size() +
                                            questions::balance[i].right.size());
        default:
            return 5;
    }
}

void Planner::build() {
    loadingAndTitle();
    menuAndTest();
    resultBoardSign();
    selectAndStepOver();
    for (int32_t g = 1; g <= 8; ++g) {
        gameFrames(g, 0, g < 8 ? kGames[g + 1].first : kLastSpan + 1);
    }
}

}  // namespace

void buildScore(Score& score, const std::vector<Question>& questions) {
    // Texts the intros carry: what the other screens leave of the movie's 94.
    std::array<int32_t, 9> texts{};
    {
        Score trial(score.cast());
        Planner(trial, questions, texts).build();
        int32_t shown = 0;
        for (const SpanPlan& s : trial.spans()) {
            shown += s.channel != 0 && score.cast()[s.member()].kind == MemberKind::text;
        }
        const int32_t missing = 94 - shown;
        if (missing < 0 || missing > 32) throw std::logic_error("the texts do not fit the intros");
        for (int32_t g = 1; g <= 8; ++g)
            texts[static_cast<size_t>(g)] = missing / 8 + (g - 1 < missing % 8);
    }
    Planner(score, questions, texts).build();
}
