/*
 * Checks the byte layout MediaWriter produces: a four-byte "ORV!" magic, then the entries back to
 * back, then a four-byte CRC-32 check word over everything before it. It also checks that packed
 * entries come back whole through zlib's uncompress and that finish can be called twice with the
 * same result.
 */
#include "tools/MediaWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/MediaCheckWord.h"

namespace {

std::vector<uint8_t> bytesOf(const char* text) {
    return {text, text + std::strlen(text)};
}

TEST(MediaWriterTest, LaysEntriesBackToBackBetweenMagicAndCheckWord) {
    MediaWriter writer;
    const std::vector<uint8_t> plain = bytesOf("stored entry");
    const std::vector<uint8_t> repeated(1000, 'x');
    const MediaWriter::Entry first = writer.addStored(plain);
    const MediaWriter::Entry second = writer.addPacked(repeated);
    const std::vector<uint8_t> file = writer.finish();

    ASSERT_EQ(file.size(), writer.finishedSize());
    EXPECT_EQ(0, std::memcmp(file.data(), "ORV!", 4));
    EXPECT_EQ(first.offset, 4u);
    EXPECT_TRUE(first.stored());
    // No gap between entries: the second starts at 4 plus the first's packed size.
    EXPECT_EQ(second.offset, first.offset + first.packedSize);
    EXPECT_FALSE(second.stored());
    // Only the four check-word bytes follow the last entry.
    EXPECT_EQ(second.offset + second.packedSize + 4, file.size());

    std::vector<uint8_t> unpacked(second.unpackedSize);
    uLongf length = static_cast<uLongf>(unpacked.size());
    ASSERT_EQ(Z_OK,
              uncompress(unpacked.data(), &length, file.data() + second.offset, second.packedSize));
    EXPECT_EQ(unpacked, repeated);
    EXPECT_TRUE(mediaCheckWordMatches(file.data(), file.size()));
}

TEST(MediaWriterTest, CheckWordIsCrc32OfEverythingBeforeItLittleEndian) {
    MediaWriter writer;
    writer.addStored(bytesOf("abc"));
    std::vector<uint8_t> file = writer.finish();
    // The CRC covers all bytes but the last four, stored low byte first, so word[0] is its least
    // significant byte and word[3] its most.
    const uLong crc = crc32(0L, file.data(), static_cast<uInt>(file.size() - 4));
    const uint8_t* word = file.data() + file.size() - 4;
    EXPECT_EQ(word[0], crc & 0xFF);
    EXPECT_EQ(word[3], (crc >> 24) & 0xFF);

    // Flipping one bit inside "abc" must break the match, and a length of 3, too short to hold a
    // check word, must not match.
    file[5] ^= 1;
    EXPECT_FALSE(mediaCheckWordMatches(file.data(), file.size()));
    EXPECT_FALSE(mediaCheckWordMatches(file.data(), 3));
}

TEST(MediaWriterTest, FinishingTwiceGivesTheSameBytes) {
    MediaWriter writer;
    writer.addPacked(bytesOf("some text some text some text"));
    EXPECT_EQ(writer.finish(), writer.finish());
}

}  // namespace
