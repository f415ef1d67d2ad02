/*
 * Checks the media file's bytes without the player: its size, magic and check word, the bitmap
 * headers of pictures, the zero-terminated field texts, the Vorbis sounds, and identical output
 * when the file is rebuilt. media() reads the file once. entry() cuts each cast record's bytes out
 * by offset and inflates them with zlib when the packed and unpacked sizes differ.
 */
#include <gtest/gtest.h>
#include <tremor/ivorbisfile.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "movie/MovieTables.h"
#include "platform/MediaCheckWord.h"
#include "tests/support/TemporaryFolder.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<uint8_t>& media() {
    static const std::vector<uint8_t> bytes = readFile(ORVEL_MEDIA_FILE);
    return bytes;
}

uint32_t word(const std::vector<uint8_t>& b, size_t at) {
    // Reads a little-endian 32-bit value. The top byte is widened to uint32_t first, so a value of
    // 128 or more is not shifted into the sign bit of int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::vector<uint8_t> entry(const CastRecord& r) {
    const std::vector<uint8_t>& m = media();
    const uint8_t* at = m.data() + r.mediaOffset;
    // Equal sizes mean the entry is stored raw.
    if (r.packedSize == r.unpackedSize) return {at, at + r.packedSize};
    std::vector<uint8_t> out(static_cast<size_t>(r.unpackedSize));
    // uncompress takes the buffer size in and reports the bytes written back through length.
    uLongf length = out.size();
    EXPECT_EQ(uncompress(out.data(), &length, at, static_cast<uLong>(r.packedSize)), Z_OK)
        << r.memberNum;
    EXPECT_EQ(length, out.size()) << r.memberNum;
    return out;
}

TEST(MediaFile, IsTheSizeThePlayerExpectsWithItsMagicAndCheckWord) {
    const std::vector<uint8_t>& m = media();
    ASSERT_EQ(m.size(), static_cast<size_t>(kExpectedMediaSize));
    EXPECT_EQ(std::memcmp(m.data(), "ORV!", 4), 0);
    EXPECT_TRUE(mediaCheckWordMatches(m.data(), m.size()));
}

TEST(MediaFile, HoldsABitmapFileOfItsMembersSizeAndDepthForEveryPicture) {
    for (const CastRecord& r : castTable) {
        if (r.kind != MemberKind::bitmap && r.kind != MemberKind::text) continue;
        const std::vector<uint8_t> b = entry(r);
        // 54 bytes is the 14-byte file header plus the 40-byte info header. The masks or the
        // palette follow.
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(static_cast<int32_t>(word(b, 18)), r.width) << r.memberNum;
        EXPECT_EQ(static_cast<int32_t>(word(b, 22)), r.height) << r.memberNum;
        const int32_t bits = b[28];
        const uint32_t compression = word(b, 30);
        const int32_t expected = r.kind == MemberKind::text ? 8 : r.depth;
        EXPECT_EQ(bits, expected) << r.memberNum;
        // 16-bit pictures use bitfields compression (3) with 5-6-5 red, green and blue masks.
        // Every other depth is uncompressed.
        if (bits == 16) {
            EXPECT_EQ(compression, 3u);
            EXPECT_EQ(word(b, 54), 0xF800u);
            EXPECT_EQ(word(b, 58), 0x07E0u);
            EXPECT_EQ(word(b, 62), 0x001Fu);
        } else {
            EXPECT_EQ(compression, 0u);
        }
        if (bits == 8) {
            EXPECT_EQ(word(b, 46), 256u);
        }
        // Rows pad to 4 bytes. For example, width 10 at 8 bits gives (80 + 31) / 32 * 4 = 12. The
        // file must end exactly after the last row.
        const size_t rowBytes = ((static_cast<size_t>(r.width) * bits + 31) / 32) * 4;
        EXPECT_EQ(word(b, 10) + rowBytes * r.height, b.size()) << r.memberNum;
        if (r.kind == MemberKind::text) {
            // Coverage: index i is the grey (i, i, i), and some pixels are covered.
            EXPECT_EQ(word(b, 54 + 4 * 200), 0xC8C8C8u);
            bool covered = false;
            // A pixel counts as covered when its index, and so its grey level, is below 128.
            for (size_t i = word(b, 10); i < b.size() && !covered; ++i)
                covered = b[i] < 128;
            EXPECT_TRUE(covered) << r.memberNum;
        }
        if (r.depth == 32) {
            // Real soft edges: some pixels are neither clear nor opaque.
            bool soft = false;
            // Starts at the fourth byte of the first pixel and steps by 4, reading only the alpha
            // byte of each 32-bit pixel.
            for (size_t i = word(b, 10) + 3; i < b.size() && !soft; i += 4) {
                soft = b[i] != 0 && b[i] != 255;
            }
            EXPECT_TRUE(soft) << r.memberNum;
        }
    }
}

TEST(MediaFile, EndsEveryFieldTextInOneZeroByte) {
    for (const CastRecord& r : castTable) {
        if (r.kind != MemberKind::field) continue;
        const std::vector<uint8_t> b = entry(r);
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(b.back(), 0) << r.memberNum;
        // The only zero byte is the last one, so the text itself holds none.
        EXPECT_EQ(std::count(b.begin(), b.end(), 0), 1) << r.memberNum;
    }
    for (const CastRecord& r : castTable) {
        if (r.memberNum == 55) {
            // Member 55 stores the text "50" and its terminator.
            EXPECT_EQ(entry(r), (std::vector<uint8_t>{'5', '0', 0}));
        }
    }
}

struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

TEST(MediaFile, HoldsSoundsThatDecodeAsVorbisAt22050Hertz) {
    ov_callbacks io{};
    // Serves Vorbis reads from a Memory cursor: it copies at most the bytes left, advances, and
    // returns whole items. A size of 0 returns 0 rather than dividing by zero. The other callbacks
    // stay null from io{}.
    io.read_func = [](void* to, size_t size, size_t count, void* source) -> size_t {
        auto* m = static_cast<Memory*>(source);
        const size_t n = std::min(size * count, m->bytes->size() - m->at);
        std::memcpy(to, m->bytes->data() + m->at, n);
        m->at += n;
        return size == 0 ? 0 : n / size;
    };
    for (const CastRecord& r : castTable) {
        if (r.kind != MemberKind::sound) continue;
        const std::vector<uint8_t> b = entry(r);
        Memory source{&b};
        OggVorbis_File file;
        ASSERT_EQ(ov_open_callbacks(&source, &file, nullptr, 0, io), 0) << r.memberNum;
        const vorbis_info* info = ov_info(&file, -1);
        EXPECT_EQ(info->rate, 22050) << r.memberNum;
        EXPECT_EQ(info->channels, 1) << r.memberNum;
        int64_t samples = 0;
        char buffer[4096];
        int section = 0;
        // ov_read yields 16-bit samples and the sound is mono, so bytes / 2 counts samples.
        for (long n; (n = ov_read(&file, buffer, sizeof buffer, &section)) > 0;)
            samples += n / 2;
        EXPECT_GT(samples, 0) << r.memberNum;
        if (r.memberNum == 197) {
            EXPECT_LT(samples, 22050 / 10);  // "no_sound" is a moment
        }
        if (r.memberNum == 210) {
            // About 1.2 s, which is 19845 to 33075 samples.
            EXPECT_NEAR(samples, 22050 * 1.2, 22050 * 0.3);
        }
        ov_clear(&file);
    }
}

TEST(MediaFile, ComesOutTheSameOnEveryRun) {
    platform::TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // Drops the folder path's trailing separator before joining names.
    const std::string base = folder.path().substr(0, folder.path().size() - 1);
    for (const char* run : {"a", "b"}) {
        // Runs ORVEL_AUTHOR twice, each run writing a .cpp file and an .orv file under its own
        // name, with leak detection off in the child.
        const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 ") + ORVEL_AUTHOR +
                                    " " + base + "/" + run + ".cpp " + base + "/" + run + ".orv";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Both runs must reproduce the media file byte for byte and write identical .cpp files.
    EXPECT_EQ(readFile(base + "/a.orv"), media());
    EXPECT_EQ(readFile(base + "/b.orv"), media());
    EXPECT_EQ(readFile(base + "/a.cpp"), readFile(base + "/b.cpp"));
}

}  // namespace
