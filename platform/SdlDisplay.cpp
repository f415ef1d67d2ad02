#include "platform/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/EscapedText.h"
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

// SDL's message on what failed, as a line on stderr quotes it: it may quote
// the environment (the driver SDL_VIDEODRIVER asks for) at any length.
std::string sdlError() {
    return echoedText(SDL_GetError());
}

// Why an unseen driver is not taken: what became of the desktop, whose
// variables are quoted as a terminal may show them.
std::string unseenDriverReason(std::string_view driver) {
    std::string desktops;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        desktops +=
            (desktops.empty() ? "" : ", ") + std::string(variable) + "=" + echoedText(value);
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

// The frame buffer's pixel format.
uint32_t bufferFormat(const DisplayProperties& layout) {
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

// The picture's format: the window's own where SDL knows it, so that the
// scaled copy is a plain stretch of whole pixels. Converted on the way, a
// scaled copy would go through SDL's general blitter, pixel by pixel.
uint32_t pictureFormat(SDL_Window* window, const DisplayProperties& layout) {
    const uint32_t format = SDL_GetWindowPixelFormat(window);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format) ||
        SDL_ISPIXELFORMAT_FOURCC(format) || SDL_ISPIXELFORMAT_ALPHA(format))
        return bufferFormat(layout);
    return format;
}

// The one way the window is drawn: SDL's software renderer onto SDL's own
// framebuffer of the window (on X11 a shared-memory image of the window).
// The picture is small and scaled by whole factors, which needs no graphics
// driver; and a driver's own connection to the X server is one the program
// does not watch, whose loss it could only learn of by crashing. Set over
// the environment's settings, so that every player draws alike.
void drawInSoftware() {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
}

}  // namespace

struct SdlDisplay::Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    uint32_t bufferFormat = SDL_PIXELFORMAT_UNKNOWN;
    uint32_t pictureFormat = SDL_PIXELFORMAT_UNKNOWN;  // the texture's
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
        refusal.why = "SDL could not start its video: " + sdlError();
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
        refusal.why = std::string(what) + ": " + sdlError();
        return nullptr;
    };
    drawInSoftware();
    // Made hidden: shown below without waiting for the desktop's answer.
    window->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width * scale, height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window->window) return failed("SDL could not make the window");
    window->renderer = SDL_CreateRenderer(window->window, -1, SDL_RENDERER_SOFTWARE);
    if (!window->renderer) return failed("SDL could not draw in the window");
    // Whole factors, nearest neighbour; the mouse arrives in display pixels.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(window->renderer, width, height);
    SDL_RenderSetIntegerScale(window->renderer, SDL_TRUE);
    window->bufferFormat = bufferFormat(layout);
    window->pictureFormat = pictureFormat(window->window, layout);
    window->texture = SDL_CreateTexture(window->renderer, window->pictureFormat,
                                        SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!window->texture) return failed("SDL could not make the window's picture");
    SDL_SetWindowMinimumSize(window->window, width, height);
    SDL_StartTextInput();
    watchX11Window(window->window);
    if (!showX11Window(window->window)) SDL_ShowWindow(window->window);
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
    if (findLoss()) return;
    // SDL's restoring of a minimised window waits for the server to map it;
    // a window never shown, its window manager stuck, is mapped here too.
    if (!showX11Window(window_->window)) SDL_RestoreWindow(window_->window);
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
    // Nothing reaches a window that is gone.
    if (findLoss()) return;
    const DisplayProperties& layout = properties();
    const int32_t pixelBytes = static_cast<int32_t>((layout.bitsPerPixel + 7) / 8);
    const int32_t rowBytes = static_cast<int32_t>(layout.width) * pixelBytes;
    const void* rows = pixelAddress(0, 0);
    int32_t pitch = layout.pitchY;
    if (layout.pitchX != pixelBytes || layout.pitchY <= 0) {
        // The frame buffer in plain rows first.
        std::vector<uint8_t>& staging = window_->staging;
        staging.resize(std::size_t{layout.height} * static_cast<std::size_t>(rowBytes));
        for (uint32_t y = 0; y < layout.height; ++y) {
            uint8_t* out = staging.data() + std::size_t{y} * static_cast<std::size_t>(rowBytes);
            for (uint32_t x = 0; x < layout.width; ++x) {
                std::memcpy(out + std::size_t{x} * static_cast<std::size_t>(pixelBytes),
                            pixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y)),
                            static_cast<std::size_t>(pixelBytes));
            }
        }
        rows = staging.data();
        pitch = rowBytes;
    }
    void* picture = nullptr;
    int picturePitch = 0;
    if (SDL_LockTexture(window_->texture, nullptr, &picture, &picturePitch) != 0) return;
    SDL_ConvertPixels(static_cast<int>(layout.width), static_cast<int>(layout.height),
                      window_->bufferFormat, rows, pitch, window_->pictureFormat, picture,
                      picturePitch);
    SDL_UnlockTexture(window_->texture);
    SDL_SetRenderDrawColor(window_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(window_->renderer);
    SDL_RenderCopy(window_->renderer, window_->texture, nullptr, nullptr);
    SDL_RenderPresent(window_->renderer);
}

}  // namespace platform
