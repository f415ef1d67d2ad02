#pragma once

#include <string>
#include <string_view>

namespace platform {

// Hands bytes (one debug line, UTF-8) to the debugger's channel: stderr, or
// the capture that is active.
void writeDebuggerOutput(std::string_view bytes);

// Collects what goes to the debugger output for the life of a scope, in place
// of stderr, so tests can read the lines the program writes. Captures nest:
// the inner one gets the output until it ends.
class DebugOutputCapture {
  public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    // Everything written so far, in order.
    std::string text() const;
    void clear();

  private:
    friend void writeDebuggerOutput(std::string_view bytes);

    DebugOutputCapture* previous_;
    std::string text_;
};

}  // namespace platform
