#include "platform/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

// mmap refuses a length of 0; an empty file's view points here instead.
const uint8_t emptyView[1] = {0};

}  // namespace

FileMapping::FileMapping(FileMapping&& other) noexcept
    : fileHandle_(std::exchange(other.fileHandle_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      error_(other.error_) {}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept {
    if (this != &other) {
        close();
        fileHandle_ = std::exchange(other.fileHandle_, -1);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        error_ = other.error_;
    }
    return *this;
}

bool FileMapping::open(const std::string& path) {
    close();
    // A NUL inside the name would silently open a shorter one.
    if (path.find('\0') != std::string::npos) {
        error_ = EINVAL;
        return false;
    }
    // Non-blocking, so that a named pipe is refused below rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd == -1) {
        error_ = errno;
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error_ = errno;
        ::close(fd);
        return false;
    }
    // Only a regular file has a size to map.
    if (!S_ISREG(status.st_mode)) {
        error_ = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        return false;
    }
    const auto size = static_cast<size_t>(status.st_size);
    const uint8_t* data = emptyView;
    if (size != 0) {
        void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (view == MAP_FAILED) {
            error_ = errno;
            ::close(fd);
            return false;
        }
        data = static_cast<const uint8_t*>(view);
    }
    fileHandle_ = fd;
    data_ = data;
    size_ = size;
    error_ = 0;
    return true;
}

void FileMapping::close() noexcept {
    if (fileHandle_ == -1) return;
    if (size_ != 0) ::munmap(const_cast<uint8_t*>(data_), size_);
    ::close(fileHandle_);
    fileHandle_ = -1;
    data_ = nullptr;
    size_ = 0;
}

}  // namespace platform
