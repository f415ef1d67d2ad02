/*
 * Turns SDL's desktop events into the device's window messages. pumpEvents drains every pending
 * SDL event and posts messages for it: mouse events become stylus messages held inside the
 * display, keys become virtual-key messages through deviceKeyOf and virtualKeyOfSdlKey, and text
 * input becomes UTF-16 character messages. nextMessage runs a pump before taking one queued
 * message. The scale keys are consumed here and change the SdlDisplay's scale. dropNextText_ ties
 * a key-down to the text event after it, and lossTold_ keeps the close message for a lost display
 * to one.
 */
#include "platform/SdlEventSource.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/SdlDisplay.h"
#include "platform/X11Connection.h"

namespace platform {

namespace {

// Desktop keys that are not letters or digits, and their virtual keys.
constexpr std::pair<SDL_Keycode, uint32_t> kNamedKeys[] = {
    {SDLK_BACKSPACE, 0x08},  {SDLK_TAB, 0x09},          {SDLK_RETURN, 0x0D},
    {SDLK_KP_ENTER, 0x0D},   {SDLK_LSHIFT, 0x10},       {SDLK_RSHIFT, 0x10},
    {SDLK_LCTRL, 0x11},      {SDLK_RCTRL, 0x11},        {SDLK_LALT, 0x12},
    {SDLK_RALT, 0x12},       {SDLK_PAUSE, 0x13},        {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B},     {SDLK_SPACE, 0x20},        {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},   {SDLK_END, 0x23},          {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},       {SDLK_UP, 0x26},           {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},       {SDLK_INSERT, 0x2D},       {SDLK_DELETE, 0x2E},
    {SDLK_KP_0, 0x60},       {SDLK_KP_1, 0x61},         {SDLK_KP_2, 0x62},
    {SDLK_KP_3, 0x63},       {SDLK_KP_4, 0x64},         {SDLK_KP_5, 0x65},
    {SDLK_KP_6, 0x66},       {SDLK_KP_7, 0x67},         {SDLK_KP_8, 0x68},
    {SDLK_KP_9, 0x69},       {SDLK_KP_MULTIPLY, 0x6A},  {SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_MINUS, 0x6D},   {SDLK_KP_PERIOD, 0x6E},    {SDLK_KP_DIVIDE, 0x6F},
    {SDLK_SCROLLLOCK, 0x91}, {SDLK_SEMICOLON, 0xBA},    {SDLK_EQUALS, 0xBB},
    {SDLK_COMMA, 0xBC},      {SDLK_MINUS, 0xBD},        {SDLK_PERIOD, 0xBE},
    {SDLK_SLASH, 0xBF},      {SDLK_BACKQUOTE, 0xC0},    {SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, 0xDC},  {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

// The characters the device's key translation makes of keys that type no text here.
char16_t characterOfKey(SDL_Keycode key) {
    // Zero means the key gives no character, and pumpEvents posts a character only for a non-zero
    // result.
    switch (key) {
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 13;
        case SDLK_ESCAPE:
            return 27;
        default:
            return 0;
    }
}

// Windows marks these keys as extended: the ones outside the main block.
bool isExtendedKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_KP_ENTER:
        case SDLK_KP_DIVIDE:
        case SDLK_RCTRL:
        case SDLK_RALT:
        case SDLK_INSERT:
        case SDLK_DELETE:
        case SDLK_HOME:
        case SDLK_END:
        case SDLK_PAGEUP:
        case SDLK_PAGEDOWN:
        case SDLK_LEFT:
        case SDLK_UP:
        case SDLK_RIGHT:
        case SDLK_DOWN:
            return true;
        default:
            return false;
    }
}

// The window's scale keys: +1 or -1 for Ctrl with plus or minus, else 0.
int32_t scaleStep(SDL_Keycode key, bool ctrl) {
    if (!ctrl) return 0;
    // Ctrl+= counts as a step up, so no Shift is needed for plus. Any other key with Ctrl, or
    // these keys without Ctrl, gives 0 and is passed on as an ordinary key.
    if (key == SDLK_EQUALS || key == SDLK_PLUS || key == SDLK_KP_PLUS) return 1;
    if (key == SDLK_MINUS || key == SDLK_KP_MINUS) return -1;
    return 0;
}

// The virtual key a desktop key stands for: Ctrl with 1 to 5 are the
// application keys, the rest their own virtual keys.
uint32_t deviceKeyOf(SDL_Keycode key, bool ctrl) {
    // The application keys run on from 0xC1: Ctrl+3 gives 0xC1 + 2 = 0xC3. Ctrl with any other key
    // falls through to the plain mapping.
    if (ctrl && key >= SDLK_1 && key <= SDLK_5) return 0xC1 + static_cast<uint32_t>(key - SDLK_1);
    return virtualKeyOfSdlKey(key);
}

// The stylus can only touch the screen: a mouse beside the picture (the
// window's margins, a drag out of the window) is held at its edge.
WindowMessage stylusAt(MessageKind kind, int32_t x, int32_t y, const DisplayProperties& layout) {
    // The highest coordinate is the size minus one, floored at 0 so that clamp always gets a valid
    // range. With a width of 240, x = -5 becomes 0 and x = 300 becomes 239.
    const int32_t right = std::max(static_cast<int32_t>(layout.width) - 1, 0);
    const int32_t bottom = std::max(static_cast<int32_t>(layout.height) - 1, 0);
    return stylusMessage(kind, std::clamp(x, 0, right), std::clamp(y, 0, bottom));
}

// Decodes UTF-8 text into UTF-16 code units; malformed bytes are skipped.
template <typename Sink>
void forEachUtf16Unit(const char* text, Sink sink) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // The lead byte sets how many continuation bytes follow and keeps its payload bits. For "é",
    // C3 gives cp = 3 with one extra byte, and A9 adds its low six bits: (3 << 6) | 0x29 = 0xE9.
    while (*p) {
        uint32_t cp = *p;
        int extra = 0;
        if (cp >= 0xF0 && cp < 0xF8) {
            cp &= 0x07;
            extra = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            extra = 2;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            extra = 1;
        } else if (cp >= 0x80) {
            ++p;
            continue;
        }
        ++p;
        bool whole = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // A byte that is not a continuation, the terminating NUL included, ends the sequence
            // without being consumed. It is read again as the next lead byte, so the loop never
            // runs past the string's end.
            if ((*p & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (!whole || cp > 0x10FFFF) continue;
        // Code points above the basic plane become a surrogate pair. U+1F600 minus 0x10000 is
        // 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            sink(static_cast<char16_t>(0xD800 + (cp >> 10)));
            sink(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            sink(static_cast<char16_t>(cp));
        }
    }
}

}  // namespace

uint32_t virtualKeyOfSdlKey(int32_t sdlKey) {
    // SDL's letter key codes are lowercase ASCII, so letters map to uppercase: SDLK_q gives 'Q'.
    // The function keys are two consecutive runs, so F3 gives 0x72 and F13 gives 0x7C.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return static_cast<uint32_t>(sdlKey - SDLK_a) + 'A';
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return static_cast<uint32_t>(sdlKey - SDLK_0) + '0';
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return static_cast<uint32_t>(sdlKey - SDLK_F1) + 0x70;
    if (sdlKey >= SDLK_F13 && sdlKey <= SDLK_F24)
        return static_cast<uint32_t>(sdlKey - SDLK_F13) + 0x7C;
    for (const auto& [key, vk] : kNamedKeys) {
        if (key == sdlKey) return vk;
    }
    // A key found nowhere gives 0, and pumpEvents drops such keys without posting anything.
    return 0;
}

bool SdlEventSource::nextMessage(WindowMessage& message) {
    pumpEvents();
    return takePosted(message);
}

void SdlEventSource::pumpEvents() {
    const DisplayProperties& layout = display_.properties();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                postMessage(plainMessage(MessageKind::kClose));
                break;
            case SDL_APP_LOWMEMORY:
                postMessage(plainMessage(MessageKind::kLowMemory));
                break;
            case SDL_WINDOWEVENT:
                // Window events for any other SDL window are ignored, so only the display's own
                // window drives focus and paint.
                if (event.window.windowID != display_.windowId()) break;
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        postMessage(plainMessage(MessageKind::kFocusGained));
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        postMessage(plainMessage(MessageKind::kFocusLost));
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        WindowMessage paint = plainMessage(MessageKind::kPaint);
                        paint.paintRect = {0, 0, static_cast<int32_t>(layout.width),
                                           static_cast<int32_t>(layout.height)};
                        postMessage(paint);
                        break;
                    }
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT) break;
                postMessage(stylusAt(event.type == SDL_MOUSEBUTTONDOWN ? MessageKind::kStylusDown
                                                                       : MessageKind::kStylusUp,
                                     event.button.x, event.button.y, layout));
                break;
            case SDL_MOUSEMOTION:
                postMessage(
                    stylusAt(MessageKind::kStylusMove, event.motion.x, event.motion.y, layout));
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = event.key.keysym.sym;
                const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
                // This is set on every key-down. A Ctrl combination drops the one text event it
                // may produce, and a plain key clears a flag left by an earlier Ctrl key.
                dropNextText_ = ctrl;
                if (const int32_t step = scaleStep(key, ctrl)) {
                    // setScale holds the result between 1 and largestScale, so stepping past
                    // either end leaves the scale as it is. The key itself is not passed on.
                    display_.setScale(display_.scale() + step);
                    break;
                }
                const uint32_t vk = deviceKeyOf(key, ctrl);
                if (vk == 0) break;
                const bool extended = isExtendedKey(key);
                postMessage(keyMessage(MessageKind::kKeyDown, vk, extended));
                if (const char16_t c = characterOfKey(key)) {
                    postMessage(characterMessage(c, extended));
                }
                break;
            }
            case SDL_KEYUP: {
                const SDL_Keycode key = event.key.keysym.sym;
                const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
                // Releases of the scale keys are swallowed, to match their swallowed presses.
                if (scaleStep(key, ctrl) != 0) break;
                const uint32_t vk = deviceKeyOf(key, ctrl);
                if (vk != 0) postMessage(keyMessage(MessageKind::kKeyUp, vk, isExtendedKey(key)));
                break;
            }
            case SDL_SYSWMEVENT:
                noticeX11Event(*event.syswm.msg);
                break;
            case SDL_TEXTINPUT:
                if (dropNextText_) {
                    dropNextText_ = false;
                    break;
                }
                forEachUtf16Unit(event.text.text,
                                 [this](char16_t unit) { postMessage(characterMessage(unit)); });
                break;
            default:
                break;
        }
    }
    // This is checked after the queue is drained. lossTold_ makes the close for a lost display
    // post only once, however many pumps follow.
    if (!lossTold_ && display_.displayLost()) {
        lossTold_ = true;
        postMessage(plainMessage(MessageKind::kClose));
    }
}

}  // namespace platform
