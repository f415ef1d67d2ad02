#include "platform/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/X11Connection.h"

namespace platform {

namespace {

// Room the window's frame and the desktop's panels take beyond the picture.
constexpr int32_t kFrameAllowance = 64;

// SDL's video drivers that open windows nobody sees.
constexpr std::string_view kUnseenVideoDrivers[] = {"offscreen", "dummy", "evdev"};

// The largest whole scale of the layout that fits the usable area of the
// desktop's display of that index, with room for the window's frame.
int32_t fittingScale(int displayIndex, const DisplayProperties& layout) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0) return 1;
    return wholeScaleToFit(usable.w - kFrameAllowance, usable.h - kFrameAllowance, layout.width,
                           layout.height);
}

// Why an unseen driver is not taken: what became of the desktop.
std::string unseenDriverReason(std::string_view driver) {
    std::string desktops;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        desktops += (desktops.empty() ? "" : ", ") + std::string(variable) + "=" + value;
    }
    const std::string desktop =
        desktops.empty() ? "there is no desktop (neither DISPLAY nor WAYLAND_DISPLAY is set)"
                         : "no desktop answered (" + desktops + ")";
    const std::string name(driver);
    return desktop + ", and SDL's \"" + name +
           "\" video driver would play the game unseen (SDL_VIDEODRIVER=" + name + " allows that)";
}

// The bits per pixel of the desktop's screen; none when nothing tells them:
// SDL has no mode for the desktop, or knows no pixel format for it and the
// driver is not X11's, whose server tells the depth of an indexed screen.
std::optional<int32_t> desktopBitsPerPixel() {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return std::nullopt;
    if (const int bits = SDL_BITSPERPIXEL(desktop.format); bits > 0) return bits;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return std::nullopt;
    if (const int depth = x11ScreenDepth(); depth > 0) return depth;
    return std::nullopt;
}

uint32_t textureFormat(const DisplayProperties& layout) {
    switch (layout.bitsPerPixel) {
        case 16:
            return (layout.format & kDisplayDirect565) ? SDL_PIXELFORMAT_RGB565
                                                       : SDL_PIXELFORMAT_RGB555;
        case 24:
            return SDL_PIXELFORMAT_BGR24;  // blue, green, red bytes
        default:
            return SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB words
    }
}

}  // namespace

struct SdlDisplay::Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<uint8_t> staging;  // the frame buffer in plain rows, when its pitches are not

    // No teardown: the desktop takes the window back when the process ends.
    // SDL's own waits for the server to unmap the window, and on a
    // connection that breaks meanwhile (the server ending as at a logout,
    // which also ends the game) it waits for ever, holding the single
    // instance.
};

int32_t wholeScaleToFit(int32_t areaWidth, int32_t areaHeight, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return 1;
    const int64_t across = int64_t{areaWidth} / width;
    const int64_t down = int64_t{areaHeight} / height;
    return static_cast<int32_t>(std::clamp<int64_t>(std::min(across, down), 1, 64));
}

std::optional<std::string> screenDepthRefusal(std::optional<int32_t> bitsPerPixel) {
    if (!bitsPerPixel || *bitsPerPixel >= 16) return std::nullopt;
    return "the desktop's screen has " + std::to_string(*bitsPerPixel) +
           " bits per pixel, and the game needs 16 or more";
}

bool refusesUnseenVideoDriver(std::string_view driver, const char* requested) {
    const auto sameName = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    if (std::none_of(std::begin(kUnseenVideoDrivers), std::end(kUnseenVideoDrivers),
                     [&](std::string_view unseen) { return sameName(unseen, driver); }))
        return false;
    std::string_view names = requested ? requested : "";
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        if (sameName(names.substr(0, comma), driver)) return false;
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    return true;
}

std::unique_ptr<SdlDisplay> SdlDisplay::open(const std::string& title, Refusal& refusal,
                                             EndWhileOpening endWhileOpening,
                                             const DisplayProperties& layout) {
    // The shutdown signals belong to the program's own watch.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    takeX11Errors(std::move(endWhileOpening));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        refusal.why = std::string("SDL could not start its video: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && refusesUnseenVideoDriver(driver, std::getenv("SDL_VIDEODRIVER"))) {
        refusal.why = unseenDriverReason(driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // SDL finds no way to draw on such a screen, and would only say that. A
    // depth nothing tells is tried: SDL says why, should the window fail.
    if (std::optional<std::string> why = screenDepthRefusal(desktopBitsPerPixel())) {
        refusal.why = std::move(*why);
        refusal.screenTooShallow = true;
        return nullptr;
    }
    auto window = std::make_unique<Window>();
    const int32_t scale = fittingScale(0, layout);
    const auto width = static_cast<int>(layout.width);
    const auto height = static_cast<int>(layout.height);
    const auto failed = [&](const char* what) {
        refusal.why = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    window->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width * scale, height * scale, SDL_WINDOW_RESIZABLE);
    if (!window->window) return failed("SDL could not make the window");
    guardX11Opening(window->window);
    window->renderer = SDL_CreateRenderer(window->window, -1, 0);
    if (!window->renderer) return failed("SDL could not draw in the window");
    // Whole factors, nearest neighbour; the mouse arrives in display pixels.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(window->renderer, width, height);
    SDL_RenderSetIntegerScale(window->renderer, SDL_TRUE);
    window->texture = SDL_CreateTexture(window->renderer, textureFormat(layout),
                                        SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!window->texture) return failed("SDL could not make the window's picture");
    SDL_SetWindowMinimumSize(window->window, width, height);
    SDL_StartTextInput();
    // Only now: the renderer may have made the window anew, under a new id.
    watchX11Window(window->window);
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(layout, std::move(window), scale));
}

SdlDisplay::SdlDisplay(const DisplayProperties& layout, std::unique_ptr<Window> window,
                       int32_t scale)
    : Display(layout), window_(std::move(window)), scale_(scale) {
    show();
}

SdlDisplay::~SdlDisplay() = default;

int32_t SdlDisplay::largestScale() const {
    const int index = SDL_GetWindowDisplayIndex(window_->window);
    return fittingScale(index < 0 ? 0 : index, properties());
}

void SdlDisplay::setScale(int32_t scale) {
    if (findLoss()) return;
    scale_ = std::clamp(scale, 1, largestScale());
    const DisplayProperties& layout = properties();
    SDL_SetWindowSize(window_->window, static_cast<int>(layout.width) * scale_,
                      static_cast<int>(layout.height) * scale_);
    show();
}

void SdlDisplay::raise() {
    // Restoring a minimised window waits for the server to map it.
    if (findLoss()) return;
    SDL_RestoreWindow(window_->window);
    SDL_RaiseWindow(window_->window);
}

uint32_t SdlDisplay::windowId() const {
    return SDL_GetWindowID(window_->window);
}

std::optional<std::string> SdlDisplay::displayLost() const {
    return x11DisplayLoss();
}

std::optional<std::string> SdlDisplay::findLoss() const {
    checkX11Connection();
    return x11DisplayLoss();
}

void SdlDisplay::show() {
    // Nothing reaches a window that is gone. What the server sent is read
    // first: a graphics driver whose own call finds the loss goes on with
    // the answers it did not get.
    if (findLoss()) return;
    const DisplayProperties& layout = properties();
    const int32_t pixelBytes = static_cast<int32_t>((layout.bitsPerPixel + 7) / 8);
    const int32_t rowBytes = static_cast<int32_t>(layout.width) * pixelBytes;
    if (layout.pitchX == pixelBytes && layout.pitchY > 0) {
        // Plain rows: the texture takes the frame buffer as it is.
        SDL_UpdateTexture(window_->texture, nullptr, pixelAddress(0, 0), layout.pitchY);
    } else {
        std::vector<uint8_t>& rows = window_->staging;
        rows.resize(std::size_t{layout.height} * static_cast<std::size_t>(rowBytes));
        for (uint32_t y = 0; y < layout.height; ++y) {
            uint8_t* out = rows.data() + std::size_t{y} * static_cast<std::size_t>(rowBytes);
            for (uint32_t x = 0; x < layout.width; ++x) {
                std::memcpy(out + std::size_t{x} * static_cast<std::size_t>(pixelBytes),
                            pixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y)),
                            static_cast<std::size_t>(pixelBytes));
            }
        }
        SDL_UpdateTexture(window_->texture, nullptr, rows.data(), rowBytes);
    }
    SDL_SetRenderDrawColor(window_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(window_->renderer);
    SDL_RenderCopy(window_->renderer, window_->texture, nullptr, nullptr);
    SDL_RenderPresent(window_->renderer);
}

}  // namespace platform
