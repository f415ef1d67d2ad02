/*
 * Makes the single-instance check with a flock on a lock file and a Unix stream socket beside it,
 * both in a private runtime folder. The constructor takes the lock without blocking. The holder
 * replaces any stale socket and listens, while a loser sets first_ to false. A later instance
 * sends the fixed raise text through askFirstToRaise, and the first instance drains pending
 * connections in raiseRequested.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr char kRaise[] = "raise\n";

// Class and title become one file name of safe characters.
std::string instanceName(std::string_view windowClass, std::string_view title) {
    std::string name;
    for (const std::string_view part : {windowClass, std::string_view("-"), title}) {
        for (const char c : part) {
            const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
            name += safe ? c : '_';
        }
    }
    // For example, class "Main" and title "A b!" give "Main-A_b_". fillAddress still refuses any
    // path too long for the socket address.
    return name.substr(0, 80);
}

// A folder that only this user owns and can write, not a link.
bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link fails S_ISDIR. The mode mask 022 refuses folders that
    // group or others can write.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 022) == 0;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its NUL, so a path as long as sun_path is refused.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

std::string SingleInstance::runtimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        std::string folder = runtime;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (isPrivateFolder(folder)) {
            return folder + "/";
        }
    }
    const std::string folder = "/tmp/orvel-" + std::to_string(getuid());
    // A failed mkdir is ignored because the folder may already exist. The check below refuses a
    // folder owned by another user or writable by others, and "" is then returned.
    mkdir(folder.c_str(), 0700);
    return isPrivateFolder(folder) ? folder + "/" : std::string();
}

SingleInstance::SingleInstance(std::string_view windowClass, std::string_view title) {
    const std::string folder = runtimeFolder();
    if (folder.empty()) {
        return;
    }
    const std::string name = instanceName(windowClass, title);
    lockPath_ = folder + name + ".lock";
    socketPath_ = folder + name + ".sock";
    lockFile_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFile_ < 0) {
        return;
    }
    if (flock(lockFile_, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another instance holds the lock. Any other flock error leaves
        // first_ true, as the earlier returns do, so the program runs as if alone.
        first_ = errno != EWOULDBLOCK;
        return;
    }
    // The lock is ours, so a socket file left by a crashed run is stale.
    sockaddr_un address;
    if (!fillAddress(socketPath_, address)) {
        return;
    }
    unlink(socketPath_.c_str());
    // The listener is non-blocking, so accept4 returns at once when nobody waits. If bind or
    // listen fails, listener_ is -1 and raiseRequested always returns false.
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ >= 0 &&
        (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
         listen(listener_, 4) != 0)) {
        close(listener_);
        listener_ = -1;
    }
}

SingleInstance::~SingleInstance() {
    if (listener_ >= 0) {
        close(listener_);
        // The socket file is unlinked while the lock is still held. A newer first instance binds
        // only after it takes the lock, so this unlink cannot remove that instance's socket.
        unlink(socketPath_.c_str());
    }
    if (lockFile_ >= 0) {
        close(lockFile_);
    }
}

bool SingleInstance::askFirstToRaise() const {
    sockaddr_un address;
    if (first_ || !fillAddress(socketPath_, address)) {
        return false;
    }
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0) {
        return false;
    }
    const bool sent =
        connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(connection, kRaise, sizeof kRaise - 1, MSG_NOSIGNAL) ==
            static_cast<ssize_t>(sizeof kRaise - 1);
    close(connection);
    return sent;
}

bool SingleInstance::raiseRequested() {
    if (listener_ < 0) {
        return false;
    }
    bool requested = false;
    for (;;) {
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            break;
        }
        // Only the exact request counts; a peer that sends nothing quickly is
        // dropped rather than waited for.
        char request[sizeof kRaise] = {};
        struct timeval wait {
            0, 100000
        };
        // The accepted connection is blocking, so this 0.1-second timeout limits how long
        // MSG_WAITALL waits for the six bytes.
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        const ssize_t got = recv(connection, request, sizeof kRaise - 1, MSG_WAITALL);
        requested |= got == static_cast<ssize_t>(sizeof kRaise - 1) &&
                     std::memcmp(request, kRaise, sizeof kRaise - 1) == 0;
        close(connection);
    }
    return requested;
}

}  // namespace platform
