/*
 * Widens bytes once, as Windows-1252, into the held UTF-16 text.
 */
#include "values/WideString.h"

#include "platform/Windows1252.h"
#include "values/String.h"

WideString::WideString(const String& text) : WideString(text.view()) {}

WideString::WideString(std::string_view bytes) : text_(platform::windows1252ToUtf16(bytes)) {}
