// Sound files from outside: RIFF WAVE or Ogg Vorbis bytes, decoded and
// converted into the mixer's format, then played to their end (or for a few
// blocks) on a mixer channel, so the mix routines see every length the
// loaders can make.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "sound/SoundLoader.h"
#include "sound/SoundMixer.h"
#include "tests/support/FakeWaveOutput.h"

namespace {

// A mixer whose device never opens: its thread stays asleep and the target
// mixes by hand.
SoundMixer& quietMixer() {
    static platform::FakeWaveOutput output;
    static SoundMixer* mixer = [] {
        output.refuseDevice(0);
        platform::ScopedWaveOutput installed(output);
        return new SoundMixer(22050, true);
    }();
    return *mixer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SoundMixer& mixer = quietMixer();
    const std::unique_ptr<SoundHandle> handle = soundFromMemory(data, data + size, mixer.format);
    if (!handle) return 0;
    mixer.playChannel(handle->buffer, 1, size % 2 == 1);
    uint8_t block[SoundMixer::kBlockBytes];
    for (int i = 0; i < 8 && mixer.isChannelBusy(1); ++i) {
        std::lock_guard guard(mixer.lock);
        mixer.mixChannels(SoundMixer::kBlockFrames, block);
    }
    mixer.stopChannel(1);
    return 0;
}
