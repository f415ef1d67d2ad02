#pragma once

#include "engine/Member.h"
#include "values/Rect.h"

class IntImage;

// Editable text: its initial text comes from the media file; scripts read
// and change it whole or by chunk expressions; it is drawn with its font,
// size, style, alignment and word wrap, from a cached rendering unless it is
// dynamic or its colours are equal.
class FieldMember final : public Member {
  public:
    // The arguments in the order of the cast table; wordWrap is on only for
    // exactly 1.
    FieldMember(int32_t memberNum, int32_t castLibNum, int32_t width, int32_t height, int32_t color,
                int32_t bgColor, int32_t lineHeight, int32_t scrollTop, int32_t alignment,
                int32_t wordWrap, const String& font, int32_t fontSize, const String& fontStyle,
                const String& name, int32_t mediaOffset, int32_t packedSize, int32_t unpackedSize);
    ~FieldMember() override;

    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;
    Value createSprite(Movie& movie, const ScoreSpanRef& span) override;
    bool load() override;
    bool unload(bool force) override;
    int32_t size() override;

    // Draws the text into destRect of the destination.
    void draw(IntImage& destination, const Rect& destRect, int32_t ink, int32_t blendLevel);

    Value text;  // void until the first load, then a String
    int32_t width;
    int32_t height;
    int32_t color;    // 0xRRGGBB
    int32_t bgColor;  // 0xRRGGBB
    int32_t mediaOffset;
    int32_t packedSize;
    int32_t unpackedSize;  // the text's terminating zero byte included
    int32_t lineHeight;
    int32_t scrollTop;
    String font;
    int32_t fontSize;
    String fontStyle;
    int32_t alignment;  // 0 left, 1 center, 2 right
    bool wordWrap;
    bool dynamic = false;             // drawn straight into the destination each time
    IntImage* renderCache = nullptr;  // owned; null when there is none

  private:
    // The text as a String (the empty one before a load gave it any).
    const String& textString() const;
    void dropRenderCache();
    // Tells the movie's observer the text it holds now.
    void reportText() const;
    // Draws the whole text into rect of an image.
    void drawText(IntImage* image, const Rect& rect, int32_t ink) const;
};
