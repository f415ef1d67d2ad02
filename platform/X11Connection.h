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
// made. Nothing of the half-made video system may be called again (a graphics
// driver that goes on with it crashes), and the game has not started, so the
// process ends there and then: line, given what became of the display, is
// written to stderr, and the process exits with exitCode.
struct EndWhileOpening {
    std::function<std::string(const std::string& what)> line;
    int exitCode = 1;
};

// Installs the handlers and forgets any earlier loss. Called before SDL starts
// its video: SDL's own error handler passes errors on to the one it found.
// Until watchX11Window, a broken connection ends the process as end says.
void takeX11Errors(EndWhileOpening end = {});

// Called once the window exists, before its renderer is made: from here until
// watchX11Window, a crash of the graphics driver on the window's connection,
// once that has broken, ends the process as takeX11Errors's end says. The
// driver talks to the server without Xlib, so the broken connection reaches
// no handler first. Nothing when the window is not on X11.
void guardX11Opening(SDL_Window* window);

// Watches the window and its connection: a broken connection no longer ends
// the process, and the window's raw events reach noticeX11Event. Nothing when
// the window is not on X11.
void watchX11Window(SDL_Window* window);

// Looks at one of the desktop's raw events for the window's destruction.
void noticeX11Event(const SDL_SysWMmsg& message);

// Reads what the server has sent so far, so that a broken connection or the
// window's destruction is known before anything more is drawn: a graphics
// driver that finds them first goes on with the answers its calls did not
// get, and may crash.
void checkX11Connection();

// The bits per pixel of the X display's default screen, asked on a connection
// of its own; 0 when no X display answers.
int x11ScreenDepth();

// What became of the display, naming it (e.g. "the connection to the X
// display :0 broke"); none while it is there.
std::optional<std::string> x11DisplayLoss();

}  // namespace platform
