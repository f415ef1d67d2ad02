#include "platform/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// The signals a graphics driver's crash raises.
constexpr int kFaults[] = {SIGSEGV, SIGBUS};

// While the window is being made: how the process ends if the display goes.
struct Opening {
    EndWhileOpening end;
    // Made ahead for the fault handler, which can only write it.
    std::string brokenLine;
    int connection = -1;
    struct sigaction before[std::size(kFaults)] = {};
    bool guarding = false;
};

// What the handlers learn; the first loss is the one told.
struct Watched {
    pid_t process = 0;  // the one that took the handlers
    ::Display* display = nullptr;
    ::Window window = 0;
    std::optional<std::string> loss;
    std::optional<Opening> opening;  // until the window is watched
};

Watched watched;

std::string nameOf(::Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    return name && *name ? std::string(name) : std::string("(unnamed)");
}

std::string connectionBroken(::Display* display) {
    return "the connection to the X display " + nameOf(display) + " broke";
}

void recordLoss(std::string what) {
    if (!watched.loss) watched.loss = std::move(what);
}

std::string windowDestroyed(::Display* display) {
    return "the window on the X display " + nameOf(display) + " was destroyed";
}

// Only what a signal handler may call: the line is written as far as it goes.
[[noreturn]] void endOpening(const std::string& line, int exitCode) {
    const char* rest = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, rest, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        rest += written;
        left -= static_cast<std::size_t>(written);
    }
    ::_exit(exitCode);
}

// The server has closed the connection: the stream ends, or fails.
bool connectionClosed(int connection) {
    char byte;
    const ssize_t peeked = ::recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void restoreFaultActions(const Opening& opening) {
    for (std::size_t i = 0; i < std::size(kFaults); ++i)
        ::sigaction(kFaults[i], &opening.before[i], nullptr);
}

// A crash while the window is being made, on a connection the server has
// closed, is the display's loss. Any other goes on as it would have: with the
// earlier actions back, the faulting instruction runs again and raises it
// anew.
extern "C" void onFaultWhileOpening(int) {
    const Opening& opening = *watched.opening;
    const int saved = errno;
    if (connectionClosed(opening.connection)) endOpening(opening.brokenLine, opening.end.exitCode);
    restoreFaultActions(opening);
    errno = saved;
}

// An X error that reaches here is one SDL did not wait for: most often a
// request about the window after it was destroyed from outside. Xlib's own
// handler would end the process unsaved; here any error ends the game as a
// close does, with its board saved, since nothing tells a harmless one.
extern "C" int onXError(::Display* display, XErrorEvent* error) {
    const bool aboutTheWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (aboutTheWindow && watched.window != 0 && error->resourceid == watched.window) {
        recordLoss(windowDestroyed(display));
        return 0;
    }
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    recordLoss("the X display " + nameOf(display) + " refused a request (" + text + ", request " +
               std::to_string(error->request_code) + "." + std::to_string(error->minor_code) + ")");
    return 0;
}

// Returning hands the connection to its exit handler: keepRunning once the
// window is watched. Xlib then marks the connection dead, and its later calls
// on it return at once. Before that the exit handler is Xlib's own, which
// exits unsaid, so the process ends here.
extern "C" int onXConnectionBroken(::Display* display) {
    // SDL shows a message box from a process forked from ours. Xlib's exit
    // there would run our exit handlers, which wait on threads that the fork
    // did not copy, and the game would wait on the box for ever; ended here,
    // the box fails, and the game takes its default answer.
    if (::getpid() != watched.process) ::_exit(1);
    const std::string what = connectionBroken(display);
    recordLoss(what);
    if (watched.opening && watched.opening->end.line)
        endOpening(watched.opening->end.line(what), watched.opening->end.exitCode);
    return 0;
}

extern "C" void keepRunning(::Display*, void*) {}

::Display* x11DisplayOf(SDL_Window* window, ::Window* id = nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (id) *id = info.info.x11.window;
    return info.info.x11.display;
}

}  // namespace

void takeX11Errors(EndWhileOpening end) {
    if (watched.opening && watched.opening->guarding) restoreFaultActions(*watched.opening);
    watched = Watched{};
    watched.process = ::getpid();
    watched.opening.emplace();
    watched.opening->end = std::move(end);
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionBroken);
}

void guardX11Opening(SDL_Window* window) {
    ::Display* display = x11DisplayOf(window);
    if (!display || !watched.opening || watched.opening->guarding || !watched.opening->end.line)
        return;
    Opening& opening = *watched.opening;
    opening.brokenLine = opening.end.line(connectionBroken(display));
    opening.connection = ConnectionNumber(display);
    struct sigaction action = {};
    action.sa_handler = onFaultWhileOpening;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kFaults); ++i)
        ::sigaction(kFaults[i], &action, &opening.before[i]);
    opening.guarding = true;
}

void watchX11Window(SDL_Window* window) {
    if (watched.opening) {
        if (watched.opening->guarding) restoreFaultActions(*watched.opening);
        watched.opening.reset();
    }
    ::Window id = 0;
    ::Display* display = x11DisplayOf(window, &id);
    if (!display) return;
    watched.display = display;
    watched.window = id;
    XSetIOErrorExitHandler(display, keepRunning, nullptr);
    // A window destroyed from outside may give no event of SDL's own.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void noticeX11Event(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == DestroyNotify && watched.window != 0 &&
        event.xdestroywindow.window == watched.window)
        recordLoss(windowDestroyed(event.xdestroywindow.display));
}

void checkX11Connection() {
    if (!watched.display || watched.loss) return;
    // Reading is what finds a broken connection, and hands errors to onXError.
    XEventsQueued(watched.display, QueuedAfterReading);
    XEvent event;
    if (!watched.loss &&
        XCheckTypedWindowEvent(watched.display, watched.window, DestroyNotify, &event))
        recordLoss(windowDestroyed(watched.display));
}

int x11ScreenDepth() {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const int depth = DefaultDepth(display, DefaultScreen(display));
    XCloseDisplay(display);
    return depth;
}

std::optional<std::string> x11DisplayLoss() {
    return watched.loss;
}

}  // namespace platform
