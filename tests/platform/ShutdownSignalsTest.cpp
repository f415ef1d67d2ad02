/*
 * Checks the shutdown signals. After watchShutdownSignals, each of SIGTERM, SIGINT, SIGHUP and
 * SIGQUIT makes shutdownRequested return true exactly once, and that call clears the flag. A
 * signal already ignored before watching starts stays ignored.
 */
#include "platform/ShutdownSignals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(ShutdownSignalsTest, EachShutdownSignalIsRecordedOnce) {
    platform::watchShutdownSignals();
    EXPECT_FALSE(platform::shutdownRequested());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        std::raise(signal);
        EXPECT_TRUE(platform::shutdownRequested()) << signal;
        EXPECT_FALSE(platform::shutdownRequested()) << signal;
    }
}

// As under nohup: the closed terminal is not the program's business.
TEST(ShutdownSignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    sigaction(SIGHUP, &ignore, &before);
    platform::watchShutdownSignals();
    std::raise(SIGHUP);
    EXPECT_FALSE(platform::shutdownRequested());
    // The previous SIGHUP action is put back, so later tests see the process as it was.
    sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
