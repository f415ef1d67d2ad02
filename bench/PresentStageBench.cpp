// presentStage of the whole 240 x 320 stage onto the display, against
// memcpy of the same bytes, in the rotations the movie may ask for. After a
// line per run, two lines per case:
//   case=<name> ours=<Mpixel/s> reference=<Mpixel/s> ratio=<ours/reference>
// against memcpy of the same bytes row by row (the stage's rows run bottom-up
// in memory and the display's top-down, so a row is the largest block the
// copy can be made of), and as case=<name>_block against one memcpy of all
// the bytes, which no layout but identical ones allows.
// The turned cases run on the plain portrait frame buffer (pixel by pixel)
// and, as *_column, on a frame buffer whose columns run backwards through
// memory (one block per column at rotation 90).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/RateReporter.h"
#include "imaging/IntImage.h"
#include "platform/HeadlessDisplay.h"
#include "shell/StagePresenter.h"
#include "values/Rect.h"

namespace {

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 320;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;
constexpr std::size_t kBytes = static_cast<std::size_t>(kPixels) * 2;  // a 5-6-5 stage

// A portrait display whose columns lie in memory as rows of a landscape panel.
constexpr platform::DisplayProperties kColumnDisplay = {
    kWidth, kHeight, kHeight * 2, -2, 16, platform::kDisplayDirect | platform::kDisplayDirect565};

struct Case {
    std::string name;
    int32_t rotation;
    platform::DisplayProperties layout;
};

// One presentation set-up: the stage of the rotation's shape, random pixels.
struct Presentation {
    explicit Presentation(const Case& c)
        : display(c.layout),
          presenter(display),
          stage(
              Value::adoptObject(newImage(c.rotation == 0 ? kWidth : kHeight,
                                          c.rotation == 0 ? kHeight : kWidth, -16, 0, 0, Value()))),
          rotation(c.rotation) {
        IntImage* image = stage.as<IntImage>();
        std::mt19937 rng(7);
        for (int32_t y = 0; y < image->height; ++y) {
            for (int32_t x = 0; x < image->width; ++x)
                setRawPixel(image, x, y, rng() & 0xFFFF);
        }
    }

    void present() {
        presenter.presentStage(*stage.as<IntImage>(), Rect(0, 0, kWidth, kHeight), rotation);
    }

    platform::HeadlessDisplay display;
    StagePresenter presenter;
    Value stage;
    int32_t rotation;
};

void registerRun(const std::string& name, std::function<void()> body) {
    registerRateRun(name, std::move(body), kPixels);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<Case> cases = {
        {"rotate0", 0, platform::kVirtualScreen},
        {"rotate90", 90, platform::kVirtualScreen},
        {"rotate90_column", 90, kColumnDisplay},
        {"rotate-90", -90, platform::kVirtualScreen},
    };
    std::vector<std::unique_ptr<Presentation>> presentations;
    for (const Case& c : cases) {
        presentations.push_back(std::make_unique<Presentation>(c));
        Presentation* p = presentations.back().get();
        registerRun(c.name + "/ours", [p] { p->present(); });
    }
    // The references copy between the memory of the upright case: its stage
    // image and its display's frame buffer, both one block of rows.
    IntImage* stage = presentations.front()->stage.as<IntImage>();
    uint8_t* frame = presentations.front()->display.beginDraw();
    registerRun("memcpy", [stage, frame] {
        std::memcpy(frame, stage->bits, kBytes);
        benchmark::ClobberMemory();
    });
    registerRun("memcpy_rows", [stage, frame] {
        // A size the compiler cannot see, so the C library's memcpy runs (a
        // known one becomes inline string moves, which are slower here).
        std::size_t row = kWidth * 2;
        benchmark::DoNotOptimize(row);
        for (int32_t y = 0; y < kHeight; ++y)
            std::memcpy(frame + static_cast<std::size_t>(y) * row, stage->rowAddress(y), row);
        benchmark::ClobberMemory();
    });
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    for (const Case& c : cases) {
        const double ours = reporter.mpixels(c.name + "/ours");
        for (const auto& [suffix, referenceName] :
             {std::pair{"", "memcpy_rows"}, std::pair{"_block", "memcpy"}}) {
            const double reference = reporter.mpixels(referenceName);
            if (reference <= 0.0 || ours <= 0.0) continue;  // filtered out
            std::printf("case=%s%s ours=%.1f reference=%.1f ratio=%.2f\n", c.name.c_str(), suffix,
                        ours, reference, ours / reference);
        }
    }
    benchmark::Shutdown();
    return 0;
}
