// The small text files scripts keep beside the program (the high-score
// board): read whole and written whole under a name a script gives.
#include <optional>
#include <string>

#include "engine/Movie.h"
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
    const std::optional<std::string> bytes = platform::readWholeFile(*path, kMaxTextFileBytes);
    if (!bytes) return Value();
    return Value::fromString(String(bytes->data(), static_cast<int32_t>(bytes->size())));
}

void Movie::writeTextFile(const Value& name, const Value& text) {
    if (text.ilk() != sym("string")) return;
    const std::optional<std::string> path = textFilePath(name);
    if (!path) return;
    // Replaced whole or not at all: a crash while saving keeps the old board.
    platform::replaceFileAtomically(*path, text.as<String>()->view());
}
