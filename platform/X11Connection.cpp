#include "platform/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <utility>

namespace platform {

namespace {

// What the handlers learn; the first loss is the one told.
struct Watched {
    ::Display* display = nullptr;
    ::Window window = 0;
    std::optional<std::string> loss;
};

Watched watched;

std::string nameOf(::Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    return name && *name ? std::string(name) : std::string("(unnamed)");
}

void recordLoss(std::string what) {
    if (!watched.loss) watched.loss = std::move(what);
}

std::string windowDestroyed(::Display* display) {
    return "the window on the X display " + nameOf(display) + " was destroyed";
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
// window is watched (before that Xlib's own, which exits). Xlib then marks
// the connection dead, and its later calls on it return at once.
extern "C" int onXConnectionBroken(::Display* display) {
    recordLoss("the connection to the X display " + nameOf(display) + " broke");
    return 0;
}

extern "C" void keepRunning(::Display*, void*) {}

}  // namespace

void takeX11Errors() {
    watched = Watched{};
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionBroken);
}

void watchX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched.display = info.info.x11.display;
    watched.window = info.info.x11.window;
    XSetIOErrorExitHandler(info.info.x11.display, keepRunning, nullptr);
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

std::optional<std::string> x11DisplayLoss() {
    return watched.loss;
}

}  // namespace platform
