#pragma once

#include <cstdint>
#include <optional>

// The device's default game keys, read once at start: the three application
// keys that report 195, 196 and 194, and the start key, which never does.
struct DefaultKeys {
    int32_t vkA = 0;
    int32_t vkB = 0;
    int32_t vkC = 0;
    int32_t vkStart = 0;
};

// What the movie is told of a key: the Macintosh key code and character code.
struct KeyCodes {
    uint8_t keyCode = 0;
    uint8_t charCode = 0;

    bool operator==(const KeyCodes&) const = default;
};

// Turns the window's key-down and character messages into the movie's key
// codes. It remembers the last two virtual keys that had no code, because the
// first press of the application key 0xC1 learns the key before them as a
// second name of itself (some devices report that key twice, under two
// codes).
class KeyMapper {
  public:
    // The application keys the movie reports as codes 193 to 197.
    static constexpr int32_t kAppKey1 = 0xC1;
    static constexpr int32_t kAppKey5 = 0xC5;

    explicit KeyMapper(DefaultKeys defaultKeys = {}) : defaultKeys_(defaultKeys) {}

    // The codes of a key-down of a virtual key below 256 on a stage rotated
    // by the given degrees; none when the key has no key code, in which case
    // the key is left to the platform.
    std::optional<KeyCodes> keyDown(int32_t virtualKey, int32_t rotation);
    // The codes of a character message; extended marks a key of the keypad.
    static KeyCodes character(uint32_t character, bool extended);

    int32_t appKeyAlias() const { return appKeyAlias_; }

  private:
    int32_t applicationKeyCode(int32_t virtualKey);

    DefaultKeys defaultKeys_;
    int32_t lastUnmappedKey_ = 0;
    int32_t previousUnmappedKey_ = 0;
    int32_t appKeyAlias_ = 0;
};
