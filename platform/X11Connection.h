#pragma once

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

// Installs the handlers and forgets any earlier loss. Called before SDL starts
// its video: SDL's own error handler passes errors on to the one it found.
void takeX11Errors();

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

// What became of the display, naming it (e.g. "the connection to the X
// display :0 broke"); none while it is there.
std::optional<std::string> x11DisplayLoss();

}  // namespace platform
