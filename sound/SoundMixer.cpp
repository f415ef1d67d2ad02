#include "sound/SoundMixer.h"

#include <algorithm>
#include <iterator>
#include <system_error>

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
    const auto busy = [](const MixerChannel& channel) {
        return channel.sound.load(std::memory_order_relaxed) != nullptr;
    };
    // Idle channels are asked often (a headless run asks every pass): they
    // cost no clearing of the accumulator.
    if (std::none_of(std::begin(channels_), std::end(channels_), busy)) return false;
    frames = std::clamp(frames, 0, kBlockFrames);
    std::fill_n(accumulator_, 2 * frames, 0);
    for (MixerChannel& channel : channels_) {
        if (busy(channel)) channel.mix(channel, frames, accumulator_);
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

bool SoundMixer::isChannelBusy(int32_t channel) const {
    if (channel < 1 || channel > kChannelCount) return false;
    return channels_[channel - 1].sound.load(std::memory_order_acquire) != nullptr;
}
