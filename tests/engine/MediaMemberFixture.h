#pragma once

// What the media member and sprite kind tests share: a loaded test movie
// whose media data the test builds with the media writer, and BMP entries
// of known pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "imaging/IntImage.h"
#include "tests/engine/TestMovie.h"
#include "tools/BmpWriter.h"
#include "tools/MediaWriter.h"

inline uint32_t pixel565(int32_t rgb) {
    const auto c = static_cast<uint32_t>(rgb);
    return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x1F);
}

inline BmpLayout bmpLayout(int32_t width, int32_t height, int32_t bits,
                           std::vector<uint32_t> palette = {}) {
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = bits;
    layout.palette = std::move(palette);
    return layout;
}

// The grey ramp: entry i is (i, i, i); an 8-bit picture of coverage indices.
inline std::vector<uint32_t> greyRamp() {
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 256; ++i)
        palette.push_back(i * 0x010101);
    return palette;
}

class MediaMemberTest : public MovieTest {
  protected:
    // Appends a BMP entry of width x height pixels (top row first).
    MediaWriter::Entry addBmp(const BmpLayout& layout, const std::vector<uint32_t>& pixels,
                              bool packed = false) {
        const std::vector<uint8_t> bytes = writeBmp(layout, pixels);
        return packed ? writer.addPacked(bytes) : writer.addStored(bytes);
    }
    // A field's text with its terminating zero byte.
    MediaWriter::Entry addText(const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        return writer.addStored(bytes);
    }
    // Hands the media written so far to the movie.
    void installMedia() {
        media = writer.finish();
        movie->mediaData = media.data();
        movie->mediaSize = static_cast<int32_t>(media.size());
    }
    // Adds the member to the cast; answers it as its kind. The test movie's
    // script is member 3.
    template <class Kind>
    Kind* add(Kind* member) {
        EXPECT_TRUE(movie->addMember(member));
        return member;
    }
    // A sprite of the member in a channel, with its span, placed on the stage.
    template <class Sprite = IntSprite>
    Sprite* spriteOf(Member* member, int32_t channel, int32_t locH, int32_t locV) {
        movie->addScoreSpan(100 + channel, 1, 3, channel, nullptr, 0);
        const Value sprite = member->createSprite(*movie, movie->score.back());
        auto* s = sprite.as<Sprite>();
        s->castLibNum = member->castLibNum;
        s->memberNum = member->memberNum;
        s->locH = locH;
        s->locV = locV;
        movie->place(sprite);
        return s;
    }
    uint32_t stagePixel(int32_t x, int32_t y) const { return getRawPixel(movie->stage(), x, y); }
    void clearStage(int32_t rgb) {
        for (int32_t y = 0; y < movie->stage()->height; ++y)
            for (int32_t x = 0; x < movie->stage()->width; ++x)
                setRawPixel(movie->stage(), x, y, pixel565(rgb));
    }

    MediaWriter writer;
    std::vector<uint8_t> media;
};
