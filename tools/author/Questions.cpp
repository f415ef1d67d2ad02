/*
 * Holds each game's question table and turns all of them into one list of Question records through
 * buildQuestions. For games 1 and 6 the table's answer is itself the right button, and the options
 * are the fixed labels 1 to 4. For the other six games the button comes from layout::rightButton
 * at the question's frame. numberOptions or choiceOptions then builds four options around the
 * table's answer so that the right one lands on that button. Questions are appended game by game,
 * from 1 to 8, and each game's questions are numbered from 1.
 */
#include "tools/author/Questions.h"

#include <algorithm>
#include <stdexcept>

namespace questions {

// Every sum's answer is the number of its button: 1, 2, 3, 4, 1, ...
const std::array<Sum, layout::questionCount(1)> calculation = {{
    {1, '+', 0, 1},   {1, '+', 1, 2},   {2, '+', 1, 3},   {2, '+', 2, 4},   {3, '-', 2, 1},
    {5, '-', 3, 2},   {4, '-', 1, 3},   {1, '+', 3, 4},   {7, '-', 6, 1},   {0, '+', 2, 2},
    {9, '-', 6, 3},   {8, '-', 4, 4},   {10, '-', 9, 1},  {12, '-', 10, 2}, {0, '+', 3, 3},
    {11, '-', 7, 4},  {6, '-', 5, 1},   {14, '-', 12, 2}, {15, '-', 12, 3}, {20, '-', 16, 4},
    {13, '-', 12, 1}, {17, '-', 15, 2}, {18, '-', 15, 3}, {3, '+', 1, 4},   {19, '-', 18, 1},
    {16, '-', 14, 2}, {1, '+', 2, 3},   {13, '-', 9, 4},  {20, '-', 19, 1}, {11, '-', 9, 2},
    {14, '-', 11, 3}, {17, '-', 13, 4}, {0, '+', 1, 1},   {9, '-', 7, 2},   {20, '-', 17, 3},
    {10, '-', 6, 4},  {15, '-', 14, 1}, {19, '-', 17, 2}, {12, '-', 9, 3},  {18, '-', 14, 4},
}};

// From two columns to eight cubes in towers.
const std::vector<Stack> blocks = {
    {{1, 1}, 2},       {{2, 1}, 3},    {{1, 2}, 3},       {{2, 2}, 4},       {{3, 1}, 4},
    {{1, 1, 1, 1}, 4}, {{2, 1, 2}, 5}, {{3, 2}, 5},       {{1, 3, 1}, 5},    {{2, 2, 2}, 6},
    {{3, 2, 1}, 6},    {{1, 2, 3}, 6}, {{4, 2}, 6},       {{3, 3, 1}, 7},    {{2, 3, 2}, 7},
    {{4, 2, 1}, 7},    {{1, 4, 2}, 7}, {{2, 2, 2, 1}, 7}, {{3, 3, 2}, 8},    {{4, 3, 1}, 8},
    {{2, 4, 2}, 8},    {{1, 3, 4}, 8}, {{2, 2, 2, 2}, 8}, {{3, 1, 3, 1}, 8}, {{4, 4}, 8},
    {{1, 2, 3, 2}, 8}, {{4, 1, 3}, 8}, {{2, 3, 3}, 8},    {{3, 2, 2, 1}, 8}, {{1, 4, 1, 2}, 8},
    {{2, 1, 4, 1}, 8}, {{3, 4, 1}, 8},
};

// Each entry's answer repeats its gap, the piece that fits the hole, and the theme is 0 or 1;
// choiceOptions supplies the three other pieces.
const std::array<Jigsaw, layout::questionCount(3)> jigsaw = {{
    {0, 0, 0}, {1, 1, 1}, {2, 0, 2}, {3, 1, 3}, {1, 0, 1}, {3, 0, 3}, {0, 1, 0}, {2, 1, 2},
    {2, 0, 2}, {0, 1, 0}, {3, 1, 3}, {1, 0, 1}, {3, 0, 3}, {2, 1, 2}, {1, 1, 1}, {0, 0, 0},
    {1, 0, 1}, {2, 1, 2}, {0, 0, 0}, {3, 1, 3}, {0, 1, 0}, {3, 0, 3}, {2, 0, 2}, {1, 1, 1},
    {3, 1, 3}, {1, 0, 1}, {2, 1, 2}, {0, 0, 0}, {2, 0, 2}, {0, 1, 0}, {1, 1, 1}, {3, 0, 3},
}};

// Each answer is first + step × missing: {'A', 1, 4, 'E'} shows A B C D ?, and A + 4 = E; {'M', 1,
// 0, 'M'} hides the first letter itself.
const std::array<Letters, layout::questionCount(4)> alphabet = {{
    {'A', 1, 4, 'E'}, {'C', 1, 2, 'E'}, {'K', 1, 3, 'N'}, {'P', 1, 1, 'Q'}, {'F', 1, 4, 'J'},
    {'M', 1, 0, 'M'}, {'S', 1, 2, 'U'}, {'B', 1, 3, 'E'}, {'H', 1, 4, 'L'}, {'T', 1, 1, 'U'},
    {'D', 1, 2, 'F'}, {'Q', 1, 4, 'U'}, {'G', 1, 0, 'G'}, {'U', 1, 3, 'X'}, {'E', 1, 1, 'F'},
    {'N', 1, 4, 'R'}, {'A', 2, 2, 'E'}, {'J', 1, 3, 'M'}, {'R', 1, 4, 'V'}, {'I', 1, 1, 'J'},
    {'B', 2, 4, 'J'}, {'L', 1, 2, 'N'}, {'V', 1, 3, 'Y'}, {'C', 2, 1, 'E'}, {'O', 1, 4, 'S'},
    {'A', 3, 3, 'J'}, {'H', 2, 2, 'L'}, {'K', 2, 4, 'S'}, {'D', 3, 1, 'G'}, {'M', 2, 3, 'S'},
    {'E', 2, 0, 'E'}, {'P', 2, 4, 'X'}, {'F', 3, 2, 'L'}, {'B', 3, 4, 'N'}, {'N', 2, 1, 'P'},
    {'C', 3, 3, 'L'}, {'G', 2, 2, 'K'}, {'I', 3, 4, 'U'}, {'A', 4, 2, 'I'}, {'J', 3, 3, 'S'},
}};

// In every entry the answer equals `many`, the number of `kind` items shown. `others` lists the
// kinds of the remaining items: kind 0 twice among 4, 4 and 5 gives 2.
const std::array<Count, layout::questionCount(5)> count = {{
    {0, 2, {4, 4, 5}, 2},    {4, 3, {0, 1}, 3},       {1, 4, {5, 6}, 4},       {5, 2, {1, 1, 2}, 2},
    {2, 3, {6, 7, 7}, 3},    {6, 4, {2, 3}, 4},       {3, 5, {7, 4}, 5},       {7, 3, {3, 0, 0}, 3},
    {0, 5, {4, 5, 6}, 5},    {4, 4, {0, 0, 1, 2}, 4}, {1, 6, {5, 7}, 6},       {5, 5, {1, 2, 3}, 5},
    {2, 4, {6, 6, 5, 4}, 4}, {6, 6, {2, 3, 0}, 6},    {3, 3, {7, 7, 4, 5}, 3}, {7, 5, {3, 1, 2}, 5},
    {0, 6, {1, 4, 5}, 6},    {4, 5, {5, 0, 1}, 5},    {1, 5, {0, 2, 6}, 5},    {5, 6, {4, 1, 7}, 6},
    {2, 6, {3, 6, 7}, 6},    {6, 5, {7, 2, 3}, 5},    {3, 7, {2, 7}, 7},       {7, 6, {6, 3, 1}, 6},
    {0, 7, {1, 2}, 7},       {4, 7, {5, 6}, 7},       {1, 7, {0, 3}, 7},       {5, 7, {4, 6}, 7},
    {2, 7, {1, 5}, 7},       {6, 7, {5, 2}, 7},       {3, 6, {2, 1, 0}, 6},    {7, 7, {4, 0}, 7},
}};

// The flag stands where the road from the right start arrives.
const std::array<Road, layout::questionCount(6)> road = {{
    {3, 1}, {1, 2}, {4, 3}, {2, 4}, {3, 1}, {1, 2}, {4, 3}, {2, 4}, {3, 1}, {1, 2}, {4, 3}, {2, 4},
    {3, 1}, {1, 2}, {4, 3}, {2, 4}, {3, 1}, {1, 2}, {4, 3}, {2, 4}, {3, 1}, {1, 2}, {4, 3}, {2, 4},
}};

// Each answer equals its hour, so numberOptions offers hours from 1 to 12 around it.
const std::array<Clock, layout::questionCount(7)> clock = {{
    {3, 3}, {6, 6},   {9, 9},   {12, 12}, {1, 1},   {4, 4}, {7, 7},   {10, 10},
    {2, 2}, {5, 5},   {8, 8},   {11, 11}, {12, 12}, {3, 3}, {6, 6},   {9, 9},
    {4, 4}, {1, 1},   {10, 10}, {7, 7},   {11, 11}, {8, 8}, {5, 5},   {2, 2},
    {6, 6}, {12, 12}, {9, 9},   {3, 3},   {7, 7},   {2, 2}, {11, 11}, {5, 5},
}};

// From one weight on the left to two on the left and one on the right.
const std::vector<Balance> balance = {
    {{2}, {}, 2},     {{3}, {}, 3},     {{5}, {}, 5},     {{4}, {}, 4},     {{1, 2}, {}, 3},
    {{2, 2}, {}, 4},  {{3, 3}, {}, 6},  {{4, 1}, {}, 5},  {{5}, {2}, 3},    {{6}, {1}, 5},
    {{7}, {3}, 4},    {{8}, {5}, 3},    {{9}, {4}, 5},    {{6}, {2}, 4},    {{2, 5}, {}, 7},
    {{8}, {1}, 7},    {{3, 4}, {2}, 5}, {{5, 4}, {3}, 6}, {{6, 2}, {4}, 4}, {{7, 3}, {1}, 9},
    {{9, 3}, {4}, 8}, {{8, 6}, {5}, 9}, {{6, 6}, {7}, 5}, {{9, 8}, {9}, 8},
};

// Offers four consecutive numbers that contain the answer and are clamped into [lowest, highest],
// then moves the answer to index button - 1. button is 1 to 4, and std::clamp needs highest -
// lowest to be at least 3.
std::array<int32_t, 4> numberOptions(int32_t answer, int32_t button, int32_t lowest,
                                     int32_t highest) {
    // Near misses: the right number and its neighbours, shifted to stay in range.
    int32_t first = answer - (button - 1);
    // Starting at answer - (button - 1) already puts the answer at its button; clamping shifts the
    // run only at the edges. With answer 2, button 4 and lowest 1, first is -1, clamped to 1,
    // giving 1 2 3 4.
    first = std::clamp(first, lowest, highest - 3);
    std::array<int32_t, 4> options{};
    for (int32_t i = 0; i < 4; ++i)
        options[static_cast<size_t>(i)] = first + i;
    // Put the answer at its button by swapping it there.
    auto it = std::find(options.begin(), options.end(), answer);
    // Reached only when the answer lies outside [lowest, highest], since any in-range answer falls
    // inside the clamped run of four.
    if (it == options.end()) throw std::logic_error("answer out of range");
    // Continuing the example, 2 at index 1 swaps with index 3, giving 1 4 3 2: the answer sits on
    // button 4 and the other options lose their order.
    std::iter_swap(it, options.begin() + (button - 1));
    return options;
}

// Picks three distinct wrong values in [0, choices) with a stride that depends on the seed. It
// then places the answer at index button - 1 and the wrong values in the other slots. With choices
// 4 the three wrong values are always the other three values, and only their order varies.
std::array<int32_t, 4> choiceOptions(int32_t answer, int32_t button, int32_t choices,
                                     int32_t seed) {
    std::array<int32_t, 4> options{};
    std::vector<int32_t> wrong;
    for (int32_t i = 1; i < choices && wrong.size() < 3; ++i) {
        // The stride is 1 for even seeds and 2 for odd ones, offset by the seed. With answer 0,
        // seed 1 and choices 4, i = 1, 2, 3 give 3, 1, 3, which may repeat or hit the answer.
        wrong.push_back((answer + i * (1 + seed % 2) + seed) % choices);
    }
    // Sorting lets std::unique drop the repeats: 3 1 3 becomes 1 3.
    std::sort(wrong.begin(), wrong.end());
    wrong.erase(std::unique(wrong.begin(), wrong.end()), wrong.end());
    // Tops the list back up to three with the smallest unused values other than the answer, so 1 3
    // gains 2.
    for (int32_t i = 0; wrong.size() < 3; ++i) {
        if (i != answer && std::find(wrong.begin(), wrong.end(), i) == wrong.end()) {
            wrong.push_back(i);
        }
    }
    // The stride can land on the answer. Seed 2 with answer 0 yields 3, 0, 1, which survives
    // deduplication as 0 1 3, so the answer must be removed here.
    wrong.erase(std::remove(wrong.begin(), wrong.end(), answer), wrong.end());
    // A second top-up replaces the removed answer, turning 1 3 into 1 3 2. The list is no longer
    // sorted, so the wrong options keep this order.
    for (int32_t i = 0; wrong.size() < 3; ++i) {
        if (i != answer && std::find(wrong.begin(), wrong.end(), i) == wrong.end()) {
            wrong.push_back(i);
        }
    }
    // w walks the wrong values only and skips the answer's slot: button 2 with wrong values 1 3 2
    // and answer 0 gives 1 0 3 2.
    size_t w = 0;
    for (int32_t i = 0; i < 4; ++i) {
        options[static_cast<size_t>(i)] = i == button - 1 ? answer : wrong[w++];
    }
    return options;
}

}  // namespace questions

#include "tools/author/Plan.h"

// Pairs each question's text with four option labels and the right button, appending games 1 to 8
// in turn.
std::vector<Question> buildQuestions() {
    using namespace questions;
    std::vector<Question> all;
    auto add = [&](int32_t game, int32_t number, int32_t answerButton, std::string text,
                   std::vector<std::string> options) {
        Question q;
        q.game = game;
        q.number = number;
        q.answer = answerButton;
        q.text = std::move(text);
        q.options = std::move(options);
        all.push_back(std::move(q));
    };
    // Turns four numbers into their decimal labels.
    auto numbers = [](const std::array<int32_t, 4>& o) {
        std::vector<std::string> out;
        for (int32_t n : o)
            out.push_back(std::to_string(n));
        return out;
    };
    // The right answer's button of the game's question of that number.
    auto button = [](int32_t game, int32_t number) {
        // Question n of a game is shown on the game's start frame plus n, and the layout decides
        // the right button of that frame.
        return layout::rightButton(game, layout::startFrame(game) + number);
    };
    for (int32_t i = 0; i < layout::questionCount(1); ++i) {
        const Sum& s = calculation[static_cast<size_t>(i)];
        // Games 1 and 6 take the button straight from the table, so their labels stay 1 to 4 in
        // order. For {1, '+', 0, 1} the text reads 1 + 0 = ?.
        add(1, i + 1, s.answer,
            std::to_string(s.a) + " " + s.op + " " + std::to_string(s.b) + " = ?",
            {"1", "2", "3", "4"});
    }
    // blocks and balance are vectors, so nothing checks at compile time that they hold
    // questionCount entries, as the arrays' types do; each needs at least that many.
    for (int32_t i = 0; i < layout::questionCount(2); ++i) {
        const Stack& s = blocks[static_cast<size_t>(i)];
        const int32_t k = button(2, i + 1);
        add(2, i + 1, k, "cubes in " + std::to_string(s.columns.size()) + " columns",
            numbers(numberOptions(s.answer, k, 1, 12)));
    }
    for (int32_t i = 0; i < layout::questionCount(3); ++i) {
        const Jigsaw& s = jigsaw[static_cast<size_t>(i)];
        const int32_t k = button(3, i + 1);
        add(3, i + 1, k, "gap shape " + std::to_string(s.gap),
            numbers(choiceOptions(s.answer, k, 4, i)));
    }
    for (int32_t i = 0; i < layout::questionCount(4); ++i) {
        const Letters& s = alphabet[static_cast<size_t>(i)];
        const int32_t k = button(4, i + 1);
        std::string seq;
        // Spells the five letters with ? at the hidden position: {'C', 1, 2, 'E'} gives CD?FG.
        for (int32_t p = 0; p < 5; ++p) {
            seq += p == s.missing ? '?' : static_cast<char>(s.first + s.step * p);
        }
        std::vector<std::string> letters;
        // Letters become offsets from A so that numberOptions can offer neighbouring letters
        // within A to Z. Answer E, offset 4, on button 1 offers E F G H.
        for (int32_t n : numberOptions(s.answer - 'A', k, 0, 25)) {
            letters.push_back(std::string(1, static_cast<char>('A' + n)));
        }
        add(4, i + 1, k, seq, letters);
    }
    for (int32_t i = 0; i < layout::questionCount(5); ++i) {
        const Count& s = count[static_cast<size_t>(i)];
        const int32_t k = button(5, i + 1);
        add(5, i + 1, k, "how many of kind " + std::to_string(s.kind),
            numbers(numberOptions(s.answer, k, 1, 12)));
    }
    for (int32_t i = 0; i < layout::questionCount(6); ++i) {
        const Road& s = road[static_cast<size_t>(i)];
        // The answer, a start from 1 to 4, is the button itself. kRoadEnds maps it to the goal:
        // start 1 reaches top end 3.
        add(6, i + 1, s.answer, "flag at top end " + std::to_string(s.goal), {"1", "2", "3", "4"});
    }
    for (int32_t i = 0; i < layout::questionCount(7); ++i) {
        const Clock& s = clock[static_cast<size_t>(i)];
        const int32_t k = button(7, i + 1);
        add(7, i + 1, k, "hands at " + std::to_string(s.hour) + " o'clock",
            numbers(numberOptions(s.answer, k, 1, 12)));
    }
    for (int32_t i = 0; i < layout::questionCount(8); ++i) {
        const Balance& s = balance[static_cast<size_t>(i)];
        const int32_t k = button(8, i + 1);
        // Balance answers are offered from 1 to 20, a wider range than the 12 of the other numeric
        // games; the largest answers here are 9.
        add(8, i + 1, k, "balance", numbers(numberOptions(s.answer, k, 1, 20)));
    }
    return all;
}
