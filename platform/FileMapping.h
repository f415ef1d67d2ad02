#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A read-only memory mapping of a whole file, released with the object.
// Failures are answered, never thrown: the files mapped here come from the
// movie and the user, and a missing one is an ordinary event.
class FileMapping {
  public:
    FileMapping() = default;
    ~FileMapping() { close(); }
    FileMapping(FileMapping&& other) noexcept;
    FileMapping& operator=(FileMapping&& other) noexcept;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Maps the regular file at path (a file-system path), after releasing
    // what was mapped before. Answers false and maps nothing on failure;
    // error() then tells why.
    bool open(const std::string& path);
    void close() noexcept;

    bool isOpen() const { return fileHandle_ != -1; }
    // The open file's descriptor, -1 when nothing is mapped.
    int fileHandle() const { return fileHandle_; }
    // The file's bytes. An empty file maps to an empty view whose start is
    // still not null, so a mapped empty file differs from no mapping at all.
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    // The errno of the last failed open; 0 after a successful one.
    int error() const { return error_; }

  private:
    int fileHandle_ = -1;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    int error_ = 0;
};

}  // namespace platform
