#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class String;

// A String's text widened to UTF-16 where it leaves for the platform (file
// names, message boxes, the debug output, drawn text). The bytes are read as
// Windows-1252, the handheld's code page, so ASCII maps to itself and every
// byte, NUL included, becomes one unit.
class WideString {
  public:
    explicit WideString(const String& text);
    explicit WideString(std::string_view bytes);
    virtual ~WideString() = default;

    // NUL-terminated after length() units.
    const char16_t* text() const { return text_.c_str(); }
    int32_t length() const { return static_cast<int32_t>(text_.size()); }
    std::u16string_view view() const { return text_; }

  private:
    std::u16string text_;
};
