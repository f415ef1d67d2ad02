#pragma once

#include <string>

namespace platform {

// A fresh, private folder under the system's temporary folder, removed with
// everything in it when the object ends. Tests give the program one as its
// folder so they never touch the real one; the contact sheet keeps its
// board in one, so that every sheet starts from the default board.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The folder's path, ending in '/'; empty when it could not be made.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace platform
