#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

// How a headless run is set up: the program without a window or an audio
// device, on a simulated clock that starts at 0 and moves 1 ms a pass (100
// ms while inactive) as fast as the machine can run it. The system's free
// memory reads as 2 GiB throughout.
struct HeadlessOptions {
    // The script's file.
    std::string scriptFile{};
    // Writes the trace: frame changes, sounds started and field texts set.
    bool trace = false;
    // Where the board is saved (made when missing); empty: the program's
    // folder.
    std::string boardFolder{};
    // Seeds the random generator; without it the movie seeds it from the
    // simulated clock as usual.
    std::optional<uint32_t> seed{};
};

// Runs the program headless from a script of timed steps (see
// HeadlessScript.h), in this process. The trace goes to the given stream,
// one line per event:
//   t=<ms> frame=<n> label=<label>
//   t=<ms> sound channel=<c> member=<name>
//   t=<ms> field <name>="<text>"
// where <label> is the label of the last marker at or before the frame. The
// same options and script give the same trace and the same screenshots.
class HeadlessRunner {
  public:
    HeadlessRunner(HeadlessOptions options, std::ostream& trace, std::ostream& errors);
    virtual ~HeadlessRunner() = default;

    // The exit codes of run.
    static constexpr int kShotNotWritten = 1;
    static constexpr int kTraceNotWritten = 1;  // the same code
    static constexpr int kBadScript = 2;        // also a bad command line
    static constexpr int kStartFailed = 3;
    static constexpr int kBoardNotSaved = 4;

    // Reads the script whole (a bad line stops with a message naming it
    // before anything runs), then plays it until the window closes: after
    // its quit step, when the movie ends itself, after its last step, or on
    // a shutdown signal once the program watches them (ShutdownSignals.h).
    // Answers the exit code: 0; kShotNotWritten when a shot could not be
    // written whole, and kTraceNotWritten when the trace could not (the run
    // still plays to its end); kBadScript for a script that cannot be read
    // or a board folder that cannot be made; kStartFailed when the program
    // does not start (a missing or refused media file); kBoardNotSaved when
    // the board could not be written at the end, which outweighs a shot or
    // the trace.
    int run();

    // Whether a key name is one a script may use.
    static bool isKeyName(std::string_view name);

  protected:
    // After each pass of the main loop, with the simulated time: nothing
    // here. A runner that watches the run (its pace, its memory) hooks in.
    virtual void passPlayed(uint32_t /*simulatedMs*/) {}

  private:
    HeadlessOptions options_;
    std::ostream& trace_;
    std::ostream& errors_;
};
