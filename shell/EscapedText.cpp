/*
 * Turns outside text into a single printable line. escapedText walks the bytes once, writing
 * quotes, backslashes, CR, LF and every other byte below 0x20 as escapes. echoedText first cuts
 * the text after a fixed count of UTF-8 characters and then escapes it, so a message quoting a
 * long line stays short.
 */
#include "shell/EscapedText.h"

#include <cstdio>

std::string escapedText(std::string_view text) {
    std::string escaped;
    for (char c : text) {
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
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[5];
                    // The buffer holds a backslash, an x, two hex digits and the terminator: byte
                    // 0x07 becomes \x07.
                    std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
                    escaped += code;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

std::string echoedText(std::string_view text) {
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < text.size() && end < 4 * kEchoedCharacters; ++end) {
        // A byte that goes on with a UTF-8 sequence is part of the character
        // before it.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
        // This check runs only on a leading byte, so the cut falls just before character 81 and
        // never splits character 80.
        if (characters == kEchoedCharacters) break;
        ++characters;
    }
    std::string echo = escapedText(text.substr(0, end));
    if (end < text.size()) echo += "...";
    return echo;
}
