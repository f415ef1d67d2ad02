#pragma once

#include "engine/IntSprite.h"

class BitmapMember;
class FieldMember;
class TextMember;

// The sprites of the member kinds, one per kind: each plays, shows or draws
// its member (kindMember, which the cast owns; null until a refresh finds
// it). Everything but the five operations here is IntSprite's.

// Plays its sound member on the mixer channel of the sprite's channel above
// the score's (sound sprites stand in the channels past channelCount); it
// has no rect and is never hit.
class SoundSprite final : public IntSprite {
  public:
    SoundSprite(Movie* movie, const ScoreSpanRef& span) : IntSprite(movie, span) {}

    bool containsPoint(int32_t, int32_t) override { return false; }
    // Every refresh that does its work starts the sound again.
    bool refreshMember(bool force) override;
    // Stops the sprite's mixer channel as well.
    void release() override;

    Member* kindMember = nullptr;

  private:
    int32_t mixerChannel() const;
};

// Shows the pre-rendered text picture of a text member.
class TextSprite final : public IntSprite {
  public:
    TextSprite(Movie* movie, const ScoreSpanRef& span) : IntSprite(movie, span) {}

    bool refreshMember(bool force) override;
    void draw(IntImage& destination) override;
    // Never stretched: the member's size at the loc, turned as the sprite is.
    void computeBounds() override;

    Member* kindMember = nullptr;

  private:
    TextMember* textMember() const;
};

// Lets its field member draw the text; its rect is the member's box at the
// loc, never turned.
class FieldSprite final : public IntSprite {
  public:
    FieldSprite(Movie* movie, const ScoreSpanRef& span) : IntSprite(movie, span) {}

    bool refreshMember(bool force) override;
    void draw(IntImage& destination) override;
    void computeBounds() override;

    Member* kindMember = nullptr;

  private:
    FieldMember* fieldMember() const;
};

// Draws a bitmap with its registration point, stretch, rotation, skew,
// flips, ink, blend and colours, through a mask member or its matte.
class BitmapSprite final : public IntSprite {
  public:
    BitmapSprite(Movie* movie, const ScoreSpanRef& span) : IntSprite(movie, span) {}

    // With the matte ink, only the picture's own pixels are hit.
    bool containsPoint(int32_t x, int32_t y) override;
    bool refreshMember(bool force) override;
    void draw(IntImage& destination) override;
    void computeBounds() override;

    Member* kindMember = nullptr;

  private:
    BitmapMember* bitmapMember() const;
};
