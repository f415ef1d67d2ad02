#pragma once

#include <array>
#include <cstdint>

// The movie sees keys as Macintosh key codes (US layout) and Macintosh
// character codes; the window receives the platform's virtual keys and
// characters. Three 256-entry tables translate them; an entry of 0 means no
// mapping (which is also the letter A's key code).
using KeyTable = std::array<uint8_t, 256>;

// Key code of a virtual key's key-down.
extern const KeyTable vkToKeyCode;
// Character code that goes with a virtual key's key-down.
extern const KeyTable vkToCharCode;
// Key code of the key that types a character.
extern const KeyTable charToKeyCode;
