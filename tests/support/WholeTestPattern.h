#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "moviedata/MovieLayout.h"

// The whole test as the script tests and the game tests play it, from the
// title to the saved board: the same taps in every game, and what they score.
namespace whole_test {

// The taps of every game: wrong first (the score stays at 0), then right,
// with one more wrong among them.
inline constexpr std::array<bool, 10> kPattern{false, true, true, true, false,
                                               true,  true, true, true, true};
// What the pattern scores in each game: eight right answers and one wrong
// one that loses half a right answer's points.
inline constexpr auto kGamePoints = layout::perGame<int32_t>({45, 75, 75, 75, 75, 45, 120, 75});
constexpr int32_t gamePoints(int32_t g) {
    return kGamePoints[static_cast<std::size_t>(g - 1)];
}
// The result of those points: the total and the age it stands for.
inline constexpr const char* kTotal = "585";
inline constexpr const char* kAge = "43";

}  // namespace whole_test
