#include "platform/X11Connection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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

// Last: Xlib's macros (None, Bool) would take GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Under the leak checker: D-Bus, which SDL's X11 video starts, keeps an
// allocation of its own to the process's end.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

// Whether the program is found where the shell would look for it.
bool onPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string file = std::string(folders.substr(0, colon)) + "/" + std::string(program);
        if (access(file.c_str(), X_OK) == 0) return true;
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    }
    return false;
}

// An X server of the test's own (Xvfb), so that what the server does reaches
// the real Xlib over a real connection. It ends with the object, and with
// the test's process should that die first.
class OwnXServer {
  public:
    OwnXServer() {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            fcntl(ready[1], F_SETFD, 0);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                   "640x480x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes its display number once it takes clients.
        std::string number;
        pollfd written{ready[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&written, 1, 60'000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (c == '\n' && !number.empty()) name_ = ":" + number;
    }

    ~OwnXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int tries = 0; tries < 100; ++tries) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // The display's name (":N"); empty when the server did not start.
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// The top-level window of that title; 0 when there is none.
::Window windowTitled(::Display* display, const std::string& title) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name && title == name) found = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

// The program's connection and another client's on one X server: the other
// frees, unmaps or destroys what the program made.
class X11ConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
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
        window_ = windowTitled(other_, title);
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

// Whether the condition comes true within that long, asked again and again.
bool within(std::chrono::seconds limit, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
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

    // The pixels of the window that differ from the frame buffer's at the
    // window's scale, in their 5-6-5 bits (how the low bits are filled in is
    // SDL's affair); -1 while the window shows nothing.
    const auto differingPixels = [&]() -> int {
        const auto scale = static_cast<uint32_t>(display->scale());
        XImage* image = XGetImage(other_, window, 0, 0, layout.width * scale, layout.height * scale,
                                  AllPlanes, ZPixmap);
        if (!image) return -1;
        const std::vector<uint32_t> expected = display->rgbPixels();
        int differing = 0;
        for (uint32_t y = 0; y < layout.height * scale; ++y) {
            for (uint32_t x = 0; x < layout.width * scale; ++x) {
                const auto shown = static_cast<uint32_t>(
                    XGetPixel(image, static_cast<int>(x), static_cast<int>(y)));
                const uint32_t wanted = expected[(y / scale) * layout.width + x / scale];
                if ((shown & 0xF8FCF8u) != (wanted & 0xF8FCF8u)) ++differing;
            }
        }
        XDestroyImage(image);
        return differing;
    };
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
        differing = differingPixels();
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
