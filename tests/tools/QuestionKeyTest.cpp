/*
 * Reads the question tables in namespace questions and the list that buildQuestions makes. It
 * checks each stored answer against its table's own data, each game's question count and answer
 * button against the layout, and that two games grow harder as they go.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>

#include "moviedata/MovieLayout.h"
#include "tools/author/Plan.h"
#include "tools/author/Questions.h"

// Every question against the answer kept with it: the answer is right, it
// sits on the button the game expects, and the other buttons offer three
// different wrong answers.

namespace {

using namespace questions;

int32_t sum(const std::vector<int32_t>& v) {
    return std::accumulate(v.begin(), v.end(), 0);
}

TEST(QuestionKey, EveryAnswerIsRight) {
    for (const Sum& s : calculation) {
        EXPECT_EQ(s.op == '+' ? s.a + s.b : s.a - s.b, s.answer);
        // Calculation operands stay within 0 to 20.
        EXPECT_GE(std::min(s.a, s.b), 0);
        EXPECT_LE(std::max(s.a, s.b), 20);
    }
    for (const Stack& s : blocks)
        EXPECT_EQ(sum(s.columns), s.answer);
    for (const Jigsaw& j : jigsaw)
        EXPECT_EQ(j.gap, j.answer);
    for (const Letters& l : alphabet) {
        // The answer is the letter that lies `missing` steps on from `first`: first 'A', step 2
        // and missing 3 give 'G'. Four steps must not pass 'Z'.
        EXPECT_EQ(l.first + l.step * l.missing, l.answer);
        EXPECT_LE(l.first + l.step * 4, 'Z');
    }
    for (const Count& c : count) {
        EXPECT_EQ(c.many, c.answer);
        for (int32_t other : c.others)
            EXPECT_NE(other, c.kind);
    }
    // The answer indexes kRoadEnds, and the end found there must be the goal.
    for (const Road& r : road)
        EXPECT_EQ(kRoadEnds[static_cast<size_t>(r.answer)], r.goal);
    for (const Clock& c : questions::clock)
        EXPECT_EQ(c.hour, c.answer);
    for (const Balance& b : balance) {
        // The answer is the left pan's total minus the right pan's.
        EXPECT_EQ(sum(b.left) - sum(b.right), b.answer);
        for (int32_t w : b.left)
            EXPECT_LE(w, 20);
    }
}

TEST(QuestionKey, EachGameHasItsQuestionsWithTheAnswerOnTheButtonOfItsFrame) {
    const std::vector<Question> all = buildQuestions();
    // Indexed by game number from 1; slot 0 stays unused.
    int32_t perGame[layout::kGameCount + 1] = {};
    for (const Question& q : all) {
        ++perGame[q.game];
        const int32_t frame = layout::startFrame(q.game) + q.number;
        EXPECT_EQ(q.answer, layout::rightButton(q.game, frame)) << q.game << "/" << q.number;
        ASSERT_EQ(q.options.size(), 4u);
        // A set drops duplicates, so its size of 4 means four different options.
        EXPECT_EQ(std::set<std::string>(q.options.begin(), q.options.end()).size(), 4u)
            << q.game << "/" << q.number;
    }
    for (int32_t g = 1; g <= layout::kGameCount; ++g)
        EXPECT_EQ(perGame[g], layout::questionCount(g));
    // The option on the right button is the answer.
    for (const Question& q : all) {
        // answer is a button number from 1, so answer 2 picks options[1]; number also counts from
        // 1.
        const std::string right = q.options[static_cast<size_t>(q.answer - 1)];
        const size_t i = static_cast<size_t>(q.number - 1);
        // Game 6 falls to the default case, so its option text is not compared here.
        switch (q.game) {
            case 1:
                EXPECT_EQ(right, std::to_string(calculation[i].answer));
                break;
            case 2:
                EXPECT_EQ(right, std::to_string(blocks[i].answer));
                break;
            case 3:
                EXPECT_EQ(right, std::to_string(jigsaw[i].answer));
                break;
            case 4:
                EXPECT_EQ(right, std::string(1, alphabet[i].answer));
                break;
            case 5:
                EXPECT_EQ(right, std::to_string(count[i].answer));
                break;
            case 7:
                EXPECT_EQ(right, std::to_string(questions::clock[i].answer));
                break;
            case 8:
                EXPECT_EQ(right, std::to_string(balance[i].answer));
                break;
            default:
                break;
        }
    }
}

TEST(QuestionKey, OrdersTheForwardStepGamesFromEasyToHard) {
    // Block answers must never fall from one question to the next.
    for (size_t i = 1; i < blocks.size(); ++i) {
        EXPECT_LE(blocks[i - 1].answer, blocks[i].answer) << i;
    }
    for (size_t i = 1; i < balance.size(); ++i) {
        // A balance question's difficulty is taken as the count of weights on both pans together.
        const size_t before = balance[i - 1].left.size() + balance[i - 1].right.size();
        EXPECT_LE(before, balance[i].left.size() + balance[i].right.size()) << i;
    }
}

}  // namespace
