#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The program's text is 8-bit Windows-1252, as on the handheld; it becomes
// Unicode only where it leaves for the platform (file names, terminal,
// fonts, message boxes).

// The Unicode code point of one Windows-1252 byte.
char16_t windows1252CodePoint(uint8_t byte);

std::string windows1252ToUtf8(std::string_view text);
std::u16string windows1252ToUtf16(std::string_view text);

// UTF-16 to UTF-8, for the platform calls that take UTF-8; a lone surrogate
// becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// UTF-8 (a file-system name) to UTF-16, for message boxes; each byte that
// does not begin a well-formed sequence becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

}  // namespace platform
