#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whole-file reading and writing for the small files the program keeps
// beside itself. Paths are file-system paths (UTF-8).

// A whole file's bytes, or why they could not be had.
struct FileRead {
    std::string bytes;
    // 0 when the file was read whole; else an errno: ENOENT when there is no
    // file, EISDIR for a folder, ENODEV for anything else that is not a
    // regular file, EFBIG for a file longer than asked, or what the open or
    // a read reported.
    int error = 0;
};

// Reads the regular file at path whole, when it holds at most maxBytes. The
// open never waits: a named pipe or a device is refused, not read.
FileRead readFile(const std::string& path, std::size_t maxBytes);

// The bytes of the regular file at path; nothing when readFile fails.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes);

// Replaces the file at path by bytes so that at every moment the path holds
// either the old file whole or the new one whole: the bytes go to a new
// temporary file in the same folder, are flushed to the disk and then
// renamed over the old file, and the folder is flushed. False, with the old
// file untouched and no temporary file left, when any step up to the rename
// fails; false too when the folder cannot be flushed after it, with the new
// file in place but perhaps not on the disk. Error, when given, then gets
// the errno of that step.
bool replaceFileAtomically(const std::string& path, std::string_view bytes, int* error = nullptr);

// Writes bytes as the whole of the file at path, in place, making the file
// when it is missing. Only a regular file is written, and the open never
// waits: a named pipe or a device is refused (ENODEV), a folder too
// (EISDIR). False when the bytes did not all reach the file (a full disk
// gives ENOSPC, a file-size limit EFBIG); error, when given, then gets the
// errno. For files that only a person or a test looks at (a screenshot):
// the board goes through replaceFileAtomically.
bool writeWholeFile(const std::string& path, std::string_view bytes, int* error = nullptr);

// An errno of the functions above in words, for the user.
std::string fileErrorText(int error);

}  // namespace platform
