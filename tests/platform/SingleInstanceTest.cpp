/*
 * Checks SingleInstance, keyed by a class name and a title, in a runtime folder. The first
 * instance of a pair takes a lock and opens a socket. A later one with the same pair is not first
 * and may send a raise request, which the first reads once through raiseRequested. The fixture
 * points XDG_RUNTIME_DIR at a fresh temporary folder for each test and restores it afterwards.
 */
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        // An unset variable is stored as empty, so TearDown unsets it; a variable that was set but
        // empty is also unset rather than restored.
        previous_ = previous != nullptr ? previous : "";
        setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    }
    void TearDown() override {
        if (previous_.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
        }
    }

    platform::TemporaryFolder folder_;
    std::string previous_;
};

TEST_F(SingleInstanceTest, ASecondStartAsksTheFirstToRaiseItsWindow) {
    platform::SingleInstance first("OrvelPlayerWinClass", "orvel");
    ASSERT_TRUE(first.isFirst());
    EXPECT_FALSE(first.raiseRequested());
    {
        platform::SingleInstance second("OrvelPlayerWinClass", "orvel");
        EXPECT_FALSE(second.isFirst());
        // The request is read only after second is gone. raiseRequested clears it on reading, so
        // the next call returns false.
        EXPECT_TRUE(second.askFirstToRaise());
    }
    EXPECT_TRUE(first.raiseRequested());
    EXPECT_FALSE(first.raiseRequested());

    // Another title is another program.
    platform::SingleInstance other("OrvelPlayerWinClass", "other/title");
    EXPECT_TRUE(other.isFirst());
}

TEST_F(SingleInstanceTest, TheLockIsFreeAgainWhenTheFirstEnds) {
    { platform::SingleInstance first("OrvelPlayerWinClass", "orvel"); }
    platform::SingleInstance again("OrvelPlayerWinClass", "orvel");
    EXPECT_TRUE(again.isFirst());
}

TEST_F(SingleInstanceTest, ASecondStartThatCannotReachTheFirstStillAnswers) {
    platform::SingleInstance first("OrvelPlayerWinClass", "orvel");
    ASSERT_TRUE(first.isFirst());
    // The first instance's socket is gone (say, removed by hand).
    unlink((folder_.path() + "OrvelPlayerWinClass-orvel.sock").c_str());
    // With the socket file gone, the lock still marks second as not first. Its request cannot be
    // delivered, so askFirstToRaise returns false and first sees nothing.
    platform::SingleInstance second("OrvelPlayerWinClass", "orvel");
    EXPECT_FALSE(second.isFirst());
    EXPECT_FALSE(second.askFirstToRaise());
    EXPECT_FALSE(first.raiseRequested());
}

TEST_F(SingleInstanceTest, AFolderOthersCanWriteIsNotUsed) {
    // runtimeFolder rejects the folder while others may write to it (0777) and accepts it at 0700.
    // The result must equal folder_.path() exactly, trailing separator included.
    chmod(folder_.path().c_str(), 0777);
    EXPECT_NE(platform::SingleInstance::runtimeFolder(), folder_.path());
    chmod(folder_.path().c_str(), 0700);
    EXPECT_EQ(platform::SingleInstance::runtimeFolder(), folder_.path());
}

}  // namespace
