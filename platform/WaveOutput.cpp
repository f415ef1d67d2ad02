/*
 * Parses and builds wave format records, and picks the program's wave output. An installed output
 * is used if there is one; otherwise a default tries SDL once, on first use, and falls back to the
 * null output. The default numbers its devices so that SDL is device 0 when present and the null
 * output is the last. Installing swaps an atomic pointer and takes no ownership.
 */
#include "platform/WaveOutput.h"

#include <atomic>

namespace platform {

namespace {

// Bytes past length read as 0, so a short record yields zero fields. For example, the bytes {0x44,
// 0xAC} read at 0 with width 4 and length 2 give 0xAC44.
uint32_t readLittleEndian(const uint8_t* bytes, std::size_t length, std::size_t at,
                          std::size_t width) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < width && at + i < length; ++i)
        value |= uint32_t{bytes[at + i]} << (8 * i);
    return value;
}

// SDL's audio when it has a device, then the null output, which always opens.
class DefaultWaveOutput final : public WaveOutput {
  public:
    // Asking for the count is what first tries SDL, through desktop().
    int deviceCount() override { return desktop() ? 2 : 1; }
    WaveOutputCaps capabilities() override {
        return {kStereo8Bit11025 | kStereo8Bit22050 | kStereo8Bit44100};
    }
    std::unique_ptr<WaveOutputDevice> open(int device, const WaveFormat& format,
                                           AutoResetEvent& done) override {
        WaveOutput* desktopOutput = desktop();
        if (desktopOutput && device == 0) return desktopOutput->open(0, format, done);
        // With SDL the null output is device 1, and without it device 0; any other number opens
        // nothing.
        if (device == (desktopOutput ? 1 : 0)) return silent_->open(0, format, done);
        return nullptr;
    }

  private:
    WaveOutput* desktop() {
        if (!desktopTried_) {
            desktopTried_ = true;
            desktop_ = makeSdlWaveOutput();
        }
        return desktop_.get();
    }

    bool desktopTried_ = false;
    std::unique_ptr<WaveOutput> desktop_;
    std::unique_ptr<WaveOutput> silent_ = makeNullWaveOutput();
};

std::atomic<WaveOutput*> installedOutput{nullptr};

}  // namespace

WaveFormat readWaveFormat(const uint8_t* bytes, std::size_t length) {
    WaveFormat format;
    format.formatTag = static_cast<uint16_t>(readLittleEndian(bytes, length, 0, 2));
    format.channels = static_cast<uint16_t>(readLittleEndian(bytes, length, 2, 2));
    format.samplesPerSecond = readLittleEndian(bytes, length, 4, 4);
    format.averageBytesPerSecond = readLittleEndian(bytes, length, 8, 4);
    format.blockAlign = static_cast<uint16_t>(readLittleEndian(bytes, length, 12, 2));
    format.bitsPerSample = static_cast<uint16_t>(readLittleEndian(bytes, length, 14, 2));
    format.extraSize = static_cast<uint16_t>(readLittleEndian(bytes, length, 16, 2));
    return format;
}

WaveFormat pcm8Format(uint16_t channels, uint32_t rate) {
    WaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = channels;
    format.samplesPerSecond = rate;
    // At 8 bits a sample is one byte per channel: stereo at 22050 gives 44100 bytes a second and a
    // block align of 2.
    format.averageBytesPerSecond = channels * rate;
    format.blockAlign = channels;
    format.bitsPerSample = 8;
    format.extraSize = 0;
    return format;
}

bool sameFormatBeforeExtra(const WaveFormat& a, const WaveFormat& b) {
    WaveFormat withoutExtra = a;
    // Copying b's extra size into the copy makes the defaulted == ignore that one field.
    withoutExtra.extraSize = b.extraSize;
    return withoutExtra == b;
}

WaveOutput& waveOutput() {
    if (WaveOutput* output = installedOutput.load()) return *output;
    static DefaultWaveOutput defaultOutput;
    return defaultOutput;
}

WaveOutput* installWaveOutput(WaveOutput* output) {
    return installedOutput.exchange(output);
}

}  // namespace platform
