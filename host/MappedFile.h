#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileMapping.h"

// The file-system name of a path as the program's own 8-bit text names
// files (scripts and the movie): backslashes stand for '/'; a path that
// begins with one is taken as it is, any other lies in the program's folder.
// Empty when the program's folder is needed and unknown.
std::string programFilePath(std::string_view path);

// A file mapped read-only into memory, read in place: the sound files and
// the pictures scripts name. A plain record: the Movie embeds one for its media file, the
// sound loader makes one on the stack.
class MappedFile {
  public:
    MappedFile() = default;
    ~MappedFile() { close(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file at path (see programFilePath), closing any file open
    // before. Answers false with nothing mapped when the file cannot be
    // mapped.
    bool open(std::string_view path);
    // Unmaps the view and closes the file; nothing happens when none is open.
    void close();

    int fileHandle = -1;  // -1 while closed
    // The mapped bytes, one past the last; both null while closed. An empty
    // file maps to an empty view (start == end, not null).
    const uint8_t* viewStart = nullptr;
    const uint8_t* viewEnd = nullptr;

  private:
    platform::FileMapping mapping_;
};
