#pragma once

#include "engine/Member.h"

class IntImage;

// A text rendered when the movie was made: the media file holds it as an
// 8-bit coverage picture (or a 32-bit picture with alpha) that the player
// colours with the member's colour when it draws it.
class TextMember final : public Member {
  public:
    // The arguments in the order of the cast table.
    TextMember(int32_t memberNum, int32_t castLibNum, int32_t width, int32_t height, int32_t color,
               int32_t bgColor, const String& name, const String& filename, int32_t mediaOffset,
               int32_t packedSize, int32_t unpackedSize);
    ~TextMember() override;

    Value& getProp(Value& result, int32_t id) override;
    Value createSprite(Movie& movie, const ScoreSpanRef& span) override;
    bool load() override;
    // Drops both pictures whatever the force flag says: a text's media is
    // never kept for being modified.
    bool unload(bool force) override;
    int32_t size() override;

    // A 32-bit picture of the member's size in its colour, made on first use:
    // drawn through the coverage picture when a sprite's ink or blend needs
    // more than the plain coverage ink. Null when it cannot be made.
    IntImage* colorLayer();

    int32_t width;
    int32_t height;
    int32_t color;                        // 0xRRGGBB
    int32_t bgColor;                      // 0xRRGGBB
    IntImage* textImage = nullptr;        // owned; null when not loaded
    IntImage* colorLayerImage = nullptr;  // owned; null until made
    String filename;
    int32_t mediaOffset;
    int32_t packedSize;
    int32_t unpackedSize;

  private:
    void dropImages();
};
