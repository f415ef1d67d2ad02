#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "shell/HeadlessRunner.h"

// A headless run as the tests and benchmarks make one, with what the
// program's command line has no use for: the script given as text, the media
// file read from a folder of their choosing, and a look after each pass.
struct HeadlessTestRun {
    // The script's text, written to a file of the run's own; when empty,
    // options.scriptFile is the script.
    std::string script{};
    HeadlessOptions options{};
    // The folder the media file is read from, as the program's folder for
    // the run; empty: the program's own folder.
    std::string mediaFolder{};
    // Called after each pass of the main loop with the simulated time.
    std::function<void(uint32_t simulatedMs)> afterPass{};
};

// Plays the run and answers the runner's exit code.
int runHeadless(const HeadlessTestRun& run, std::ostream& trace, std::ostream& errors);
