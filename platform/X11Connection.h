#pragma once

#include <functional>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform {

// The X server's connection under the desktop window. Xlib's own answer to a
// broken connection (the server ended, as at a logout) or to an X error (a
// request about a window destroyed from outside) is to end the process with
// exit 1, so the game would never reach its close path and the high-score
// board would be lost. These take both in hand instead: each is recorded as
// the display's loss, which the event source turns into the window's close.
// Xlib keeps one handler of each kind for the whole process, so this is the
// process's state, for the user-interface thread.

// How the program ends when its display goes away while the window is being
// made: the game has not started, so the process ends there and then. line,
// given what became of the display, is written to stderr, and the process
// exits with exitCode. Kept by the process until the window is watched, so
// line must own what it needs.
struct EndWhileOpening {
    std::function<std::string(const std::string& what)> line;
    int exitCode = 1;
};

// Installs the handlers and forgets any earlier loss. Called before SDL starts
// its video: SDL's own error handler passes errors on to the one it found.
// Until watchX11Window, a broken connection ends the process as end says.
void takeX11Errors(EndWhileOpening end = {});

// Watches the window and its connection: a broken connection no longer ends
// the process, and the window's raw events reach noticeX11Event. Nothing when
// the window is not on X11.
void watchX11Window(SDL_Window* window);

// Asks the desktop to show the window, mapped and raised, without waiting for
// it: a window manager that is busy or stuck may never answer, and the game
// must go on (and end on a signal) all the same. SDL learns of the window's
// showing from its events. On a desktop without a window manager the window
// also takes the keyboard's focus. False when the window is not on X11.
bool showX11Window(SDL_Window* window);

// Looks at one of the desktop's raw events for the window's destruction.
void noticeX11Event(const SDL_SysWMmsg& message);

// Reads what the server has sent so far, so that a broken connection or the
// window's destruction is known before anything more is drawn.
void checkX11Connection();

// The bits per pixel of the X display's default screen, asked on a connection
// of its own; 0 when no X display answers.
int x11ScreenDepth();

// What became of the display, naming it (e.g. "the connection to the X
// display :0 broke"); none while it is there.
std::optional<std::string> x11DisplayLoss();

// Whether the connection to the X server broke (the server ended, as at a
// logout, or the connection was killed): nothing more can be shown there.
bool x11ConnectionBroken();

}  // namespace platform
