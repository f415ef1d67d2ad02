#pragma once

#include <cstdint>

#include "platform/WaveOutput.h"

namespace platform {

// Converts PCM samples between rates, widths and channel counts: 8-bit
// unsigned or 16-bit signed little-endian sources of one or two channels at
// any rate, into 8-bit unsigned PCM of one or two channels. Rates change by
// linear interpolation between source frames. Stands in for the device's
// audio compression manager.
class PcmConverter {
  public:
    // False when either format is not one this converter serves.
    bool open(const WaveFormat& source, const WaveFormat& destination);
    // Bytes of output that sourceBytes of input make (whole source frames).
    uint64_t destinationSize(uint64_t sourceBytes) const;
    // Converts the whole source frames of [source, source + sourceBytes) into
    // at most destinationBytes; answers the bytes written.
    uint64_t convert(const uint8_t* source, uint64_t sourceBytes, uint8_t* destination,
                     uint64_t destinationBytes) const;

  private:
    uint64_t outputFrames(uint64_t sourceFrames) const;

    WaveFormat source_;
    WaveFormat destination_;
    uint32_t sourceFrameBytes_ = 0;
};

}  // namespace platform
