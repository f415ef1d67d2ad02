#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Movie.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/ProgramFolder.h"
#include "platform/SdlDisplay.h"
#include "platform/SdlEventSource.h"
#include "shell/HostShell.h"
#include "tests/support/FakeWaveOutput.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/x11/XServer.h"

namespace {

using x11_test::within;

constexpr DefaultKeys kDeviceKeys{.vkA = 0xC3, .vkB = 0xC4, .vkC = 0xC2, .vkStart = 0x86};

// The test's screen: large enough for the window at twice its size and more.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// The folder of the movie's media file, as the program's folder.
std::string mediaFolder() {
    const std::string file = ORVEL_MEDIA_FILE;
    return file.substr(0, file.rfind('/') + 1);
}

// The game in its window on an X server of the test's own, with no window
// manager (the window takes the focus as it shows), on a clock of the
// test's: another client covers the window and takes the focus, so that the
// game goes to the background.
class BackgroundWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!x11_test::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        server_ = std::make_unique<x11_test::OwnXServer>(std::to_string(kScreenWidth) + "x" +
                                                         std::to_string(kScreenHeight) + "x24");
        ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server_->name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        other_ = XOpenDisplay(server_->name().c_str());
        ASSERT_NE(other_, nullptr);
        platform::setProgramFolder(mediaFolder());
        platform::setSavedFilesFolder(boards_.path());

        platform::SdlDisplay::Refusal refusal;
        display_ = platform::SdlDisplay::open(kTitle, refusal);
        ASSERT_NE(display_, nullptr) << refusal.why;
        window_ = x11_test::windowTitled(other_, kTitle);
        ASSERT_NE(window_, 0u);
        events_ = std::make_unique<platform::SdlEventSource>(*display_);
        shell_ = std::make_unique<HostShell>(*display_, *events_, kDeviceKeys);
        ASSERT_TRUE(shell_->start());
    }

    void TearDown() override {
        shell_.reset();
        if (other_) XCloseDisplay(other_);
        platform::setProgramFolder("");
        platform::setSavedFilesFolder("");
    }

    // Passes of the game's main loop until the condition holds, for at most
    // 30 seconds of the machine's time.
    bool passesUntil(const std::function<bool()>& condition) {
        return within(std::chrono::seconds(30), [&] {
            shell_->runPass();
            return condition();
        });
    }

    static constexpr const char* kTitle = "orvel-background-test";
    std::unique_ptr<x11_test::OwnXServer> server_;
    ::Display* other_ = nullptr;
    platform::TemporaryFolder boards_;
    platform::ManualClock clock_{1000};
    platform::ScopedClock clockInstalled_{clock_};
    platform::FakeWaveOutput output_;
    platform::ScopedWaveOutput outputInstalled_{output_};
    std::unique_ptr<platform::SdlDisplay> display_;
    ::Window window_ = 0;
    std::unique_ptr<platform::SdlEventSource> events_;
    std::unique_ptr<HostShell> shell_;
};

// What the desktop does to the window while the game is in the background,
// and the scale the picture is then at (0: the window's own).
struct Change {
    const char* what;
    void (*make)(::Display* client, ::Window window, ::Window cover);
    int32_t scale;
};

const Change kChanges[] = {
    {"the window that covered it moved off",
     [](::Display* client, ::Window, ::Window cover) {
         XMoveWindow(client, cover, kScreenWidth, kScreenHeight);
     },
     0},
    {"hidden and shown again",
     [](::Display* client, ::Window window, ::Window) {
         XUnmapWindow(client, window);
         XSync(client, False);
         XMapWindow(client, window);
     },
     0},
    {"resized to twice the screen's size",
     [](::Display* client, ::Window window, ::Window) {
         XResizeWindow(client, window, 2 * 240, 2 * 320);
     },
     2},
};

// While the game is paused in the background, the desktop still asks for the
// window's picture where it was lost: it is the game's last frame, and the
// game itself does not move meanwhile.
TEST_F(BackgroundWindowTest, InTheBackgroundTheWindowShowsTheGamesLastFrameWhenTheDesktopAsks) {
    const std::vector<uint32_t> black(std::size_t{240} * 320, 0);
    ASSERT_TRUE(passesUntil([&] { return display_->rgbPixels() != black; }))
        << "the game drew nothing";

    // A window of another client over the whole screen, with the focus.
    const ::Window cover = XCreateSimpleWindow(other_, DefaultRootWindow(other_), 0, 0,
                                               kScreenWidth, kScreenHeight, 0, 0, 0xFF00FF);
    XMapRaised(other_, cover);
    XSync(other_, False);
    XSetInputFocus(other_, cover, RevertToNone, CurrentTime);
    XSync(other_, False);
    ASSERT_TRUE(passesUntil([&] { return shell_->inactive(); })) << "the game kept the focus";
    const int32_t milliseconds = Movie::clockMilliseconds();
    const std::vector<uint32_t> lastFrame = display_->rgbPixels();

    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        change.make(other_, window_, cover);
        XSync(other_, False);
        int differing = -1;
        passesUntil([&] {
            XSync(other_, False);
            differing =
                x11_test::pixelsDifferingFromFrameBuffer(other_, window_, *display_, change.scale);
            return differing == 0;
        });
        EXPECT_EQ(differing, 0) << "the window does not show the game's last frame";
        EXPECT_TRUE(shell_->inactive());
        EXPECT_EQ(Movie::clockMilliseconds(), milliseconds);
        EXPECT_EQ(display_->rgbPixels(), lastFrame);
    }
}

}  // namespace
