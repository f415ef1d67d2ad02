// The mixer's summing of eight busy channels against SDL_MixAudioFormat
// doing the same work on the same signed 8-bit stereo buffers: each
// iteration mixes one second of output (22050 frames) in the mixer's
// 1536-frame blocks, clipped to unsigned bytes. After a line per run, one
// line per case:
//   case=<name> ours=<frames/s> reference=<frames/s> ratio=<ours/reference>
//
// SDL clips after every channel it adds, the mixer once at the end, so the
// two outputs differ where the sum leaves the byte range; the work per frame
// is the same.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bench/RateReporter.h"
#include "sound/SoundMixer.h"
#include "tests/support/FakeWaveOutput.h"

namespace {

constexpr int32_t kRate = 22050;
constexpr int32_t kChannels = 8;
constexpr int32_t kBlockFrames = SoundMixer::kBlockFrames;

struct Case {
    std::string name;
    int32_t soundFrames;  // each channel's sound, looping
};

const Case kCases[] = {{"eight_long_sounds", kRate}, {"eight_short_loops", 700}};

std::vector<std::vector<uint8_t>> makeSounds(int32_t frames) {
    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> sounds(kChannels);
    for (auto& sound : sounds) {
        sound.resize(static_cast<size_t>(frames) * 2);
        for (uint8_t& byte : sound)
            byte = static_cast<uint8_t>(128 + static_cast<int>(rng() % 64) - 32);
    }
    return sounds;
}

// The mixer without a device: its thread never mixes, the benchmark does.
struct OursFixture {
    explicit OursFixture(const Case& c) {
        output.refuseDevice(0);
        installed = std::make_unique<platform::ScopedWaveOutput>(output);
        mixer = std::make_unique<SoundMixer>(kRate, true);
        for (const auto& bytes : makeSounds(c.soundFrames))
            buffers.push_back(new SoundBuffer(platform::pcm8Format(2, kRate), bytes.data(),
                                              bytes.data() + bytes.size()));
        for (int32_t channel = 1; channel <= kChannels; ++channel)
            mixer->playChannel(buffers[channel - 1], channel, true);
    }
    ~OursFixture() {
        mixer->close();
        for (SoundBuffer* buffer : buffers)
            SoundBuffer::release(buffer);
    }
    void mixOneSecond() {
        std::lock_guard guard(mixer->lock);
        for (int32_t done = 0; done < kRate; done += kBlockFrames)
            mixer->mixChannels(std::min(kBlockFrames, kRate - done), out);
        benchmark::DoNotOptimize(out);
    }
    platform::FakeWaveOutput output;
    std::unique_ptr<platform::ScopedWaveOutput> installed;
    std::unique_ptr<SoundMixer> mixer;
    std::vector<SoundBuffer*> buffers;
    uint8_t out[SoundMixer::kBlockBytes];
};

// SDL mixing the same signed samples, channel by channel, with the same
// looping, then shifted to unsigned bytes.
struct ReferenceFixture {
    explicit ReferenceFixture(const Case& c) : positions(kChannels, 0) {
        for (auto bytes : makeSounds(c.soundFrames)) {
            for (uint8_t& byte : bytes)
                byte ^= 0x80;
            sounds.push_back(std::move(bytes));
        }
    }
    void mixOneSecond() {
        for (int32_t done = 0; done < kRate; done += kBlockFrames) {
            const auto bytes = static_cast<size_t>(std::min(kBlockFrames, kRate - done)) * 2;
            std::fill_n(out, bytes, 0);
            for (int32_t c = 0; c < kChannels; ++c) {
                const std::vector<uint8_t>& sound = sounds[c];
                size_t& position = positions[c];
                for (size_t filled = 0; filled < bytes;) {
                    const size_t n = std::min(bytes - filled, sound.size() - position);
                    SDL_MixAudioFormat(out + filled, sound.data() + position, AUDIO_S8,
                                       static_cast<Uint32>(n), SDL_MIX_MAXVOLUME);
                    filled += n;
                    position += n;
                    if (position == sound.size()) position = 0;
                }
            }
            for (size_t i = 0; i < bytes; ++i)
                out[i] ^= 0x80;
        }
        benchmark::DoNotOptimize(out);
    }
    std::vector<std::vector<uint8_t>> sounds;
    std::vector<size_t> positions;
    uint8_t out[SoundMixer::kBlockBytes];
};

template <typename Fixture>
void registerRun(const std::string& name, const Case& c) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [c](benchmark::State& state) {
                                     Fixture fixture(c);
                                     for (auto _ : state)
                                         fixture.mixOneSecond();
                                     state.SetItemsProcessed(state.iterations() * kRate);
                                 })
        ->MinTime(0.2)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const Case& c : kCases) {
        registerRun<OursFixture>(c.name + "/ours", c);
        registerRun<ReferenceFixture>(c.name + "/sdl", c);
    }
    RateReporter reporter("frames/s", 1);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Case& c : kCases) {
        const double ours = reporter.rates[c.name + "/ours"];
        const double reference = reporter.rates[c.name + "/sdl"];
        if (reference <= 0.0) continue;  // filtered out
        std::printf("case=%s ours=%.0f reference=%.0f ratio=%.2f\n", c.name.c_str(), ours,
                    reference, ours / reference);
    }
    benchmark::Shutdown();
    return 0;
}
