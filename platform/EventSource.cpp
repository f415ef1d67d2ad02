/*
 * takePosted hands back the program's own posted messages in the order they were posted. The
 * builders start from a default WindowMessage and set only the fields that their kind carries, so
 * two messages built the same way compare equal.
 */
#include "platform/EventSource.h"

namespace platform {

bool EventSource::takePosted(WindowMessage& message) {
    // When nothing is queued, message is left untouched.
    if (posted_.empty()) return false;
    message = posted_.front();
    posted_.pop_front();
    return true;
}

WindowMessage stylusMessage(MessageKind kind, int32_t x, int32_t y) {
    WindowMessage message;
    message.kind = kind;
    message.x = x;
    message.y = y;
    return message;
}

WindowMessage keyMessage(MessageKind kind, uint32_t virtualKey, bool extended) {
    WindowMessage message;
    message.kind = kind;
    message.virtualKey = virtualKey;
    message.extended = extended;
    return message;
}

WindowMessage characterMessage(char16_t character, bool extended) {
    WindowMessage message;
    message.kind = MessageKind::kCharacter;
    message.character = character;
    message.extended = extended;
    return message;
}

WindowMessage plainMessage(MessageKind kind) {
    WindowMessage message;
    message.kind = kind;
    return message;
}

}  // namespace platform
