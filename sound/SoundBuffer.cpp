/*
 * Copies raw sample bytes into a counted SoundBuffer, frees it when its last reference is
 * released, and gives a handle's reference back under the mixer's lock whenever a mixer exists.
 */
#include "sound/SoundBuffer.h"

#include <mutex>
#include <new>

#include "sound/SoundLoader.h"
#include "sound/SoundMixer.h"

SoundBuffer::SoundBuffer(const platform::WaveFormat& format, const uint8_t* begin,
                         const uint8_t* end)
    : format(format) {
    const auto length = static_cast<std::size_t>(end - begin);
    // Oversized input leaves samplesBegin null, which adopt in SoundLoader takes as failure.
    if (length > kMaxDecodedSoundBytes) return;
    samplesBegin = new (std::nothrow) int8_t[length];
    if (!samplesBegin) return;
    samplesEnd = samplesBegin + length;
    if (this->format.formatTag == platform::kWaveFormatPcm) this->format.extraSize = 0;
    // 8-bit PCM is unsigned with 128 as silence; the mixer sums signed bytes.
    const uint8_t flip = format.bitsPerSample == 8 ? 0x80 : 0;
    for (std::size_t i = 0; i < length; ++i)
        samplesBegin[i] = static_cast<int8_t>(begin[i] ^ flip);
}

SoundBuffer::~SoundBuffer() {
    delete[] samplesBegin;
}

void SoundBuffer::release(SoundBuffer* buffer) {
    // A null buffer is ignored, so a handle over nothing is harmless.
    if (buffer && --buffer->count == 0) delete buffer;
}

SoundHandle::~SoundHandle() {
    if (soundMixer) {
        // Channels change count under this lock, so releasing without it could race the mixing
        // thread.
        std::lock_guard guard(soundMixer->lock);
        SoundBuffer::release(buffer);
    } else {
        SoundBuffer::release(buffer);
    }
}
