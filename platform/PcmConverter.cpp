/*
 * Resamples and reformats PCM in one pass. open checks both formats and fixes the source frame
 * size. outputFrames and destinationSize tell how much output a source length makes. convert reads
 * each sample on a signed 16-bit scale, interpolates between neighbouring frames and narrows the
 * result to unsigned 8 bits. open must succeed before the other calls, because sourceFrameBytes_
 * stays zero until then.
 */
#include "platform/PcmConverter.h"

#include <algorithm>

namespace platform {

namespace {

bool isServedPcm(const WaveFormat& format) {
    return format.formatTag == kWaveFormatPcm && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.samplesPerSecond != 0;
}

// One channel of one source frame, on the 16-bit scale.
int32_t sampleAt(const uint8_t* frame, uint16_t bits, uint32_t channel) {
    // 8-bit samples are unsigned around 128: 255 becomes 127 * 256 = 32512, and 0 becomes -32768.
    if (bits == 8) return (int32_t{frame[channel]} - 128) * 256;
    const uint8_t* at = frame + 2 * channel;
    // Little-endian: the bytes 0x00 0x80 read as 0x8000, which is -32768 once cast to int16_t.
    return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

}  // namespace

bool PcmConverter::open(const WaveFormat& source, const WaveFormat& destination) {
    if (!isServedPcm(source) || !isServedPcm(destination) || destination.bitsPerSample != 8)
        return false;
    source_ = source;
    destination_ = destination;
    sourceFrameBytes_ = uint32_t{source.channels} * source.bitsPerSample / 8;
    return true;
}

uint64_t PcmConverter::outputFrames(uint64_t sourceFrames) const {
    // Every output frame whose place in the source falls before its end,
    // saturated: callers cap what they allocate.
    const unsigned __int128 scaled =
        static_cast<unsigned __int128>(sourceFrames) * destination_.samplesPerSecond;
    // Rounds up: 3 source frames from 22050 to 11025 Hz scale to 33075, which gives 2 output
    // frames, at source places 0 and 2.
    const unsigned __int128 frames =
        (scaled + source_.samplesPerSecond - 1) / source_.samplesPerSecond;
    return frames > UINT32_MAX ? UINT32_MAX : static_cast<uint64_t>(frames);
}

uint64_t PcmConverter::destinationSize(uint64_t sourceBytes) const {
    const uint64_t frames = std::min<uint64_t>(sourceBytes / sourceFrameBytes_, UINT32_MAX);
    return outputFrames(frames) * destination_.channels;
}

uint64_t PcmConverter::convert(const uint8_t* source, uint64_t sourceBytes, uint8_t* destination,
                               uint64_t destinationBytes) const {
    const uint64_t sourceFrames = std::min<uint64_t>(sourceBytes / sourceFrameBytes_, UINT32_MAX);
    if (sourceFrames == 0) return 0;
    const uint32_t outChannels = destination_.channels;
    // Whole frames only: 5 destination bytes for stereo output allow 2 frames.
    const uint64_t frames = std::min(outputFrames(sourceFrames), destinationBytes / outChannels);
    const uint32_t inRate = source_.samplesPerSecond;
    const uint32_t outRate = destination_.samplesPerSecond;
    uint8_t* out = destination;
    for (uint64_t j = 0; j < frames; ++j) {
        // The output frame's place in the source, as a whole frame and a
        // fraction of outRate.
        const uint64_t place = j * inRate;
        // From 11025 to 22050 Hz, output frame 1 lies at place 11025: index 0 with fraction 11025
        // of 22050, halfway between frames 0 and 1.
        const uint64_t index = place / outRate;
        const auto fraction = static_cast<int64_t>(place % outRate);
        const uint8_t* a = source + index * sourceFrameBytes_;
        // The last source frame has no right neighbour, so it interpolates with itself.
        const uint8_t* b = index + 1 < sourceFrames ? a + sourceFrameBytes_ : a;
        int32_t sides[2] = {0, 0};
        for (uint32_t c = 0; c < source_.channels; ++c) {
            const int64_t left = sampleAt(a, source_.bitsPerSample, c);
            const int64_t right = sampleAt(b, source_.bitsPerSample, c);
            sides[c] = static_cast<int32_t>(left + (right - left) * fraction / outRate);
        }
        // Mono sources fill both sides, so the output code below treats one and two channels
        // alike.
        if (source_.channels == 1) sides[1] = sides[0];
        // Stereo into mono averages the two sides; adding 32768 and shifting right by 8 maps
        // -32768..32767 onto 0..255.
        if (outChannels == 1) {
            *out++ = static_cast<uint8_t>(((sides[0] + sides[1]) / 2 + 32768) >> 8);
        } else {
            *out++ = static_cast<uint8_t>((sides[0] + 32768) >> 8);
            *out++ = static_cast<uint8_t>((sides[1] + 32768) >> 8);
        }
    }
    return frames * outChannels;
}

}  // namespace platform
