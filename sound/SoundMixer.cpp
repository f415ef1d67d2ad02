#include "sound/SoundMixer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <system_error>
#include <utility>

SoundMixer* soundMixer = nullptr;

namespace {

// Sums one channel's samples into the accumulator, frames output frames at
// most. Only whole source frames are read, so a stereo sound with an odd
// byte count still reaches its end, and no step can read past the end.
template <int kFrameBytes>
void mixFrames(MixerChannel& channel, int32_t frames, int32_t* accumulator) {
    SoundBuffer* sound = channel.sound.load(std::memory_order_relaxed);
    const int8_t* const begin = sound->samplesBegin;
    const int8_t* const end = sound->samplesEnd;
    const auto framesLeft = [&] { return (end - channel.position) / kFrameBytes; };
    if ((end - begin) / kFrameBytes == 0) {
        channel.release();
        return;
    }
    int32_t* out = accumulator;
    int32_t wanted = frames;
    for (;;) {
        if (channel.step == kFrameBytes * 65536 && channel.phase == 0) {
            // One source frame per output frame: the only case sounds in the
            // output format make.
            const auto k = static_cast<int32_t>(std::min<std::ptrdiff_t>(wanted, framesLeft()));
            const int8_t* in = channel.position;
            for (int32_t i = 0; i < k; ++i) {
                const int32_t left = in[kFrameBytes * i];
                const int32_t right = in[kFrameBytes * i + kFrameBytes - 1];
                out[2 * i] += left;
                out[2 * i + 1] += right;
            }
            channel.position += std::ptrdiff_t{k} * kFrameBytes;
            out += 2 * k;
            wanted -= k;
        } else {
            uint32_t phase = static_cast<uint32_t>(channel.phase);
            const auto step = static_cast<uint32_t>(channel.step);
            while (wanted > 0 && framesLeft() > 0) {
                out[0] += channel.position[0];
                out[1] += channel.position[kFrameBytes - 1];
                out += 2;
                --wanted;
                phase += step;
                if (phase > 65535) {
                    channel.position +=
                        std::min<std::ptrdiff_t>(phase >> 16, end - channel.position);
                    phase &= 0xFFFF;
                }
            }
            channel.phase = static_cast<int32_t>(phase);
        }
        if (framesLeft() > 0) return;
        if (!channel.loop) {
            channel.release();
            return;
        }
        channel.position = begin;
        if (wanted == 0) return;
    }
}

// The mixer's everyday case: every busy channel plays a stereo sound in the
// output format, one source frame per output frame. Its samples are then
// runs of bytes laid out as the output is, and the channels are summed and
// clipped in one pass over the output instead of one pass per channel
// through the accumulator. The sums are the same, so are the bytes.
bool playsOneFramePerFrame(const MixerChannel& channel) {
    return channel.mix == mixStereo8 && channel.step == 2 * 65536 && channel.phase == 0;
}

// Output bytes summed at a time in 16-bit lanes (eight full-scale channels
// reach 8 x 128): two SSE2 vectors, which stay in registers; a larger chunk
// spills them and runs at half the speed.
constexpr int32_t kSumChunk = 16;

uint8_t clipToByte(int32_t sum) {
    return static_cast<uint8_t>(std::clamp(sum + 128, 0, 255));
}

// out[i] = the clipped sum of runs[c][i], for bytes bytes. The runs sit in a
// local array and the sums in a local chunk, so the compiler knows that the
// byte stores cannot change either, and vectorises the loops.
template <int kRuns>
void sumRuns(const int8_t* const* runsIn, int32_t bytes, uint8_t* out) {
    std::array<const int8_t*, kRuns> runs;
    std::copy_n(runsIn, kRuns, runs.begin());
    int32_t i = 0;
    for (; i + kSumChunk <= bytes; i += kSumChunk) {
        int16_t sum[kSumChunk] = {};
        for (const int8_t* run : runs) {
            for (int32_t j = 0; j < kSumChunk; ++j)
                sum[j] = static_cast<int16_t>(sum[j] + run[i + j]);
        }
        for (int32_t j = 0; j < kSumChunk; ++j)
            out[i + j] = clipToByte(sum[j]);
    }
    for (; i < bytes; ++i) {
        int32_t sum = 0;
        for (const int8_t* run : runs)
            sum += run[i];
        out[i] = clipToByte(sum);
    }
}

using SumRoutine = void (*)(const int8_t* const* runs, int32_t bytes, uint8_t* out);

// sumRuns for 1 to kChannelCount runs, by count - 1.
template <std::size_t... kIndex>
constexpr std::array<SumRoutine, sizeof...(kIndex)> sumRoutines(std::index_sequence<kIndex...>) {
    return {sumRuns<static_cast<int>(kIndex) + 1>...};
}
constexpr auto kSumRoutines = sumRoutines(std::make_index_sequence<SoundMixer::kChannelCount>());

// A channel at the end of its samples starts again when it loops and has a
// whole frame; otherwise it gives its sound back.
void rewindOrRelease(MixerChannel& channel) {
    const SoundBuffer* sound = channel.sound.load(std::memory_order_relaxed);
    if (channel.loop && sound->byteLength() / 2 > 0) {
        channel.position = sound->samplesBegin;
    } else {
        channel.release();
    }
}

// What the channels' mix routines and the clipping pass would write, when
// every heard channel plays one frame per frame: the block is cut where a
// sound ends or loops, and each piece is summed straight into the output.
// The channels not heard are left as they are.
void mixRuns(std::span<MixerChannel> channels, int32_t frames, uint8_t* output) {
    const auto framesLeft = [](const MixerChannel& channel) {
        return (channel.sound.load(std::memory_order_relaxed)->samplesEnd - channel.position) / 2;
    };
    for (int32_t done = 0; done < frames;) {
        std::array<const int8_t*, SoundMixer::kChannelCount> runs;
        std::size_t count = 0;
        std::ptrdiff_t piece = frames - done;
        for (MixerChannel& channel : channels) {
            if (!channel.heard()) continue;
            if (framesLeft(channel) == 0) rewindOrRelease(channel);
            if (!channel.heard()) continue;
            piece = std::min(piece, framesLeft(channel));
            runs[count++] = channel.position;
        }
        uint8_t* out = output + std::ptrdiff_t{2} * done;
        if (count == 0) {
            std::fill(out, output + std::ptrdiff_t{2} * frames, uint8_t{128});
            return;
        }
        kSumRoutines[count - 1](runs.data(), static_cast<int32_t>(2 * piece), out);
        for (MixerChannel& channel : channels) {
            if (!channel.heard()) continue;
            channel.position += 2 * piece;
            if (framesLeft(channel) == 0) rewindOrRelease(channel);
        }
        done += static_cast<int32_t>(piece);
    }
}

}  // namespace

void mixMono8(MixerChannel& channel, int32_t frames, int32_t* accumulator) {
    mixFrames<1>(channel, frames, accumulator);
}

void mixStereo8(MixerChannel& channel, int32_t frames, int32_t* accumulator) {
    mixFrames<2>(channel, frames, accumulator);
}

void MixerChannel::start(SoundBuffer* buffer, int32_t outputRate, bool loop) {
    if (sound.load(std::memory_order_relaxed)) release();
    buffer->count += 1;
    this->loop = loop;
    position = buffer->samplesBegin;
    phase = 0;
    mix = buffer->format.channels > 1 ? mixStereo8 : mixMono8;
    sound.store(buffer, std::memory_order_release);
    setStep(outputRate);
}

void MixerChannel::setStep(int32_t outputRate) {
    SoundBuffer* buffer = sound.load(std::memory_order_relaxed);
    if (!buffer || outputRate <= 0) return;
    const uint32_t perFrame =
        ((buffer->format.samplesPerSecond & 0xFFFFu) * 65536u) / static_cast<uint32_t>(outputRate);
    step = static_cast<int32_t>(perFrame * buffer->format.channels);
}

void MixerChannel::release() {
    SoundBuffer* buffer = sound.exchange(nullptr, std::memory_order_acq_rel);
    position = nullptr;
    hold = Hold::none;
    SoundBuffer::release(buffer);
}

SoundMixer::SoundMixer(int32_t rate, bool stereo) : output_(platform::waveOutput()) {
    caps = output_.capabilities();
    chooseFormat(rate, stereo);
}

SoundMixer::~SoundMixer() {
    close();
}

bool SoundMixer::chooseFormat(int32_t rate, bool stereo) {
    if (!stereo) return false;
    const auto lists = [&](uint32_t bit) { return (caps.formats & bit) != 0; };
    int32_t chosen = 0;
    switch (rate / 1000) {
        case 44:
            if (lists(platform::kStereo8Bit44100)) {
                chosen = 44100;
                break;
            }
            [[fallthrough]];
        case 22:
            if (lists(platform::kStereo8Bit22050)) {
                chosen = 22050;
                break;
            }
            [[fallthrough]];
        case 11:
            if (lists(platform::kStereo8Bit11025)) chosen = 11025;
            break;
        default:
            break;
    }
    if (chosen == 0) return false;
    closeDevice();
    {
        std::lock_guard guard(lock);
        setOutputRate(chosen);
    }
    format = platform::pcm8Format(2, static_cast<uint32_t>(chosen));
    return openDevice();
}

bool SoundMixer::openDevice() {
    for (Block& block : blocks_)
        block.header.flags.store(0);
    stop_ = false;
    try {
        thread_ = std::thread([this] { mixerThread(); });
    } catch (const std::system_error&) {
        return false;
    }
    for (int i = 0; i < output_.deviceCount() && !device_; ++i)
        device_ = output_.open(i, format, event_);
    if (!device_) {
        event_.set();
        return false;
    }
    for (Block& block : blocks_) {
        block.header.data = block.data;
        block.header.length = kBlockBytes;
        block.header.flags.store(platform::kWaveBlockDone);
    }
    return true;
}

void SoundMixer::closeDevice() {
    stop_ = true;
    if (device_) device_->reset();
    // The thread goes before the device: it may be writing to it.
    stopThread();
    device_.reset();
}

void SoundMixer::stopThread() {
    if (!thread_.joinable()) return;
    stop_ = true;
    event_.set();
    thread_.join();
}

void SoundMixer::close() {
    closeDevice();
    event_.close();
    std::lock_guard guard(lock);
    for (int32_t c = kChannelCount - 1; c >= 0; --c)
        if (channels_[c].sound.load()) channels_[c].release();
}

void SoundMixer::mixerThread() {
    Block* current = &blocks_[1];
    Block* other = &blocks_[0];
    while (event_.wait() && !stop_) {
        while (!stop_ && (current->header.flags.load() & platform::kWaveBlockDone)) {
            {
                std::lock_guard guard(lock);
                if (!mixChannels(kBlockFrames, current->data)) break;
            }
            current->header.flags.fetch_and(~platform::kWaveBlockDone);
            device_->write(current->header);
            std::swap(current, other);
        }
    }
}

bool SoundMixer::mixChannels(int32_t frames, uint8_t* output) {
    const auto moving = [](const MixerChannel& channel) {
        return channel.busy() && channel.hold != MixerChannel::Hold::suspended;
    };
    // Idle channels are asked often (a headless run asks every pass): they
    // cost no clearing of the accumulator. Suspended ones neither: the
    // mixing thread sleeps while the window is away.
    if (std::none_of(std::begin(channels_), std::end(channels_), moving)) return false;
    frames = std::clamp(frames, 0, kBlockFrames);
    // A muted channel takes the very steps it would take heard, so it ends
    // on the same frame; its sums are thrown away.
    bool cleared = false;
    for (MixerChannel& channel : channels_) {
        if (!channel.busy() || channel.hold != MixerChannel::Hold::muted) continue;
        // Cleared each time, so that its sums never overflow.
        if (!cleared) std::fill_n(unheard_, 2 * frames, 0);
        cleared = true;
        channel.mix(channel, frames, unheard_);
    }
    const auto direct = [](const MixerChannel& channel) {
        return !channel.heard() || playsOneFramePerFrame(channel);
    };
    if (std::all_of(std::begin(channels_), std::end(channels_), direct)) {
        mixRuns(channels_, frames, output);
        return true;
    }
    std::fill_n(accumulator_, 2 * frames, 0);
    for (MixerChannel& channel : channels_) {
        if (channel.heard()) channel.mix(channel, frames, accumulator_);
    }
    for (int32_t i = 0; i < 2 * frames; ++i)
        output[i] = static_cast<uint8_t>(std::clamp(accumulator_[i] + 128, 0, 255));
    return true;
}

void SoundMixer::setOutputRate(int32_t rate) {
    if (rate == outputRate_) return;
    outputRate_ = rate;
    for (MixerChannel& channel : channels_)
        if (channel.sound.load(std::memory_order_relaxed)) channel.setStep(rate);
}

void SoundMixer::playChannel(SoundBuffer* buffer, int32_t channel, bool loop) {
    if (channel < 1 || channel > kChannelCount) return;
    {
        std::lock_guard guard(lock);
        MixerChannel& target = channels_[channel - 1];
        const std::size_t frameBytes = buffer ? std::max<uint16_t>(buffer->format.channels, 1) : 1;
        // A sound without a whole frame never plays: a looping one would
        // keep the mixing thread going round without end.
        if (!buffer || !buffer->samplesBegin || buffer->byteLength() / frameBytes == 0) {
            if (target.sound.load(std::memory_order_relaxed)) target.release();
        } else {
            target.start(buffer, outputRate_, loop);
        }
    }
    event_.set();
}

void SoundMixer::stopChannel(int32_t channel) {
    if (channel < 1 || channel > kChannelCount) return;
    std::lock_guard guard(lock);
    MixerChannel& target = channels_[channel - 1];
    if (target.sound.load(std::memory_order_relaxed)) target.release();
}

void SoundMixer::suspendChannels() {
    std::lock_guard guard(lock);
    for (MixerChannel& channel : channels_)
        if (channel.busy()) channel.hold = MixerChannel::Hold::suspended;
}

void SoundMixer::resumeChannels() {
    bool resumed = false;
    {
        std::lock_guard guard(lock);
        for (MixerChannel& channel : channels_) {
            if (channel.hold != MixerChannel::Hold::suspended) continue;
            channel.hold = MixerChannel::Hold::muted;
            resumed = true;
        }
    }
    // The thread slept while only suspended channels were busy.
    if (resumed) event_.set();
}

bool SoundMixer::isChannelBusy(int32_t channel) const {
    if (channel < 1 || channel > kChannelCount) return false;
    return channels_[channel - 1].sound.load(std::memory_order_acquire) != nullptr;
}
