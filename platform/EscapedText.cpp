#include "platform/EscapedText.h"

#include <cstdio>

namespace platform {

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

// The bytes of the UTF-8 sequence the byte leads: 1 for one that leads none.
std::size_t utf8SequenceLength(unsigned char byte) {
    if (byte >= 0xC0 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF7) return 4;
    return 1;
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
    for (; end < text.size() && characters < kEchoedCharacters; ++characters) {
        // A lead byte takes the continuing bytes its sequence has room for;
        // any other byte, a stray continuing one too, is a character of its
        // own, shown as \xHH.
        const std::size_t start = end++;
        const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[start]));
        while (end < text.size() && end - start < length &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    std::string echo = printableText(text.substr(0, end));
    if (end < text.size()) echo += "...";
    return echo;
}

}  // namespace platform
