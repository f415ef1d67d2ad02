#include "engine/SpriteKinds.h"

#include <cmath>

#include "engine/BitmapMember.h"
#include "engine/FieldMember.h"
#include "engine/Movie.h"
#include "engine/TextMember.h"
#include "imaging/CopyPixels.h"
#include "imaging/IntImage.h"
#include "imaging/Shapes.h"
#include "values/Point.h"

namespace {

// The kind's member when it is of the kind's type; the cast may hold
// another kind under the number a text or field sprite looks up.
template <class Kind>
Kind* memberOfType(Member* member, int32_t type) {
    return member != nullptr && member->type == type ? static_cast<Kind*>(member) : nullptr;
}

// The sprite quad of a picture whose registration point and size are given:
// rebuilt unless a script set the quad, and used for drawing only when the
// sprite is turned, skewed or flipped. The rect is always the quad's box.
void placeQuad(IntSprite& sprite, float regX, float regY, float width, float height) {
    if (!sprite.quadMode) {
        sprite.useQuad =
            sprite.rotation != 0.0f || sprite.skew != 0.0f || sprite.flipH || sprite.flipV;
        buildQuad(sprite.quad, regX, regY, width, height, sprite.rotation, sprite.skew,
                  sprite.flipH, sprite.flipV, sprite.locH, sprite.locV);
    }
    quadBounds(sprite.quad, sprite.rect);
}

}  // namespace

// The kinds' refresh: after the base's, the kind's member is found (by the
// sprite's numbers, or as the base found it), loaded and measured.
template <class Sprite>
static bool refreshKind(Sprite& sprite, bool force, Member*& kindMember, bool byNumber) {
    if (!sprite.IntSprite::refreshMember(force)) return false;
    if (byNumber) {
        kindMember = sprite.movie
                         ? sprite.movie->memberByNumber(sprite.memberNum, sprite.castLibNum)
                         : nullptr;
    } else {
        kindMember = sprite.member;
    }
    if (kindMember != nullptr) {
        kindMember->load();
        sprite.computeBounds();
    }
    return true;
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
    if (text == nullptr) {
        rect = Rect();
        return;
    }
    if (!quadMode) {
        shownWidth = text->width;
        shownHeight = text->height;
    }
    placeQuad(*this, 0.0f, 0.0f, static_cast<float>(text->width), static_cast<float>(text->height));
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
    if (plain && (ink == 0 || ink == 8 || ink == 9 || ink == 36)) {
        copyPixels(&destination, picture, rect, source, alphaPicture ? 0 : 50, 255, text->color,
                   text->bgColor, nullptr, nullptr, drawQuad);
        return;
    }
    // Any other ink or blend draws with the sprite's own ink and colours:
    // the coverage becomes a mask over the member's colour.
    const Point origin(0, 0);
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
        placeQuad(*this, std::trunc(rx), std::trunc(ry), static_cast<float>(width),
                  static_cast<float>(height));
        return;
    }
    if (!quadMode) {
        shownWidth = mw;
        shownHeight = mh;
    }
    placeQuad(*this, static_cast<float>(bitmap->regX), static_cast<float>(bitmap->regY),
              static_cast<float>(mw), static_cast<float>(mh));
}

void BitmapSprite::draw(IntImage& destination) {
    BitmapMember* bitmap = bitmapMember();
    if (bitmap == nullptr) return;
    bitmap->load();
    Point maskOffset(0, 0);
    IntImage* mask = nullptr;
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
    if (picture == nullptr) return;
    copyPixels(&destination, picture, rect, source, ink, blendLevel, color, bgColor, &maskOffset,
               mask, useQuad ? &quad : nullptr);
}

bool BitmapSprite::containsPoint(int32_t x, int32_t y) {
    if (!IntSprite::containsPoint(x, y)) return false;
    if (ink != 8) return true;
    BitmapMember* bitmap = bitmapMember();
    IntImage* matte = bitmap ? bitmap->matte() : nullptr;
    if (matte == nullptr) return false;
    int32_t mx = 0;
    int32_t my = 0;
    if (useQuad) {
        if (!quadPointToMember(quad, bitmap->width, bitmap->height, x, y, mx, my)) return false;
        if (mx < 0 || mx >= bitmap->width || my < 0 || my >= bitmap->height) return false;
    } else {
        const int64_t spanX = int64_t{rect.right} - rect.left;
        const int64_t spanY = int64_t{rect.bottom} - rect.top;
        // A rect without width or height holds no picture pixel.
        if (spanX == 0 || spanY == 0) return false;
        mx = static_cast<int32_t>(int64_t{bitmap->width} * (int64_t{x} - rect.left) / spanX);
        my = static_cast<int32_t>(int64_t{bitmap->height} * (int64_t{y} - rect.top) / spanY);
    }
    // 0 is the picture; a point just past the right or bottom edge reads 0 too.
    return getRawPixel(matte, mx, my) == 0;
}

bool quadPointToMember(const Quad& quad, int32_t memberWidth, int32_t memberHeight, int32_t x,
                       int32_t y, int32_t& memberX, int32_t& memberY) {
    const auto& c = quad.corners;
    const float x0 = c[0].x, y0 = c[0].y, x1 = c[1].x, y1 = c[1].y;
    const float x2 = c[2].x, y2 = c[2].y, x3 = c[3].x, y3 = c[3].y;
    const float ex = x1 - x0, ey = y1 - y0;
    const float gx = x3 - x0, gy = y3 - y0;
    const float hx = x0 - x1 - x3 + x2, hy = y0 - y1 - y3 + y2;
    const float qx = static_cast<float>(x) - x0, qy = static_cast<float>(y) - y0;
    // q = u e + v g + u v h, solved for u (across) and then v (down).
    float u;
    {
        const float a = ey * hx - hy * ex;
        const float b = ey * gx - gy * ex + hy * qx - hx * qy;
        const float cc = gy * qx - gx * qy;
        if (std::fabs(static_cast<double>(a)) < 0.01) {
            u = b == 0.0f ? 0.0f : -(cc / b);
        } else {
            const auto s = static_cast<float>(
                std::sqrt(static_cast<double>(b) * b - 4.0 * static_cast<double>(a) * cc));
            const float u1 = (-b - s) / (2.0f * a);
            u = u1 >= 0.0f && u1 <= 1.0f ? u1 : (s - b) / (2.0f * a);
        }
    }
    float v;
    {
        const float a = gy * hx - hy * gx;
        if (std::fabs(static_cast<double>(a)) < 0.01) {
            const float b = hy * qx - hx * qy - ey * gx + gy * ex;
            const float cc = ey * qx - ex * qy;
            v = b == 0.0f ? 0.0f : -(cc / b);
        } else {
            v = (qx - u * ex) / (u * hx + gx);
        }
    }
    const float mx = static_cast<float>(memberWidth) * u;
    const float my = static_cast<float>(memberHeight) * v;
    // A degenerate quad gives no finite point.
    if (!std::isfinite(mx) || !std::isfinite(my) || std::fabs(mx) > 2e9f || std::fabs(my) > 2e9f) {
        return false;
    }
    memberX = static_cast<int32_t>(mx);
    memberY = static_cast<int32_t>(my);
    return true;
}
