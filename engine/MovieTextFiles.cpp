// The small text files scripts keep beside the program (the high-score
// board): read whole and written whole under a name a script gives.
#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "engine/Movie.h"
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

std::optional<std::string> Movie::textFilePath(const Value& name) {
    if (name.ilk() != sym("string")) return std::nullopt;
    const std::string_view text = name.as<String>()->view();
    // A name, never a path: it cannot leave the saved files' folder.
    if (text.empty() || text.size() > kMaxNameLength) return std::nullopt;
    for (char c : text) {
        if (!nameCharacter(c)) return std::nullopt;
    }
    if (text.find("..") != std::string_view::npos) return std::nullopt;
    const std::string folder = platform::savedFilesFolder();
    if (folder.empty()) return std::nullopt;
    std::string file(text);
    for (char& c : file) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (file.find(".txt") == std::string::npos) file += ".txt";
    return folder + file;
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
            platform::writeDebuggerOutput("cannot read " + *path + " (" +
                                          platform::fileErrorText(read.error) +
                                          "): it is left as it is and not saved over\n");
        }
        return Value();
    }
    return Value::fromString(String(read.bytes.data(), static_cast<int32_t>(read.bytes.size())));
}

void Movie::writeTextFile(const Value& name, const Value& text) {
    if (text.ilk() != sym("string")) return;
    const std::optional<std::string> path = textFilePath(name);
    if (!path) return;
    if (std::ranges::find(unreadableFiles_, *path) != unreadableFiles_.end()) return;
    // Replaced whole or not at all: a crash while saving keeps the old board.
    int error = 0;
    const bool saved = platform::replaceFileAtomically(*path, text.as<String>()->view(), &error);
    const auto known = std::ranges::find(unsavedFiles_, *path, &UnsavedFile::path);
    if (saved) {
        if (known != unsavedFiles_.end()) unsavedFiles_.erase(known);
        return;
    }
    const std::string reason = platform::fileErrorText(error);
    platform::writeDebuggerOutput("cannot save " + *path + ": " + reason + "\n");
    if (known == unsavedFiles_.end()) {
        unsavedFiles_.push_back({*path, reason});
    } else {
        known->reason = reason;
    }
}
