#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace platform {

// The message boxes the program shows the user: a text, a caption and one of
// two button sets. The program asks through showMessageBox; what stands
// behind it is the installed backend: SDL's message boxes on the desktop, or
// the headless backend, where the text goes to stderr and a queue that tests
// fill gives the answers. The headless backend is installed until the shell
// installs another.

enum class MessageBoxButtons { kOk, kYesNo };
enum class MessageBoxAnswer { kOk, kYes, kNo };

struct MessageBoxRequest {
    std::u16string text;
    std::u16string caption;
    MessageBoxButtons buttons = MessageBoxButtons::kOk;
    // The answer when nobody can be asked: what the headless backend answers
    // with an empty queue.
    MessageBoxAnswer headlessAnswer = MessageBoxAnswer::kOk;
};

class MessageBoxBackend {
  public:
    virtual ~MessageBoxBackend() = default;
    // Shows the box and waits for the user's answer.
    virtual MessageBoxAnswer show(const MessageBoxRequest& request) = 0;
};

// Shows a box through the installed backend.
MessageBoxAnswer showMessageBox(const MessageBoxRequest& request);

// Installs backend (null puts the headless one back) and answers the one it
// replaces. The caller keeps ownership.
MessageBoxBackend* installMessageBoxes(MessageBoxBackend* backend);

// Writes each box to stderr as "caption: text" and answers from its queue,
// oldest first, else with the box's headless answer. It keeps every box it
// was shown, for tests to read.
class HeadlessMessageBoxes final : public MessageBoxBackend {
  public:
    MessageBoxAnswer show(const MessageBoxRequest& request) override;

    void queueAnswer(MessageBoxAnswer answer) { answers_.push_back(answer); }
    const std::vector<MessageBoxRequest>& shown() const { return shown_; }

  private:
    std::deque<MessageBoxAnswer> answers_;
    std::vector<MessageBoxRequest> shown_;
};

// SDL's modal message box, owned by the given window (none: a box of its own).
// A box SDL cannot show answers the box's headless answer, and so does a box
// asked for once the connection to the X display has broken
// (x11ConnectionBroken), which is not tried.
class SdlMessageBoxes final : public MessageBoxBackend {
  public:
    explicit SdlMessageBoxes(SDL_Window* owner = nullptr) : owner_(owner) {}
    MessageBoxAnswer show(const MessageBoxRequest& request) override;

  private:
    SDL_Window* owner_;
};

// Installs a backend for the life of a scope, then puts the previous one back.
class ScopedMessageBoxes {
  public:
    explicit ScopedMessageBoxes(MessageBoxBackend& backend)
        : previous_(installMessageBoxes(&backend)) {}
    ~ScopedMessageBoxes() { installMessageBoxes(previous_); }
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

  private:
    MessageBoxBackend* previous_;
};

}  // namespace platform
