#pragma once

#include <iosfwd>
#include <string>
#include <variant>

#include "shell/HeadlessRunner.h"

// The program's command line. Without arguments it plays in a desktop window
// (any other arguments are ignored there, as on the device); with --headless
// it runs a script:
//   orvel --headless --script FILE [--trace] [--board-dir DIR] [--seed N]
struct DesktopRun {};
struct CommandLineError {
    std::string message;
};
using CommandLine = std::variant<DesktopRun, HeadlessOptions, CommandLineError>;

CommandLine parseCommandLine(int argc, const char* const* argv);

// The whole program: answers its exit code.
int runProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& errors);

// The desktop window's run: one instance per user, the window, the shell and
// its main loop. title names the window and the instance. Without a window it
// says so on errors and ends with 0.
int runDesktop(const std::string& title, std::ostream& errors);
