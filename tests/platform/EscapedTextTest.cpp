#include <gtest/gtest.h>

#include <string>

#include "platform/EscapedText.h"

namespace {

using namespace std::string_literals;
using platform::echoedText;
using platform::escapedText;
using platform::kEchoedCharacters;
using platform::printableText;

// A field's text keeps the movie's 8-bit characters (the trace makes UTF-8
// of them); only what a terminal would act on is escaped.
TEST(EscapedTextTest, AFieldsTextEscapesControlsAndDel) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain 0-9", "plain 0-9"},
        {"\"q\" \\", "\\\"q\\\" \\\\"},
        {"a\r\nb\tc", "a\\r\\nb\\x09c"},
        {"\0\x1B\x1F"s, "\\x00\\x1B\\x1F"},
        {"rub\x7Fout", "rub\\x7Fout"},
        {"caf\xE9 \x80\xFF", "caf\xE9 \x80\xFF"},
        // The bytes Windows-1252 leaves undefined would be C1 controls in
        // the trace's UTF-8 (0x9D the terminals' OSC, 0x90 their DCS); the
        // defined ones around them are characters and stay.
        {"\x81\x8D\x8F\x90\x9D", "\\x81\\x8D\\x8F\\x90\\x9D"},
        {"\x80\x8E\x9C\x9E", "\x80\x8E\x9C\x9E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapedText(c.text), c.escaped) << c.escaped;
}

// A line quoted in a message reaches the terminal as printable ASCII only.
TEST(EscapedTextTest, AQuotedLineEscapesEveryByteOutsidePrintableAscii) {
    const struct {
        std::string text;
        std::string echoed;
    } cases[] = {
        {"at 0 key ~", "at 0 key ~"},
        {"rub\x7Fout", "rub\\x7Fout"},
        // A right-to-left override would turn the rest of the line around.
        {"a\xE2\x80\xAE"
         "b",
         "a\\xE2\\x80\\xAEb"},
        {"\xEF\xBB\xBF"
         "at",
         "\\xEF\\xBB\\xBFat"},
        {"\xFF\x80", "\\xFF\\x80"},
        {"\x1B[2J\"\\", "\\x1B[2J\\\"\\\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(echoedText(c.text), c.echoed) << c.echoed;
}

// A line of any length is quoted by its first 80 characters: a UTF-8
// sequence is one, and so is every byte that no sequence takes.
TEST(EscapedTextTest, AQuotedLineIsCutAfterItsFirstCharacters) {
    const auto times = [](std::size_t count, const std::string& text) {
        std::string repeated;
        for (std::size_t i = 0; i < count; ++i)
            repeated += text;
        return repeated;
    };
    const struct {
        const char* what;
        std::string text;
        std::string echoed;
    } cases[] = {
        {"stray continuing bytes", times(300, "\x9B"), times(80, "\\x9B") + "..."},
        {"a stray one after the last character", times(80, "a") + "\x80", times(80, "a") + "..."},
        {"two-byte characters", times(100, "\xC3\xA9"), times(80, "\\xC3\\xA9") + "..."},
        {"four-byte characters, whole", times(80, "\xF0\x9F\x98\x80"),
         times(80, "\\xF0\\x9F\\x98\\x80")},
        {"a continuing byte past its sequence", times(40, "\xC3\xA9\xA9") + "b",
         times(40, "\\xC3\\xA9\\xA9") + "..."},
        {"lead bytes without their sequences", times(81, "\xE2"), times(80, "\\xE2") + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(echoedText(c.text), c.echoed) << c.what;
}

// A path is quoted whole: cut short, it would name another file.
TEST(EscapedTextTest, APathIsPrintableWhole) {
    const std::string folder(100, 'f');
    EXPECT_EQ(printableText("/" + folder + "/\x1B\xC3\xA9/velmar1.txt"),
              "/" + folder + "/\\x1B\\xC3\\xA9/velmar1.txt");
    EXPECT_EQ(echoedText(folder + "g"), folder.substr(0, kEchoedCharacters) + "...");
}

}  // namespace
