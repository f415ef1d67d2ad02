/*
 * Sends each message box to the backend set through installMessageBoxes, or to a headless backend
 * made on first use when none is set. One lock guards only the choice of backend. show runs after
 * the lock is released, so a box waiting for the user does not hold up another thread that
 * installs a backend.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

#include "platform/Windows1252.h"

namespace platform {

namespace {

HeadlessMessageBoxes& defaultBackend() {
    // Made on the heap and never deleted, so boxes asked for while the program exits still find
    // it.
    static HeadlessMessageBoxes* backend = new HeadlessMessageBoxes;
    return *backend;
}

std::mutex& backendLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

MessageBoxBackend* installed = nullptr;

}  // namespace

MessageBoxAnswer showMessageBox(const MessageBoxRequest& request) {
    MessageBoxBackend* backend;
    {
        std::lock_guard lock(backendLock());
        backend = installed ? installed : &defaultBackend();
    }
    return backend->show(request);
}

MessageBoxBackend* installMessageBoxes(MessageBoxBackend* backend) {
    std::lock_guard lock(backendLock());
    MessageBoxBackend* previous = installed;
    installed = backend;
    return previous;
}

MessageBoxAnswer HeadlessMessageBoxes::show(const MessageBoxRequest& request) {
    shown_.push_back(request);
    const std::string line = utf16ToUtf8(request.caption) + ": " + utf16ToUtf8(request.text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    if (answers_.empty()) return request.headlessAnswer;
    const MessageBoxAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace platform
