#include "platform/X11Connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/SdlDisplay.h"
#include "platform/SdlEventSource.h"
#include "tests/x11/XServer.h"

namespace {

using x11_test::OwnXServer;
using x11_test::within;

// The program's connection and another client's on one X server: the other
// frees, unmaps or destroys what the program made.
class X11ConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!x11_test::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        server_ = std::make_unique<OwnXServer>();
        ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
        // Where SDL opens the program's window.
        setenv("DISPLAY", server_->name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        platform::takeX11Errors();
        ours_ = XOpenDisplay(server_->name().c_str());
        other_ = XOpenDisplay(server_->name().c_str());
        ASSERT_NE(ours_, nullptr);
        ASSERT_NE(other_, nullptr);
    }

    void TearDown() override {
        if (ours_) XCloseDisplay(ours_);
        if (other_) XCloseDisplay(other_);
        server_.reset();
    }

    // The program's display on the test's server, opened as the program opens
    // it, and its window as the other client finds it by its title.
    void openProgramWindow(const std::string& title) {
        platform::SdlDisplay::Refusal refusal;
        display_ = platform::SdlDisplay::open(title, refusal);
        ASSERT_NE(display_, nullptr) << refusal.why;
        window_ = x11_test::windowTitled(other_, title);
        ASSERT_NE(window_, 0u);
    }

    std::unique_ptr<OwnXServer> server_;
    ::Display* ours_ = nullptr;
    ::Display* other_ = nullptr;
    std::unique_ptr<platform::SdlDisplay> display_;
    ::Window window_ = 0;
};

// A resource the program makes, how another client frees it, the program's
// request about it, which the server refuses, and what the display's loss
// then says after its name.
struct Refusal {
    XID (*make)(::Display*);
    void (*free)(::Display*, XID);
    void (*use)(::Display*, XID);
    const char* told;
};

XID makePixmap(::Display* display) {
    return XCreatePixmap(display, DefaultRootWindow(display), 8, 8,
                         static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display))));
}

XID makeWindow(::Display* display) {
    return XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
}

const Refusal kRefusals[] = {
    {makePixmap, [](::Display* d, XID p) { XFreePixmap(d, p); },
     [](::Display* d, XID p) { XDrawPoint(d, p, DefaultGC(d, DefaultScreen(d)), 0, 0); },
     " refused a request (BadDrawable (invalid Pixmap or Window parameter), request 64.0)"},
    {makePixmap, [](::Display* d, XID p) { XFreePixmap(d, p); },
     [](::Display* d, XID p) { XFreePixmap(d, p); },
     " refused a request (BadPixmap (invalid Pixmap parameter), request 54.0)"},
    {makeWindow, [](::Display* d, XID w) { XDestroyWindow(d, w); },
     [](::Display* d, XID w) { XMapWindow(d, w); },
     " refused a request (BadWindow (invalid Window parameter), request 8.0)"},
};

void refuse(::Display* ours, ::Display* other, const Refusal& refusal) {
    const XID resource = refusal.make(ours);
    XSync(ours, False);
    refusal.free(other, resource);
    XSync(other, False);
    refusal.use(ours, resource);
    XSync(ours, False);
}

TEST_F(X11ConnectionTest, ARefusedRequestIsTheDisplaysLoss) {
    for (const Refusal& refusal : kRefusals) {
        platform::takeX11Errors();
        refuse(ours_, other_, refusal);
        EXPECT_EQ(platform::x11DisplayLoss(), "the X display " + server_->name() + refusal.told);
    }
}

TEST_F(X11ConnectionTest, TheFirstLossIsTheOneTold) {
    for (const Refusal& refusal : kRefusals)
        refuse(ours_, other_, refusal);
    EXPECT_EQ(platform::x11DisplayLoss(), "the X display " + server_->name() + kRefusals[0].told);
}

// Xlib reads past the host of "unix/HOST:N", so DISPLAY may name a display
// that answers with a terminal's controls or a line of its own in the name:
// the loss quotes the name printable.
TEST_F(X11ConnectionTest, TheLossQuotesTheDisplaysNamePrintable) {
    const struct {
        std::string host;
        std::string quoted;
    } cases[] = {
        {"\x1B[31m", "\\x1B[31m"}, {"\a", "\\x07"},           {"\xC2\x9B", "\\xC2\\x9B"},
        {"\x9B", "\\x9B"},         {"\nforged", "\\nforged"}, {"\xFF\xC3(", "\\xFF\\xC3("},
    };
    for (const auto& c : cases) {
        ::Display* named = XOpenDisplay(("unix/" + c.host + server_->name()).c_str());
        ASSERT_NE(named, nullptr) << c.quoted;
        platform::takeX11Errors();
        refuse(named, other_, kRefusals[0]);
        EXPECT_EQ(platform::x11DisplayLoss(),
                  "the X display unix/" + c.quoted + server_->name() + kRefusals[0].told);
        XCloseDisplay(named);
    }
}

// The program's own window, unmapped and then destroyed by another client,
// with no event source: each frame first reads what the server sent, so the
// window's events are read there. Only the destruction is a loss.
TEST_F(X11ConnectionTest, AHiddenWindowIsNoLossItsDestructionIs) {
    ASSERT_NO_FATAL_FAILURE(openProgramWindow("orvel-x11-connection-test"));
    platform::SdlDisplay* const display = display_.get();
    const ::Window window = window_;

    XUnmapWindow(other_, window);
    XSync(other_, False);
    // A frame drawn, and whether it found the display lost.
    const auto drawFindsLoss = [&] {
        display->update();
        return display->displayLost().has_value();
    };
    // The unmapping reaches the program's connection at once: a second of
    // frames has read it.
    EXPECT_FALSE(within(std::chrono::seconds(1), drawFindsLoss))
        << display->displayLost().value_or("");

    // Its destruction is known before the next frame is drawn.
    XDestroyWindow(other_, window);
    XSync(other_, False);
    EXPECT_TRUE(within(std::chrono::seconds(30), [&] {
        platform::checkX11Connection();
        return display->displayLost().has_value();
    }));
    EXPECT_EQ(display->displayLost(),
              "the window on the X display " + server_->name() + " was destroyed");
}

// The focus asked for the program's window once another client has unmapped
// it, as when that happens just as the window is shown, is refused (BadMatch:
// the window is not viewable). The display is still there: no loss, and the
// event source does not close the game.
TEST_F(X11ConnectionTest, ARefusedFocusIsNoLoss) {
    ASSERT_NO_FATAL_FAILURE(openProgramWindow("orvel-x11-focus-test"));
    platform::SdlEventSource events(*display_);
    // Shown at once, no window manager here; then hidden.
    ASSERT_TRUE(within(std::chrono::seconds(30), [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(other_, window_, &attributes) &&
               attributes.map_state == IsViewable;
    }));
    XUnmapWindow(other_, window_);
    XSync(other_, False);

    XSetInputFocus(ours_, window_, RevertToNone, CurrentTime);
    XSync(ours_, False);
    EXPECT_EQ(display_->findLoss(), std::nullopt);
    platform::WindowMessage message;
    while (events.nextMessage(message))
        EXPECT_NE(message.kind, platform::MessageKind::kClose) << "the game was closed";
}

// The files of a graphics driver's libraries among what the process has
// mapped, one a line.
std::string graphicsLibrariesMapped() {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return "(no /proc/self/maps)";
    std::set<std::string> found;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        const std::string_view text = line;
        const std::size_t path = text.find('/');
        if (path == std::string_view::npos) continue;
        for (const std::string_view library : {"libGL", "libEGL", "_dri.so", "libvulkan"}) {
            if (text.find(library, path) != std::string_view::npos)
                found.emplace(text.substr(path));
        }
    }
    std::fclose(maps);
    std::string files;
    for (const std::string& file : found)
        files += file;
    return files;
}

// The window is drawn in software onto the window's own image, whatever the
// environment asks of SDL's renderer: no graphics driver is loaded, whose own
// connection to the server the program would not watch. What reaches the
// window is the frame buffer, pixel for pixel, at the window's scale.
TEST_F(X11ConnectionTest, TheWindowShowsTheFrameBufferWithoutAGraphicsDriver) {
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "1", 1);
    ASSERT_NO_FATAL_FAILURE(openProgramWindow("orvel-x11-drawing-test"));
    platform::SdlDisplay* const display = display_.get();
    const ::Window window = window_;

    // Random 5-6-5 pixels: a row or a column out of place shows.
    const platform::DisplayProperties& layout = display->properties();
    uint8_t* frame = display->beginDraw();
    ASSERT_NE(frame, nullptr);
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < layout.height; ++y) {
        for (uint32_t x = 0; x < layout.width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const auto value = static_cast<uint16_t>(seed >> 16);
            std::memcpy(frame + static_cast<std::ptrdiff_t>(y) * layout.pitchY +
                            static_cast<std::ptrdiff_t>(x) * layout.pitchX,
                        &value, sizeof value);
        }
    }
    display->endDraw();

    // Shown by the server at once (no window manager here); SDL learns of it
    // from its events, and draws only once it has.
    platform::SdlEventSource events(*display);
    int differing = -1;
    within(std::chrono::seconds(30), [&] {
        platform::WindowMessage message;
        while (events.nextMessage(message)) {
        }
        display->update();
        XSync(ours_, False);
        differing = x11_test::pixelsDifferingFromFrameBuffer(other_, window, *display);
        return differing == 0;
    });
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(graphicsLibrariesMapped(), "");
}

// The first window at the top of the server's tree; 0 when there is none.
::Window firstTopWindow(::Display* display) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    const ::Window first = count > 0 ? children[0] : 0;
    if (children) XFree(children);
    return first;
}

// Asks for a box on the server, and says whether it was tried. Where no
// client has a window yet, a box that is tried shows at the top of the
// server's tree; the other client then kills the box's connection, which
// ends the box, so that the question ends either way with the default
// answer.
bool boxTried(::Display* other) {
    std::atomic<bool> asking{true};
    std::atomic<bool> tried{false};
    std::thread watcher([&] {
        while (asking) {
            if (const ::Window box = firstTopWindow(other)) {
                tried = true;
                XKillClient(other, box);
                XSync(other, False);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    platform::MessageBoxRequest request;
    request.text = u"The high-score board could not be saved.";
    request.caption = u"Velmar";
    request.buttons = platform::MessageBoxButtons::kYesNo;
    request.headlessAnswer = platform::MessageBoxAnswer::kNo;
    const platform::MessageBoxAnswer answer = platform::SdlMessageBoxes().show(request);
    asking = false;
    watcher.join();
    EXPECT_EQ(answer, platform::MessageBoxAnswer::kNo);
    return tried;
}

extern "C" void carryOn(::Display*, void*) {}

// Once the connection to the server has broken, no box is tried: on a
// display that has gone it could only fail, slowly. Here the server stays,
// its client killed, so a box that is tried shows.
TEST_F(X11ConnectionTest, NoBoxIsTriedOnceTheConnectionBroke) {
    XSetIOErrorExitHandler(ours_, carryOn, nullptr);
    const XID pixmap = makePixmap(ours_);
    XSync(ours_, False);
    XKillClient(other_, pixmap);
    XSync(other_, False);
    XSync(ours_, False);
    ASSERT_TRUE(platform::x11ConnectionBroken()) << platform::x11DisplayLoss().value_or("");
    EXPECT_FALSE(boxTried(other_)) << "a box was tried on a display whose connection broke";
}

// A refused request, as about a window destroyed from outside, leaves the
// display there: the box is shown.
TEST_F(X11ConnectionTest, ABoxIsTriedWhileTheDisplayStays) {
    refuse(ours_, other_, kRefusals[0]);
    ASSERT_TRUE(platform::x11DisplayLoss().has_value());
    ASSERT_FALSE(platform::x11ConnectionBroken());
    EXPECT_TRUE(boxTried(other_)) << "no box was tried on a display still there";
}

}  // namespace
