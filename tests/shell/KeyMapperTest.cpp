/*
 * Checks the fixed key tables and KeyMapper, which turns a virtual key and the stage rotation, or
 * a typed character, into the movie's (keyCode, charCode) pair. keyDown returns std::nullopt for
 * keys it leaves unmapped. Application keys report their own virtual key number as the code. A
 * mapper also learns an alias for application key one from the keys pressed before it. character
 * is static and needs no mapper.
 */
#include "shell/KeyMapper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/KeyTables.h"

namespace {

// index is a virtual key or a character, depending on the table checked; charCode goes unused in
// the character table.
struct TableRow {
    int index;
    int keyCode;
    int charCode;
};

TEST(KeyTablesTest, VirtualKeysMapAsTheDeviceTables) {
    // Return (13), letters such as B, 0xC1 and 255 hold zeros here: they get no key-down codes
    // from these tables.
    const TableRow rows[] = {
        {8, 0, 8},      {19, 76, 13},  {27, 53, 0},    {32, 49, 0},    {33, 116, 11},
        {34, 121, 12},  {35, 119, 4},  {36, 115, 1},   {37, 123, 28},  {38, 126, 30},
        {39, 124, 29},  {40, 125, 31}, {45, 114, 5},   {46, 117, 127}, {65, 0, 1},
        {112, 122, 16}, {116, 96, 16}, {123, 111, 16}, {124, 0, 16},   {127, 0, 16},
        {145, 107, 16}, {13, 0, 0},    {66, 0, 0},     {0xC1, 0, 0},   {255, 0, 0},
    };
    for (const TableRow& row : rows) {
        EXPECT_EQ(vkToKeyCode[row.index], row.keyCode) << "virtual key " << row.index;
        EXPECT_EQ(vkToCharCode[row.index], row.charCode) << "virtual key " << row.index;
    }
    const auto mapped = [](const KeyTable& table) {
        return std::count_if(table.begin(), table.end(), [](uint8_t code) { return code != 0; });
    };
    // The counts of non-zero entries pin the whole tables, so any added or dropped mapping fails
    // here.
    EXPECT_EQ(mapped(vkToKeyCode), 26);
    EXPECT_EQ(mapped(vkToCharCode), 30);
}

TEST(KeyTablesTest, CharactersMapToTheUsKeyThatTypesThem) {
    // Upper and lower case letters and the control character typed with the same key share a code:
    // B, b and 2 give 11, while A, a and 1 give 0. Nothing from 128 up is mapped.
    const TableRow rows[] = {
        {'A', 0, 0},  {'a', 0, 0},   {1, 0, 0},    {'B', 11, 0}, {2, 11, 0},    {'z', 6, 0},
        {8, 51, 0},   {9, 48, 0},    {13, 36, 0},  {'0', 29, 0}, {'9', 25, 0},  {' ', 49, 0},
        {'!', 18, 0}, {'"', 39, 0},  {'(', 25, 0}, {')', 29, 0}, {'+', 24, 0},  {'?', 44, 0},
        {'@', 19, 0}, {'\\', 42, 0}, {'^', 22, 0}, {'_', 27, 0}, {'~', 50, 0},  {27, 53, 0},
        {28, 123, 0}, {29, 124, 0},  {30, 126, 0}, {31, 125, 0}, {127, 117, 0}, {0, 0, 0},
        {128, 0, 0},  {255, 0, 0},
    };
    for (const TableRow& row : rows) {
        EXPECT_EQ(charToKeyCode[row.index], row.keyCode) << "character " << row.index;
    }
    EXPECT_EQ(std::count_if(charToKeyCode.begin(), charToKeyCode.end(),
                            [](uint8_t code) { return code != 0; }),
              124);
}

constexpr DefaultKeys kDeviceKeys{0xC3, 0xC4, 0xC2, 0x86};

TEST(KeyMapperTest, KeysWithCodeAndCharacterArriveTwice) {
    KeyMapper mapper(kDeviceKeys);
    EXPECT_EQ(mapper.keyDown(32, 0), (KeyCodes{49, 0}));
    EXPECT_EQ(KeyMapper::character(32, false), (KeyCodes{49, 32}));
    EXPECT_EQ(mapper.keyDown(27, 0), (KeyCodes{53, 0}));
    EXPECT_EQ(KeyMapper::character(27, false), (KeyCodes{53, 27}));
    // Letters and digits have no key-down code and arrive once, as characters.
    EXPECT_EQ(mapper.keyDown('A', 0), std::nullopt);
    EXPECT_EQ(KeyMapper::character('a', false), (KeyCodes{0, 97}));
    EXPECT_EQ(KeyMapper::character('A', false), (KeyCodes{0, 65}));
    // The extended flag turns Return into keypad Enter, (76, 3).
    EXPECT_EQ(KeyMapper::character(13, true), (KeyCodes{76, 3}));
    EXPECT_EQ(KeyMapper::character(13, false), (KeyCodes{36, 13}));
    // A character past 255 keeps only its low byte as charCode: 0x20AC gives 0xAC, with no key
    // code.
    EXPECT_EQ(KeyMapper::character(0x20AC, false), (KeyCodes{0, 0xAC}));
}

// Rotation 90 turns each arrow one step: Left reports as Up, Up as Right, Right as Down and Down
// as Left. -90 turns the other way, and 180 is mapped as 0.
TEST(KeyMapperTest, ArrowsTurnWithTheStage) {
    struct Case {
        int rotation;
        int virtualKey;
        KeyCodes codes;
    };
    const Case cases[] = {
        {0, 37, {123, 28}},   {90, 37, {126, 30}},  {90, 38, {124, 29}},  {90, 39, {125, 31}},
        {90, 40, {123, 28}},  {-90, 37, {125, 31}}, {-90, 40, {124, 29}}, {-90, 39, {126, 30}},
        {-90, 38, {123, 28}}, {180, 37, {123, 28}},
    };
    for (const Case& c : cases) {
        KeyMapper mapper;
        EXPECT_EQ(mapper.keyDown(c.virtualKey, c.rotation), c.codes)
            << "rotation " << c.rotation << " key " << c.virtualKey;
    }
}

TEST(KeyMapperTest, ApplicationKeysReportTheirOwnCodes) {
    KeyMapper mapper(kDeviceKeys);
    EXPECT_EQ(mapper.keyDown(0xC3, 0)->keyCode, 195);
    EXPECT_EQ(mapper.keyDown(0xC4, 0)->keyCode, 196);
    EXPECT_EQ(mapper.keyDown(0xC2, 0)->keyCode, 194);
    // 0xC5 reports 197 though it is none of the keys in kDeviceKeys.
    EXPECT_EQ(mapper.keyDown(0xC5, 0)->keyCode, 197);
    // The start key is never an application key, even without a code.
    EXPECT_EQ(mapper.keyDown(0x86, 0), std::nullopt);
    // A default key that is also a mapped key reports the application code.
    KeyMapper onSpace({32, 0, 0, 0});
    EXPECT_EQ(onSpace.keyDown(32, 0), (KeyCodes{195, 0}));
}

// 0x5B and 0x5C are unmapped. The first press of 0xC1 then learns 0x5B, the key before the last
// unmapped one, and from then on 0x5B reports 193.
TEST(KeyMapperTest, FirstPressOfAppKeyOneLearnsTheKeyBeforeTheLastUnmappedOne) {
    KeyMapper mapper(kDeviceKeys);
    EXPECT_EQ(mapper.keyDown(0x5B, 0), std::nullopt);
    EXPECT_EQ(mapper.keyDown(0x5C, 0), std::nullopt);
    EXPECT_EQ(mapper.keyDown(0xC1, 0)->keyCode, 193);
    EXPECT_EQ(mapper.appKeyAlias(), 0x5B);
    EXPECT_EQ(mapper.keyDown(0x5B, 0)->keyCode, 193);
    // Learned once: later unmapped keys do not change it.
    EXPECT_EQ(mapper.keyDown(0x5D, 0), std::nullopt);
    EXPECT_EQ(mapper.keyDown(0x5E, 0), std::nullopt);
    EXPECT_EQ(mapper.keyDown(0xC1, 0)->keyCode, 193);
    EXPECT_EQ(mapper.appKeyAlias(), 0x5B);
}

}  // namespace
