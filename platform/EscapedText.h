#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Text from outside (a field's text in the trace) shown on one line of the
// headless run's output: quotes, backslashes, control characters, DEL and
// the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D, C1 controls once in UTF-8) escaped as \", \\, \r, \n and \xHH,
// every other byte as it is (the trace turns it into UTF-8 from the movie's
// 8-bit text).
std::string escapedText(std::string_view text);

// The text escaped as escapedText escapes it, and every other byte outside
// printable ASCII as \xHH too: what a message quotes of text from outside (a
// path, an argument of the command line, a variable of the environment), so
// that text that is not text (or carries a terminal's controls, a
// right-to-left override) reaches the terminal as plain characters.
std::string printableText(std::string_view text);

// The printable text of at most the first kEchoedCharacters characters (a
// UTF-8 sequence of up to four bytes is one, and so is any other byte, such
// as a continuing byte that no lead byte takes), with "..." after it when the
// text goes on: what a message quotes of a line that may be of any length.
inline constexpr std::size_t kEchoedCharacters = 80;
std::string echoedText(std::string_view text);

}  // namespace platform
