#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text from outside (a field's text in the trace, a script's line in a
// message) shown on one line of the headless run's output: quotes,
// backslashes and control characters escaped as \", \\, \r, \n and \xHH,
// every other byte as it is.
std::string escapedText(std::string_view text);

// The escaped text of at most the first kEchoedCharacters characters (UTF-8,
// of at most four bytes each), with "..." after it when the text goes on:
// what a message quotes of a line that may be of any length.
inline constexpr std::size_t kEchoedCharacters = 80;
std::string echoedText(std::string_view text);
