#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/AutoResetEvent.h"
#include "platform/WaveOutput.h"
#include "sound/SoundBuffer.h"

class SoundMixer;

// One of the mixer's eight channels. `sound` is written under the mixer's
// lock and read without it by SoundMixer::isChannelBusy, hence atomic; the
// rest is used under the lock only.
struct MixerChannel {
    using MixRoutine = void (*)(MixerChannel& channel, int32_t frames, int32_t* accumulator);

    // How a busy channel plays after the window went away (see
    // SoundMixer::suspendChannels): heard as usual, held where it stood, or
    // moving on unheard.
    enum class Hold : uint8_t { none, suspended, muted };

    // Plays buffer from its first sample (releasing a sound held before).
    void start(SoundBuffer* buffer, int32_t outputRate, bool loop);
    void setStep(int32_t outputRate);
    // Gives the sound back; the channel is idle.
    void release();
    bool busy() const { return sound.load(std::memory_order_relaxed) != nullptr; }
    bool heard() const { return busy() && hold == Hold::none; }

    MixRoutine mix = nullptr;
    const int8_t* position = nullptr;
    int32_t phase = 0;
    int32_t step = 0;
    std::atomic<SoundBuffer*> sound{nullptr};
    bool loop = false;
    Hold hold = Hold::none;
};

void mixMono8(MixerChannel& channel, int32_t frames, int32_t* accumulator);
void mixStereo8(MixerChannel& channel, int32_t frames, int32_t* accumulator);

// The software mixer that owns the wave output: eight channels summed by a
// thread of its own into 8-bit stereo blocks, two blocks in turn at the
// device. The host makes the one mixer before the movie and closes it last.
class SoundMixer {
  public:
    static constexpr int32_t kChannelCount = 8;
    static constexpr int32_t kBlockFrames = 1536;
    static constexpr int32_t kBlockBytes = 2 * kBlockFrames;

    // Chooses the format and opens the device when it can (the host asks for
    // 22050 Hz stereo). Uses the installed platform wave output.
    SoundMixer(int32_t rate, bool stereo);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Picks the asked rate or the next lower 8-bit stereo rate the output
    // lists (44100, 22050, 11025) and reopens the device with it. False when
    // none fits or no device opens: the mixer is then silent, and sounds it
    // plays never end by themselves. Only stereo output is served.
    bool chooseFormat(int32_t rate, bool stereo);

    // Channels 1 to 8; other numbers are ignored (idle for isChannelBusy).
    // Playing on a busy channel replaces its sound at once; a sound without
    // a whole frame only leaves the channel idle.
    void playChannel(SoundBuffer* buffer, int32_t channel, bool loop);
    void stopChannel(int32_t channel);
    // Reads without the lock: the answer may be one block out of date.
    bool isChannelBusy(int32_t channel) const;

    // While the window is away every busy channel keeps its sound and its
    // place, is not mixed, and stays busy: the scripts find it as they left
    // it, and a sound they start only on an idle channel does not start
    // again on the return.
    void suspendChannels();
    // On the return the suspended channels go on from their place unheard,
    // as far each block as if they were heard, so each goes idle when its
    // sound would have ended without the absence (a looping one stays busy).
    // A sound played on the channel, or a stop, ends that. Nothing happens
    // when no channel is suspended.
    void resumeChannels();

    // Stops and joins the mixing thread, closes the device and releases the
    // channels' sounds. Called by the host at exit; the destructor calls it
    // too. Nothing plays afterwards.
    void close();

    // The mixing thread's step: sums the heard channels' next frames into
    // output (2 x frames unsigned bytes), clipped, and moves the muted ones
    // on as far. False, with output left as it was, when no channel is busy
    // but the suspended ones. The caller holds `lock`.
    bool mixChannels(int32_t frames, uint8_t* output);

    int32_t outputRate() const { return outputRate_; }
    bool hasDevice() const { return device_ != nullptr; }

    platform::WaveOutputCaps caps;
    // The output format; sound buffers are converted to it.
    platform::WaveFormat format;
    // Guards the channels, the output rate, the accumulator and every count
    // of a SoundBuffer a channel may hold: take it to release such a buffer.
    std::mutex lock;

  private:
    struct Block {
        platform::WaveBlock header;
        uint8_t data[kBlockBytes];
    };

    bool openDevice();
    void closeDevice();
    void stopThread();
    void mixerThread();
    void setOutputRate(int32_t rate);

    platform::WaveOutput& output_;
    std::unique_ptr<platform::WaveOutputDevice> device_;
    platform::AutoResetEvent event_;
    std::thread thread_;
    MixerChannel channels_[kChannelCount];
    int32_t accumulator_[kBlockBytes] = {};
    // Where the muted channels are mixed; never read.
    int32_t unheard_[kBlockBytes] = {};
    int32_t outputRate_ = 44100;
    Block blocks_[2];
    std::atomic<bool> stop_{false};
};

// The program's mixer; null when there is none.
extern SoundMixer* soundMixer;
