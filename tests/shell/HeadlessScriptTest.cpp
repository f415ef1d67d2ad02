/*
 * Checks parseHeadlessScript, which turns text made of 'at <ms> <step>' lines into either a
 * HeadlessScript holding its steps or a ScriptError for the first bad line. A key-name predicate
 * passed by the caller decides which key steps are accepted. The tests cover each step kind and
 * its arguments, comment and blank lines, CR line ends, extra blanks and a leading byte-order
 * mark. They also pin the exact error text: the line number, the reason, and the offending line,
 * escaped and cut short when long.
 */
#include "shell/HeadlessScript.h"

#include <gtest/gtest.h>

namespace {

// The key check handed to the parser: any name other than these two makes a key step fail with
// 'unknown key', as f13 does below.
bool knownKey(std::string_view name) {
    return name == "space" || name == "left";
}

TEST(HeadlessScriptTest, ReadsEveryStepInOrder) {
    const ScriptParse parse = parseHeadlessScript(
        "# the title, then the menu\n"
        "at 0 shot title.png\r\n"
        "\n"
        "at 1500 tap 120 160\n"
        "  at 1500   down 10 -4\n"
        "at 1600 up 10 20\n"
        "at 2000 key space\n"
        "at 86400000 quit\n",
        knownKey);
    ASSERT_TRUE(std::holds_alternative<HeadlessScript>(parse));
    const auto& steps = std::get<HeadlessScript>(parse).steps;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::shot);
    EXPECT_EQ(steps[0].argument, "title.png");
    EXPECT_EQ(steps[1].kind, ScriptStep::Kind::tap);
    EXPECT_EQ(steps[1].at, 1500u);
    EXPECT_EQ(steps[1].x, 120);
    EXPECT_EQ(steps[1].y, 160);
    EXPECT_EQ(steps[1].line, 4);
    EXPECT_EQ(steps[2].kind, ScriptStep::Kind::down);
    EXPECT_EQ(steps[2].y, -4);
    EXPECT_EQ(steps[3].kind, ScriptStep::Kind::up);
    EXPECT_EQ(steps[4].kind, ScriptStep::Kind::key);
    EXPECT_EQ(steps[4].argument, "space");
    EXPECT_EQ(steps[5].kind, ScriptStep::Kind::quit);
    // A quit at exactly 86400000 ms, a day, is accepted; one millisecond more is refused in
    // RefusesABadLineByNumber.
    EXPECT_EQ(steps[5].at, kLatestStepMs);
}

TEST(HeadlessScriptTest, TheWindowLosesTheFocusAndGetsItBackBySteps) {
    // The two times only need to keep to the day limit and not go backwards; there is no limit on
    // the gap between them.
    const ScriptParse parse = parseHeadlessScript("at 100 blur\nat 90100 focus\n", knownKey);
    ASSERT_TRUE(std::holds_alternative<HeadlessScript>(parse));
    const auto& steps = std::get<HeadlessScript>(parse).steps;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::blur);
    EXPECT_EQ(steps[0].at, 100u);
    EXPECT_EQ(steps[1].kind, ScriptStep::Kind::focus);
    EXPECT_EQ(steps[1].at, 90100u);
    // Neither takes an argument.
    for (const char* text : {"at 0 blur now\n", "at 0 focus 1\n"})
        EXPECT_TRUE(std::holds_alternative<ScriptError>(parseHeadlessScript(text, knownKey)))
            << text;
}

// The UTF-8 byte-order mark is dropped before the first line is read, so that line still parses as
// a key step at 5 ms.
TEST(HeadlessScriptTest, SkipsAByteOrderMarkAtTheStart) {
    const ScriptParse parse = parseHeadlessScript(
        "\xEF\xBB\xBF"
        "at 5 key space\n",
        knownKey);
    ASSERT_TRUE(std::holds_alternative<HeadlessScript>(parse));
    ASSERT_EQ(std::get<HeadlessScript>(parse).steps.size(), 1u);
    EXPECT_EQ(std::get<HeadlessScript>(parse).steps[0].at, 5u);
}

TEST(HeadlessScriptTest, RefusesABadLineByNumber) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string message;
    };
    // Joins copies of text; builds the long lines of control bytes and two-byte characters used by
    // the cases below.
    const auto repeat = [](std::string_view text, int times) {
        std::string repeated;
        for (int i = 0; i < times; ++i)
            repeated += text;
        return repeated;
    };
    // "at 0 key " is 9 characters: 71 of a name fill the 80 echoed.
    const std::string longName(10 << 20, 'k');
    // Each text must be refused with exactly its message: 'script line N: ', the reason, then the
    // line. 4294967296 overflows 32 bits and the 30-digit time overflows 64 bits, yet both are
    // reported as past a day rather than malformed. 4294967295 fits in 32 bits and is refused only
    // for its size. A sign, a letter or a trailing 'x' makes a time or coordinate bad. In the
    // echo, bytes outside printable ASCII become \xHH, and quotes and backslashes are escaped. The
    // cut counts characters, so 71 two-byte é survive whole before '...'.
    const Case cases[] = {
        {"at 0 quit\njump 5\n", "script line 2: expected 'at <ms> <step>': jump 5"},
        {"at x tap 1 2\n", "script line 1: expected 'at <ms> <step>': at x tap 1 2"},
        {"at -5 quit\n", "script line 1: expected 'at <ms> <step>': at -5 quit"},
        {"at 4294967296 quit\n",
         "script line 1: time past a day (86400000 ms): at 4294967296 quit"},
        {"at 123456789012345678901234567890 quit\n",
         "script line 1: time past a day (86400000 ms): at 123456789012345678901234567890 quit"},
        {"at +5 quit\n", "script line 1: expected 'at <ms> <step>': at +5 quit"},
        {"at 0 quit\nat 86400001 tap 1 2\n",
         "script line 2: time past a day (86400000 ms): at 86400001 tap 1 2"},
        {"at 4294967295 tap 1 2\n",
         "script line 1: time past a day (86400000 ms): at 4294967295 tap 1 2"},
        {"at 10 quit\nat 5 quit\n", "script line 2: time goes backwards: at 5 quit"},
        {"at 0 wave\n", "script line 1: unknown step: at 0 wave"},
        {"at 0 tap 1\n", "script line 1: wrong number of arguments: at 0 tap 1"},
        {"at 0 quit now\n", "script line 1: wrong number of arguments: at 0 quit now"},
        {"at 0 tap 1 2x\n", "script line 1: bad coordinate: at 0 tap 1 2x"},
        {"at 0 tap 99999999999 2\n", "script line 1: bad coordinate: at 0 tap 99999999999 2"},
        {"at 0 key f13\n", "script line 1: unknown key: at 0 key f13"},
        // A NUL would cut the file name short; a comment holds none either.
        {"at 0 shot a\0.png\n"s, "script line 1: NUL byte in the line: at 0 shot a\\x00.png"},
        {"at 0 quit\n# \0\n"s, "script line 2: NUL byte in the line: # \\x00"},
        // Only the first line may start with a byte-order mark.
        {"at 0 quit\n\xEF\xBB\xBF"
         "at 5 quit\n",
         "script line 2: expected 'at <ms> <step>': \\xEF\\xBB\\xBFat 5 quit"},
        // The line is echoed escaped, and only its start.
        {"at 0 key \x1B[2J\"\\\n", "script line 1: unknown key: at 0 key \\x1B[2J\\\"\\\\"},
        {"at 0 key " + longName + "\n",
         "script line 1: unknown key: at 0 key " + longName.substr(0, 71) + "..."},
        {"at 0 key " + std::string(71, 'k') + "\n",
         "script line 1: unknown key: at 0 key " + std::string(71, 'k')},
        {"at 0 key " + repeat("\x01", 100) + "\n",
         "script line 1: unknown key: at 0 key " + repeat("\\x01", 71) + "..."},
        {"at 0 key " + repeat("\xC3\xA9", 72) + "\n",
         "script line 1: unknown key: at 0 key " + repeat("\\xC3\\xA9", 71) + "..."},
    };
    // ASSERT first, so a text that parses by mistake stops the loop with its expected message
    // printed.
    for (const Case& c : cases) {
        const ScriptParse parse = parseHeadlessScript(c.text, knownKey);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(parse)) << c.message;
        EXPECT_EQ(std::get<ScriptError>(parse).message, c.message);
    }
}

}  // namespace
