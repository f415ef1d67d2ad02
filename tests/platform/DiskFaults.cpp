/*
 * Replaces write and fsync for the test binary. Each reads the fault that ScopedDiskFault set and
 * fakes a failure on a file of the matching kind; otherwise it passes the call to the kernel
 * through syscall.
 */
#include "tests/platform/DiskFaults.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<DiskFault> fault{DiskFault::none};
std::atomic<int> writesLeftToRefuse{0};

bool isA(int fd, mode_t kind) {
    struct stat status {};
    // A failing fstat counts as not that kind, so the call passes through.
    return ::fstat(fd, &status) == 0 && (status.st_mode & S_IFMT) == kind;
}

}  // namespace

ScopedDiskFault::ScopedDiskFault(DiskFault set) {
    writesLeftToRefuse = 1000;
    fault = set;
}

ScopedDiskFault::~ScopedDiskFault() {
    fault = DiskFault::none;
}

// The system calls themselves, beneath the C library's wrappers, which these
// two stand in for.
extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    // Returning 0 reports that no byte was taken; the count drops only for refused writes, so each
    // scope refuses at most 1000.
    if (fault == DiskFault::writesTakeNothing && isA(fd, S_IFREG) && writesLeftToRefuse-- > 0)
        return 0;
    return ::syscall(SYS_write, fd, bytes, count);
}

extern "C" int fsync(int fd) {
    if ((fault == DiskFault::fileFlushFails && isA(fd, S_IFREG)) ||
        (fault == DiskFault::folderFlushFails && isA(fd, S_IFDIR))) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
