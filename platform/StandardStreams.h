#pragma once

namespace platform {

// The standard streams, the trace's and the messages' way out, are whatever
// the program's caller gave it: a pipe whose reader has gone, a full device,
// or no stream at all (as some launchers start desktop programs).
// Each of these must be a failed write, which a headless run reports, and
// never the end of the program before the game has saved its board.

// SIGPIPE is ignored from now on: a write into a pipe without a reader fails
// with EPIPE instead.
void ignoreBrokenPipes();

// Puts /dev/null in the place of each of the descriptors 0 to 2 that is
// closed, so that no file the program opens later takes its number (and a
// trace meant for stdout lands in the board). Answers whether stdout was
// closed.
bool coverClosedStandardStreams();

}  // namespace platform
