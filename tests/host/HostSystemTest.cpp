/*
 * Tests the host layer: the debug log going to the debugger and to a file in the program folder,
 * the millisecond clock, the host object's starting state, invalidation passed to its window, and
 * destroy. The clock tests put a manual clock in place with ScopedClock before building the host,
 * because the host takes the frequency and the counter start when it is built. The debug-log tests
 * point the program folder at a temporary folder and close the log in teardown, so no log file
 * stays open between tests.
 */
#include "host/HostSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <sstream>
#include <string>

#include "platform/Clock.h"
#include "platform/DebuggerOutput.h"
#include "platform/ProgramFolder.h"
#include "tests/support/InvalidationRecorder.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// Binary mode keeps the CR LF pairs exactly as written; a file that cannot be opened reads as an
// empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DebugLogTest : public ::testing::Test {
  protected:
    // Paths are joined by plain concatenation, so the folder path must end in its separator for
    // debuglog.txt to land inside it.
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        platform::setProgramFolder(folder.path());
    }
    // The log is closed before the folder is reset, so the file is released while its folder still
    // exists.
    void TearDown() override {
        HostSystem::closeDebugLog();
        platform::setProgramFolder("");
    }
    std::string logFile() const { return readFile(folder.path() + "debuglog.txt"); }

    platform::TemporaryFolder folder;
    // Collects everything sent to the debugger output, for the text() checks.
    platform::DebugOutputCapture output;
};

TEST_F(DebugLogTest, LineIsDashesTextAndCrLfWithoutAnyHostObject) {
    // log is static and still writes to the debugger when the global hostSystem is null.
    ASSERT_EQ(hostSystem, nullptr);
    HostSystem::log("abc");
    EXPECT_EQ(output.text(), "-- abc\r\n");
}

// The file receives the raw bytes, while the debugger gets them read as Windows-1252 and turned
// into UTF-8: E9 becomes C3 A9, and 80 becomes E2 82 AC.
TEST_F(DebugLogTest, FileKeepsTheBytesAndTheDebuggerGetsUtf8) {
    HostSystem::openDebugLog();
    HostSystem::log("abc");
    HostSystem::log("caf\xE9 \x80");
    EXPECT_EQ(logFile(), "-- abc\r\n-- caf\xE9 \x80\r\n");
    EXPECT_EQ(output.text(), "-- abc\r\n-- caf\xC3\xA9 \xE2\x82\xAC\r\n");
}

// Reopening truncates the file, and after the close the debugger still hears every line.
TEST_F(DebugLogTest, OpeningStartsTheFileAfreshAndClosingStopsIt) {
    HostSystem::openDebugLog();
    HostSystem::log("old run");
    HostSystem::openDebugLog();
    HostSystem::log("new run");
    HostSystem::closeDebugLog();
    HostSystem::log("after close");
    EXPECT_EQ(logFile(), "-- new run\r\n");
    EXPECT_EQ(output.text(), "-- old run\r\n-- new run\r\n-- after close\r\n");
}

// If the file cannot be created, opening fails quietly and logging still reaches the debugger.
TEST_F(DebugLogTest, UncreatableFileLeavesTheDebuggerOutput) {
    platform::setProgramFolder(folder.path() + "no such folder");
    HostSystem::openDebugLog();
    HostSystem::log("still heard");
    EXPECT_EQ(output.text(), "-- still heard\r\n");
}

// A frequency of 0 means no counter, so milliseconds returns the tick count cast to int32:
// 0xFFFFFFFF becomes -1.
TEST(HostSystemClock, WithoutCounterAnswersTheTickCount) {
    platform::ManualClock clock(0xFFFF'FFFFu);
    clock.setFrequency(0);
    platform::ScopedClock use(clock);
    HostSystem host(nullptr, nullptr);
    EXPECT_FALSE(host.hasCounter);
    EXPECT_EQ(host.milliseconds(), -1);
    clock.setTickCount(77);
    EXPECT_EQ(host.milliseconds(), 77);
}

// Expected value: startTick + (counterNow - counterStart) * 1000 / frequency, truncated and
// wrapped to 32 bits. For example, 2999 ticks at 3,000,000 per second give 2,999,000 / 3,000,000 =
// 0, leaving 5. kMin - kMax wraps to 1, which is one millisecond, so the result is 43. 2^61 × 1000
// equals 125 × 2^64, which wraps to 0, leaving 42.
TEST(HostSystemClock, CountsOnFromTheTickCountAtStart) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* what;
        uint32_t startTick;
        int64_t frequency;
        int64_t counterStart;
        int64_t counterNow;
        int32_t expected;
    };
    const Case cases[] = {
        {"plain", 1000, 1000, 0, 250, 1250},
        {"sum wraps modulo 2^32", 0xFFFF'FF00u, 1000, 0, 0x200, 0x100},
        {"beyond int32", 0, 1000, 0, 3'000'000'000, static_cast<int32_t>(3'000'000'000u)},
        {"a tick short of a millisecond", 5, 3'000'000, 7, 7 + 2'999, 5},
        {"a whole millisecond", 5, 3'000'000, 7, 7 + 3'000, 6},
        {"behind the start, truncated towards zero", 100, 3'000'000, 10'000, 10'000 - 2'999, 100},
        {"behind the start", 100, 1000, 0, -150, -50},
        {"counter wrapped past its top", 42, 1000, kMax, kMin, 43},
        {"elapsed x 1000 wraps to 0", 42, 1, 0, int64_t{1} << 61, 42},
    };
    for (const Case& c : cases) {
        platform::ManualClock clock(c.startTick);
        clock.setFrequency(c.frequency);
        clock.setCounter(c.counterStart);
        platform::ScopedClock use(clock);
        HostSystem host(nullptr, nullptr);
        EXPECT_TRUE(host.hasCounter) << c.what;
        EXPECT_EQ(host.frequency, c.frequency) << c.what;
        EXPECT_EQ(host.counterStart, c.counterStart) << c.what;
        // The tick count no longer matters once the counter leads.
        clock.setTickCount(0);
        clock.setCounter(c.counterNow);
        EXPECT_EQ(host.milliseconds(), c.expected) << c.what;
    }
}

TEST(HostSystem, StartsWithNoInputAndTheHandheldScreen) {
    platform::InvalidationRecorder window;
    // The handle is only the window's address cast, so the test can check it is stored unchanged.
    auto* instance = reinterpret_cast<platform::InstanceHandle>(&window);
    HostSystem host(&window, instance);
    EXPECT_EQ(host.window, &window);
    EXPECT_EQ(host.instance, instance);
    EXPECT_EQ(host.mouseX, 0);
    EXPECT_EQ(host.mouseY, 0);
    EXPECT_EQ(host.charCode, 0);
    EXPECT_EQ(host.keyCode, 0);
    EXPECT_EQ(host.screenDepth(), -16);
    EXPECT_EQ(host.screenWidth(), 240);
    EXPECT_EQ(host.screenHeight(), 320);
}

// Rects reach the window as given, even when they lie partly off the 240 by 320 screen.
TEST(HostSystem, InvalidateHandsTheRectToTheWindow) {
    platform::InvalidationRecorder window;
    HostSystem host(&window, nullptr);
    host.invalidate({0, 0, 240, 320});
    host.invalidate({-5, 10, 20, 400});
    const std::vector<platform::PixelRect> expected = {{0, 0, 240, 320}, {-5, 10, 20, 400}};
    EXPECT_EQ(window.rects(), expected);

    HostSystem headless(nullptr, nullptr);
    headless.invalidate({1, 2, 3, 4});  // no window: nothing to tell
}

// destroy clears the global hostSystem in both cases; bit 0 of the argument decides whether the
// object's memory is freed as well as destroyed.
TEST(HostSystem, DestroyEndsTheObjectAndFreesItOnBitZero) {
    hostSystem = new HostSystem(nullptr, nullptr);
    hostSystem->destroy(1);
    EXPECT_EQ(hostSystem, nullptr);

    alignas(HostSystem) unsigned char storage[sizeof(HostSystem)];
    auto* placed = new (storage) HostSystem(nullptr, nullptr);
    hostSystem = placed;
    placed->destroy(0);  // the storage stays the caller's
    EXPECT_EQ(hostSystem, nullptr);
}

}  // namespace
