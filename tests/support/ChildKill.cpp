/*
 * Test helpers for killing child processes at chosen moments: one runs a child to its end several
 * times and answers the mean duration, and the other kills a child with SIGKILL after a delay and
 * reaps it.
 */
#include "tests/support/ChildKill.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

int64_t timeChildRuns(const std::function<pid_t()>& start, int runs) {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        const pid_t child = start();
        if (child < 0) return -1;
        waitpid(child, nullptr, 0);
    }
    const auto took = std::chrono::steady_clock::now() - started;
    // This is the mean over the runs, truncated to whole microseconds: 3 runs taking 10'000 µs in
    // all give 3333.
    return std::chrono::duration_cast<std::chrono::microseconds>(took).count() / runs;
}

int killAfter(pid_t child, int64_t delayMicroseconds) {
    // Splits the delay into seconds and nanoseconds: 1'500'000 µs gives 1 s and 500'000'000 ns.
    const timespec delay{static_cast<time_t>(delayMicroseconds / 1'000'000),
                         static_cast<long>(delayMicroseconds % 1'000'000) * 1000};
    // Waits on the child as well, so that a delay past its end costs nothing.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (handle >= 0) {
        pollfd ended{handle, POLLIN, 0};
        // ppoll returns early once the pidfd turns readable, that is once the child has ended; an
        // interruption by a signal just calls it again.
        while (ppoll(&ended, 1, &delay, nullptr) < 0 && errno == EINTR) {
        }
        close(handle);
    } else if (delayMicroseconds > 0) {
        nanosleep(&delay, nullptr);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}
