// presentStage of the whole 240 x 320 stage onto the display, in the
// rotations the movie may ask for, against memcpy of the same bytes: the
// limit of a copy, the two in alternating rounds (bench/Rounds.h). After a
// line per run, one line per case:
//   case=<name> against=<reference> ours=<Mpixel/s> reference=<Mpixel/s> ratio=<ours/reference>
//       spread=<low>..<high>
// the rates the medians over the rounds, the ratio the median of the rounds'
// ratios and spread its quartiles.
// The references move the stage's bytes as the display's layout allows:
//   memcpy_rows  a memcpy per row, on the plain portrait frame buffer, whose
//                rows run top-down while the stage's run bottom-up in memory,
//                so that a row is the largest block a copy can be made of
//   memcpy       one memcpy of all the bytes, on a frame buffer laid out as
//                the stage (rows bottom-up at the stage's pitch): the
//                rotate0_same_pitch case, presented in one copy
// The turned cases run on the plain portrait frame buffer (pixel by pixel)
// and, as *_column, on a frame buffer whose columns run backwards through
// memory (one block per column at rotation 90). Before timing, each case's
// display is checked to show the stage as the rotation maps it, and each
// reference's frame buffer to hold the stage's pixels.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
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
// A portrait display whose rows lie in memory as the stage's: bottom-up.
constexpr platform::DisplayProperties kStageLikeDisplay = {
    kWidth, kHeight, 2, -kWidth * 2, 16, platform::kDisplayDirect | platform::kDisplayDirect565};

struct Case {
    std::string name;
    int32_t rotation;
    platform::DisplayProperties layout;
    const char* reference;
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

    // Display pixels that do not show the stage pixel the rotation maps
    // them to.
    int32_t misplacedPixels() const {
        const IntImage* image = stage.as<IntImage>();
        int32_t n = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const int32_t sx = rotation == 90 ? kHeight - 1 - y : rotation == -90 ? y : x;
                const int32_t sy = rotation == 90 ? x : rotation == -90 ? kWidth - 1 - x : y;
                n += display.pixel(x, y) != getRawPixel(image, sx, sy);
            }
        }
        return n;
    }

    platform::HeadlessDisplay display;
    StagePresenter presenter;
    Value stage;
    int32_t rotation;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<Case> cases = {
        {"rotate0", 0, platform::kVirtualScreen, "memcpy_rows"},
        {"rotate0_same_pitch", 0, kStageLikeDisplay, "memcpy"},
        {"rotate90", 90, platform::kVirtualScreen, "memcpy_rows"},
        {"rotate90_column", 90, kColumnDisplay, "memcpy_rows"},
        {"rotate-90", -90, platform::kVirtualScreen, "memcpy_rows"},
    };
    std::vector<std::unique_ptr<Presentation>> presentations;
    bool allShown = true;
    for (const Case& c : cases) {
        presentations.push_back(std::make_unique<Presentation>(c));
        Presentation* p = presentations.back().get();
        p->present();
        const int32_t misplaced = p->misplacedPixels();
        std::printf("check=%s misplaced_pixels=%d\n", c.name.c_str(), misplaced);
        allShown = allShown && misplaced == 0;
    }
    // The references copy between the buffers that ours presents from and
    // onto in the upright cases: rows onto the plain frame buffer, one block
    // onto the one laid out as the stage.
    IntImage* stage = presentations[0]->stage.as<IntImage>();
    uint8_t* rowsFrame = presentations[0]->display.beginDraw();
    Presentation& sameLayout = *presentations[1];
    uint8_t* blockFrame = sameLayout.display.beginDraw() - (kHeight - 1) * kWidth * 2;
    const auto copyRows = [stage, rowsFrame] {
        // A size the compiler cannot see, so the C library's memcpy runs (a
        // known one becomes inline string moves, which are slower here).
        std::size_t row = kWidth * 2;
        benchmark::DoNotOptimize(row);
        for (int32_t y = 0; y < kHeight; ++y)
            std::memcpy(rowsFrame + static_cast<std::size_t>(y) * row, stage->rowAddress(y), row);
        benchmark::ClobberMemory();
    };
    const auto copyBlock = [&sameLayout, blockFrame] {
        std::memcpy(blockFrame, sameLayout.stage.as<IntImage>()->bits, kBytes);
        benchmark::ClobberMemory();
    };
    // Each reference, run on its emptied frame buffer, must leave it showing
    // the stage as well.
    std::memset(rowsFrame, 0, kBytes);
    copyRows();
    const int32_t rowsMisplaced = presentations[0]->misplacedPixels();
    std::memset(blockFrame, 0, kBytes);
    copyBlock();
    const int32_t blockMisplaced = sameLayout.misplacedPixels();
    std::printf("check=memcpy_rows misplaced_pixels=%d\ncheck=memcpy misplaced_pixels=%d\n",
                rowsMisplaced, blockMisplaced);
    if (!allShown || rowsMisplaced != 0 || blockMisplaced != 0) {
        std::fprintf(stderr, "present_stage_bench: a display does not show the stage\n");
        return 1;
    }
    const std::map<std::string, std::function<void()>> references = {{"memcpy_rows", copyRows},
                                                                     {"memcpy", copyBlock}};
    for (size_t i = 0; i < cases.size(); ++i) {
        Presentation* p = presentations[i].get();
        registerRounds(
            cases[i].name + "/" + cases[i].reference, [p] { p->present(); },
            references.at(cases[i].reference), kPixels);
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    for (const Case& c : cases) {
        const Comparison* comparison = reporter.comparison(c.name + "/" + c.reference);
        if (comparison == nullptr) continue;  // filtered out
        std::printf("case=%s against=%s %s\n", c.name.c_str(), c.reference,
                    reporter.figures(*comparison).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
