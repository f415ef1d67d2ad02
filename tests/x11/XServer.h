#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/SdlDisplay.h"

// Last: Xlib's macros (None, Bool) would take GoogleTest's names.
#include <X11/Xlib.h>

// What the X tests share: an X server of their own, and what another client
// of it sees of the program's window.
namespace x11_test {

// Whether the program is found where the shell would look for it.
bool onPath(std::string_view program);

// An X server of the test's own (Xvfb), so that what the server does reaches
// the real Xlib over a real connection, with one screen of that size and
// depth. It ends with the object, and with the test's process should that
// die first.
class OwnXServer {
  public:
    explicit OwnXServer(const std::string& screen = "640x480x24");
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // The display's name (":N"); empty when the server did not start.
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// The top-level window of that title; 0 when there is none.
::Window windowTitled(::Display* display, const std::string& title);

// Whether the condition comes true within that long, asked again and again.
bool within(std::chrono::seconds limit, const std::function<bool()>& condition);

// The pixels of the window, as the client of that connection reads them,
// that differ from the display's frame buffer at that scale (the display's
// own when 0), in their 5-6-5 bits (how the low bits are filled in is SDL's
// affair); -1 when the window cannot be read.
int pixelsDifferingFromFrameBuffer(::Display* client, ::Window window,
                                   const platform::SdlDisplay& display, int32_t scale = 0);

}  // namespace x11_test
