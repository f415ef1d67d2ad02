#include "shell/KeyTables.h"

#include <initializer_list>
#include <string_view>

namespace {

struct VirtualKeyRow {
    uint8_t virtualKey;
    uint8_t keyCode;
    uint8_t charCode;
};

// Every virtual key that maps to something; the rest map to 0.
constexpr VirtualKeyRow kVirtualKeyRows[] = {
    {8, 0, 8},       // Backspace
    {19, 76, 13},    // Pause
    {27, 53, 0},     // Escape
    {32, 49, 0},     // Space
    {33, 116, 11},   // Page Up
    {34, 121, 12},   // Page Down
    {35, 119, 4},    // End
    {36, 115, 1},    // Home
    {37, 123, 28},   // Left
    {38, 126, 30},   // Up
    {39, 124, 29},   // Right
    {40, 125, 31},   // Down
    {45, 114, 5},    // Insert
    {46, 117, 127},  // Delete
    {65, 0, 1},      // the letter A
    {112, 122, 16},  // F1 to F12
    {113, 120, 16}, {114, 99, 16},  {115, 118, 16}, {116, 96, 16},
    {117, 97, 16},  {118, 98, 16},  {119, 100, 16}, {120, 101, 16},
    {121, 109, 16}, {122, 103, 16}, {123, 111, 16}, {124, 0, 16},    // F13 to F16
    {125, 0, 16},   {126, 0, 16},   {127, 0, 16},   {145, 107, 16},  // Scroll Lock
};

struct CharacterRow {
    std::string_view characters;
    uint8_t keyCode;
};

// The US-layout key that types each character; shifted symbols sit on their
// unshifted key. Letters are listed in capitals; their small letters and
// control characters follow from them.
constexpr uint8_t kLetterKeys[26] = {0,  11, 8,  2,  14, 3, 5,  4,  34, 38, 40, 37, 46,
                                     45, 31, 35, 12, 15, 1, 17, 32, 9,  13, 7,  16, 6};
constexpr CharacterRow kCharacterRows[] = {
    {"0)", 29},    {"1!", 18},    {"2@", 19},    {"3#", 20},    {"4$", 21},   {"5%", 23},
    {"6^", 22},    {"7&", 26},    {"8*", 28},    {"9(", 25},    {" ", 49},    {"'\"", 39},
    {"=+", 24},    {",<", 43},    {"-_", 27},    {".>", 47},    {"/?", 44},   {";:", 41},
    {"[{", 33},    {"\\|", 42},   {"]}", 30},    {"`~", 50},    {"\x1B", 53}, {"\x1C", 123},
    {"\x1D", 124}, {"\x1E", 126}, {"\x1F", 125}, {"\x7F", 117},
};

KeyTable virtualKeyTable(uint8_t VirtualKeyRow::*column) {
    KeyTable table{};
    for (const VirtualKeyRow& row : kVirtualKeyRows) {
        table[row.virtualKey] = row.*column;
    }
    return table;
}

KeyTable characterTable() {
    KeyTable table{};
    for (int letter = 0; letter < 26; ++letter) {
        table['A' + letter] = kLetterKeys[letter];
        table['a' + letter] = kLetterKeys[letter];
        table[1 + letter] = kLetterKeys[letter];
    }
    // Backspace, Tab and Return are control characters with keys of their own.
    table[8] = 51;
    table[9] = 48;
    table[13] = 36;
    for (const CharacterRow& row : kCharacterRows) {
        for (const char character : row.characters) {
            table[static_cast<uint8_t>(character)] = row.keyCode;
        }
    }
    return table;
}

}  // namespace

const KeyTable vkToKeyCode = virtualKeyTable(&VirtualKeyRow::keyCode);
const KeyTable vkToCharCode = virtualKeyTable(&VirtualKeyRow::charCode);
const KeyTable charToKeyCode = characterTable();
