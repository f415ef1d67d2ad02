// The small text files scripts keep beside the program (the high-score
// board): read whole and written whole under a name a script gives.
#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "engine/Movie.h"
#include "host/EscapedText.h"
#include "platform/DebuggerOutput.h"
#include "platform/Files.h"
#include "platform/ProgramFolder.h"

namespace {

constexpr int32_t kMaxNameLength = 64;
// A saved text is a board of a few lines; a file far longer is not one.
constexpr std::size_t kMaxTextFileBytes = std::size_t{16} << 20;

bool nameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> Movie::textFileName(const Value& name) {
    if (name.ilk() != sym("string")) return std::nullopt;
    const std::string_view text = name.as<String>()->view();
    // A name, never a path: it cannot leave the saved files' folder.
    if (text.empty() || text.size() > kMaxNameLength) return std::nullopt;
    for (char c : text) {
        if (!nameCharacter(c)) return std::nullopt;
    }
    if (text.find("..") != std::string_view::npos) return std::nullopt;
    std::string file(text);
    for (char& c : file) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (file.find(".txt") == std::string::npos) file += ".txt";
    return file;
}

std::optional<std::string> Movie::textFilePath(const Value& name) {
    const std::optional<std::string> file = textFileName(name);
    if (!file) return std::nullopt;
    const std::string folder = platform::savedFilesFolder();
    if (folder.empty()) return std::nullopt;
    return folder + *file;
}

Value Movie::readTextFile(const Value& name) {
    const std::optional<std::string> path = textFilePath(name);
    if (!path) return Value();
    const platform::FileRead read = platform::readFile(*path, kMaxTextFileBytes);
    if (read.error == ENOENT) return Value();
    if (read.error != 0) {
        // Saving over it later would lose what the user keeps there.
        if (std::ranges::find(unreadableFiles_, *path) == unreadableFiles_.end()) {
            unreadableFiles_.push_back(*path);
            platform::writeDebuggerOutput("cannot read " + printableText(*path) + " (" +
                                          platform::fileErrorText(read.error) +
                                          "): it is left as it is and not saved over\n");
        }
        return Value();
    }
    return Value::fromString(String(read.bytes.data(), static_cast<int32_t>(read.bytes.size())));
}

void Movie::writeTextFile(const Value& name, const Value& text) {
    if (text.ilk() != sym("string")) return;
    const std::optional<std::string> file = textFileName(name);
    if (!file) return;
    const std::string folder = platform::savedFilesFolder();
    if (folder.empty()) {
        keepUnsaved(*file, "the program's folder cannot be found");
        return;
    }
    const std::string path = folder + *file;
    if (std::ranges::find(unreadableFiles_, path) != unreadableFiles_.end()) return;
    const std::string_view bytes = text.as<String>()->view();
    // Every later start would refuse it, and with it every score to come;
    // the file there keeps the last board that reads.
    if (bytes.size() > kMaxTextFileBytes) {
        keepUnsaved(path, "it would be larger than the 16 MiB the game reads back");
        return;
    }
    // Replaced whole or not at all: a crash while saving keeps the old board.
    int error = 0;
    if (!platform::replaceFileAtomically(path, bytes, &error)) {
        keepUnsaved(path, platform::fileErrorText(error));
        return;
    }
    std::erase_if(unsavedFiles_, [&](const UnsavedFile& unsaved) { return unsaved.path == path; });
}

void Movie::keepUnsaved(const std::string& path, const std::string& reason) {
    platform::writeDebuggerOutput("cannot save " + printableText(path) + ": " + reason + "\n");
    const auto known = std::ranges::find(unsavedFiles_, path, &UnsavedFile::path);
    if (known == unsavedFiles_.end()) {
        unsavedFiles_.push_back({path, reason});
    } else {
        known->reason = reason;
    }
}
