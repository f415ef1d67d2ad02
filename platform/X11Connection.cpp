#include "platform/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/EscapedText.h"

namespace platform {

namespace {

// What the handlers learn; the first loss is the one told.
struct Watched {
    pid_t process = 0;  // the one that took the handlers
    ::Display* display = nullptr;
    ::Window window = 0;
    std::optional<std::string> loss;
    bool broken = false;                     // the connection, not only the window
    std::optional<EndWhileOpening> opening;  // until the window is watched
};

Watched watched;

// The display's name as the lines about its loss quote it: DISPLAY's value,
// which may carry a terminal's controls where Xlib reads past them (the host
// of "unix/HOST:0").
std::string nameOf(::Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    return name && *name ? echoedText(name) : std::string("(unnamed)");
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

// Xlib would end the process here too, unsaid: the line comes first, as far
// as stderr takes it.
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

// An X error that reaches here is one SDL did not wait for: most often a
// request about the window after it was destroyed from outside. Xlib's own
// handler would end the process unsaved; here any error ends the game as a
// close does, with its board saved, since nothing tells a harmless one.
extern "C" int onXError(::Display* display, XErrorEvent* error) {
    // The window stopped being viewable between its showing and the focus
    // given to it (hidden from outside at that moment): it is not the loss.
    if (error->request_code == X_SetInputFocus && error->error_code == BadMatch) return 0;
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
    watched.broken = true;
    if (watched.opening && watched.opening->line)
        endOpening(watched.opening->line(what), watched.opening->exitCode);
    return 0;
}

extern "C" void keepRunning(::Display*, void*) {}

// Whether a client manages the screen's windows: it takes the map requests of
// the root's children, and gives the focus itself.
bool windowManagerRuns(::Display* display) {
    XWindowAttributes root;
    if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root)) return true;
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

::Display* x11DisplayOf(SDL_Window* window, ::Window* id = nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (id) *id = info.info.x11.window;
    return info.info.x11.display;
}

}  // namespace

void takeX11Errors(EndWhileOpening end) {
    watched = Watched{};
    watched.process = ::getpid();
    watched.opening = std::move(end);
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionBroken);
}

void watchX11Window(SDL_Window* window) {
    watched.opening.reset();
    ::Window id = 0;
    ::Display* display = x11DisplayOf(window, &id);
    if (!display) return;
    watched.display = display;
    watched.window = id;
    XSetIOErrorExitHandler(display, keepRunning, nullptr);
    // A window destroyed from outside may give no event of SDL's own.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool showX11Window(SDL_Window* window) {
    ::Window id = 0;
    ::Display* display = x11DisplayOf(window, &id);
    if (!display) return false;
    // SDL's own showing waits for the server to say the window is mapped,
    // without a time limit; a window manager that redirects the map request
    // and never answers it would hold the game there for good.
    XMapRaised(display, id);
    // Without a window manager the map is done at once, and nothing else
    // gives the window the keyboard.
    if (!windowManagerRuns(display)) XSetInputFocus(display, id, RevertToNone, CurrentTime);
    XFlush(display);
    return true;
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

bool x11ConnectionBroken() {
    return watched.broken;
}

}  // namespace platform
