#include "host/EscapedText.h"

#include <cstdio>

namespace {

// The bytes Windows-1252 leaves undefined: the trace's UTF-8 keeps them as
// U+0081 and so on, C1 controls that a terminal acts on (OSC, DCS).
bool undefinedInWindows1252(unsigned char byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// The text escaped as escapedText does, and bytes from 0x80 up as \xHH too
// unless highBytesRaw.
std::string escaped(std::string_view text, bool highBytesRaw) {
    std::string escaped;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                escaped += "\\\"";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\n':
                escaped += "\\n";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F || undefinedInWindows1252(byte) ||
                    (byte >= 0x80 && !highBytesRaw)) {
                    char code[5];
                    std::snprintf(code, sizeof code, "\\x%02X", byte);
                    escaped += code;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

}  // namespace

std::string escapedText(std::string_view text) {
    return escaped(text, true);
}

std::string printableText(std::string_view text) {
    return escaped(text, false);
}

std::string echoedText(std::string_view text) {
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < text.size() && end < 4 * kEchoedCharacters; ++end) {
        // A byte that goes on with a UTF-8 sequence is part of the character
        // before it.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
        if (characters == kEchoedCharacters) break;
        ++characters;
    }
    std::string echo = printableText(text.substr(0, end));
    if (end < text.size()) echo += "...";
    return echo;
}
