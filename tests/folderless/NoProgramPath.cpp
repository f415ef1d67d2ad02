// This binary defines the C library's readlink itself: the running program's
// path (/proc/self/exe) cannot be read, as on a system without /proc; every
// other link reads as usual, through the system call beneath the wrapper.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" ssize_t readlink(const char* path, char* buffer, size_t size) {
    if (std::strcmp(path, "/proc/self/exe") == 0) {
        errno = ENOENT;
        return -1;
    }
    return ::syscall(SYS_readlinkat, AT_FDCWD, path, buffer, size);
}
