// The whole test played headless in this process, on the runner's simulated
// clock as fast as the machine runs it, in a few rounds (the first argument,
// 5 by default). After a line per round, the median round and the best:
//   case=playthrough against=real_time simulated_ms=<n> wall_ms=<median> ratio=<median>
//                    best_wall_ms=<n> best_ratio=<n>
// The reference is real time: the ratio is how many times faster than it
// plays the whole test.
// Each round starts without a saved board, in a scratch folder that also
// takes the script's screenshots. A round that does not reach the board
// screen measured something else, and fails the benchmark.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/WholeTest.h"
#include "tests/support/HeadlessTestRun.h"
#include "tests/support/TemporaryFolder.h"

namespace {

struct Round {
    uint32_t simulatedMs = 0;
    double wallMs = 0;
    bool reachedBoard = false;

    double ratio() const { return wallMs > 0 ? simulatedMs / wallMs : 0; }
};

Round playRound() {
    const platform::TemporaryFolder folder;
    const std::string home = std::filesystem::current_path();
    if (chdir(folder.path().c_str()) != 0) return {};
    std::ostringstream trace;
    std::ostringstream errors;
    Round round;
    const HeadlessTestRun run{
        .options = {.scriptFile = kWholeTestScript,
                    .trace = true,
                    .boardFolder = folder.path(),
                    .seed = kWholeTestSeed},
        .mediaFolder = mediaFolder(),
        .afterPass = [&](uint32_t simulatedMs) { round.simulatedMs = simulatedMs; }};
    const auto start = std::chrono::steady_clock::now();
    const int exitCode = runHeadless(run, trace, errors);
    round.wallMs = millisecondsSince(start);
    round.reachedBoard = exitCode == 0 && trace.str().find(" label=hi-soc\n") != std::string::npos;
    if (!errors.str().empty()) std::fputs(errors.str().c_str(), stderr);
    if (chdir(home.c_str()) != 0) return {};
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> wallMs;
    uint32_t simulatedMs = 0;
    for (int i = 1; i <= rounds; ++i) {
        const Round round = playRound();
        if (!round.reachedBoard) {
            std::fprintf(stderr, "round %d did not play the whole test through\n", i);
            return 1;
        }
        std::printf("run playthrough round=%d wall_ms=%.1f ratio=%.0f\n", i, round.wallMs,
                    round.ratio());
        wallMs.push_back(round.wallMs);
        simulatedMs = round.simulatedMs;
    }
    const double medianMs = median(wallMs);
    const double bestMs = *std::min_element(wallMs.begin(), wallMs.end());
    std::printf(
        "case=playthrough against=real_time simulated_ms=%u wall_ms=%.1f ratio=%.0f "
        "best_wall_ms=%.1f best_ratio=%.0f\n",
        simulatedMs, medianMs, simulatedMs / medianMs, bestMs, simulatedMs / bestMs);
    return 0;
}
