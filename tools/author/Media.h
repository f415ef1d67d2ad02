#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/author/Plan.h"

// A picture in 8-bit premultiplied ARGB as cairo draws it, row by row.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, premultiplied
};

// Draws the picture of a bitmap member.
Picture drawBitmap(const MemberPlan& member);
// Whether a 16-bit bitmap's picture stands on the pure white that ink 36
// drops, rather than on the drawn white, which shows whatever the ink.
bool standsOnKeyWhite(const MemberPlan& member);

// BMP files as the player reads them.
std::vector<uint8_t> bmp565(const Picture& picture);  // dithered, on white
std::vector<uint8_t> bmp32(const Picture& picture);   // straight alpha
std::vector<uint8_t> bmp8(const Picture& picture);    // the 3-3-2 palette, dithered
std::vector<uint8_t> bmpCoverage(const std::vector<uint8_t>& coverage, int32_t width,
                                 int32_t height);  // 0 is full cover, 255 none

// Renders a text member's words in Tahoma, one byte a pixel as stored:
// 0 where the text covers the pixel fully, 255 where it leaves it alone.
std::vector<uint8_t> renderText(const MemberPlan& member);
// The folder that holds tahoma.ttf.
const std::string& fontFolder();

// A sound member as an Ogg Vorbis stream at 22050 Hz; padding adds that many
// characters to a comment, which is how the file reaches its exact size.
class OggSound {
  public:
    explicit OggSound(const MemberPlan& member);
    std::vector<uint8_t> bytes(int32_t padding) const;

  private:
    struct Packet {
        std::vector<uint8_t> data;
        int64_t granule;
        bool last;
    };
    int32_t serial_;
    std::string name_;
    std::vector<uint8_t> identification_;
    std::vector<uint8_t> setup_;
    std::vector<Packet> audio_;
};

// Every media entry in member order, written through the media writer.
struct MediaEntryPlan {
    int32_t member;
    uint32_t offset;
    uint32_t packedSize;
    uint32_t unpackedSize;
};
struct MediaResult {
    std::vector<uint8_t> file;
    std::map<int32_t, MediaEntryPlan> entries;
    std::string budget;  // the budget table, for the build log
};
MediaResult buildMedia(const Cast& cast, size_t exactSize);

// The generated C++ of the cast and score tables.
std::string emitTables(const Cast& cast, const Score& score, const MediaResult& media);
