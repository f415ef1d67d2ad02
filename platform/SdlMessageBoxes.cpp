#include <SDL.h>

#include "platform/MessageBox.h"
#include "platform/Windows1252.h"
#include "platform/X11Connection.h"

namespace platform {

MessageBoxAnswer SdlMessageBoxes::show(const MessageBoxRequest& request) {
    // On a display known to be gone the box can only fail, and the attempt
    // alone delays the game's end by seconds on a loaded machine. The lines
    // on stderr already say what it would have said. A window destroyed from
    // outside leaves the display there, and the box shows.
    if (x11ConnectionBroken()) return request.headlessAnswer;
    const std::string text = utf16ToUtf8(request.text);
    const std::string caption = utf16ToUtf8(request.caption);
    const bool yesNo = request.buttons == MessageBoxButtons::kYesNo;
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         static_cast<int>(MessageBoxAnswer::kOk), "OK"},
    };
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(MessageBoxAnswer::kYes), "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(MessageBoxAnswer::kNo), "No"},
    };
    SDL_MessageBoxData data{};
    data.flags = yesNo ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_ERROR;
    data.window = owner_;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = yesNo ? 2 : 1;
    data.buttons = yesNo ? yesNoButtons : okButtons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) return request.headlessAnswer;
    return static_cast<MessageBoxAnswer>(pressed);
}

}  // namespace platform
