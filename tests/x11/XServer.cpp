/*
 * Runs a private Xvfb server for the X11 tests and gives them helpers on it: a PATH lookup to
 * check before starting one, a search for a top window by its title, a loop that polls a condition
 * until a deadline, and a count of a window's pixels that differ from the display's frame buffer.
 * An OwnXServer's name stays empty unless the server reported its display number, so the tests
 * check the name before they use it.
 */
#include "tests/x11/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include <X11/Xutil.h>

// Under the leak checker: D-Bus, which SDL's X11 video starts, keeps an
// allocation of its own to the process's end.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace x11_test {

bool onPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    // An empty or unset PATH finds nothing; each colon-separated folder is tried in turn with "/"
    // and the program's name.
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string file = std::string(folders.substr(0, colon)) + "/" + std::string(program);
        if (access(file.c_str(), X_OK) == 0) return true;
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    }
    return false;
}

OwnXServer::OwnXServer(const std::string& screen) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The child dies with the test process; the getppid check covers a parent that died before
        // prctl took effect.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // Close-on-exec is cleared on the write end only, so Xvfb inherits it for -displayfd while
        // the read end stays private.
        fcntl(ready[1], F_SETFD, 0);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
               screen.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, read sees end of file if Xvfb exits without writing.
    close(ready[1]);
    // The server writes its display number once it takes clients.
    std::string number;
    pollfd written{ready[0], POLLIN, 0};
    char c = 0;
    // One character at a time up to the newline, each waiting at most 60 seconds: "1\n" gives the
    // name ":1".
    while (pid_ > 0 && poll(&written, 1, 60'000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    // A number cut off before its newline leaves the name empty.
    if (c == '\n' && !number.empty()) name_ = ":" + number;
}

OwnXServer::~OwnXServer() {
    if (pid_ <= 0) return;
    // SIGTERM, then about ten seconds of checks every 100 milliseconds, then SIGKILL and a
    // blocking wait that reaps the child.
    kill(pid_, SIGTERM);
    for (int tries = 0; tries < 100; ++tries) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

::Window windowTitled(::Display* display, const std::string& title) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    // Only the root's direct children are searched, and the first match wins.
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name && title == name) found = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

bool within(std::chrono::seconds limit, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The condition is tried at least once, even when the limit has already passed.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int pixelsDifferingFromFrameBuffer(::Display* client, ::Window window,
                                   const platform::SdlDisplay& display, int32_t atScale) {
    const platform::DisplayProperties& layout = display.properties();
    // A scale of zero or less means the display's own scale.
    const auto scale = static_cast<uint32_t>(atScale > 0 ? atScale : display.scale());
    XImage* image = XGetImage(client, window, 0, 0, layout.width * scale, layout.height * scale,
                              AllPlanes, ZPixmap);
    // -1 is never 0, so callers waiting for 0 keep waiting.
    if (!image) return -1;
    const std::vector<uint32_t> expected = display.rgbPixels();
    int differing = 0;
    for (uint32_t y = 0; y < layout.height * scale; ++y) {
        for (uint32_t x = 0; x < layout.width * scale; ++x) {
            const auto shown =
                static_cast<uint32_t>(XGetPixel(image, static_cast<int>(x), static_cast<int>(y)));
            // Each frame pixel covers a scale-by-scale block: at scale 2, window pixel (5, 3) is
            // frame pixel (2, 1).
            const uint32_t wanted = expected[(y / scale) * layout.width + x / scale];
            // The mask keeps the top 5, 6 and 5 bits of red, green and blue, the bits a 5-6-5
            // pixel holds.
            if ((shown & 0xF8FCF8u) != (wanted & 0xF8FCF8u)) ++differing;
        }
    }
    XDestroyImage(image);
    return differing;
}

}  // namespace x11_test
