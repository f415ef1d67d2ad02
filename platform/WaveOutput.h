#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class AutoResetEvent;

// The wave format record: 18 little-endian bytes in this field order where
// it appears in a file.
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;

    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr std::size_t kWaveFormatBytes = 18;

// Reads a format record from up to 18 bytes; fields the bytes do not reach
// read as 0 (a 16-byte PCM record has no extra size).
WaveFormat readWaveFormat(const uint8_t* bytes, std::size_t length);
// PCM, 8 bits, channels and rate as given, with the derived block align and
// byte rate.
WaveFormat pcm8Format(uint16_t channels, uint32_t rate);
// Every field but the extra size is equal.
bool sameFormatBeforeExtra(const WaveFormat& a, const WaveFormat& b);

// The capability record of the wave mapper: which 8-bit stereo rates the
// output accepts.
struct WaveOutputCaps {
    uint32_t formats = 0;
};
inline constexpr uint32_t kStereo8Bit11025 = 1u << 0;
inline constexpr uint32_t kStereo8Bit22050 = 1u << 1;
inline constexpr uint32_t kStereo8Bit44100 = 1u << 2;

// One output block and its header. The writer clears the done flag before it
// writes the block; the device sets it once every byte has been played (or
// when it is reset) and then sets the device's event.
struct WaveBlock {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    std::atomic<uint32_t> flags{0};
};
inline constexpr uint32_t kWaveBlockDone = 1;

// An open output device. Blocks are played in the order written; the device
// only reads a block between its write and its done flag. Closing is the
// destructor, which first returns every queued block as reset does.
class WaveOutputDevice {
  public:
    virtual ~WaveOutputDevice() = default;
    virtual void write(WaveBlock& block) = 0;
    // Stops playing and marks every queued block done, setting the event.
    virtual void reset() = 0;
};

// The wave-output system: numbered devices, the mapper's capabilities and
// opening a device with a format and the event its completions set.
class WaveOutput {
  public:
    virtual ~WaveOutput() = default;
    virtual int deviceCount() = 0;
    virtual WaveOutputCaps capabilities() = 0;
    // Null when the device does not open with this format.
    virtual std::unique_ptr<WaveOutputDevice> open(int device, const WaveFormat& format,
                                                   AutoResetEvent& done) = 0;
};

// The desktop's audio through SDL; null when SDL has no audio here.
std::unique_ptr<WaveOutput> makeSdlWaveOutput();
// No sound at all, but each block is consumed at the pace it would play, so
// sounds still end on a machine without audio.
std::unique_ptr<WaveOutput> makeNullWaveOutput();

// The output the program uses unless another is installed: SDL's audio as
// device 0 when there is one, then the null output as the last device.
WaveOutput& waveOutput();
// Installs output as the program's wave output (null puts the default back)
// and answers the one it replaces. The caller keeps ownership.
WaveOutput* installWaveOutput(WaveOutput* output);

class ScopedWaveOutput {
  public:
    explicit ScopedWaveOutput(WaveOutput& output) : previous_(installWaveOutput(&output)) {}
    ~ScopedWaveOutput() { installWaveOutput(previous_); }
    ScopedWaveOutput(const ScopedWaveOutput&) = delete;
    ScopedWaveOutput& operator=(const ScopedWaveOutput&) = delete;

  private:
    WaveOutput* previous_;
};

}  // namespace platform
