/*
 * Plays wave blocks through an SDL audio device. SdlWaveOutput accepts only device 0 with 8- or
 * 16-bit PCM and opens an SdlWaveOutputDevice. write queues block pointers under a mutex, and
 * SDL's audio thread copies them out in fill, marking each one done and setting the shared
 * AutoResetEvent. makeSdlWaveOutput starts the SDL audio subsystem, and the SdlWaveOutput's
 * destructor quits it.
 */
#include <SDL.h>

#include <cstring>
#include <deque>
#include <mutex>

#include "platform/AutoResetEvent.h"
#include "platform/WaveOutput.h"

namespace platform {

namespace {

// SDL pulls sound through a callback on its own thread; the callback drains
// the blocks written to it in order and hands each back done once it has
// been copied out whole. When nothing is queued it plays silence.
class SdlWaveOutputDevice final : public WaveOutputDevice {
  public:
    // silence is the byte that reads as zero amplitude: 0x80 for unsigned 8-bit samples and 0 for
    // signed 16-bit ones.
    SdlWaveOutputDevice(AutoResetEvent& done, uint8_t silence) : done_(done), silence_(silence) {}

    ~SdlWaveOutputDevice() override {
        // Closing waits for a running callback, so nothing reads a block after.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        // Blocks still queued after the device is closed are marked done and the event is set, so
        // no waiter is left hanging.
        reset();
    }

    bool open(const WaveFormat& format) {
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(format.samplesPerSecond);
        wanted.format = format.bitsPerSample == 16 ? AUDIO_S16LSB : AUDIO_U8;
        wanted.channels = static_cast<Uint8>(format.channels);
        wanted.samples = 512;
        wanted.callback = [](void* self, Uint8* stream, int length) {
            static_cast<SdlWaveOutputDevice*>(self)->fill(stream, length);
        };
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // Passing 0 for allowed changes makes SDL convert from the wanted format, so obtained
        // needs no check. The device starts paused until it is unpaused below.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void write(WaveBlock& block) override {
        std::lock_guard guard(mutex_);
        // Only the pointer is kept, so the block must stay alive until it is marked done.
        queue_.push_back(&block);
    }

    void reset() override {
        {
            std::lock_guard guard(mutex_);
            for (WaveBlock* block : queue_)
                block->flags.fetch_or(kWaveBlockDone);
            queue_.clear();
            offset_ = 0;
        }
        done_.set();
    }

  private:
    void fill(uint8_t* stream, int length) {
        bool finished = false;
        {
            std::lock_guard guard(mutex_);
            auto wanted = static_cast<uint32_t>(length);
            while (wanted > 0 && !queue_.empty()) {
                WaveBlock* block = queue_.front();
                const uint32_t left = block->length - offset_;
                // For example, a 2048-byte request with a 1500-byte front block at offset 1000
                // copies 500 bytes and finishes that block. If the queue then runs dry, the last
                // 1548 bytes are silence.
                const uint32_t n = std::min(left, wanted);
                std::memcpy(stream, block->data + offset_, n);
                stream += n;
                wanted -= n;
                offset_ += n;
                if (offset_ == block->length) {
                    queue_.pop_front();
                    offset_ = 0;
                    block->flags.fetch_or(kWaveBlockDone);
                    finished = true;
                }
            }
            std::memset(stream, silence_, wanted);
        }
        // The event is set outside the lock, and at most once per callback however many blocks
        // finished.
        if (finished) done_.set();
    }

    AutoResetEvent& done_;
    const uint8_t silence_;
    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;
    std::deque<WaveBlock*> queue_;
    uint32_t offset_ = 0;
};

class SdlWaveOutput final : public WaveOutput {
  public:
    ~SdlWaveOutput() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

    int deviceCount() override { return 1; }
    // SDL converts any rate for the desktop's device.
    WaveOutputCaps capabilities() override {
        return {kStereo8Bit11025 | kStereo8Bit22050 | kStereo8Bit44100};
    }
    std::unique_ptr<WaveOutputDevice> open(int device, const WaveFormat& format,
                                           AutoResetEvent& done) override {
        if (device != 0 || format.formatTag != kWaveFormatPcm) return nullptr;
        if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return nullptr;
        auto opened =
            std::make_unique<SdlWaveOutputDevice>(done, format.bitsPerSample == 8 ? 0x80 : 0);
        if (!opened->open(format)) return nullptr;
        return opened;
    }
};

}  // namespace

std::unique_ptr<WaveOutput> makeSdlWaveOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    // With no output device the subsystem is quit again and null is returned. A count of -1
    // (unknown) still goes ahead.
    if (SDL_GetNumAudioDevices(0) == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlWaveOutput>();
}

}  // namespace platform
