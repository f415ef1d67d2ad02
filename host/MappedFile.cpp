/*
 * Turns the program's own path text into file-system paths and maps files read-only: open builds
 * the name with programFilePath, maps it through platform::FileMapping and copies its handle and
 * view bounds into the public fields, which close clears again.
 */
#include "host/MappedFile.h"

#include <string>

#include "platform/ProgramFolder.h"
#include "platform/Windows1252.h"

std::string programFilePath(std::string_view path) {
    // Convert before joining: the program's folder is already a file-system
    // name and must not be read as Windows-1252.
    std::string name = platform::windows1252ToUtf8(path);
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    if (name.empty() || name.front() != '/') {
        const std::string folder = platform::programFolder();
        if (folder.empty()) return "";
        name.insert(0, folder);
    }
    return name;
}

bool MappedFile::open(std::string_view path) {
    // Reopening first releases the old mapping, so the fields never mix two files.
    if (fileHandle != -1) close();
    const std::string name = programFilePath(path);
    if (name.empty() || !mapping_.open(name)) return false;
    fileHandle = mapping_.fileHandle();
    viewStart = mapping_.data();
    viewEnd = viewStart + mapping_.size();
    return true;
}

void MappedFile::close() {
    if (fileHandle == -1) return;
    mapping_.close();
    fileHandle = -1;
    viewStart = nullptr;
    viewEnd = nullptr;
}
