#pragma once

#include <cstdint>
#include <string_view>

#include "platform/FileMapping.h"

// A file mapped read-only into memory, read in place: the media file and the
// sound files. A plain record: the Movie embeds one for its media file, the
// sound loader makes one on the stack.
class MappedFile {
  public:
    MappedFile() = default;
    ~MappedFile() { close(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file at path, closing any file open before. The path is the
    // program's own 8-bit text, as scripts and the movie name files; it is
    // turned into a file-system name only here, where it meets the platform.
    // Backslashes stand for '/'; a path that begins with one is taken as it
    // is, any other is looked for in the program's folder. Answers false
    // with nothing mapped when the file cannot be mapped.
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
