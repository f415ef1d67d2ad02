#include "platform/Files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// A descriptor closed with the scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now; false when the close reports an error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

// 0 when every byte went out, else the errno of the write that failed.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // A file that takes nothing would take nothing however often asked.
        if (written == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FileRead readFile(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    // Non-blocking: opening a named pipe would otherwise wait for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.error = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
        return result;
    }
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        result.error = EFBIG;
        return result;
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Shortened while read, or an error.
            result.error = got < 0 ? errno : EIO;
            return result;
        }
        done += static_cast<std::size_t>(got);
    }
    result.bytes = std::move(bytes);
    return result;
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
    FileRead read = readFile(path, maxBytes);
    if (read.error != 0) return std::nullopt;
    return std::move(read.bytes);
}

bool replaceFileAtomically(const std::string& path, std::string_view bytes, int* error) {
    const auto fail = [error](int code) {
        if (error) *error = code;
        return false;
    };
    const std::string folder = folderOf(path);
    const std::size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Hidden and unique, so it never meets a file the program reads.
    std::string temporary = folder + "/." + base + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return fail(errno);
    // mkostemp makes the file private; a board is an ordinary file.
    ::fchmod(file.get(), 0644);
    int failure = writeAll(file.get(), bytes);
    if (failure == 0 && ::fsync(file.get()) != 0) failure = errno;
    if (!file.close() && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return fail(failure);
    }
    // The rename itself reaches the disk with the folder's entry; until it
    // has, a crash may still bring the old file back.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0 && ::fsync(directory.get()) != 0) return fail(errno);
    if (error) *error = 0;
    return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, int* error) {
    const auto fail = [error](int code) {
        if (error) *error = code;
        return false;
    };
    // A NUL inside the name would silently write a shorter one.
    if (path.find('\0') != std::string::npos) return fail(EINVAL);
    const auto refusal = [](const struct stat& status) {
        if (S_ISREG(status.st_mode)) return 0;
        return S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
    };
    // Refused before the open where it can be seen: a pipe without a reader
    // would answer the open with a word that says less.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && refusal(status) != 0) return fail(refusal(status));
    // Not truncated by the open: what the path is, is known only after it.
    FileDescriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) return fail(errno);
    if (refusal(status) != 0) return fail(refusal(status));
    if (::ftruncate(file.get(), 0) != 0) return fail(errno);
    if (const int failure = writeAll(file.get(), bytes); failure != 0) return fail(failure);
    if (!file.close()) return fail(errno);
    if (error) *error = 0;
    return true;
}

std::string fileErrorText(int error) {
    switch (error) {
        case ENODEV:
            return "not a regular file";
        case EFBIG:
            return "too large";
        default:
            return std::strerror(error);
    }
}

}  // namespace platform
