#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <mutex>

namespace platform {

namespace {

std::string executableFolder() {
    // readlink neither terminates nor tells the length ahead, so grow the
    // buffer until the whole path fits.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return {};
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    path.resize(slash + 1);
    return path;
}

struct FolderState {
    std::mutex lock;
    // The program does not move while it runs: its path is read once.
    const std::string executable = executableFolder();
    std::string replacement;
    std::string savedFiles;
};

FolderState& folderState() {
    // Never destroyed, so code running at exit can still ask for the folder.
    static FolderState* state = new FolderState;
    return *state;
}

}  // namespace

std::string programFolder() {
    FolderState& state = folderState();
    std::lock_guard lock(state.lock);
    return state.replacement.empty() ? state.executable : state.replacement;
}

namespace {

std::string asFolder(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

void setProgramFolder(std::string folder) {
    FolderState& state = folderState();
    std::lock_guard lock(state.lock);
    state.replacement = asFolder(std::move(folder));
}

std::string savedFilesFolder() {
    {
        FolderState& state = folderState();
        std::lock_guard lock(state.lock);
        if (!state.savedFiles.empty()) return state.savedFiles;
    }
    return programFolder();
}

void setSavedFilesFolder(std::string folder) {
    FolderState& state = folderState();
    std::lock_guard lock(state.lock);
    state.savedFiles = asFolder(std::move(folder));
}

}  // namespace platform
