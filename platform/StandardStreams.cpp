/*
 * Turns lost standard streams into failed writes: SIGPIPE is ignored, and each closed descriptor
 * from 0 to 2 is filled with /dev/null.
 */
#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace platform {

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

bool coverClosedStandardStreams() {
    bool outputClosed = false;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        outputClosed = outputClosed || fd == STDOUT_FILENO;
        const int placeholder = ::open("/dev/null", O_RDWR);
        // open takes the lowest free number, and the loop fills 0 to 2 in order, so the /dev/null
        // descriptor usually lands on fd itself and needs no dup2.
        if (placeholder >= 0 && placeholder != fd) {
            ::dup2(placeholder, fd);
            ::close(placeholder);
        }
    }
    return outputClosed;
}

}  // namespace platform
