#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "moviedata/MovieLayout.h"

// The questions of the eight games, one table per game, each with the answer
// the game expects. Question q of game g is shown on frame 50g + 9 + q, and
// its right answer sits on the button the layout gives that frame.

namespace questions {

// 1 calculation: a op b, answered by the button of that number.
struct Sum {
    int32_t a;
    char op;
    int32_t b;
    int32_t answer;
};
extern const std::array<Sum, layout::questionCount(1)> calculation;

// 2 blocks: the heights of the stack's columns; the answer counts the cubes.
struct Stack {
    std::vector<int32_t> columns;
    int32_t answer;
};
extern const std::vector<Stack> blocks;  // 32, easy to hard

// 3 jigsaw: the picture's gap shape (0 circle, 1 square, 2 triangle, 3 star)
// and its theme; the answer is the piece of that shape.
struct Jigsaw {
    int32_t gap;
    int32_t theme;
    int32_t answer;
};
extern const std::array<Jigsaw, layout::questionCount(3)> jigsaw;

// 4 alphabet: five letters from `first` in steps of `step`, the one at
// `missing` (0 to 4) hidden; the answer is the hidden letter.
struct Letters {
    char first;
    int32_t step;
    int32_t missing;
    char answer;
};
extern const std::array<Letters, layout::questionCount(4)> alphabet;

// 5 count: how many of `kind` (0 to 3 clubs, 4 to 7 fruits) among `others`.
struct Count {
    int32_t kind;
    int32_t many;
    std::vector<int32_t> others;
    int32_t answer;
};
extern const std::array<Count, layout::questionCount(5)> count;

// 6 forked road: the flag stands at the top end `goal` (1 to 4); the answer
// is the start whose road leads there.
struct Road {
    int32_t goal;
    int32_t answer;
};
extern const std::array<Road, layout::questionCount(6)> road;
// Where the road from each start (1 to 4) arrives at the top.
inline constexpr std::array<int32_t, 5> kRoadEnds = {0, 3, 1, 4, 2};

// 7 clock: the hour shown; the answer is that hour.
struct Clock {
    int32_t hour;
    int32_t answer;
};
extern const std::array<Clock, layout::questionCount(7)> clock;

// 8 balance: the weights on the left and on the right pan; the answer is the
// weight to add on the right.
struct Balance {
    std::vector<int32_t> left;
    std::vector<int32_t> right;
    int32_t answer;
};
extern const std::vector<Balance> balance;  // 24, easy to hard
// The balance's picture leans toward its left pan, which every question
// loads more: that pan stands this many pixels below level, the right one as
// many above.
inline constexpr int32_t kBalanceLean = 8;

// The four numbers offered for a numeric answer, the right one at `button`.
std::array<int32_t, 4> numberOptions(int32_t answer, int32_t button, int32_t lowest,
                                     int32_t highest);
// The four pieces or letters offered: the right one at `button`.
std::array<int32_t, 4> choiceOptions(int32_t answer, int32_t button, int32_t choices, int32_t seed);

}  // namespace questions
