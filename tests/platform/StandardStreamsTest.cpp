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

TEST(StandardStreamsDeathTest, NoFileOpenedLaterTakesTheNumberOfAClosedStandardStream) {
    // Any of them may be closed (`<&-`, `>&-`, `2>&-`); the script, the
    // media and the board opened later must not take its number, or the
    // trace or a message meant for it would land in that file.
    struct Case {
        const char* what;
        int closed;  // -1: none
        bool saidClosed;
    };
    const Case cases[] = {
        {"none closed", -1, false},
        {"stdin closed", STDIN_FILENO, false},
        {"stdout closed", STDOUT_FILENO, true},
        {"stderr closed", STDERR_FILENO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto openAfterClosing = [&c] {
            if (c.closed >= 0) close(c.closed);
            const bool saidClosed = platform::coverClosedStandardStreams();
            bool allOpen = true;
            for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
                allOpen = allOpen && fcntl(fd, F_GETFD) != -1;
            const int file = open("/dev/null", O_WRONLY);
            _exit(saidClosed == c.saidClosed && allOpen && file > STDERR_FILENO ? 0 : 1);
        };
        EXPECT_EXIT(openAfterClosing(), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
