#include "shell/Program.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <string_view>

#include "host/EscapedText.h"
#include "platform/Clock.h"
#include "platform/LowMemoryWatcher.h"
#include "platform/MessageBox.h"
#include "platform/SdlDisplay.h"
#include "platform/SdlEventSource.h"
#include "platform/ShutdownSignals.h"
#include "platform/SingleInstance.h"
#include "platform/StandardStreams.h"
#include "shell/HostShell.h"

namespace {

constexpr std::string_view kUsage =
    "usage: orvel\n"
    "       orvel --headless --script FILE [--trace] [--board-dir DIR] [--seed N]";
constexpr std::string_view kWhatTheFormsDo =
    "Without arguments the game plays in a window. With --headless it plays a script of\n"
    "timed steps without a window or a sound device, for tests and tools.";
// The code of output that could not be written whole, as for the trace.
constexpr int kUsageNotWritten = HeadlessRunner::kTraceNotWritten;

// The window class the single-instance lock is named after, with the title.
constexpr std::string_view kWindowClass = "OrvelPlayerWinClass";

CommandLineError usageError(std::string_view why) {
    return {std::string(why) + "\n" + std::string(kUsage)};
}

// The program file's name without its folder and extension.
std::string titleOf(std::string_view path) {
    if (const std::size_t slash = path.rfind('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    return path.empty() ? std::string("orvel") : std::string(path);
}

std::string lostDuringStartUp(const std::string& title, const std::string& what) {
    return title + ": the display went away during start-up: " + what +
           "; the game did not start\n";
}

DefaultKeys deviceDefaultKeys() {
    const platform::GameKeys keys = platform::defaultGameKeys();
    return {keys.vkA, keys.vkB, keys.vkC, keys.vkStart};
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    bool headless = false;
    // The desktop form takes no options: the first one given, to name it.
    std::string_view firstOption;
    HeadlessOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        // Help is a form of its own: beside anything else the line is not
        // one of the forms, whichever comes first.
        if (argument == "--help") {
            if (argc == 2) return HelpRequest{};
            return usageError("--help stands alone");
        }
        if (argument == "--headless") {
            headless = true;
            continue;
        }
        if (firstOption.empty()) firstOption = argument;
        if (argument == "--trace") {
            options.trace = true;
        } else if (argument == "--script" || argument == "--board-dir" || argument == "--seed") {
            const char* given = value();
            if (!given) return usageError(std::string(argument) + " needs a value");
            if (argument == "--script") {
                options.scriptFile = given;
            } else if (argument == "--board-dir") {
                // Empty is no folder, not the program's: a script's unset
                // variable must not have the board beside the program rewritten.
                if (*given == '\0') return usageError("--board-dir needs a folder");
                options.boardFolder = given;
            } else {
                const std::string_view number = given;
                uint32_t seed = 0;
                const auto [end, error] =
                    std::from_chars(number.data(), number.data() + number.size(), seed);
                if (error != std::errc() || end != number.data() + number.size())
                    return usageError("--seed needs a number from 0 to 4294967295: " +
                                      echoedText(number));
                options.seed = seed;
            }
        } else {
            return usageError("unknown argument: " + echoedText(argument));
        }
    }
    if (!headless) {
        if (!firstOption.empty())
            return usageError(std::string(firstOption) + " is for a headless run (--headless)");
        return DesktopRun{};
    }
    if (options.scriptFile.empty()) return usageError("--headless needs --script FILE");
    return options;
}

int runProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& errors) {
    // First of all: the usage and a refusal are written into whatever the
    // caller gave, and a pipe whose reader has gone must fail that write
    // (which the exit code tells), not end the program unheard. A trace that
    // cannot be written fails a headless run (see HeadlessRunner), but
    // neither a closed pipe nor a closed stream may end the game unsaved.
    platform::ignoreBrokenPipes();
    const CommandLine line = parseCommandLine(argc, argv);
    if (const auto* error = std::get_if<CommandLineError>(&line)) {
        errors << error->message << '\n';
        return HeadlessRunner::kBadScript;
    }
    if (std::holds_alternative<HelpRequest>(line)) {
        // Help that never reached its reader (stdout closed, a full disk)
        // was not given: a script asking for it learns so.
        if (!(out << kUsage << '\n' << kWhatTheFormsDo << '\n').flush()) {
            errors << "cannot write the usage\n";
            return kUsageNotWritten;
        }
        return 0;
    }
    // Before the window or the run: a signal during the start-up still ends it.
    platform::watchShutdownSignals();
    // Before anything is opened, so that no file or connection takes the
    // number of a closed stream: a line meant for stderr would land in it (in
    // the window, in the X connection, which it breaks).
    const bool outputClosed = platform::coverClosedStandardStreams();
    if (const auto* options = std::get_if<HeadlessOptions>(&line)) {
        if (outputClosed) out.setstate(std::ios::badbit);
        HeadlessRunner runner(*options, out, errors);
        return runner.run();
    }
    return runDesktop(titleOf(argc > 0 ? argv[0] : ""), errors);
}

int runDesktop(const std::string& title, std::ostream& errors) {
    platform::SingleInstance instance(kWindowClass, title);
    if (!instance.isFirst()) {
        // Raised or not, the window is the first instance's business.
        instance.askFirstToRaise();
        return 0;
    }
    platform::SdlMessageBoxes boxes;
    const platform::ScopedMessageBoxes boxesInstalled(boxes);
    // The name as the lines on stderr begin with it: any name the program was
    // started by (exec -a), which could hold a terminal's controls or a line
    // of its own. The window and the lock keep the title as it is.
    const std::string shown = echoedText(title);
    // Lost before the window is made, the display ends the program at once;
    // the game has not started, so there is nothing to save. Kept by the X
    // connection's handlers, the line holds its own copy of the name.
    const platform::EndWhileOpening endWhileOpening{
        .line = [shown](const std::string& what) { return lostDuringStartUp(shown, what); },
        .exitCode = HeadlessRunner::kStartFailed};
    platform::SdlDisplay::Refusal refusal;
    std::unique_ptr<platform::SdlDisplay> display =
        platform::SdlDisplay::open(title, refusal, endWhileOpening);
    if (!display) {
        errors << shown << ": no window can be opened here: " << refusal.why << '\n';
        if (refusal.screenTooShallow)
            platform::showMessageBox({.text = HostShell::kDepthMessage, .caption = u""});
        return HeadlessRunner::kStartFailed;
    }
    platform::SdlEventSource events(*display);
    HostShell shell(*display, events, deviceDefaultKeys());
    if (!shell.start()) {
        // As while the missing media's box was shown, which ends with it.
        if (const std::optional<std::string> loss = display->findLoss())
            errors << lostDuringStartUp(shown, *loss);
        return HeadlessRunner::kStartFailed;
    }
    platform::LowMemoryWatcher lowMemory(events);
    const int32_t code = shell.run([&] {
        if (platform::shutdownRequested())
            events.postMessage(platform::plainMessage(platform::MessageKind::kClose));
        if (instance.raiseRequested()) display->raise();
        lowMemory.check(platform::programClock().tickCount());
    });
    // A lost display closed the window: the player learns why the game ended.
    if (const std::optional<std::string> loss = display->findLoss())
        errors << shown << ": the display went away: " << *loss
               << "; the game ended as when its window is closed\n";
    // The game has ended: the player learns that its board is lost.
    shell.tellUnsavedFiles();
    return shell.unsavedFiles().empty() ? code : HeadlessRunner::kBoardNotSaved;
}
