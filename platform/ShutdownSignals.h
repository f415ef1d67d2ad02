#pragma once

namespace platform {

// Ctrl+C (SIGINT) and SIGTERM ask the program to end the way closing its
// window does, so the movie can stop and save before the program exits. The
// handler only records the request; the main loop polls it.
void watchShutdownSignals();
// Whether a shutdown signal arrived since the last call.
bool shutdownRequested();

}  // namespace platform
