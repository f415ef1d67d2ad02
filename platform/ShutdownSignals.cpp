#include "platform/ShutdownSignals.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void recordShutdownSignal(int) {
    requested = 1;
}

}  // namespace

void watchShutdownSignals() {
    struct sigaction action {};
    action.sa_handler = recordShutdownSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool shutdownRequested() {
    if (requested == 0) {
        return false;
    }
    requested = 0;
    return true;
}

}  // namespace platform
