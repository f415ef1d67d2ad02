// The mixer's summing of eight busy channels, each looping a signed 8-bit
// stereo sound: each iteration mixes one second of output (22050 frames) in
// the mixer's 1536-frame blocks, clipped to unsigned bytes. Two references
// mix the same samples with the same looping:
//   plain_loop  the limit: the eight samples of each output byte summed and
//               clipped once, as a plain loop built like the project; its
//               output must equal the mixer's, or the benchmark fails
//   sdl         the peer, SDL_MixAudioFormat channel by channel; SDL clips
//               after every channel it adds and the mixer once per byte, so
//               where a sum leaves the byte range the bytes differ (counted
//               before timing); the work per frame is the same
// Ours and each reference run in alternating rounds (bench/Rounds.h). After
// a check line per case and a line per run, one line per case and reference:
//   case=<name> against=<reference> ours=<frames/s> reference=<frames/s> ratio=<ours/reference>
//       spread=<low>..<high>
// the rates the medians over the rounds, the ratio the median of the rounds'
// ratios and spread its quartiles.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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

// Unsigned samples around silence, wide enough that the sums of eight
// channels leave the byte range now and then.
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

// The sounds as signed samples, as the mixer holds them, each with its
// place in its loop.
struct SignedSounds {
    explicit SignedSounds(const Case& c) : positions(kChannels, 0) {
        for (auto bytes : makeSounds(c.soundFrames)) {
            for (uint8_t& byte : bytes)
                byte ^= 0x80;
            sounds.push_back(std::move(bytes));
        }
    }
    std::vector<std::vector<uint8_t>> sounds;
    std::vector<size_t> positions;
};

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
    void mixBlock(int32_t frames, uint8_t* out) {
        std::lock_guard guard(mixer->lock);
        mixer->mixChannels(frames, out);
    }
    platform::FakeWaveOutput output;
    std::unique_ptr<platform::ScopedWaveOutput> installed;
    std::unique_ptr<SoundMixer> mixer;
    std::vector<SoundBuffer*> buffers;
};

// The limit. The block is cut where a sound loops; each piece is one plain
// loop over the output bytes. The sums are kept in a local chunk of 16-bit
// lanes, which tells the compiler that the byte stores change no sample, so
// that it vectorises the loop at the project's -O2 without an alias check.
struct PlainLoopFixture : SignedSounds {
    using SignedSounds::SignedSounds;
    void mixBlock(int32_t frames, uint8_t* out) {
        const auto bytes = static_cast<size_t>(frames) * 2;
        for (size_t done = 0; done < bytes;) {
            size_t piece = bytes - done;
            for (int32_t c = 0; c < kChannels; ++c)
                piece = std::min(piece, sounds[c].size() - positions[c]);
            std::array<const int8_t*, kChannels> in;
            for (int32_t c = 0; c < kChannels; ++c)
                in[c] = reinterpret_cast<const int8_t*>(sounds[c].data() + positions[c]);
            sumAndClip(in, piece, out + done);
            for (int32_t c = 0; c < kChannels; ++c) {
                positions[c] += piece;
                if (positions[c] == sounds[c].size()) positions[c] = 0;
            }
            done += piece;
        }
    }
    static void sumAndClip(const std::array<const int8_t*, kChannels>& in, size_t bytes,
                           uint8_t* out) {
        constexpr size_t kLanes = 16;
        size_t i = 0;
        for (; i + kLanes <= bytes; i += kLanes) {
            int16_t lanes[kLanes] = {};
            for (const int8_t* samples : in) {
                for (size_t j = 0; j < kLanes; ++j)
                    lanes[j] = static_cast<int16_t>(lanes[j] + samples[i + j]);
            }
            for (size_t j = 0; j < kLanes; ++j)
                out[i + j] = static_cast<uint8_t>(std::clamp(lanes[j] + 128, 0, 255));
        }
        for (; i < bytes; ++i) {
            int32_t sum = 128;
            for (const int8_t* samples : in)
                sum += samples[i];
            out[i] = static_cast<uint8_t>(std::clamp(sum, 0, 255));
        }
    }
};

// The peer: SDL mixing the same signed samples, channel by channel, then
// shifted to unsigned bytes.
struct SdlFixture : SignedSounds {
    using SignedSounds::SignedSounds;
    void mixBlock(int32_t frames, uint8_t* out) {
        const auto bytes = static_cast<size_t>(frames) * 2;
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
};

// One second of output, block by block.
template <typename Fixture>
void mixOneSecond(Fixture& fixture, uint8_t* out, bool keepAll) {
    for (int32_t done = 0; done < kRate; done += kBlockFrames) {
        uint8_t* block = keepAll ? out + std::ptrdiff_t{2} * done : out;
        fixture.mixBlock(std::min(kBlockFrames, kRate - done), block);
    }
}

// Two seconds of a fresh fixture's output, which loops every sound.
template <typename Fixture>
std::vector<uint8_t> twoSecondsOf(const Case& c) {
    Fixture fixture(c);
    std::vector<uint8_t> out(static_cast<size_t>(kRate) * 2 * 2);
    mixOneSecond(fixture, out.data(), true);
    mixOneSecond(fixture, out.data() + out.size() / 2, true);
    return out;
}

size_t differingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// Ours against the reference, both mixing into the same block.
template <typename Reference>
void registerRun(const std::string& name, const Case& c) {
    registerRounds(name, [c](benchmark::State& state) {
        OursFixture ours(c);
        Reference reference(c);
        uint8_t out[SoundMixer::kBlockBytes];
        const auto secondOf = [&out](auto& fixture) {
            return [&fixture, &out] {
                mixOneSecond(fixture, out, false);
                benchmark::DoNotOptimize(out);
            };
        };
        timeRounds(state, secondOf(ours), secondOf(reference), kRate);
    });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const Case& c : kCases) {
        const std::vector<uint8_t> ours = twoSecondsOf<OursFixture>(c);
        const size_t plain = differingBytes(ours, twoSecondsOf<PlainLoopFixture>(c));
        const size_t sdl = differingBytes(ours, twoSecondsOf<SdlFixture>(c));
        std::printf("check=%s bytes=%zu plain_loop_differing=%zu sdl_differing=%zu\n",
                    c.name.c_str(), ours.size(), plain, sdl);
        if (plain != 0) {
            std::fprintf(stderr, "sound_mix_bench: the mixer and the plain loop differ\n");
            return 1;
        }
        registerRun<PlainLoopFixture>(c.name + "/plain_loop", c);
        registerRun<SdlFixture>(c.name + "/sdl", c);
    }
    RateReporter reporter("frames/s", 1, 0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Case& c : kCases) {
        for (const char* against : {"plain_loop", "sdl"}) {
            const Comparison* comparison = reporter.comparison(c.name + "/" + against);
            if (comparison == nullptr) continue;  // filtered out
            std::printf("case=%s against=%s %s\n", c.name.c_str(), against,
                        reporter.figures(*comparison).c_str());
        }
    }
    benchmark::Shutdown();
    return 0;
}
