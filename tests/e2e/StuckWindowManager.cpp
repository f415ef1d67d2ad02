// A window manager that takes the screen's map requests and never answers
// them, as one that is starting up or stuck does: a window asked to show
// stays unmapped while this runs. It writes "ready" on stdout once the
// requests are its own, and ends on SIGTERM; with its connection gone, map
// requests reach the server again.
#include <cstdio>

#include <X11/Xlib.h>

namespace {

bool refused = false;

int onError(Display*, XErrorEvent*) {
    refused = true;  // another window manager has the screen
    return 0;
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("stuck-window-manager: no X display\n", stderr);
        return 2;
    }
    XSetErrorHandler(onError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    if (refused) {
        std::fputs("stuck-window-manager: another window manager runs\n", stderr);
        return 2;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            std::puts("map request");
            std::fflush(stdout);
        }
    }
}
