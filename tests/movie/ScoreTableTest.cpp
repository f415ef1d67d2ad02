/*
 * Checks the score table against the rules the movie relies on. Each ScoreRecord names a span by
 * id, start frame, end frame and channel, and owns a slice of scoreProgramWords laid out as
 * (opcode, operand) pairs. program() copies that slice, and span() finds a record by id. The tests
 * cover span numbering and emit order, the end-to-end layout of programs, opcode and operand
 * counts, rows word for word, channel 0 frame scripts, the channels and member kinds used, and
 * placement on the first question frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "movie/MovieTables.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"

namespace {

// Copies wordCount words starting at firstWord.
std::vector<int32_t> program(const ScoreRecord& r) {
    return {scoreProgramWords.begin() + r.firstWord,
            scoreProgramWords.begin() + r.firstWord + r.wordCount};
}

const ScoreRecord& span(int32_t id) {
    // Built once on first call. at throws for an id not in the table.
    static const std::map<int32_t, const ScoreRecord*> byId = [] {
        std::map<int32_t, const ScoreRecord*> m;
        for (const ScoreRecord& r : scoreTable)
            m[r.spanId] = &r;
        return m;
    }();
    return *byId.at(id);
}

MemberKind kindOf(int32_t member) {
    for (const CastRecord& c : castTable) {
        if (c.memberNum == member) return c.kind;
    }
    // An unknown member is reported as a failure and counted as script so the caller can carry on.
    ADD_FAILURE() << "no member " << member;
    return MemberKind::script;
}

TEST(ScoreTable, NumbersItsSpansByStartFrameAndChannelAndListsThemByEmitFrame) {
    std::vector<const ScoreRecord*> byId;
    for (const ScoreRecord& r : scoreTable)
        byId.push_back(&r);
    // Sorted by id, the ids must run 1, 2, 3 with no gaps, and id order must strictly follow
    // (startFrame, channel).
    std::sort(byId.begin(), byId.end(),
              [](const ScoreRecord* a, const ScoreRecord* b) { return a->spanId < b->spanId; });
    for (size_t i = 0; i < byId.size(); ++i) {
        ASSERT_EQ(byId[i]->spanId, static_cast<int32_t>(i + 1));
        if (i > 0) {
            EXPECT_LT(std::tie(byId[i - 1]->startFrame, byId[i - 1]->channel),
                      std::tie(byId[i]->startFrame, byId[i]->channel))
                << byId[i]->spanId;
        }
    }
    // Channel 0 spans emit at their start frame and all others at their end frame. The table is
    // strictly ordered by that frame, then by channel.
    auto emit = [](const ScoreRecord& r) { return r.channel == 0 ? r.startFrame : r.endFrame; };
    for (size_t i = 1; i < scoreTable.size(); ++i) {
        const ScoreRecord& a = scoreTable[i - 1];
        const ScoreRecord& b = scoreTable[i];
        EXPECT_LT(std::make_pair(emit(a), a.channel), std::make_pair(emit(b), b.channel)) << i;
    }
    EXPECT_EQ(scoreTable.back().spanId, 10);  // the "FREE" field, frames 2 to 449
}

TEST(ScoreTable, LaysItsProgramsEndToEndEachNamingItsMemberFirst) {
    int32_t next = 0, shortest = 1000, longest = 0;
    for (const ScoreRecord& r : scoreTable) {
        // Programs sit end to end, each starting where the previous one stopped.
        EXPECT_EQ(r.firstWord, next);
        next += r.wordCount;
        shortest = std::min(shortest, r.wordCount);
        longest = std::max(longest, r.wordCount);
        // Words come in (opcode, operand) pairs, so the count is even.
        EXPECT_EQ(r.wordCount % 2, 0);
        const std::vector<int32_t> p = program(r);
        ASSERT_GE(p.size(), 4u);
        // Every program opens with (9, 1) and (10, member), and the loop below requires that
        // opcodes 9 and 10 never appear again. For example, span 1 is {9, 1, 10, 291}, naming
        // member 291 and nothing more.
        EXPECT_EQ(p[0], 9);
        EXPECT_EQ(p[1], 1);
        EXPECT_EQ(p[2], 10);
        for (size_t i = 4; i < p.size(); i += 2) {
            EXPECT_NE(p[i], 9) << r.spanId;
            EXPECT_NE(p[i], 10) << r.spanId;
        }
        EXPECT_GE(r.startFrame, 1);
        EXPECT_LE(r.endFrame, 449);
        EXPECT_LE(r.startFrame, r.endFrame);
    }
    // The total must equal kScoreWordCount. The shortest program is only the 4-word header, and
    // the longest has 28 pairs.
    EXPECT_EQ(next, kScoreWordCount);
    EXPECT_EQ(shortest, 4);
    EXPECT_EQ(longest, 56);
}

TEST(ScoreTable, UsesEachOpcodeAsOftenAsTheMovieDoes) {
    std::map<int32_t, int32_t> ops;
    std::map<std::pair<int32_t, int32_t>, int32_t> operands;
    std::set<int32_t> blends, colors, skews;
    for (const ScoreRecord& r : scoreTable) {
        const std::vector<int32_t> p = program(r);
        for (size_t i = 0; i < p.size(); i += 2) {
            // Even positions hold opcodes and odd positions hold their operands.
            ops[p[i]]++;
            // For opcodes 2, 3 and 11, each (opcode, operand) pair is counted. For opcodes 6, 7
            // and 13, only the distinct operand values are gathered.
            if (p[i] == 2 || p[i] == 3 || p[i] == 11) operands[{p[i], p[i + 1]}]++;
            if (p[i] == 6) blends.insert(p[i + 1]);
            if (p[i] == 7) colors.insert(p[i + 1]);
            if (p[i] == 13) skews.insert(p[i + 1]);
        }
    }
    // Opcodes 9 and 10 occur 2815 times each, once per span. This equals the kind totals checked
    // in UsesTheMovieChannelsAndMembers: 33 + 2649 + 94 + 39.
    EXPECT_EQ(ops, (std::map<int32_t, int32_t>{{0, 3056},
                                               {1, 2788},
                                               {2, 379},
                                               {3, 910},
                                               {4, 2839},
                                               {5, 2847},
                                               {6, 166},
                                               {7, 5},
                                               {9, 2815},
                                               {10, 2815},
                                               {11, 348},
                                               {12, 479},
                                               {13, 3}}));
    EXPECT_EQ(operands, (std::map<std::pair<int32_t, int32_t>, int32_t>{{{2, 1}, 344},
                                                                        {{2, 0}, 35},
                                                                        {{3, 36}, 903},
                                                                        {{3, 8}, 7},
                                                                        {{11, 1}, 340},
                                                                        {{11, 38}, 8}}));
    EXPECT_EQ(blends, (std::set<int32_t>{0, 51, 92, 128}));
    EXPECT_EQ(colors, (std::set<int32_t>{0x0066FF, 0xCC0000, 0xFF3300}));
    EXPECT_EQ(skews, (std::set<int32_t>{5243, 47841, 345375}));
}

TEST(ScoreTable, HoldsTheTellingRowsWordForWord) {
    struct Row {
        int32_t id, start, end, channel;
        std::vector<int32_t> words;
    };
    // Spot rows given as id, start frame, end frame, channel and full program.
    const Row rows[] = {
        {1, 1, 1, 0, {9, 1, 10, 291}},
        {2, 1, 1, 4, {9, 1, 10, 293, 0, 120, 1, 143, 4, 162, 5, 50}},
        {29, 16, 18, 5, {9,  1, 10,  224, 0, 187, 1,  169, 4, 91, 5,
                         44, 6, 128, 11,  1, 6,   92, 11,  1, 6,  51}},
        {171, 60, 99, 27, {9,  1, 10, 109, 0, 250, 1, 71, 3,  36, 4,
                           40, 5, 20, 11,  1, 2,   1, 11, 38, 2,  0}},
        {821, 150, 158, 9, {9, 1, 10, 120, 0, 99, 1, 171, 2, 1, 3, 36, 4, 26, 5, 26, 12, -5898240}},
        {2641, 410, 449, 65, {9, 1, 10, 27, 0, -120, 1, 164, 4, 146, 5, 146}},
        {10, 2, 449, 66, {9, 1, 10, 195, 0, 15, 1, -14, 3, 36, 4, 48, 5, 13, 11, 1, 2, 1}},
    };
    for (const Row& row : rows) {
        const ScoreRecord& r = span(row.id);
        EXPECT_EQ(std::make_tuple(r.startFrame, r.endFrame, r.channel),
                  std::make_tuple(row.start, row.end, row.channel))
            << row.id;
        EXPECT_EQ(program(r), row.words) << row.id;
    }
}

TEST(ScoreTable, PutsTheFrameScriptsOfTheFramePlanInChannelZero) {
    using namespace layout;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> expected;
    // Fixed frames of the plan paired with their frame script. Each becomes a one-frame span.
    for (const auto& [frame, script] : {std::pair{loadingFrame, member::loadingBar},
                                        {titleScreenFrame, member::titleScreen},
                                        {menuFrame, member::loopFrame},
                                        {testIntroFrame, member::loopFrame},
                                        {resultFrame, member::testF},
                                        {boardFrame, member::prepareHiSocBoard},
                                        {signFrame, member::loopFrame},
                                        {selectFrame, member::loopFrame},
                                        {stepOverHeldFrame, member::loopFrame}})
        expected.push_back({frame, frame, script});
    // Each game adds a one-frame intro script and start script, plus one span running its script
    // over all its question frames.
    for (int32_t g = 1; g <= kGameCount; ++g) {
        expected.push_back({introFrame(g), introFrame(g), member::loopFrame});
        expected.push_back({startFrame(g), startFrame(g), member::gameStart});
        expected.push_back({firstQuestionFrame(g), lastQuestionFrame(g), member::gameRunning});
    }
    // Both lists are sorted so the comparison ignores table order.
    std::sort(expected.begin(), expected.end());
    std::vector<std::tuple<int32_t, int32_t, int32_t>> got;
    for (const ScoreRecord& r : scoreTable) {
        if (r.channel != 0) continue;
        // Channel 0 programs carry only the header, so word 3 is the script member.
        EXPECT_EQ(r.wordCount, 4);
        got.push_back({r.startFrame, r.endFrame, program(r)[3]});
        // No frame script runs past the last question frame of the last game.
        EXPECT_LE(r.endFrame, layout::lastQuestionFrame(layout::kGameCount));
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

TEST(ScoreTable, UsesTheMovieChannelsAndMembers) {
    std::set<int32_t> channels, members;
    std::map<MemberKind, int32_t> kinds;
    for (const ScoreRecord& r : scoreTable) {
        channels.insert(r.channel);
        members.insert(program(r)[3]);
        kinds[kindOf(program(r)[3])]++;
    }
    // Channels 0 to 59 plus 65 and 66, leaving 60 to 64 unused.
    std::set<int32_t> expected = {65, 66};
    for (int32_t c = 0; c <= 59; ++c)
        expected.insert(c);
    EXPECT_EQ(channels, expected);
    // 245 distinct members appear. The kind counts sum to 2815, one per span, and no sound member
    // is placed in the score.
    EXPECT_EQ(members.size(), 245u);
    EXPECT_EQ(kinds, (std::map<MemberKind, int32_t>{{MemberKind::script, 33},
                                                    {MemberKind::bitmap, 2649},
                                                    {MemberKind::text, 94},
                                                    {MemberKind::field, 39}}));
}

TEST(ScoreTable, LaysOutTheFirstQuestionFrameAndTheChannelsEveryGameShares) {
    // The first question frame: (channel, member, locH, locV) of the spans
    // showing there.
    using layout::Placed;
    const int32_t question = layout::firstQuestionFrame(1);
    std::map<int32_t, std::tuple<int32_t, int32_t, int32_t>> expected = {
        {1, {member::background, 120, 160}},    {2, {member::questionBar, 120, 48}},
        {3, {member::gameName(1), 10, 42}},     {4, {member::timeLeft, 117, 34}},
        {5, {member::points, 182, 41}},         {10, {member::instruction(1), 5, 239}},
        {31, {member::num(1), 53, 160}},        {32, {member::plus, 87, 160}},
        {33, {member::num0, 121, 160}},         {34, {member::equals, 157, 160}},
        {35, {member::questionMark, 191, 160}}, {66, {member::freeMemory, 15, -14}}};
    // Every answer button shows member buttom1 at its layout point. Answer numbers fill
    // consecutive channels from firstAnswerNumberChannel, so button 2's number sits on
    // firstAnswerNumberChannel + 1.
    for (int32_t b = 1; b <= layout::kAnswerButtons; ++b) {
        const Placed button = layout::answerButton(b);
        const layout::StagePoint number = layout::answerNumber(b);
        expected[button.channel] = {member::buttom1, button.at.x, button.at.y};
        expected[layout::firstAnswerNumberChannel + b - 1] = {member::num(b), number.x, number.y};
    }
    // The feedback, back, sound and quit elements take their channel and point from layout.
    for (const auto& [placed, shown] : {std::pair{layout::feedbackPoints, member::po1},
                                        {layout::questionBack, member::backToTitle},
                                        {layout::soundSwitch, member::soundOn},
                                        {layout::quitButton, member::q},
                                        {layout::feedbackSign, member::sign1}})
        expected[placed.channel] = {shown, placed.at.x, placed.at.y};
    std::map<int32_t, std::tuple<int32_t, int32_t, int32_t>> got;
    for (const ScoreRecord& r : scoreTable) {
        // Keeps the non-script spans whose frame range covers the question frame.
        if (r.channel == 0 || r.startFrame > question || r.endFrame < question) continue;
        const std::vector<int32_t> p = program(r);
        // Words 3, 5 and 7 are the member and the operands read as locH and locV.
        got[r.channel] = {p[3], p[5], p[7]};
    }
    EXPECT_EQ(got, expected);
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        // For every game, the spans running exactly from its first question frame to its game end
        // must hold the sign, the points and all answer buttons on their layout channels.
        const int32_t first = layout::firstQuestionFrame(g), last = layout::gameEndFrame(g);
        std::map<int32_t, int32_t> shared;  // channel -> member over the question frames
        for (const ScoreRecord& r : scoreTable) {
            if (r.startFrame == first && r.endFrame == last) shared[r.channel] = program(r)[3];
        }
        EXPECT_EQ(shared[layout::feedbackSign.channel], member::sign1) << g;
        EXPECT_EQ(shared[layout::feedbackPoints.channel], member::po1) << g;
        for (int32_t b = 1; b <= layout::kAnswerButtons; ++b)
            EXPECT_EQ(shared[layout::answerButton(b).channel], member::buttom1) << g;
    }
    // The quit button is a single span from the title frame to the movie's last frame.
    const ScoreRecord& quit = span(layout::span::quitButton);
    EXPECT_EQ(std::make_tuple(quit.startFrame, quit.endFrame, quit.channel),
              std::make_tuple(layout::titleFrame, layout::lastFrame, layout::quitButton.channel));
    EXPECT_EQ(program(quit)[3], member::q);
}

}  // namespace
