/*
 * Checks parseCommandLine on whole argument lines: no arguments give a desktop run, a lone --help
 * gives a help request, and --headless with --script gives HeadlessOptions holding each value. Any
 * other line gives a CommandLineError whose first line names the fault and whose following lines
 * show the usage with both the plain and the headless form.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "shell/Program.h"

namespace {

// The vector is taken by value, so putting the program name first, where argv holds it, leaves the
// caller's list as it was; the test lists then give only the arguments.
CommandLine parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "orvel");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

// The error's message, or "" for a line that parses.
std::string errorOf(const CommandLine& line) {
    const auto* error = std::get_if<CommandLineError>(&line);
    return error ? error->message : "";
}

TEST(CommandLineTest, TheTwoFormsAndHelpParse) {
    EXPECT_TRUE(std::holds_alternative<DesktopRun>(parse({})));
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parse({"--help"})));
    // --trace comes before --headless here, so options are accepted on either side of it.
    const CommandLine headless =
        parse({"--trace", "--headless", "--script", "s.txt", "--board-dir", "b", "--seed", "17"});
    const auto* options = std::get_if<HeadlessOptions>(&headless);
    ASSERT_NE(options, nullptr) << errorOf(headless);
    EXPECT_EQ(options->scriptFile, "s.txt");
    EXPECT_TRUE(options->trace);
    EXPECT_EQ(options->boardFolder, "b");
    EXPECT_EQ(options->seed, 17u);
}

// Each error names what is wrong and shows both forms, before any window.
TEST(CommandLineTest, AnythingElseIsAnErrorWithTheUsage) {
    struct Case {
        std::vector<const char*> arguments;
        std::string says;
    };
    // In the escape cases each control byte and each byte outside printable ASCII is expected as
    // \xHH, with the printable rest kept.
    const Case cases[] = {
        {{"--no-such-option"}, "unknown argument: --no-such-option"},
        {{"play"}, "unknown argument: play"},
        {{"--headless", "--script", "s.txt", "--no-such-option"},
         "unknown argument: --no-such-option"},
        {{"--script", "s.txt"}, "--script is for a headless run (--headless)"},
        {{"--trace"}, "--trace is for a headless run (--headless)"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--headless", "--script", "s.txt", "--seed", "x"},
         "--seed needs a number from 0 to 4294967295: x"},
        // What the line gives reaches the terminal as plain characters.
        {{"--no\x1B[2J\x9B"
          "31m"},
         "unknown argument: --no\\x1B[2J\\x9B31m"},
        {{"--headless", "--script", "s.txt", "--seed", "1\x1B]0;x\x07"},
         "--seed needs a number from 0 to 4294967295: 1\\x1B]0;x\\x07"},
        // Help beside anything else, in either order.
        {{"--help", "--no-such-option"}, "--help stands alone"},
        {{"--help", "--headless", "--script", "s.txt"}, "--help stands alone"},
        {{"--headless", "--script", "s.txt", "--help"}, "--help stands alone"},
        {{"--help", "--help"}, "--help stands alone"},
    };
    for (const Case& c : cases) {
        const std::string message = errorOf(parse(c.arguments));
        // Only the text up to the first newline is compared; a message with no newline is compared
        // whole, since find gives npos and substr then takes the rest. The first argument labels a
        // failing case.
        EXPECT_EQ(message.substr(0, message.find('\n')), c.says) << c.arguments.front();
        // Both usage lines are looked for anywhere in the message.
        EXPECT_NE(message.find("\nusage: orvel\n"), std::string::npos) << message;
        EXPECT_NE(message.find("orvel --headless --script FILE"), std::string::npos) << message;
    }
}

}  // namespace
