#pragma once

#include <string>
#include <string_view>

namespace platform {

// One running instance per user for a window class and title. The first
// instance holds a lock file and listens on a local socket beside it; a later
// start finds the lock taken and asks the first, through the socket, to raise
// its window. Both live in the user's runtime folder ($XDG_RUNTIME_DIR, else
// a private folder of the user's under /tmp), so other users neither see nor
// reach them.
class SingleInstance {
  public:
    SingleInstance(std::string_view windowClass, std::string_view title);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether this is the one instance. When the lock cannot be made at all
    // (no usable folder) the program runs as if alone.
    bool isFirst() const { return first_; }

    // For a later instance: asks the first to raise its window. False when
    // it cannot be reached; the caller exits cleanly either way.
    bool askFirstToRaise() const;

    // For the first instance: whether a later start asked for the window
    // since the last call. Never blocks.
    bool raiseRequested();

    // The folder holding the lock and the socket ("" when none was usable).
    static std::string runtimeFolder();

  private:
    std::string lockPath_;
    std::string socketPath_;
    int lockFile_ = -1;
    int listener_ = -1;
    bool first_ = true;
};

}  // namespace platform
