/*
 * Tests the sound loader. soundFromMemory walks the chunks of a RIFF WAVE file and hands any other
 * input to the Ogg Vorbis decoder. convertSound turns an accepted PCM format into the output
 * format, and both paths refuse sizes above kMaxDecodedSoundBytes. loadSoundFile reads from the
 * program folder and converts to the rate of the global soundMixer. The files are built with the
 * SoundFixtures helpers. Results are compared as the unsigned bytes a file holds.
 */
#include "sound/SoundLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/ProgramFolder.h"
#include "sound/SoundMixer.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/FakeWaveOutput.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace soundtest;
using platform::WaveFormat;

std::unique_ptr<SoundHandle> load(const Bytes& bytes) {
    // kOutput is 8-bit stereo at 22050 Hz.
    return soundFromMemory(bytes.data(), bytes.data() + bytes.size(), kOutput);
}

// The samples of a loaded sound as the unsigned bytes a file holds.
Bytes unsignedSamples(const SoundHandle& handle) {
    Bytes bytes;
    for (const int8_t s : samplesOf(*handle.buffer))
        bytes.push_back(static_cast<uint8_t>(s ^ 0x80));
    return bytes;
}

const Bytes kFmt = chunk("fmt ", formatBytes(kOutput));
// kShortFmt leaves out the extraSize field, and the loader has to take either form.
const Bytes kShortFmt = chunk("fmt ", formatBytes(kOutput, false));

TEST(SoundFromMemory, InputThatIsNoSoundIsRefused) {
    const Bytes notRiff = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0};
    Bytes tooShortWave = riffWave({});
    // riffWave({}) is 12 bytes, so growing it to 16 adds four zero bytes: too few for an 8-byte
    // chunk header.
    tooShortWave.resize(16);
    Bytes riffAvi = riffWave({kFmt, chunk("data", {1, 2})});
    // This overwrites the form type at offset 8.
    std::copy_n("AVI ", 4, riffAvi.begin() + 8);  // taken as Ogg, which refuses it
    // Eleven bytes is shorter than the 12-byte RIFF header.
    for (const Bytes& bytes : {Bytes(11, 'R'), notRiff, tooShortWave, riffAvi}) {
        EXPECT_EQ(load(bytes), nullptr) << bytes.size();
    }
    EXPECT_EQ(soundFromMemory(nullptr, nullptr, kOutput), nullptr);
}

TEST(SoundFromMemory, TheChunkWalkFindsTheLastFormatAndData) {
    const Bytes samples = {10, 20, 30, 40};
    const Bytes later = {50, 60};
    struct Row {
        const char* name;
        Bytes file;
        Bytes expected;  // empty: refused
    };
    // The expected results show that the last fmt and the last data chunk win, in either order. A
    // size that claims more than the file holds is cut to what is there, and a file missing either
    // chunk is refused.
    const Row rows[] = {
        {"fmt then data", riffWave({kFmt, chunk("data", samples)}), samples},
        {"data then fmt", riffWave({chunk("data", samples), kShortFmt}), samples},
        {"odd chunk before data",
         riffWave({kFmt, chunk("LIST", {1, 2, 3}), chunk("data", samples)}), samples},
        {"two data chunks", riffWave({kFmt, chunk("data", samples), chunk("data", later)}), later},
        {"data claims more than is there", riffWave({kFmt, chunk("data", samples, 1000)}), samples},
        {"chunk header cut short",
         [&] {
             Bytes file = riffWave({kFmt, chunk("data", samples)});
             // Three trailing bytes are fewer than a chunk header, and the walk stops there
             // without refusing the file.
             file.insert(file.end(), {'J', 'U', 'N'});
             return file;
         }(),
         samples},
        {"no data", riffWave({kFmt}), {}},
        {"no fmt", riffWave({chunk("data", samples)}), {}},
    };
    for (const Row& row : rows) {
        const std::unique_ptr<SoundHandle> handle = load(row.file);
        if (row.expected.empty()) {
            EXPECT_EQ(handle, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(handle, nullptr) << row.name;
        EXPECT_EQ(unsignedSamples(*handle), row.expected) << row.name;
    }
}

TEST(SoundFromMemory, HeadersThatDescribeNoPlayableSoundAreRefused) {
    const auto withField = [](auto change) {
        // Each file is valid apart from the one field its lambda changes.
        WaveFormat format = kOutput;
        change(format);
        return riffWave({chunk("fmt ", formatBytes(format)), chunk("data", {1, 2, 3, 4})});
    };
    const Bytes files[] = {
        withField([](WaveFormat& f) { f.channels = 0; }),
        withField([](WaveFormat& f) { f.samplesPerSecond = 0; }),
        withField([](WaveFormat& f) { f.blockAlign = 0; }),
        withField([](WaveFormat& f) { f.bitsPerSample = 12; }),
        withField([](WaveFormat& f) { f.bitsPerSample = 24; }),
        withField([](WaveFormat& f) { f.channels = 6; }),
        withField([](WaveFormat& f) { f.formatTag = 3; }),  // float samples
        riffWave({chunk("fmt ", {1, 0, 2}), chunk("data", {1, 2})}),
    };
    for (size_t i = 0; i < std::size(files); ++i)
        EXPECT_EQ(load(files[i]), nullptr) << "file " << i;
}

TEST(ConvertSound, ASourceInTheOutputFormatIsCopiedWithSignedSamples) {
    // The bytes 0, 127, 128, 255 and 1 come back as -128, -1, 0, 127 and -127, each with its top
    // bit flipped.
    const Bytes samples = {0, 127, 128, 255, 1};
    WaveFormat differentExtra = kOutput;
    // A differing extraSize alone still counts as the output format: the samples are only copied,
    // and the buffer keeps kOutput.
    differentExtra.extraSize = 22;
    for (const WaveFormat& source : {kOutput, differentExtra}) {
        const auto handle =
            convertSound(source, samples.data(), samples.data() + samples.size(), kOutput);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(samplesOf(*handle->buffer), (std::vector<int8_t>{-128, -1, 0, 127, -127}));
        EXPECT_EQ(handle->buffer->format, kOutput);
        // A count of 1 means the handle holds the only reference.
        EXPECT_EQ(handle->buffer->count, 1);
    }
}

// For stereo at 22050 Hz this gives blockAlign 4 and 88200 bytes a second.
WaveFormat pcm16(uint16_t channels, uint32_t rate) {
    WaveFormat format = platform::pcm8Format(channels, rate);
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(2 * channels);
    format.averageBytesPerSecond = 2 * channels * rate;
    return format;
}

TEST(ConvertSound, OtherFormatsAreConvertedAndPaddedWithSilence) {
    struct Row {
        const char* name;
        WaveFormat source;
        Bytes samples;
        Bytes expected;
    };
    const Row rows[] = {
        {"mono to stereo", platform::pcm8Format(1, 22050), {100, 200}, {100, 100, 200, 200}},
        {"16 bits to 8",
         pcm16(2, 22050),
         {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00, 0x34, 0x12},
         {0, 255, 128, 0x12 + 128}},
        // Between source frames the level is interpolated.
        {"11025 to 22050",
         platform::pcm8Format(2, 11025),
         {100, 50, 200, 150},
         {100, 50, 150, 100, 200, 150, 200, 150}},
        {"44100 to 22050",
         platform::pcm8Format(1, 44100),
         {10, 20, 30, 40, 50},
         {10, 10, 30, 30, 50, 50}},
        // Seven bytes of 16-bit mono make three frames, but the ratio
        // estimate asks for seven bytes: the last one is silence.
        {"estimate longer than the frames",
         pcm16(1, 22050),
         {0, 0x10, 0, 0x20, 0, 0x30, 0},
         {0x90, 0x90, 0xA0, 0xA0, 0xB0, 0xB0, 128}},
    };
    for (const Row& row : rows) {
        const auto handle = convertSound(row.source, row.samples.data(),
                                         row.samples.data() + row.samples.size(), kOutput);
        ASSERT_NE(handle, nullptr) << row.name;
        EXPECT_EQ(unsignedSamples(*handle), row.expected) << row.name;
        EXPECT_EQ(handle->buffer->format, kOutput) << row.name;
    }
}

TEST(ConvertSound, AWrongByteRateIsIgnoredNotRefused) {
    WaveFormat source = platform::pcm8Format(1, 22050);
    // The output equals the conversion at the true rate, so the length is not taken from this
    // field.
    source.averageBytesPerSecond = 7;
    const Bytes samples = {1, 2};
    const auto handle = convertSound(source, samples.data(), samples.data() + 2, kOutput);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(unsignedSamples(*handle), (Bytes{1, 1, 2, 2}));
}

// ---- Ogg Vorbis -------------------------------------------------------------------------------

// The fixtures hold 5000 frames of a 440 Hz tone at half scale, the right
// side inverted.
TEST(SoundFromMemory, OggVorbisStreamsDecodeIntoTheOutputFormat) {
    struct Row {
        const char* name;
        // At 44100 Hz the 5000 frames halve to 2500 output frames, which makes 5000 bytes.
        size_t bytes;  // 5000 frames converted to 22050 Hz stereo
    };
    for (const Row& row : {Row{"mono22050", 10000}, Row{"stereo22050", 10000},
                           Row{"mono44100", 5000}, Row{"stereo44100", 5000}}) {
        const Bytes file = readFile(oggFixture(row.name));
        // This fails early when a fixture file could not be read.
        ASSERT_GT(file.size(), 100u) << row.name;
        const std::unique_ptr<SoundHandle> handle = load(file);
        ASSERT_NE(handle, nullptr) << row.name;
        EXPECT_EQ(handle->buffer->format, kOutput);
        const std::vector<int8_t> samples = samplesOf(*handle->buffer);
        EXPECT_EQ(samples.size(), row.bytes) << row.name;
        int peak = 0;
        int64_t crossTalk = 0;
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            peak = std::max(peak, std::abs(int{samples[i]}));
            // Each frame adds left plus right: about twice the left side for mono, and near zero
            // for an inverted right side.
            crossTalk += samples[i] + samples[i + 1];
        }
        // Half scale of a signed 8-bit sample is about 64.
        EXPECT_NEAR(peak, 64, 8) << row.name;
        const bool stereo = std::string(row.name).starts_with("stereo");
        // Mono goes to both sides alike; the stereo tone's sides cancel.
        if (stereo) {
            // The average per sample stays under 2.
            EXPECT_LT(std::abs(crossTalk) / int64_t(samples.size()), 2) << row.name;
        } else {
            EXPECT_GT(std::abs(crossTalk), 1000) << row.name;
        }
    }
}

// The Ogg page checksum (CRC-32, polynomial 0x04C11DB7, no reflection).
uint32_t oggChecksum(const Bytes& page) {
    // The CRC is computed most significant bit first, from 0, with no final inversion, as Ogg page
    // checksums are.
    uint32_t crc = 0;
    for (const uint8_t byte : page) {
        crc ^= uint32_t{byte} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Rewrites the granule position (the stream's length in frames) of the
// last page, with its checksum.
Bytes withLastGranule(Bytes file, uint64_t granule) {
    const std::string text(file.begin(), file.end());
    // The last occurrence of the capture pattern is taken as the last page, which runs to the end
    // of the file.
    const size_t last = text.rfind("OggS");
    // In an Ogg page header the granule is 8 little-endian bytes at offset 6, and the checksum is
    // 4 bytes at offset 22. The checksum field must be zero while the checksum is computed.
    for (int i = 0; i < 8; ++i)
        file[last + 6 + i] = static_cast<uint8_t>(granule >> (8 * i));
    std::fill_n(file.begin() + last + 22, 4, 0);
    const uint32_t crc = oggChecksum(Bytes(file.begin() + last, file.end()));
    for (int i = 0; i < 4; ++i)
        file[last + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    return file;
}

TEST(SoundFromMemory, ADamagedPageIsPassedOverAndTheMissingEndIsSilence) {
    Bytes file = readFile(oggFixture("mono22050"));
    const std::string text(file.begin(), file.end());
    // An audio page in the middle: its body no longer matches its checksum.
    size_t page = 0;
    // Starting past offset 0, six finds land on the seventh page.
    for (int i = 0; i < 6; ++i)
        page = text.find("OggS", page + 1);
    ASSERT_NE(page, std::string::npos);
    // Flipping one byte makes the page fail its checksum.
    file[page + 40] ^= 0xFF;
    const std::unique_ptr<SoundHandle> handle = load(file);
    ASSERT_NE(handle, nullptr);
    const std::vector<int8_t> samples = samplesOf(*handle->buffer);
    // The declared 5000 frames give 10000 output bytes.
    ASSERT_EQ(samples.size(), 10000u);  // the length the stream declares
    // Decoding went on after the gap, and what it could not fill is silent.
    EXPECT_TRUE(std::any_of(samples.begin() + 6000, samples.begin() + 8000,
                            [](int8_t s) { return s != 0; }));
    EXPECT_TRUE(std::all_of(samples.end() - 100, samples.end(), [](int8_t s) { return s == 0; }));
}

TEST(SoundFromMemory, AClaimedLengthCannotAskForMemory) {
    // A last page claiming more frames than the cap allows.
    for (const uint64_t frames : {uint64_t{1} << 40, kMaxDecodedSoundBytes / 2 + 1}) {
        const Bytes file = withLastGranule(readFile(oggFixture("mono22050")), frames);
        EXPECT_EQ(load(file), nullptr) << frames;
    }
    // A WAVE file at 1 Hz would convert to 22050 times its size.
    WaveFormat slow = platform::pcm8Format(1, 1);
    // 4000 frames at 1 Hz would convert to 4000 × 22050 × 2 bytes, which is 176,400,000.
    const Bytes wave =
        riffWave({chunk("fmt ", formatBytes(slow)), chunk("data", Bytes(4000, 128))});
    EXPECT_EQ(load(wave), nullptr);
}

TEST(SoundFromMemory, CutOrCorruptedOggDataIsRefusedOrDecodesSafely) {
    const Bytes file = readFile(oggFixture("stereo44100"));
    // The cuts fall inside the first page header, early in the first pages, a third of the way in,
    // and one byte short of the end.
    for (const size_t length : {size_t{12}, size_t{40}, file.size() / 3, file.size() - 1}) {
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        const std::unique_ptr<SoundHandle> handle = load(cut);
        if (handle) {
            // 5000 bytes is the whole fixture converted, so a cut file never yields more than
            // that.
            EXPECT_LE(handle->buffer->byteLength(), 5000u) << length;
        }
    }
}

// ---- files and the mixer's format -----------------------------------------------------------

TEST(LoadSoundFile, ReadsAFileInTheProgramsFolder) {
    platform::TemporaryFolder folder;
    // loadSoundFile finds the file here by its bare name, and the folder is reset at the end.
    platform::setProgramFolder(folder.path());
    const Bytes file = riffWave({kFmt, chunk("data", {1, 2, 3, 4})});
    std::ofstream(folder.path() + "beep.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

    platform::FakeWaveOutput output;
    platform::ScopedWaveOutput installed(output);
    SoundMixer mixer(22050, true);
    // With the fake's default formats the mixer runs at 22050 Hz, so the samples come back
    // unchanged.
    soundMixer = &mixer;
    const std::unique_ptr<SoundHandle> handle = loadSoundFile("beep.wav");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(unsignedSamples(*handle), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(loadSoundFile("missing.wav"), nullptr);
    soundMixer = nullptr;
    // Without a mixer there is no format to convert to.
    EXPECT_EQ(loadSoundFile("beep.wav"), nullptr);
    platform::setProgramFolder("");
}

TEST(LoadSoundFile, SoundsAreConvertedToTheMixersFormat) {
    // The device offers only 8-bit stereo at 11025 Hz, so the mixer falls back to that rate.
    platform::FakeWaveOutput output({platform::kStereo8Bit11025});
    platform::ScopedWaveOutput installed(output);
    SoundMixer mixer(22050, true);
    ASSERT_EQ(mixer.outputRate(), 11025);
    soundMixer = &mixer;
    const Bytes file = riffWave({kFmt, chunk("data", {1, 2, 3, 4})});
    // With no format given, soundFromMemory converts to the mixer's format.
    const auto handle = soundFromMemory(file.data(), file.data() + file.size());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->buffer->format, platform::pcm8Format(2, 11025));
    // Halving the rate keeps only the first of the two stereo frames, (1,2).
    EXPECT_EQ(unsignedSamples(*handle), (Bytes{1, 2}));
    soundMixer = nullptr;
}

}  // namespace
