#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/WaveOutput.h"
#include "sound/SoundBuffer.h"

namespace soundtest {

using Bytes = std::vector<uint8_t>;

// The mixer's output format in these tests.
inline const platform::WaveFormat kOutput = platform::pcm8Format(2, 22050);

inline void putLittleEndian(Bytes& bytes, uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline Bytes formatBytes(const platform::WaveFormat& format, bool withExtraSize = true) {
    Bytes bytes;
    putLittleEndian(bytes, format.formatTag, 2);
    putLittleEndian(bytes, format.channels, 2);
    putLittleEndian(bytes, format.samplesPerSecond, 4);
    putLittleEndian(bytes, format.averageBytesPerSecond, 4);
    putLittleEndian(bytes, format.blockAlign, 2);
    putLittleEndian(bytes, format.bitsPerSample, 2);
    if (withExtraSize) putLittleEndian(bytes, format.extraSize, 2);
    return bytes;
}

// One RIFF chunk; its size field says claimedSize (the body's own size when
// negative) and an odd body is padded as RIFF asks.
inline Bytes chunk(const char* id, const Bytes& body, int64_t claimedSize = -1) {
    Bytes bytes(id, id + 4);
    putLittleEndian(bytes, static_cast<uint32_t>(claimedSize < 0 ? body.size() : claimedSize), 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() % 2 == 1 && claimedSize < 0) bytes.push_back(0);
    return bytes;
}

inline Bytes riffWave(std::initializer_list<Bytes> chunks) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes bytes{'R', 'I', 'F', 'F'};
    putLittleEndian(bytes, static_cast<uint32_t>(body.size()), 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

inline Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

inline std::string oggFixture(const char* name) {
    return std::string(ORVEL_SOUND_FIXTURES) + name + ".ogg";
}

// A sound buffer in the output format of frames frames; sample i (counting
// every byte, left and right) is the unsigned byte sample(i).
template <typename Sample>
SoundBuffer* makeSound(int32_t frames, uint16_t channels, Sample sample) {
    Bytes bytes(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(sample(i));
    return new SoundBuffer(platform::pcm8Format(channels, 22050), bytes.data(),
                           bytes.data() + bytes.size());
}

// The signed samples a buffer holds.
inline std::vector<int8_t> samplesOf(const SoundBuffer& buffer) {
    return {buffer.samplesBegin, buffer.samplesEnd};
}

}  // namespace soundtest
