// The window's present: SdlDisplay::update of the whole 240 x 320 frame
// buffer (5-6-5) at each whole scale from 1 to the largest the desktop
// allows, drawn as the player draws it (SDL's software renderer onto SDL's
// framebuffer of the window), against memcpy of the scaled picture's bytes
// (4 a pixel), the limit of any copy into the window's image; the two in
// alternating rounds (bench/Rounds.h). One line per scale:
//   case=scale<N> against=memcpy ours=<Mpixel/s> reference=<Mpixel/s> ratio=<ours/reference>
//       spread=<low>..<high> present_ms=<ms> frame_share=<percent>
// the rates in the window's pixels a second; present_ms is a present's time
// at our median rate, frame_share its part of a frame at the movie's 30
// frames a second.
//
// It runs on the video driver SDL_VIDEODRIVER names, offscreen when unset
// (its framebuffer is memory, so the scale stops at 2). The largest scales
// need a large X screen, e.g. xvfb-run -s '-screen 0 3840x2160x24' with
// SDL_VIDEODRIVER=x11, where the largest is 6. Timed is this thread's CPU:
// the X server's own copy of the shared image onto the screen is not in it.
//
// Seen on x11 under Xvfb 3840x2160x24 on the development machine: a present
// takes about 0.16 ms at scale 1, 1.0 ms at 3 and 3.4 ms at 6 (1440 x 1920),
// a tenth of a 30 fps frame: at the largest scales the present is a
// measurable part of the frame, the whole window's pixels being cleared and
// written anew each time. At the scales of an everyday desktop (2 to 3) it is
// 2 to 3 percent.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/RateReporter.h"
#include "platform/SdlDisplay.h"

namespace {

constexpr double kFrameMilliseconds = 1000.0 / 30;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::SdlDisplay::Refusal refusal;
    const std::unique_ptr<platform::SdlDisplay> display =
        platform::SdlDisplay::open("window_present_bench", refusal);
    if (!display) {
        std::fprintf(stderr, "window_present_bench: no window: %s\n", refusal.why.c_str());
        return 1;
    }
    const platform::DisplayProperties& layout = display->properties();
    uint8_t* frame = display->beginDraw();
    std::mt19937 rng(7);
    for (uint32_t y = 0; y < layout.height; ++y) {
        for (uint32_t x = 0; x < layout.width; ++x) {
            const auto value = static_cast<uint16_t>(rng());
            std::memcpy(frame + static_cast<std::ptrdiff_t>(y) * layout.pitchY +
                            static_cast<std::ptrdiff_t>(x) * layout.pitchX,
                        &value, sizeof value);
        }
    }
    display->endDraw();

    const int32_t largest = display->largestScale();
    std::printf("video_driver=%s largest_scale=%d\n", std::getenv("SDL_VIDEODRIVER"), largest);
    std::vector<std::string> names;
    for (int32_t scale = 1; scale <= largest; ++scale) {
        const std::string name = "scale" + std::to_string(scale);
        names.push_back(name);
        const int64_t pixels = int64_t{layout.width} * layout.height * scale * scale;
        registerRounds(name + "/memcpy", [&display, scale, pixels](benchmark::State& state) {
            display->setScale(scale);
            std::vector<uint8_t> from(static_cast<std::size_t>(pixels) * 4, 1);
            std::vector<uint8_t> to(from.size());
            timeRounds(
                state, [&display] { display->update(); },
                [&from, &to] {
                    std::size_t bytes = from.size();
                    benchmark::DoNotOptimize(bytes);
                    std::memcpy(to.data(), from.data(), bytes);
                    benchmark::ClobberMemory();
                },
                pixels);
        });
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Comparison* comparison = reporter.comparison(names[i] + "/memcpy");
        if (comparison == nullptr) continue;  // filtered out
        const auto scale = static_cast<double>(i + 1);
        const double milliseconds =
            1000.0 * layout.width * layout.height * scale * scale / comparison->ours;
        std::printf("case=%s against=memcpy %s present_ms=%.3f frame_share=%.1f%%\n",
                    names[i].c_str(), reporter.figures(*comparison).c_str(), milliseconds,
                    100.0 * milliseconds / kFrameMilliseconds);
    }
    benchmark::Shutdown();
    return 0;
}
