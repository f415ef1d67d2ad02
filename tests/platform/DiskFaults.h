#pragma once

// A disk that fails on demand, for the file layer's tests. This test binary
// defines the C library's write and fsync itself (DiskFaults.cpp): the file
// layer's calls land there and go on to the system unless a fault is set,
// so the program carries no hook for them.
enum class DiskFault {
    none,
    // A write to a regular file takes no byte, the first thousand times it
    // is asked; after that the disk takes bytes again.
    writesTakeNothing,
    // fsync of a regular file fails with EIO.
    fileFlushFails,
    // fsync of a folder fails with EIO.
    folderFlushFails,
};

// The fault for the life of the scope.
class ScopedDiskFault {
  public:
    explicit ScopedDiskFault(DiskFault fault);
    ~ScopedDiskFault();
    ScopedDiskFault(const ScopedDiskFault&) = delete;
    ScopedDiskFault& operator=(const ScopedDiskFault&) = delete;
};
