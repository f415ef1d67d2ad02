#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "movie/MovieTables.h"

// The sprite behaviours are bound to span ids; these are the frames and
// channels each of those ids must stand for.

namespace {

struct Place {
    int32_t id, start, end, channel;
};

const ScoreRecord* find(int32_t id) {
    for (const ScoreRecord& r : scoreTable) {
        if (r.spanId == id) return &r;
    }
    return nullptr;
}

void expectPlace(const Place& p, const std::string& what) {
    const ScoreRecord* r = find(p.id);
    ASSERT_NE(r, nullptr) << what << " " << p.id;
    EXPECT_EQ(r->startFrame, p.start) << what << " span " << p.id;
    EXPECT_EQ(r->endFrame, p.end) << what << " span " << p.id;
    EXPECT_EQ(r->channel, p.channel) << what << " span " << p.id;
}

std::vector<Place> perGame(std::vector<int32_t> ids, int32_t channel, int32_t startOffset,
                           int32_t endOffset) {
    std::vector<Place> out;
    for (int32_t g = 1; g <= 8; ++g) {
        out.push_back(
            {ids[static_cast<size_t>(g - 1)], 50 * g + startOffset, 50 * g + endOffset, channel});
    }
    return out;
}

TEST(BehaviourSpans, StandWhereTheirBehavioursExpectThem) {
    const int32_t questions[9] = {0, 40, 32, 32, 40, 32, 24, 32, 24};
    std::map<std::string, std::vector<Place>> rows;
    for (int32_t g = 1; g <= 8; ++g) {
        const int32_t ids[9] = {0, 161, 402, 837, 1127, 1528, 2043, 2263, 2623};
        rows["game running"].push_back({ids[g], 50 * g + 10, 50 * g + 9 + questions[g], 0});
    }
    rows["game start"] = perGame({156, 397, 832, 1122, 1523, 2038, 2258, 2618}, 0, 9, 9);
    const int32_t buttons[8] = {163, 404, 839, 1130, 1530, 2045, 2265, 2625};
    for (int32_t g = 1; g <= 8; ++g) {
        for (int32_t b = 0; b < 4; ++b) {
            rows["answer button"].push_back({buttons[g - 1] + b, 50 * g + 10, 50 * g + 49, 11 + b});
        }
    }
    rows["loop frame"] = {
        {21, 15, 15, 0}, {33, 20, 20, 0}, {78, 35, 35, 0}, {113, 40, 40, 0}, {131, 45, 45, 0}};
    for (Place p : perGame({151, 392, 827, 1117, 1518, 2033, 2253, 2613}, 0, 8, 8)) {
        rows["loop frame"].push_back(p);
    }
    rows["title screen"] = {{11, 3, 3, 0}};
    for (int32_t i = 0; i < 8; ++i)
        rows["game select"].push_back({115 + i, 40, 40, 6 + i});
    rows["show game type"] = {{128, 44, 45, 5}};
    rows["sound switch"] = {{15, 3, 449, 29}};
    rows["quit button"] = perGame({172, 413, 848, 1139, 1539, 2054, 2282, 2634}, 28, 10, 49);
    rows["quit button"].push_back({9, 2, 449, 30});
    rows["rotate text"] = {{1108, 200, 208, 9}, {1109, 200, 208, 10}};
    rows["flashing clock"] = {{2248, 350, 358, 18}, {2284, 360, 399, 32}};
    rows["button"] = {{23, 15, 15, 5}, {24, 15, 15, 6},   {25, 15, 15, 7},  {26, 15, 15, 8},
                      {35, 20, 20, 5}, {37, 20, 20, 7},   {52, 25, 25, 12}, {66, 30, 30, 3},
                      {68, 30, 30, 5}, {123, 40, 40, 14}, {132, 45, 45, 7}, {134, 45, 45, 9}};
    for (Place p : perGame({152, 393, 828, 1118, 1519, 2034, 2254, 2614}, 4, 8, 8)) {
        rows["button"].push_back(p);
    }
    for (Place p : perGame({154, 395, 830, 1120, 1521, 2036, 2256, 2616}, 6, 8, 8)) {
        rows["button"].push_back(p);
    }
    rows["test finish"] = {{41, 25, 25, 0}};
    rows["slow fade-in"] = {{7, 2, 15, 2},    {12, 3, 9, 3},    {39, 20, 20, 11},
                            {40, 20, 20, 12}, {62, 25, 25, 26}, {63, 25, 25, 27}};
    for (int32_t c = 2; c <= 21; ++c)
        rows["slow fade-in"].push_back({40 + c, 25, 25, c});
    for (int32_t c = 2; c <= 14; ++c)
        rows["slow fade-in"].push_back({63 + c, 30, 30, c});
    for (int32_t c = 2; c <= 6; ++c)
        rows["slow fade-in"].push_back({123 + c, 44, 45, c});
    rows["fake button"] = {{130, 44, 44, 7},     {150, 50, 57, 20},    {391, 100, 107, 20},
                           {826, 150, 157, 20},  {1116, 200, 207, 20}, {1517, 250, 257, 20},
                           {2032, 300, 307, 22}, {2252, 350, 357, 23}, {2612, 400, 407, 23}};
    rows["prepare board"] = {{64, 30, 30, 0}};
    for (int32_t i = 0; i < 25; ++i)
        rows["sign button"].push_back({81 + i, 35, 35, 4 + i});
    for (int32_t i = 0; i < 3; ++i)
        rows["sign button"].push_back({106 + i, 35, 35, 31 + i});
    rows["loading bar"] = {{1, 1, 1, 0}};

    size_t placed = 0;
    for (const auto& [what, places] : rows) {
        for (const Place& p : places)
            expectPlace(p, what);
        placed += places.size();
    }
    EXPECT_EQ(placed, 8u + 8 + 32 + 13 + 1 + 8 + 1 + 1 + 9 + 2 + 2 + 28 + 1 + 44 + 9 + 1 + 28 + 1);
}

TEST(BehaviourSpans, TurnLettersOnlyInsideTheAlphabetQuestions) {
    const int32_t turning[] = {
        1145, 1148, 1154, 1157, 1159, 1162, 1164, 1166, 1167, 1168, 1174, 1175, 1183, 1185, 1186,
        1189, 1191, 1195, 1199, 1202, 1204, 1206, 1211, 1217, 1219, 1224, 1226, 1228, 1230, 1232,
        1234, 1236, 1238, 1240, 1241, 1244, 1246, 1247, 1252, 1254, 1255, 1258, 1260, 1268, 1269,
        1273, 1274, 1279, 1285, 1289, 1290, 1291, 1292, 1293, 1294, 1296, 1302, 1304, 1307, 1310,
        1312, 1315, 1322, 1324, 1327, 1328, 1332, 1336, 1340, 1341, 1342, 1344, 1345, 1348, 1352,
        1353, 1355, 1357, 1358, 1365, 1366, 1367, 1368, 1370, 1372, 1373, 1377, 1380, 1384, 1387,
        1391, 1392, 1393, 1397, 1400, 1401, 1403, 1405, 1407, 1408, 1409, 1410, 1412, 1415, 1417,
        1419, 1423, 1430, 1431, 1435, 1439, 1443, 1446, 1450, 1453, 1454, 1455, 1459, 1463, 1464,
        1474, 1476, 1478, 1482, 1483, 1486, 1487, 1492, 1493, 1494, 1496, 1499};
    EXPECT_EQ(sizeof turning / sizeof turning[0], 132u);
    for (int32_t id : turning) {
        const ScoreRecord* r = find(id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->startFrame, r->endFrame) << id;
        EXPECT_GE(r->startFrame, 210) << id;
        EXPECT_LE(r->startFrame, 249) << id;
        EXPECT_GE(r->channel, 31) << id;
        EXPECT_LE(r->channel, 44) << id;
    }
}

TEST(BehaviourSpans, BobTheForkedRoadsMarkInEachQuestionFrame) {
    const int32_t marks[24] = {2059, 2067, 2071, 2075, 2083, 2094, 2098, 2102,
                               2106, 2114, 2120, 2126, 2134, 2147, 2153, 2159,
                               2167, 2178, 2184, 2190, 2200, 2216, 2222, 2228};
    for (int32_t i = 0; i < 24; ++i)
        expectPlace({marks[i], 310 + i, 310 + i, 35}, "road way");
}

}  // namespace
