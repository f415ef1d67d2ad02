/*
 * Sound, text, field and bitmap sprites each refresh through the base sprite, find the member of
 * their own kind, load it and measure their bounds from it. Text and field sprites look their
 * member up by the sprite's numbers, while bitmap sprites take the member the base found. Sound
 * sprites play their member on a mixer channel whenever their member is refreshed, and stop that
 * channel on release. The drawing kinds copy their member's picture into the destination with the
 * sprite's ink, blend, colours and quad, using a mask where the ink calls for one.
 */
#include "engine/SpriteKinds.h"

#include <cmath>

#include "engine/BitmapMember.h"
#include "engine/FieldMember.h"
#include "engine/Movie.h"
#include "engine/SoundMember.h"
#include "engine/TextMember.h"
#include "imaging/CopyPixels.h"
#include "imaging/IntImage.h"
#include "imaging/Shapes.h"
#include "sound/SoundMixer.h"
#include "values/Point.h"

namespace {

// The kind's member when it is of the kind's type; the cast may hold
// another kind under the number a text or field sprite looks up.
template <class Kind>
Kind* memberOfType(Member* member, int32_t type) {
    // The type is checked before the static_cast, so a member of another kind is never treated as
    // this kind.
    return member != nullptr && member->type == type ? static_cast<Kind*>(member) : nullptr;
}

}  // namespace

// The kinds' refresh: after the base's, the kind's member is found (by the
// sprite's numbers, or as the base found it), loaded and measured.
template <class Sprite>
static bool refreshKind(Sprite& sprite, bool force, Member*& kindMember, bool byNumber) {
    // When the base refresh fails, kindMember keeps its old value and the bounds are not measured
    // again.
    if (!sprite.IntSprite::refreshMember(force)) return false;
    if (byNumber) {
        kindMember = sprite.movie
                         ? sprite.movie->memberByNumber(sprite.memberNum, sprite.castLibNum)
                         : nullptr;
    } else {
        kindMember = sprite.member;
    }
    // With no member found, the previous bounds stay as they were.
    if (kindMember != nullptr) {
        kindMember->load();
        sprite.computeBounds();
    }
    return true;
}

// ---- SoundSprite ------------------------------------------------------------------------------

int32_t SoundSprite::mixerChannel() const {
    // Mixer channels count on from the score's channels. With channelCount 100, channel 101 maps
    // to mixer channel 1. Without a movie, the sprite's own channel is used. The unsigned
    // subtraction keeps the arithmetic from overflowing.
    const int32_t scoreChannels = movie ? movie->channelCount : 0;
    return static_cast<int32_t>(static_cast<uint32_t>(channel()) -
                                static_cast<uint32_t>(scoreChannels));
}

bool SoundSprite::refreshMember(bool force) {
    if (!IntSprite::refreshMember(force)) return false;
    // The sound plays again on every refresh that passes the base, and only when the member is a
    // sound.
    if (member != nullptr && member->type == sym("sound")) {
        kindMember = member;
        auto* sound = static_cast<SoundMember*>(kindMember);
        sound->load();
        sound->play(mixerChannel());
        computeBounds();
    }
    return true;
}

void SoundSprite::release() {
    IntSprite::release();
    // The mixer channel is stopped only after the base release has run.
    if (soundMixer) soundMixer->stopChannel(mixerChannel());
}

// ---- TextSprite -------------------------------------------------------------------------------

TextMember* TextSprite::textMember() const {
    return memberOfType<TextMember>(kindMember, sym("text"));
}

bool TextSprite::refreshMember(bool force) {
    return refreshKind(*this, force, kindMember, true);
}

void TextSprite::computeBounds() {
    TextMember* text = textMember();
    // With no text member the sprite covers nothing.
    if (text == nullptr) {
        rect = Rect();
        return;
    }
    // In quad mode the shown size stays as set elsewhere. The quad is still built from the
    // member's size, with the registration point at 0,0.
    if (!quadMode) {
        shownWidth = text->width;
        shownHeight = text->height;
    }
    computeSpriteQuad(0.0f, 0.0f, static_cast<float>(text->width),
                      static_cast<float>(text->height));
}

void TextSprite::draw(IntImage& destination) {
    TextMember* text = textMember();
    if (text == nullptr) {
        if (currentMovie) currentMovie->put(Value::fromCString("Text sprite missing member"));
        return;
    }
    text->load();
    text->touch();
    IntImage* picture = text->textImage;
    if (picture == nullptr) return;
    const Rect source(0, 0, text->width, text->height);
    const Quad* drawQuad = useQuad ? &quad : nullptr;
    const bool plain = blendLevel == 255;
    // For plain copy ink the box is filled with the member's background first. Under a quad, a 1×1
    // image of that colour is stretched over the quad instead.
    if (plain && ink == 0) {
        // The box is filled with the member's background first.
        if (!useQuad) {
            fillShape(&destination, rect, sym("rect"), 0, text->bgColor, text->bgColor);
        } else if (IntImage* fill = newImage(1, 1, depth_code::k565, 0, 0, Value())) {
            fillShape(fill, Rect(0, 0, 1, 1), sym("rect"), 0, text->bgColor, text->bgColor);
            copyPixels(&destination, fill, rect, Rect(0, 0, 1, 1), 0, 255, text->color,
                       text->bgColor, nullptr, nullptr, &quad);
            fill->destroy(kDestroyFree);
        }
    }
    const bool alphaPicture = picture->bitsPerPixel == 32;
    // These inks at full blend draw the picture directly in the member's own colours.
    if (plain && (ink == 0 || ink == 8 || ink == 9 || ink == 36)) {
        copyPixels(&destination, picture, rect, source, alphaPicture ? 0 : 50, 255, text->color,
                   text->bgColor, nullptr, nullptr, drawQuad);
        return;
    }
    // Any other ink or blend draws with the sprite's own ink and colours:
    // the coverage becomes a mask over the member's colour.
    const Point origin(0, 0);
    // A 32-bit picture is drawn as it is. Otherwise the member's colour layer is drawn with the
    // picture as its mask.
    if (alphaPicture) {
        copyPixels(&destination, picture, rect, source, ink, blendLevel, color, bgColor, &origin,
                   nullptr, drawQuad);
    } else if (IntImage* layer = text->colorLayer()) {
        copyPixels(&destination, layer, rect, source, ink, blendLevel, color, bgColor, &origin,
                   picture, drawQuad);
    }
}

// ---- FieldSprite ------------------------------------------------------------------------------

FieldMember* FieldSprite::fieldMember() const {
    return memberOfType<FieldMember>(kindMember, sym("field"));
}

bool FieldSprite::refreshMember(bool force) {
    return refreshKind(*this, force, kindMember, true);
}

void FieldSprite::computeBounds() {
    FieldMember* field = fieldMember();
    if (field == nullptr) {
        rect = Rect();
        return;
    }
    shownWidth = field->width;
    shownHeight = field->height;
    // A field sprite takes no quad: its rect is its location plus the field's size. The unsigned
    // additions keep the sum from overflowing.
    rect = Rect(locH, locV, static_cast<int32_t>(static_cast<uint32_t>(locH) + field->width),
                static_cast<int32_t>(static_cast<uint32_t>(locV) + field->height));
}

void FieldSprite::draw(IntImage& destination) {
    if (FieldMember* field = fieldMember()) field->draw(destination, rect, ink, blendLevel);
}

// ---- BitmapSprite -----------------------------------------------------------------------------

BitmapMember* BitmapSprite::bitmapMember() const {
    return memberOfType<BitmapMember>(kindMember, sym("bitmap"));
}

bool BitmapSprite::refreshMember(bool force) {
    return refreshKind(*this, force, kindMember, false);
}

void BitmapSprite::computeBounds() {
    BitmapMember* bitmap = bitmapMember();
    if (bitmap == nullptr) {
        rect = Rect();
        return;
    }
    const int32_t mw = bitmap->width;
    const int32_t mh = bitmap->height;
    // When stretched, the registration point scales with the picture. Example: width 100, regX 50,
    // stretched to 200 gives rx 100.
    if (stretch) {
        // The registration point keeps its place in the stretched picture.
        const float rx = mw != 0 ? static_cast<float>(bitmap->regX) * static_cast<float>(width) /
                                       static_cast<float>(mw)
                                 : 0.0f;
        const float ry = mh != 0 ? static_cast<float>(bitmap->regY) * static_cast<float>(height) /
                                       static_cast<float>(mh)
                                 : 0.0f;
        if (!quadMode) {
            shownWidth = width;
            shownHeight = height;
        }
        computeSpriteQuad(std::trunc(rx), std::trunc(ry), static_cast<float>(width),
                          static_cast<float>(height));
        return;
    }
    if (!quadMode) {
        shownWidth = mw;
        shownHeight = mh;
    }
    computeSpriteQuad(static_cast<float>(bitmap->regX), static_cast<float>(bitmap->regY),
                      static_cast<float>(mw), static_cast<float>(mh));
}

void BitmapSprite::draw(IntImage& destination) {
    BitmapMember* bitmap = bitmapMember();
    if (bitmap == nullptr) return;
    bitmap->load();
    Point maskOffset(0, 0);
    IntImage* mask = nullptr;
    // Ink 0 or 36 at full blend uses no mask. Ink 9 or 53 uses the next cast member as the mask.
    // Every other case uses the member's matte.
    if ((ink == 0 || ink == 36) && blendLevel == 255) {
        // No mask.
    } else if (ink == 9 || ink == 53) {
        // The mask is the next member of the cast, when it is a bitmap.
        Member* next =
            movie ? movie->memberByNumber(
                        static_cast<int32_t>(static_cast<uint32_t>(memberNum) + 1u), castLibNum)
                  : nullptr;
        if (auto* maskMember = memberOfType<BitmapMember>(next, sym("bitmap"))) {
            maskMember->load();
            mask = maskMember->intImage();
            // The offset lines up the two registration points. Example: regX 10 on the picture and
            // 4 on the mask gives an x offset of 6.
            maskOffset = Point(bitmap->regX - maskMember->regX, bitmap->regY - maskMember->regY);
            maskMember->touch();
        }
    } else {
        mask = bitmap->matte();
    }
    const Rect source(0, 0, bitmap->width, bitmap->height);
    bitmap->touch();
    IntImage* picture =
        bitmap->image.ilk() == sym("intImage") ? bitmap->image.as<IntImage>() : nullptr;
    // Without an intImage nothing is drawn, even though the member has already been touched.
    if (picture == nullptr) return;
    copyPixels(&destination, picture, rect, source, ink, blendLevel, color, bgColor, &maskOffset,
               mask, useQuad ? &quad : nullptr);
}

bool BitmapSprite::containsPoint(int32_t x, int32_t y) {
    if (!IntSprite::containsPoint(x, y)) return false;
    // Only ink 8 refines the base hit test with the matte.
    if (ink != 8) return true;
    BitmapMember* bitmap = bitmapMember();
    IntImage* matte = bitmap ? bitmap->matte() : nullptr;
    // With no matte, ink 8 reports no hit.
    if (matte == nullptr) return false;
    int32_t mx = 0;
    int32_t my = 0;
    if (useQuad) {
        if (!stageToMember(x, y, mx, my)) return false;
        // Turned sprites map the point through the quad. A point outside the picture's pixels is a
        // miss.
        if (mx < 0 || mx >= bitmap->width || my < 0 || my >= bitmap->height) return false;
    } else {
        // Unturned, the rect scales to the picture in whole numbers.
        const int64_t spanX = int64_t{rect.right} - rect.left;
        const int64_t spanY = int64_t{rect.bottom} - rect.top;
        // A rect without width or height holds no picture pixel.
        if (spanX == 0 || spanY == 0) return false;
        // Example: with rect left 100 and right 300, width 100 and x 150, mx = 100 × 50 / 200 =
        // 25.
        mx = static_cast<int32_t>(int64_t{bitmap->width} * (int64_t{x} - rect.left) / spanX);
        my = static_cast<int32_t>(int64_t{bitmap->height} * (int64_t{y} - rect.top) / spanY);
    }
    // 0 is the picture; a point just past the right or bottom edge reads 0 too.
    return getRawPixel(matte, mx, my) == 0;
}
