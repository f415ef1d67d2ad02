/*
 * Checks the Windows-1252 conversions. Each byte maps through windows1252CodePoint to one UTF-16
 * unit, and this yields both UTF-16 and UTF-8 strings. Bytes 0x80–0x9F carry the code page's own
 * characters, and its five undefined bytes map to the Latin-1 control codes. It also checks
 * utf8ToUtf16, which decodes UTF-8 and puts one U+FFFD for each byte it cannot use.
 */
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform {
namespace {

TEST(Windows1252, ConvertsEachKindOfByte) {
    struct Case {
        std::string bytes;
        std::u16string utf16;
        std::string utf8;
    };
    // The embedded NUL must pass through both converters, so those strings are built with explicit
    // lengths rather than from C strings.
    const Case cases[] = {
        {"abc", u"abc", "abc"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"\x80", u"\u20AC", "\xE2\x82\xAC"},                // euro sign
        {"\x83\x9F", u"\u0192\u0178", "\xC6\x92\xC5\xB8"},  // f hook, Y diaeresis
        {"\x93\x94", u"\u201C\u201D", "\xE2\x80\x9C\xE2\x80\x9D"},
        {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D",  // undefined: Latin-1
         "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"caf\xE9 \xA0\xFF", u"caf\u00E9 \u00A0\u00FF", "caf\xC3\xA9 \xC2\xA0\xC3\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windows1252ToUtf16(c.bytes), c.utf16) << c.utf8;
        EXPECT_EQ(windows1252ToUtf8(c.bytes), c.utf8);
    }
}

TEST(Windows1252, EveryByteHasItsOwnCharacter) {
    std::set<char16_t> seen;
    // Distinct units for all 256 bytes make the mapping one-to-one. With no unit in D800–DFFF,
    // each byte is a whole UTF-16 character.
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t unit = windows1252CodePoint(static_cast<uint8_t>(byte));
        EXPECT_TRUE(seen.insert(unit).second) << "byte " << byte;
        EXPECT_FALSE(unit >= 0xD800 && unit <= 0xDFFF) << "byte " << byte;
        if (byte < 0x80 || byte >= 0xA0) {
            EXPECT_EQ(unit, byte);  // outside 0x80-0x9F the code page is Latin-1
        }
    }
}

TEST(Windows1252, Utf8BecomesUtf16AndEachBadByteOneReplacement) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // Each unusable byte counts alone. E2 82, cut short, gives two replacements; ED A0 80, a
    // surrogate, gives three; F4 90 80 80, above U+10FFFF, gives four. F0 9F 98 80 becomes
    // U+1F600, a surrogate pair.
    const Case cases[] = {
        {"/tmp/a\xc3\xa9\xe2\x82\xac", u"/tmp/a\u00e9\u20ac"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {"a\xff", u"a\uFFFD"},
        {"\xe2\x82", u"\uFFFD\uFFFD"},                      // cut short
        {"\xc0\xaf", u"\uFFFD\uFFFD"},                      // overlong
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\x80x", u"\uFFFDx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
}

}  // namespace
}  // namespace platform
