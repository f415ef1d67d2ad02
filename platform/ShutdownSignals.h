#pragma once

namespace platform {

// Ctrl+C (SIGINT), Ctrl+\ (SIGQUIT), SIGTERM and a closed terminal (SIGHUP)
// ask the program to end the way closing its window does, so the movie can
// stop and save before the program exits. The handler only records the
// request; the main loop polls it. A signal the program was started with
// ignored stays ignored: whoever started it so (nohup, a shell's background
// job) meant it to outlive that signal.
void watchShutdownSignals();
// Whether a shutdown signal arrived since the last call.
bool shutdownRequested();

}  // namespace platform
