// The program killed with SIGKILL at random moments of a headless run that
// switches the sound on the title and quits, which saves the board with the
// sound's setting: each run saves the other setting than the board it read.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tests/support/ChildKill.h"
#include "tests/support/TemporaryFolder.h"

namespace {

const std::string kSoundSwitchAndQuit = ORVEL_E2E_FOLDER "sound-off.txt";

// The program's run on the board folder, its output thrown away.
pid_t startProgram(const std::string& boardFolder) {
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0 || dup2(quiet, STDERR_FILENO) < 0)
            _exit(127);
        execl(ORVEL_PROGRAM, ORVEL_PROGRAM, "--headless", "--script", kSoundSwitchAndQuit.c_str(),
              "--board-dir", boardFolder.c_str(), nullptr);
        _exit(127);
    }
    return child;
}

int runToTheEnd(const std::string& boardFolder) {
    int status = -1;
    const pid_t child = startProgram(boardFolder);
    if (child > 0) waitpid(child, &status, 0);
    return status;
}

TEST(ProgramKillTest, AKilledRunLeavesTheOldBoardOrTheNewOneAndTheNextStartReadsIt) {
    const platform::TemporaryFolder folder;
    const std::string boardFile = folder.path() + "velmar1.txt";
    const auto board = [&] { return platform::readWholeFile(boardFile, 1 << 20).value_or(""); };
    // The two boards the runs save in turn.
    ASSERT_EQ(runToTheEnd(folder.path()), 0);
    const std::string soundOff = board();
    ASSERT_EQ(runToTheEnd(folder.path()), 0);
    const std::string soundOn = board();
    ASSERT_EQ(soundOff.substr(0, 3), "[0,");
    ASSERT_EQ(soundOn.substr(0, 3), "[1,");
    const auto other = [&](const std::string& text) {
        return text == soundOn ? soundOff : soundOn;
    };

    // Kills spread over twice a run's measured time, so that some of them
    // come after the save also when the machine gets busier meanwhile. A
    // few hundred, unless the machine is too slow for that in the time
    // given.
    const int64_t whole = timeChildRuns([&] { return startProgram(folder.path()); }, 2);
    ASSERT_GT(whole, 0);
    std::mt19937 random(4242);
    std::uniform_int_distribution<int64_t> delay(0, 2 * whole);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int keptOld = 0;
    int savedNew = 0;
    for (int attempt = 0; attempt < 300 && std::chrono::steady_clock::now() < deadline; ++attempt) {
        const std::string before = board();
        const std::string saved = other(before);
        const pid_t child = startProgram(folder.path());
        ASSERT_GT(child, 0);
        const int status = killAfter(child, delay(random));
        const std::string after = board();
        ASSERT_TRUE(after == before || after == saved) << "attempt " << attempt << ": " << after;
        if (WIFEXITED(status)) {
            // A run that ended by itself read the board the kill before it
            // left, and saved its switch of that.
            ASSERT_EQ(WEXITSTATUS(status), 0) << "attempt " << attempt;
            ASSERT_EQ(after, saved) << "attempt " << attempt;
        }
        ++(after == saved ? savedNew : keptOld);
    }
    std::printf("%d kills kept the old board, %d came after the new one was saved\n", keptOld,
                savedNew);
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(savedNew, 0);

    const std::string left = board();
    ASSERT_EQ(runToTheEnd(folder.path()), 0);
    EXPECT_EQ(board(), other(left));
}

}  // namespace
