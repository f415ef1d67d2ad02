// The program's headless run against the standard streams and the command
// line it is given: a trace that cannot be written (into a pipe whose reader
// has gone, a full device, no stdout at all) ends the run with 1 once the
// game has saved its board, and no signal ends it first; an empty board
// folder is a bad command line.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tests/support/TemporaryFolder.h"

namespace {

const std::string kQuitFromTitle = ORVEL_E2E_FOLDER "quit-from-title.txt";

struct Ending {
    bool exited = false;  // by itself, not by a signal
    int code = -1;
    std::string errors;
};

// The program run with the arguments after its name; setUpOutput makes its
// stdout in the child before the program starts, and stderr goes to a file
// in the folder.
Ending runProgram(const std::vector<std::string>& arguments, const std::string& folder,
                  const std::function<void()>& setUpOutput) {
    const std::string errorsFile = folder + "errors.txt";
    std::vector<const char*> argv{ORVEL_PROGRAM};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int errors = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors < 0 || dup2(errors, STDERR_FILENO) < 0) _exit(127);
        setUpOutput();
        execv(ORVEL_PROGRAM, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    Ending ending;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return ending;
    ending.exited = WIFEXITED(status);
    ending.code = ending.exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ending.errors = platform::readWholeFile(errorsFile, 1 << 20).value_or("");
    return ending;
}

void outputTo(const char* path) {
    const int fd = open(path, O_WRONLY);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(127);
}

std::string boardIn(const std::string& folder) {
    return platform::readWholeFile(folder + "velmar1.txt", 1 << 20).value_or("(none)");
}

TEST(HeadlessStreamsTest, ATraceThatCannotBeWrittenEndsWithOneOnceTheBoardIsSaved) {
    const platform::TemporaryFolder reference;
    const auto arguments = [](const std::string& board, bool trace) {
        std::vector<std::string> list{"--headless", "--script", kQuitFromTitle, "--board-dir",
                                      board};
        if (trace) list.push_back("--trace");
        return list;
    };
    const Ending played = runProgram(arguments(reference.path(), true), reference.path(),
                                     [] { outputTo("/dev/null"); });
    ASSERT_EQ(played.code, 0) << played.errors;
    const std::string board = boardIn(reference.path());
    ASSERT_EQ(board.substr(0, 3), "[1,");

    // A pipe whose reader has gone before the program starts.
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(pipe(pipeEnds), 0);
    close(pipeEnds[0]);
    struct Case {
        const char* what;
        std::function<void()> setUpOutput;
        bool trace;
        int code;
    };
    const Case cases[] = {
        {"a pipe without a reader", [&] { dup2(pipeEnds[1], STDOUT_FILENO); }, true, 1},
        {"a full device", [] { outputTo("/dev/full"); }, true, 1},
        {"no stdout", [] { close(STDOUT_FILENO); }, true, 1},
        // Without the trace, stdout is not the run's business.
        {"no stdout and no trace", [] { close(STDOUT_FILENO); }, false, 0},
        {"a pipe without a reader and no trace", [&] { dup2(pipeEnds[1], STDOUT_FILENO); }, false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::TemporaryFolder folder;
        const Ending ending =
            runProgram(arguments(folder.path(), c.trace), folder.path(), c.setUpOutput);
        EXPECT_TRUE(ending.exited) << "ended by signal " << ending.code - 128;
        EXPECT_EQ(ending.code, c.code) << ending.errors;
        EXPECT_EQ(ending.errors.find("cannot write the trace") != std::string::npos, c.code == 1)
            << ending.errors;
        EXPECT_EQ(boardIn(folder.path()), board);
    }
    close(pipeEnds[1]);
}

TEST(HeadlessStreamsTest, AnEmptyBoardFolderIsABadCommandLine) {
    const platform::TemporaryFolder folder;
    const Ending ending = runProgram({"--headless", "--script", kQuitFromTitle, "--board-dir", ""},
                                     folder.path(), [] { outputTo("/dev/null"); });
    EXPECT_EQ(ending.code, 2);
    EXPECT_NE(ending.errors.find("--board-dir needs a folder"), std::string::npos) << ending.errors;
}

}  // namespace
