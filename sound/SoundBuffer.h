#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/WaveOutput.h"

// A decoded sound in exactly the mixer's output format, shared by counting
// between the sound member that loaded it and the mixer channels playing it.
// 8-bit samples are held signed: each unsigned source byte XOR 0x80.
// Once a channel plays a buffer, its count changes only under the mixer's
// lock (SoundMixer::lock).
struct SoundBuffer {
    // Copies the samples [begin, end) (8-bit ones XOR 0x80) and the format;
    // count 1. When the copy cannot be allocated, samplesBegin stays null.
    SoundBuffer(const platform::WaveFormat& format, const uint8_t* begin, const uint8_t* end);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // count - 1; at 0 the samples and the record are freed.
    static void release(SoundBuffer* buffer);

    std::size_t byteLength() const { return static_cast<std::size_t>(samplesEnd - samplesBegin); }

    int8_t* samplesBegin = nullptr;
    int8_t* samplesEnd = nullptr;
    platform::WaveFormat format;
    int32_t count = 1;
};

// A member's hold on a sound buffer: one counted reference, given back when
// the handle goes (under the mixer's lock when a mixer exists, since a
// channel may share the buffer).
class SoundHandle {
  public:
    explicit SoundHandle(SoundBuffer* buffer) : buffer(buffer) {}
    ~SoundHandle();
    SoundHandle(const SoundHandle&) = delete;
    SoundHandle& operator=(const SoundHandle&) = delete;

    SoundBuffer* const buffer;
};
