// Window managers of the tests' own, as the game may meet them at a login,
// each taking the screen's map requests:
//   test-window-manager stuck
//     never answers them, as one that is starting up or stuck does: a window
//     asked to show stays unmapped while this runs;
//   test-window-manager focus-taking MS
//     maps each window and gives it the keyboard's focus, then MS
//     milliseconds later takes the focus back to a window of its own, as one
//     starting with the game does when it adopts the game's window.
// It writes "ready" on stdout once the requests are its own, and a line for
// each request ("map request"), and ends on SIGTERM; with its connection
// gone, map requests reach the server again.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <X11/Xlib.h>

namespace {

bool refused = false;

int onError(Display*, XErrorEvent*) {
    refused = true;  // another window manager has the screen
    return 0;
}

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

int usage() {
    std::fputs("usage: test-window-manager stuck | focus-taking MS\n", stderr);
    return 2;
}

// Where the focus goes when it is taken back: a window of the manager's own,
// shown but out of sight, as a window manager keeps for that.
Window focusKeeper(Display* display) {
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    const Window keeper =
        XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent,
                      InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display, keeper);
    return keeper;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string_view mode = argv[1];
    const bool stuck = mode == "stuck";
    if (!stuck && (mode != "focus-taking" || argc != 3)) return usage();
    const auto focusFor = std::chrono::milliseconds(stuck ? 0 : std::atoi(argv[2]));

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("test-window-manager: no X display\n", stderr);
        return 2;
    }
    XSetErrorHandler(onError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    if (refused) {
        std::fputs("test-window-manager: another window manager runs\n", stderr);
        return 2;
    }
    const Window keeper = stuck ? 0 : focusKeeper(display);
    XSync(display, False);
    say("ready");
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapRequest) continue;
        say("map request");
        if (stuck) continue;
        const Window window = event.xmaprequest.window;
        XMapRaised(display, window);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(focusFor);
        XSetInputFocus(display, keeper, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        say("focus taken back");
    }
}
