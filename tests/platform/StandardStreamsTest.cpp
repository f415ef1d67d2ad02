#include "platform/StandardStreams.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Each case runs in a child of its own: it changes the process's signals
// and descriptors.

TEST(StandardStreamsDeathTest, AWriteIntoAPipeWithoutAReaderFailsInsteadOfEndingTheProgram) {
    const auto writeIntoAClosedPipe = [] {
        platform::ignoreBrokenPipes();
        int ends[2];
        if (pipe(ends) != 0) _exit(2);
        close(ends[0]);
        const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
        _exit(failed ? 0 : 1);
    };
    EXPECT_EXIT(writeIntoAClosedPipe(), testing::ExitedWithCode(0), "");
}

TEST(StandardStreamsDeathTest, NoFileOpenedLaterTakesTheNumberOfAClosedStdout) {
    const auto openAfterClosingStdout = [] {
        close(STDOUT_FILENO);
        const bool saidClosed = platform::coverClosedStandardStreams();
        const int file = open("/dev/null", O_WRONLY);
        _exit(saidClosed && file > STDERR_FILENO ? 0 : 1);
    };
    EXPECT_EXIT(openAfterClosingStdout(), testing::ExitedWithCode(0), "");
    const auto openWithStdoutOpen = [] {
        const bool saidClosed = platform::coverClosedStandardStreams();
        _exit(!saidClosed && fcntl(STDOUT_FILENO, F_GETFD) != -1 ? 0 : 1);
    };
    EXPECT_EXIT(openWithStdoutOpen(), testing::ExitedWithCode(0), "");
}

}  // namespace
