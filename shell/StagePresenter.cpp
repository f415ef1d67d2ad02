#include "shell/StagePresenter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/HostSystem.h"
#include "imaging/IntImage.h"
#include "imaging/PixelRows.h"
#include "platform/Display.h"
#include "platform/SystemParameters.h"
#include "values/Rect.h"
#include "values/String.h"

namespace {

// Pixel access through byte addresses: pitches are any multiple of a byte
// count, so every load and store goes through memcpy.
template <typename Pixel>
Pixel load(const uint8_t* at) {
    Pixel value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename Pixel>
void store(uint8_t* at, Pixel value) {
    std::memcpy(at, &value, sizeof value);
}

// The clipped area of the display, in display pixels: left and top inside,
// right and bottom just outside.
struct Area {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The frame buffer: pixel (0, 0) and the pitches, the display's size.
struct Target {
    uint8_t* origin;
    std::ptrdiff_t pitchX;
    std::ptrdiff_t pitchY;
    int32_t width;
    int32_t height;

    uint8_t* at(int32_t x, int32_t y) const { return origin + y * pitchY + x * pitchX; }
};

const uint8_t* stagePixel(const IntImage& stage, int32_t x, int32_t y, int32_t pixelBytes) {
    return stage.topRow + std::ptrdiff_t{y} * stage.pitch + std::ptrdiff_t{x} * pixelBytes;
}

// Rotation 0: each row of the area from the same row of the stage; one block
// per row when the display's pixels lie side by side, and one block for the
// whole area when its rows also abut in both images, laid out alike.
template <typename Pixel>
void copyUpright(const IntImage& stage, const Target& target, const Area& area) {
    const int32_t n = area.right - area.left;
    const auto rowBytes =
        static_cast<std::ptrdiff_t>(n) * static_cast<std::ptrdiff_t>(sizeof(Pixel));
    if (target.pitchX == static_cast<std::ptrdiff_t>(sizeof(Pixel)) &&
        target.pitchY == stage.pitch && std::abs(target.pitchY) == rowBytes) {
        const int32_t lowest = stage.pitch > 0 ? area.top : area.bottom - 1;
        std::memcpy(
            target.at(area.left, lowest), stagePixel(stage, area.left, lowest, sizeof(Pixel)),
            static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(area.bottom - area.top));
        return;
    }
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* from = stagePixel(stage, area.left, y, sizeof(Pixel));
        uint8_t* to = target.at(area.left, y);
        if (target.pitchX == static_cast<std::ptrdiff_t>(sizeof(Pixel))) {
            std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(Pixel));
            continue;
        }
        for (int32_t i = 0; i < n; ++i, from += sizeof(Pixel), to += target.pitchX)
            store(to, load<Pixel>(from));
    }
}

// Rotations 90 and -90, by display column: column x shows stage row x read
// backwards as y grows (90), or stage row W - 1 - x read forwards (-90). A
// column is one block when it runs through memory the way its stage row
// does: backwards by one pixel at 90, forwards at -90.
template <typename Pixel, bool kTurnedRight>
void copyTurned(const IntImage& stage, const Target& target, const Area& area) {
    constexpr auto kSize = static_cast<std::ptrdiff_t>(sizeof(Pixel));
    constexpr std::ptrdiff_t kStep = kTurnedRight ? -kSize : kSize;
    const int32_t n = area.bottom - area.top;
    // The stage pixel of the column's top, and of its lowest address when it is one block.
    const int32_t topColumn = kTurnedRight ? target.height - 1 - area.top : area.top;
    const int32_t lowestColumn = kTurnedRight ? target.height - area.bottom : area.top;
    const int32_t lowestY = kTurnedRight ? area.bottom - 1 : area.top;
    for (int32_t x = area.left; x < area.right; ++x) {
        const int32_t row = kTurnedRight ? x : target.width - 1 - x;
        if (target.pitchY == kStep) {
            std::memcpy(target.at(x, lowestY), stagePixel(stage, lowestColumn, row, sizeof(Pixel)),
                        static_cast<std::size_t>(n) * sizeof(Pixel));
            continue;
        }
        const uint8_t* from = stagePixel(stage, topColumn, row, sizeof(Pixel));
        uint8_t* to = target.at(x, area.top);
        for (int32_t i = 0; i < n; ++i, from += kStep, to += target.pitchY)
            store(to, load<Pixel>(from));
    }
}

template <typename Pixel>
void copyDirect(const IntImage& stage, const Target& target, const Area& area, int32_t rotation) {
    if (rotation == 0) {
        copyUpright<Pixel>(stage, target, area);
    } else if (rotation == 90) {
        copyTurned<Pixel, true>(stage, target, area);
    } else {
        copyTurned<Pixel, false>(stage, target, area);
    }
}

// ---- The converting copy ------------------------------------------------------------------------

using PixelReader = uint32_t (*)(const uint8_t*);
using PixelWriter = void (*)(uint8_t*, uint32_t);

// Stage pixels as working words 0xAARRGGBB; null for depths a stage never has.
PixelReader stageReader(int32_t depthCode) {
    switch (depthCode) {
        case -16:
            return [](const uint8_t* at) { return unpackPixel565(load<uint16_t>(at)); };
        case 16:
            return [](const uint8_t* at) { return unpackPixel555(load<uint16_t>(at)); };
        case 24:
            return [](const uint8_t* at) {
                return 0xFF000000u | uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
            };
        case 32:
            return [](const uint8_t* at) { return load<uint32_t>(at); };
        default:
            return nullptr;
    }
}

// Display pixels from working words; null for depths without direct colour.
PixelWriter displayWriter(const platform::DisplayProperties& layout) {
    switch (layout.bitsPerPixel) {
        case 16:
            if (layout.format & platform::kDisplayDirect565)
                return [](uint8_t* at, uint32_t word) { store(at, packPixel565(word)); };
            return [](uint8_t* at, uint32_t word) { store(at, packPixel555(word)); };
        case 24:
            return [](uint8_t* at, uint32_t word) {
                at[0] = static_cast<uint8_t>(word);
                at[1] = static_cast<uint8_t>(word >> 8);
                at[2] = static_cast<uint8_t>(word >> 16);
            };
        case 32:
            return [](uint8_t* at, uint32_t word) { store(at, word & 0xFFFFFFu); };
        default:
            return nullptr;
    }
}

// The stage point that display pixel (x, y) shows.
struct StagePoint {
    int32_t x;
    int32_t y;
};

StagePoint stagePointOf(int32_t x, int32_t y, int32_t rotation, const Target& target) {
    switch (rotation) {
        case 90:
            return {target.height - 1 - y, x};
        case -90:
            return {y, target.width - 1 - x};
        default:
            return {x, y};
    }
}

// Stands in for the device's block transfer through the graphics interface:
// any stage depth onto any direct-colour display, in every rotation.
void copyConverting(const IntImage& stage, const Target& target, const Area& area, int32_t rotation,
                    const platform::DisplayProperties& layout) {
    const PixelReader read = stageReader(stage.depthCode);
    const PixelWriter write = displayWriter(layout);
    if (!read || !write) return;
    const int32_t stageBytes = stage.bitsPerPixel / 8;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            const StagePoint p = stagePointOf(x, y, rotation, target);
            write(target.at(x, y), read(stagePixel(stage, p.x, p.y, stageBytes)));
        }
    }
}

// The display area the stage covers in the rotation, so that no stage pixel
// outside the image is ever read.
Area stageArea(const IntImage& stage, int32_t rotation, const Target& target) {
    switch (rotation) {
        case 90:
            return {0, target.height - stage.width, stage.height, target.height};
        case -90:
            return {target.width - stage.height, 0, target.width, stage.width};
        default:
            return {0, 0, stage.width, stage.height};
    }
}

}  // namespace

void StagePresenter::presentStage(const IntImage& stage, const Rect& paintRect, int32_t rotation) {
    if (!presentInitialised_) {
        fixedFrameBufferDevice_ = platform::oemInfo() == kFixedFrameBufferDevice;
        presentInitialised_ = true;
    }
    if (paintRect.isEmpty()) return;
    if (rotation != 0 && rotation != 90 && rotation != -90) {
        if (!rotationReported_) {
            rotationReported_ = true;
            String line;
            line.format("stage not presented: rotation %d is not 0, 90 or -90", rotation);
            HostSystem::log(line.view());
        }
        return;
    }
    if (!stage.hasPixels()) return;

    platform::DisplayProperties layout = display_.properties();
    if (fixedFrameBufferDevice_) {
        // That device reports its frame buffer wrongly; its true layout is known.
        const uint32_t reportedFormat = layout.format;
        layout = platform::kFixedFrameBufferScreen;
        layout.format = reportedFormat;
    }
    Target target{nullptr, layout.pitchX, layout.pitchY, static_cast<int32_t>(layout.width),
                  static_cast<int32_t>(layout.height)};
    const Area covered = stageArea(stage, rotation, target);
    const Area area{std::max({paintRect.left, 0, covered.left}),
                    std::max({paintRect.top, 0, covered.top}),
                    std::min({paintRect.right, target.width, covered.right}),
                    std::min({paintRect.bottom, target.height, covered.bottom})};
    if (area.left >= area.right || area.top >= area.bottom) return;

    target.origin = fixedFrameBufferDevice_ ? display_.fixedFrameBuffer() : display_.beginDraw();
    if (!target.origin) return;
    const int32_t displayBits = static_cast<int32_t>(layout.bitsPerPixel);
    const bool sameSize = stage.bitsPerPixel == displayBits;
    if (rotation == 0) {
        if (displayBits == 16 && sameSize) {
            copyDirect<uint16_t>(stage, target, area, rotation);
        } else {
            copyConverting(stage, target, area, rotation, layout);
        }
    } else if (displayBits == 16 || displayBits == 32) {
        if (!sameSize) {
            copyConverting(stage, target, area, rotation, layout);
        } else if (displayBits == 16) {
            copyDirect<uint16_t>(stage, target, area, rotation);
        } else {
            copyDirect<uint32_t>(stage, target, area, rotation);
        }
    }
    if (fixedFrameBufferDevice_) {
        display_.update();
    } else {
        display_.endDraw();
    }
}
