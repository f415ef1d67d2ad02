#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whole-file reading and writing for the small files the program keeps
// beside itself. Paths are file-system paths (UTF-8).

// The bytes of the regular file at path; nothing when it cannot be opened
// or read whole, or is longer than maxBytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes);

// Replaces the file at path by bytes so that at every moment the path holds
// either the old file whole or the new one whole: the bytes go to a new
// temporary file in the same folder, are flushed to the disk and then
// renamed over the old file. False, with the old file untouched and no
// temporary file left, when any step fails.
bool replaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace platform
