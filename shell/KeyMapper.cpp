/*
 * Turns window key messages into the movie's key codes: arrows are first turned to match the stage
 * rotation, the virtual-key tables give both codes, and the default and application keys then
 * override the key code. Keys left without a code are remembered so that the first press of 0xC1
 * can learn an alias.
 */
#include "shell/KeyMapper.h"

#include "shell/KeyTables.h"

namespace {

constexpr int32_t kLeft = 37;
constexpr int32_t kUp = 38;
constexpr int32_t kRight = 39;
constexpr int32_t kDown = 40;
static_assert(kUp == kLeft + 1 && kRight == kLeft + 2 && kDown == kLeft + 3,
              "rotatedArrow steps through the arrows in the order of their codes");

// The arrows turn with the stage, so that Up still points up on the screen.
int32_t rotatedArrow(int32_t virtualKey, int32_t rotation) {
    if (virtualKey < kLeft || virtualKey > kDown) {
        return virtualKey;
    }
    // Each arrow in the order Left, Up, Right, Down turns one step on for 90
    // degrees and one step back for -90.
    int32_t step = 0;
    if (rotation == 90) {
        step = 1;
    } else if (rotation == -90) {
        // Three steps forward is one step back modulo 4, which keeps the sum non-negative.
        step = 3;
    }
    // At 90 degrees Down (40) gives (3 + 1) % 4 = 0, so Left (37).
    return kLeft + (virtualKey - kLeft + step) % 4;
}

}  // namespace

int32_t KeyMapper::applicationKeyCode(int32_t virtualKey) {
    if (virtualKey == defaultKeys_.vkA) return 195;
    if (virtualKey == defaultKeys_.vkB) return 196;
    if (virtualKey == defaultKeys_.vkC) return 194;
    if (virtualKey == kAppKey1) {
        if (appKeyAlias_ == 0) {
            // Learned only once; if no unmapped key came two before, it stays 0 and the next press
            // tries again.
            appKeyAlias_ = previousUnmappedKey_;
        }
        return 193;
    }
    if (virtualKey == kAppKey5) return 197;
    if (appKeyAlias_ != 0 && virtualKey == appKeyAlias_) return 193;
    return 0;
}

std::optional<KeyCodes> KeyMapper::keyDown(int32_t virtualKey, int32_t rotation) {
    const int32_t key = rotatedArrow(virtualKey, rotation);
    KeyCodes codes{vkToKeyCode[key & 0xFF], vkToCharCode[key & 0xFF]};
    if (key != defaultKeys_.vkStart) {
        if (const int32_t appCode = applicationKeyCode(key); appCode != 0) {
            codes.keyCode = static_cast<uint8_t>(appCode);
        }
    }
    if (codes.keyCode != 0) {
        return codes;
    }
    // The history moves only on keys that get no code.
    previousUnmappedKey_ = lastUnmappedKey_;
    lastUnmappedKey_ = key;
    return std::nullopt;
}

KeyCodes KeyMapper::character(uint32_t character, bool extended) {
    if (extended && character == 13) {
        return {76, 3};
    }
    // Characters above 0xFF get no key code but keep their low byte as the character code.
    const uint8_t keyCode = character <= 0xFF ? charToKeyCode[character] : 0;
    return {keyCode, static_cast<uint8_t>(character & 0xFF)};
}
