#pragma once

#include "engine/Member.h"

class IntImage;

// A picture with a registration point. Its pixels come from the media file
// (a BMP entry, or a GIF, PNG or JPEG file for the decoder) or from a file
// beside the program; a member declared 16-bit is converted to the screen's
// 16-bit layout once at load, and a separate 8-bit alpha entry is merged in.
// Scripts may replace the pixels (which makes the member modified) or edit
// them through an Image value bound to the member.
class BitmapMember final : public Member {
  public:
    // The arguments in the order of the cast table.
    BitmapMember(int32_t memberNum, int32_t castLibNum, int32_t width, int32_t height,
                 int32_t depth, int32_t regX, int32_t regY, bool useAlpha, int32_t matteThreshold,
                 int32_t reservedInt, bool reservedFlag, const String& name, const String& filename,
                 int32_t mediaOffset, int32_t packedSize, int32_t unpackedSize,
                 int32_t alphaPackedSize, int32_t alphaUnpackedSize, bool decodeFlag);

    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;
    Value createSprite(Movie& movie, const ScoreSpanRef& span) override;
    bool load() override;
    bool unload(bool force) override;
    int32_t size() override;

    // The loaded pixels, or null; stamps the member as used, does not load.
    IntImage* intImage();
    // The matte of the pixels, made on first use; null without pixels.
    IntImage* matte();

    int32_t depth;
    int32_t width;
    int32_t height;
    int32_t regX;
    int32_t regY;
    bool useAlpha;
    int32_t matteThreshold;
    int32_t reservedInt;
    bool reservedFlag;
    Value image;       // the IntImage when loaded; void, or 0 after a change of source
    Value matteImage;  // the matte, void until made
    String filename;   // "" for media from the media file
    int32_t mediaOffset;
    int32_t packedSize;
    int32_t alphaPackedSize;  // 0: no alpha entry after the image entry
    int32_t unpackedSize;
    int32_t alphaUnpackedSize;
    bool decodeFlag;  // the entry is a GIF, PNG or JPEG file

  private:
    // The decoded entry with its alpha entry merged in; null when it cannot be read.
    IntImage* loadFromMedia();
    // The depth code a declared 16-bit picture takes: the movie's 16-bit layout.
    static int32_t sixteenBitCode();
};
