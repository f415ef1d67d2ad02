#pragma once

#include <iosfwd>
#include <string>
#include <variant>

#include "shell/HeadlessRunner.h"

// The program's command line. Without arguments it plays in a desktop window;
// with --headless it runs a script; --help asks for the usage:
//   orvel
//   orvel --headless --script FILE [--trace] [--board-dir DIR] [--seed N]
// Anything else is an error, told with the usage.
struct DesktopRun {};
struct HelpRequest {};
struct CommandLineError {
    std::string message;
};
using CommandLine = std::variant<DesktopRun, HeadlessOptions, HelpRequest, CommandLineError>;

CommandLine parseCommandLine(int argc, const char* const* argv);

// The whole program: answers its exit code, by the headless runner's table
// for both kinds of run (a bad command line is HeadlessRunner::kBadScript,
// help whose usage could not be written the trace's code).
// The shutdown signals are watched from here on.
int runProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& errors);

// The desktop window's run: one instance per user, the window, the shell and
// its main loop. title names the window and the instance. Answers 0 when the
// game played (or a running instance was asked to the front),
// HeadlessRunner::kStartFailed when it did not start (no window can be opened
// here, which it says on errors, or the shell refused to start: the user has
// been told), HeadlessRunner::kBoardNotSaved when the board could not be
// written at the end.
int runDesktop(const std::string& title, std::ostream& errors);
