#include "platform/ShutdownSignals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(ShutdownSignalsTest, TerminationAndInterruptAreRecordedOnce) {
    platform::watchShutdownSignals();
    EXPECT_FALSE(platform::shutdownRequested());
    for (const int signal : {SIGTERM, SIGINT}) {
        std::raise(signal);
        EXPECT_TRUE(platform::shutdownRequested());
        EXPECT_FALSE(platform::shutdownRequested());
    }
}

}  // namespace
