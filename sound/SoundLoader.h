#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/WaveOutput.h"
#include "sound/SoundBuffer.h"

// Sounds are decoded whole, once, into the mixer's output format. Every
// failure answers null and leaves nothing allocated. User-interface thread.

// Decoded sounds longer than this many bytes (of 16-bit PCM from a Vorbis
// stream, or of output after conversion) are refused: about six minutes of
// 44.1 kHz 16-bit stereo, far beyond any sound a movie plays, and small
// enough that a crafted header cannot ask for gigabytes.
inline constexpr uint64_t kMaxDecodedSoundBytes = uint64_t{64} << 20;

// A RIFF WAVE file, else an Ogg Vorbis stream, in memory, converted to the
// output format of the global soundMixer (null without a mixer).
std::unique_ptr<SoundHandle> soundFromMemory(const uint8_t* begin, const uint8_t* end);
// The same into a given output format.
std::unique_ptr<SoundHandle> soundFromMemory(const uint8_t* begin, const uint8_t* end,
                                             const platform::WaveFormat& output);

// The sound file at path (the program's own 8-bit text; a relative path is
// taken in the program's folder, as MappedFile takes it).
std::unique_ptr<SoundHandle> loadSoundFile(std::string_view path);

// PCM samples of the source format converted to the mixer's output format
// (null without a mixer), or to a given one. A source already in the output
// format is copied.
std::unique_ptr<SoundHandle> convertSound(const platform::WaveFormat& source, const uint8_t* begin,
                                          const uint8_t* end);
std::unique_ptr<SoundHandle> convertSound(const platform::WaveFormat& source, const uint8_t* begin,
                                          const uint8_t* end, const platform::WaveFormat& output);
