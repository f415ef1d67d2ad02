/*
 * Decodes a whole sound from memory or a mapped file into a SoundHandle in a chosen output format,
 * by default the global mixer's. A RIFF WAVE file is split into its fmt and data chunks; anything
 * else goes to the Tremor Vorbis decoder through in-memory callbacks. Both paths end in
 * convertSound, which copies samples already in the output format and otherwise runs them through
 * PcmConverter into a buffer sized by the larger of the converter's figure and a float ratio
 * estimate, capped at kMaxDecodedSoundBytes. adopt then wraps the bytes in a SoundBuffer of count
 * 1 and its handle. When memory runs short, members are purged through the global MemberPurger.
 */
#include "sound/SoundLoader.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "host/MappedFile.h"
#include "host/MemberPurger.h"
#include "platform/MemoryStatus.h"
#include "platform/PcmConverter.h"
#include "sound/SoundMixer.h"

namespace {

using platform::WaveFormat;

// Free memory below this makes the Vorbis path purge about this many bytes of members before
// decoding.
constexpr int32_t kLowMemoryBytes = 1000000;
// ov_read errors in a row after which a stream counts as ended: a damaged
// stream may answer errors without end.
constexpr int kMaxReadErrorsInARow = 64;

// RIFF stores sizes little-endian.
uint32_t readUint32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

// Only the first four characters count; the terminating NUL of id is not compared.
bool isFourCc(const uint8_t* bytes, const char (&id)[5]) {
    return std::memcmp(bytes, id, 4) == 0;
}

// Formats the mixer can take in: PCM-like headers with a channel, a rate, a
// frame size and 8 or 16 bits.
bool hasUsableHeader(const WaveFormat& format) {
    return format.channels != 0 && format.samplesPerSecond != 0 && format.blockAlign != 0 &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16);
}

// The goal is clipped to INT32_MAX for the purger's int32_t; without a purger nothing happens.
void purgeMembers(uint64_t goalBytes) {
    if (MemberPurger* purger = memberPurger())
        purger->purgeMembers(static_cast<int32_t>(std::min<uint64_t>(goalBytes, INT32_MAX)));
}

// Null without a global mixer, which the overloads without an output format answer with null.
const WaveFormat* mixerFormat() {
    return soundMixer ? &soundMixer->format : nullptr;
}

std::unique_ptr<SoundHandle> soundFromWave(const uint8_t* begin, uint64_t length,
                                           const WaveFormat& output) {
    // Twelve bytes of RIFF header plus one eight-byte chunk header; anything shorter holds no
    // chunk.
    if (length < 20) return nullptr;
    const uint8_t* formatBody = nullptr;
    uint64_t formatLength = 0;
    const uint8_t* samples = nullptr;
    uint64_t samplesLength = 0;
    // Chunks start after "RIFF", the four-byte file size and "WAVE".
    uint64_t offset = 12;
    while (offset + 8 <= length) {
        const uint8_t* header = begin + offset;
        const uint64_t size = readUint32(header + 4);
        const uint64_t body = offset + 8;
        // A chunk claiming more bytes than the file holds ends at its end.
        const uint64_t present = std::min(size, length - body);
        // A later chunk with the same id replaces an earlier one.
        if (isFourCc(header, "fmt ")) {
            formatBody = begin + body;
            formatLength = present;
        } else if (isFourCc(header, "data")) {
            samples = begin + body;
            samplesLength = present;
        }
        // Bodies are padded to even length: a "fmt " chunk of size 17 at offset 12 puts the next
        // header at 12 + 8 + 17 + 1 = 38. A size reaching past the file moves offset beyond length
        // and ends the loop.
        offset = body + size + (size & 1);
    }
    // Both chunks are needed.
    if (!formatBody || !samples) return nullptr;
    const WaveFormat format = platform::readWaveFormat(formatBody, formatLength);
    return convertSound(format, samples, samples + samplesLength, output);
}

// The decoder reads the sound from memory through these callbacks.
struct OggMemorySource {
    const uint8_t* start;
    uint64_t length;
    uint64_t position;
};

size_t oggMemoryRead(void* destination, size_t size, size_t count, void* source) {
    auto& memory = *static_cast<OggMemorySource*>(source);
    // position never exceeds length: seeks beyond it are refused and reads add at most what is
    // left.
    const uint64_t left = memory.length - memory.position;
    uint64_t wanted = 0;
    // An overflowing product means as much as possible; the read is still bounded by the bytes
    // left.
    if (__builtin_mul_overflow(uint64_t{size}, uint64_t{count}, &wanted)) wanted = UINT64_MAX;
    const uint64_t n = std::min(wanted, left);
    if (n != 0) std::memcpy(destination, memory.start + memory.position, n);
    memory.position += n;
    return static_cast<size_t>(n);
}

// Positions outside the bytes are refused, so a read never leaves them.
int oggMemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto& memory = *static_cast<OggMemorySource*>(source);
    int64_t target = 0;
    switch (whence) {
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            if (__builtin_add_overflow(static_cast<int64_t>(memory.position), offset, &target))
                return -1;
            break;
        case SEEK_END:
            target = static_cast<int64_t>(memory.length);
            break;
        default:
            return -1;
    }
    // A target equal to length is allowed; a read from there returns 0 bytes.
    if (target < 0 || static_cast<uint64_t>(target) > memory.length) return -1;
    memory.position = static_cast<uint64_t>(target);
    return 0;
}

int oggMemoryClose(void*) {
    return 0;  // the bytes belong to the caller
}

long oggMemoryTell(void* source) {
    return static_cast<long>(static_cast<OggMemorySource*>(source)->position);
}

std::unique_ptr<SoundHandle> soundFromVorbis(const uint8_t* begin, uint64_t length,
                                             const WaveFormat& output) {
    OggMemorySource source{begin, length, 0};
    if (platform::availableMemory() < kLowMemoryBytes) purgeMembers(kLowMemoryBytes);
    OggVorbis_File stream;
    const ov_callbacks callbacks{oggMemoryRead, oggMemorySeek, oggMemoryClose, oggMemoryTell};
    // The clearing guard is made only after a successful open, so ov_clear runs only on an opened
    // stream.
    if (ov_open_callbacks(&source, &stream, nullptr, 0, callbacks) < 0) return nullptr;
    struct Clear {
        OggVorbis_File* stream;
        ~Clear() { ov_clear(stream); }
    } clear{&stream};

    const vorbis_info* info = ov_info(&stream, -1);
    // Only mono or stereo with a positive rate that fits int32_t is decoded.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
        info->rate > INT32_MAX)
        return nullptr;
    const auto channels = static_cast<uint16_t>(info->channels);
    const auto rate = static_cast<uint32_t>(info->rate);
    WaveFormat decoded;
    decoded.formatTag = platform::kWaveFormatPcm;
    decoded.channels = channels;
    decoded.samplesPerSecond = rate;
    // Tremor's ov_read gives interleaved signed 16-bit samples; stereo at 44100 Hz gives 176400
    // bytes a second and blockAlign 4.
    decoded.averageBytesPerSecond = 2u * channels * rate;
    decoded.blockAlign = static_cast<uint16_t>(2 * channels);
    decoded.bitsPerSample = 16;
    decoded.extraSize = 0;

    const ogg_int64_t frames = ov_pcm_total(&stream, -1);
    const uint64_t frameBytes = 2u * channels;
    // Compared by division so that frames * frameBytes cannot overflow; stereo allows at most
    // 16777216 frames. A negative answer (length unknown) is refused.
    if (frames < 0 || static_cast<uint64_t>(frames) > kMaxDecodedSoundBytes / frameBytes)
        return nullptr;
    const uint64_t total = static_cast<uint64_t>(frames) * frameBytes;

    // Zero-filled: a stream that ends early leaves silence behind it.
    std::unique_ptr<uint8_t[]> pcm(new (std::nothrow) uint8_t[total]());
    if (!pcm) {
        // Purges twice the size and tries once more.
        purgeMembers(2 * total);
        pcm.reset(new (std::nothrow) uint8_t[total]());
        if (!pcm) return nullptr;
    }

    // A sixteenth of the total per read, at least one frame; total 1000000 gives pieces of 62500.
    // Since total is capped, wanted fits an int.
    const uint64_t piece = std::max(total / 16, frameBytes);
    uint64_t position = 0;
    int errorsInARow = 0;
    while (position < total) {
        int section = 0;
        const auto wanted = static_cast<int>(std::min(total - position, piece));
        const long answer =
            ov_read(&stream, reinterpret_cast<char*>(pcm.get() + position), wanted, &section);
        // End of stream; bytes not yet written stay zero.
        if (answer == 0) break;
        if (answer < 0) {
            // Negative answers are skipped and read again; 64 in a row end the decode.
            if (++errorsInARow >= kMaxReadErrorsInARow) break;
            continue;
        }
        errorsInARow = 0;
        // Clamped so an answer longer than asked cannot move position past total.
        position += std::min<uint64_t>(static_cast<uint64_t>(answer), total - position);
    }
    return convertSound(decoded, pcm.get(), pcm.get() + total, output);
}

}  // namespace

std::unique_ptr<SoundHandle> soundFromMemory(const uint8_t* begin, const uint8_t* end) {
    const WaveFormat* output = mixerFormat();
    if (!output) return nullptr;
    return soundFromMemory(begin, end, *output);
}

std::unique_ptr<SoundHandle> soundFromMemory(const uint8_t* begin, const uint8_t* end,
                                             const WaveFormat& output) {
    // A null or reversed range is refused, and fewer than 12 bytes cannot hold the RIFF header.
    if (!begin || end < begin) return nullptr;
    const auto length = static_cast<uint64_t>(end - begin);
    if (length < 12) return nullptr;
    // Anything else is tried as Ogg Vorbis, which answers null when it cannot be opened.
    if (isFourCc(begin, "RIFF") && isFourCc(begin + 8, "WAVE"))
        return soundFromWave(begin, length, output);
    return soundFromVorbis(begin, length, output);
}

std::unique_ptr<SoundHandle> loadSoundFile(std::string_view path) {
    // SoundBuffer copies the samples, so the returned handle does not point into the mapped file.
    MappedFile file;
    if (!file.open(path)) return nullptr;
    return soundFromMemory(file.viewStart, file.viewEnd);
}

std::unique_ptr<SoundHandle> convertSound(const WaveFormat& source, const uint8_t* begin,
                                          const uint8_t* end) {
    const WaveFormat* output = mixerFormat();
    if (!output) return nullptr;
    return convertSound(source, begin, end, *output);
}

namespace {

std::unique_ptr<SoundHandle> adopt(const WaveFormat& output, const uint8_t* begin,
                                   const uint8_t* end) {
    // SoundBuffer copies [begin, end), so the caller's bytes may go once this returns.
    auto* buffer = new (std::nothrow) SoundBuffer(output, begin, end);
    if (!buffer) return nullptr;
    // A null samplesBegin means the copy was too large or could not be allocated.
    if (!buffer->samplesBegin) {
        delete buffer;
        return nullptr;
    }
    // The buffer, still at count 1, is deleted directly when its handle cannot be made.
    auto* handle = new (std::nothrow) SoundHandle(buffer);
    if (!handle) {
        delete buffer;
        return nullptr;
    }
    return std::unique_ptr<SoundHandle>(handle);
}

}  // namespace

std::unique_ptr<SoundHandle> convertSound(const WaveFormat& source, const uint8_t* begin,
                                          const uint8_t* end, const WaveFormat& output) {
    if (!begin || end < begin || !hasUsableHeader(source)) return nullptr;
    // Equal up to the extra bytes: the samples are copied unchanged under the output header.
    if (platform::sameFormatBeforeExtra(source, output)) return adopt(output, begin, end);

    WaveFormat from = source;
    // 16-bit stereo at 22050 Hz gives 16 * 2 * 22050 / 8 = 88200; a PCM header claiming another
    // figure is corrected before the converter opens.
    const uint32_t byteRate =
        uint32_t{source.bitsPerSample} * source.channels * source.samplesPerSecond / 8;
    if (source.formatTag == platform::kWaveFormatPcm && source.averageBytesPerSecond != byteRate)
        from.averageBytesPerSecond = byteRate;
    platform::PcmConverter converter;
    if (!converter.open(from, output)) return nullptr;

    const auto sourceBytes = static_cast<uint64_t>(end - begin);
    // For 8-bit mono 11025 Hz into 8-bit stereo 22050 Hz the estimate is 1 * 2 * 2 = 4 times the
    // source, 4000 bytes for 1000; the larger of this and the converter's figure is used.
    uint64_t length = converter.destinationSize(sourceBytes);
    // The ratio estimate, in single precision as the device's figure was.
    const float estimate =
        static_cast<float>(output.bitsPerSample) / static_cast<float>(from.bitsPerSample) *
        (static_cast<float>(output.samplesPerSecond) / static_cast<float>(from.samplesPerSecond)) *
        (static_cast<float>(output.channels) / static_cast<float>(from.channels)) *
        static_cast<float>(sourceBytes);
    // Written negated so that a NaN estimate is refused too.
    if (!(estimate < static_cast<float>(kMaxDecodedSoundBytes) + 1)) return nullptr;
    length = std::max(length, static_cast<uint64_t>(estimate));
    if (length > kMaxDecodedSoundBytes) return nullptr;

    std::unique_ptr<uint8_t[]> converted(new (std::nothrow) uint8_t[length]);
    if (!converted) return nullptr;
    // 128 is silence in unsigned 8-bit samples, so bytes the converter leaves unwritten play
    // silent.
    std::memset(converted.get(), 128, length);
    converter.convert(begin, sourceBytes, converted.get(), length);
    // The whole buffer, the silent tail beyond the converted frames included.
    return adopt(output, converted.get(), converted.get() + length);
}
