/*
 * Installs a handler on the shutdown signals that only sets a sig_atomic_t flag; shutdownRequested
 * reads the flag and clears it.
 */
#include "platform/ShutdownSignals.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void recordShutdownSignal(int) {
    requested = 1;
}

constexpr int kShutdownSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

void watchShutdownSignals() {
    struct sigaction action {};
    action.sa_handler = recordShutdownSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kShutdownSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

bool shutdownRequested() {
    if (requested == 0) {
        return false;
    }
    // Clearing the flag gives one report per burst: signals that arrive before the next call merge
    // into it.
    requested = 0;
    return true;
}

}  // namespace platform
