// Whole frames of the game as the player draws them, against pixman drawing
// the same display list. The compiled movie is built headless, brought to
// each frame of the table below by its own scripts, and left there; then its
// display list is read from the draw order (every visible sprite's picture,
// mask, rects or quad, ink, blend and colours). One run times the engine's
// render of the whole stage against pixman's composite of that list, each
// sprite as the pixman operation nearest to its ink, the two in alternating
// rounds (bench/Rounds.h), and prints per case:
//   case=<frame> against=pixman ours=<frames/s> reference=<frames/s> ratio=<ours/reference>
//       spread=<low>..<high> comparable_ratio=<ours/reference>
//       comparable_spread=<low>..<high> unequal_share=<percent>
// The rates are the medians over the rounds, each ratio the median of the
// rounds' ratios and its spread their quartiles. ratio is the whole frame's.
// comparable_ratio is over the steps that pixman
// draws exactly as we do alone (the list's exact steps below, on the
// background, drawn through copyPixels and by pixman); unequal_share is the
// part of our time, drawing the list's steps through copyPixels (the
// background's fill left out), spent in the other steps, which pixman's
// nearest operation does not draw alike (keyed sprites of other depths,
// blends, alpha, coverage, turned pictures).
//
// Before timing, two checks print a line each (they stop nothing):
//   list=<frame> ...    the list drawn through copyPixels is the engine's frame
//   pixman=<frame> ...  each sprite whose pixman operation is ours exactly
//                       (plain, keyed and matted copies, unturned, unscaled)
//                       draws the same pixels both ways; and how many pixels
//                       of the whole frame differ (blends, alpha, coverage
//                       and the sampling of turned pictures).
//
// pixman is a yardstick of speed: where its arithmetic is not ours (blends,
// alpha, coverage, sampling of turned pictures) its operation does the same
// amount of work per pixel, not the same pixels.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/RateReporter.h"
#include "engine/BitmapMember.h"
#include "engine/FieldMember.h"
#include "engine/IntSprite.h"
#include "engine/SpriteKinds.h"
#include "engine/TextMember.h"
#include "imaging/CopyPixels.h"
#include "imaging/IntImage.h"
#include "imaging/Palette.h"
#include "imaging/Quad.h"
#include "imaging/Shapes.h"
#include "movie/CompiledMovie.h"
#include "platform/Clock.h"
#include "platform/EventSource.h"
#include "platform/HeadlessDisplay.h"
#include "platform/ProgramFolder.h"
#include "shell/StageWindow.h"
#include "values/SymbolTable.h"

namespace {

// A frame of the game: the movie is sent to `first` and played on until its
// scripts settle on a frame in [low, high].
struct FrameCase {
    const char* name;
    int32_t first;
    int32_t low;
    int32_t high;
};

constexpr FrameCase kCases[] = {
    {"title", 2, 2, 14},
    {"calculation", 60, 60, 99},
    {"blocks", 110, 110, 149},
    {"jigsaw", 160, 160, 199},
    {"alphabet", 226, 210, 249},
    {"count", 260, 260, 299},
    {"forked_road", 310, 310, 349},
    {"clock", 360, 360, 399},
    {"balance", 410, 410, 449},
    {"board", 30, 30, 34},
};

// Frames played at the case's frame before it is measured, so that the
// animations (turning letters, hands) are under way.
constexpr int32_t kSettleFrames = 12;
constexpr int32_t kFrameMilliseconds = 34;

// ---- The display list ---------------------------------------------------------------------------

// One drawing step of a frame, as copyPixels takes it; a step without a
// picture fills its rect (or quad) with `color`.
struct DisplayItem {
    IntImage* picture = nullptr;
    IntImage* mask = nullptr;
    Point maskOffset{0, 0};
    Rect dest;
    Rect source;
    std::optional<Quad> quad;
    int32_t ink = 0;
    int32_t blend = 255;
    int32_t color = 0;
    int32_t bgColor = 0xFFFFFF;
};

template <class Kind>
Kind* memberAs(Member* member, int32_t type) {
    return member != nullptr && member->type == type ? static_cast<Kind*>(member) : nullptr;
}

std::optional<Quad> quadOf(const IntSprite& sprite) {
    return sprite.useQuad ? std::optional<Quad>(sprite.quad) : std::nullopt;
}

void captureBitmap(Movie& movie, BitmapSprite& sprite, std::vector<DisplayItem>& list) {
    auto* bitmap = memberAs<BitmapMember>(sprite.kindMember, sym("bitmap"));
    if (bitmap == nullptr || bitmap->image.ilk() != sym("intImage")) return;
    DisplayItem item;
    item.picture = bitmap->image.as<IntImage>();
    const int32_t ink = sprite.ink;
    if ((ink == 0 || ink == 36) && sprite.blendLevel == 255) {
        // No mask.
    } else if (ink == 9 || ink == 53) {
        Member* next = movie.memberByNumber(sprite.memberNum + 1, sprite.castLibNum);
        if (auto* maskMember = memberAs<BitmapMember>(next, sym("bitmap"))) {
            item.mask = maskMember->intImage();
            item.maskOffset =
                Point(bitmap->regX - maskMember->regX, bitmap->regY - maskMember->regY);
        }
    } else {
        item.mask = bitmap->matte();
    }
    item.dest = sprite.rect;
    item.source = Rect(0, 0, bitmap->width, bitmap->height);
    item.quad = quadOf(sprite);
    item.ink = ink;
    item.blend = sprite.blendLevel;
    item.color = sprite.color;
    item.bgColor = sprite.bgColor;
    list.push_back(item);
}

void captureText(TextSprite& sprite, std::vector<DisplayItem>& list) {
    auto* text = memberAs<TextMember>(sprite.kindMember, sym("text"));
    if (text == nullptr || text->textImage == nullptr) return;
    IntImage* picture = text->textImage;
    const bool plain = sprite.blendLevel == 255;
    const int32_t ink = sprite.ink;
    DisplayItem base;
    base.dest = sprite.rect;
    base.source = Rect(0, 0, text->width, text->height);
    base.quad = quadOf(sprite);
    if (plain && ink == 0) {
        DisplayItem fill = base;
        fill.color = text->bgColor;
        list.push_back(fill);
    }
    DisplayItem item = base;
    const bool alpha = picture->bitsPerPixel == 32;
    if (plain && (ink == 0 || ink == 8 || ink == 9 || ink == 36)) {
        item.picture = picture;
        item.ink = alpha ? 0 : 50;
        item.color = text->color;
        item.bgColor = text->bgColor;
    } else {
        item.picture = alpha ? picture : text->colorLayer();
        item.mask = alpha ? nullptr : picture;
        item.ink = ink;
        item.blend = sprite.blendLevel;
        item.color = sprite.color;
        item.bgColor = sprite.bgColor;
    }
    if (item.picture != nullptr) list.push_back(item);
}

// Fields are drawn from the picture the member keeps of its text.
void captureField(FieldSprite& sprite, std::vector<DisplayItem>& list, int32_t& unlisted) {
    auto* field = memberAs<FieldMember>(sprite.kindMember, sym("field"));
    if (field == nullptr) return;
    if (field->renderCache == nullptr) {
        ++unlisted;
        return;
    }
    DisplayItem item;
    item.picture = field->renderCache;
    item.dest = sprite.rect;
    item.source = Rect(0, 0, field->width, field->height);
    item.ink = sprite.ink;
    item.blend = sprite.blendLevel;
    item.color = 0;
    item.bgColor = field->bgColor;
    list.push_back(item);
}

struct DisplayList {
    std::vector<DisplayItem> items;
    int32_t sprites = 0;   // the sprites that draw
    int32_t unlisted = 0;  // sprites drawn in a way the list cannot hold
};

DisplayList captureDisplayList(Movie& movie) {
    DisplayList list;
    for (int32_t i = 0; i < movie.drawOrder.size(); ++i) {
        IntSprite* sprite = movie.drawOrder.spriteAt(i);
        if (!sprite->getVisible() || !rectsIntersect(sprite->rect, movie.stageRect)) continue;
        if (auto* bitmap = dynamic_cast<BitmapSprite*>(sprite)) {
            captureBitmap(movie, *bitmap, list.items);
        } else if (auto* text = dynamic_cast<TextSprite*>(sprite)) {
            captureText(*text, list.items);
        } else if (auto* field = dynamic_cast<FieldSprite*>(sprite)) {
            captureField(*field, list.items, list.unlisted);
        } else {
            continue;  // a script's sprite: nothing to draw
        }
        ++list.sprites;
    }
    return list;
}

// The list drawn through copyPixels, from the background up.
void drawWithCopyPixels(IntImage* stage, int32_t bgColor, const std::vector<DisplayItem>& items) {
    const Rect whole(0, 0, stage->width, stage->height);
    stage->clipRect = whole;
    fillShape(stage, whole, shape_code::kRect, 0, bgColor, 0);
    for (const DisplayItem& item : items) {
        const Quad* quad = item.quad ? &*item.quad : nullptr;
        if (item.picture != nullptr) {
            copyPixels(stage, item.picture, item.dest, item.source, item.ink, item.blend,
                       item.color, item.bgColor, &item.maskOffset, item.mask, quad);
        } else if (quad == nullptr) {
            fillShape(stage, item.dest, shape_code::kRect, 0, item.color, item.color);
        } else {
            IntImage* dot = newImage(1, 1, depth_code::k565, 0, 0, Value());
            fillShape(dot, Rect(0, 0, 1, 1), shape_code::kRect, 0, item.color, item.color);
            copyPixels(stage, dot, item.dest, Rect(0, 0, 1, 1), 0, 255, 0, item.color, nullptr,
                       nullptr, quad);
            dot->destroy(kDestroyFree);
        }
    }
}

// ---- The pixman side ----------------------------------------------------------------------------

// The pixman operation nearest to each ink; inks not listed draw OVER.
struct InkOperation {
    int32_t ink;
    pixman_op_t op;
};
constexpr InkOperation kInkOperations[] = {
    {0, PIXMAN_OP_SRC},      {8, PIXMAN_OP_OVER},     {9, PIXMAN_OP_OVER},
    {32, PIXMAN_OP_OVER},    {33, PIXMAN_OP_ADD},     {34, PIXMAN_OP_ADD},
    {36, PIXMAN_OP_OVER},    {37, PIXMAN_OP_LIGHTEN}, {39, PIXMAN_OP_DARKEN},
    {40, PIXMAN_OP_LIGHTEN}, {41, PIXMAN_OP_DARKEN},  {50, PIXMAN_OP_OVER},
};

pixman_op_t operationOf(int32_t ink) {
    for (const InkOperation& row : kInkOperations) {
        if (row.ink == ink) return row.op;
    }
    return PIXMAN_OP_OVER;
}

struct Unref {
    void operator()(pixman_image_t* p) const { pixman_image_unref(p); }
};
using PixmanHandle = std::unique_ptr<pixman_image_t, Unref>;

// Pixels pixman reads, top-down, with the image made over them.
struct PixmanPicture {
    std::vector<uint32_t> words;
    PixmanHandle image;
};

uint32_t expand5(uint32_t v) {
    return v << 3 | v >> 2;
}
uint32_t expand6(uint32_t v) {
    return v << 2 | v >> 4;
}

// A stored pixel as 0xAARRGGBB (opaque unless the image has alpha).
uint32_t argbAt(const IntImage* image, int32_t x, int32_t y) {
    const uint32_t raw = getRawPixel(image, x, y);
    switch (image->depthCode) {
        case -16:
            return 0xFF000000u | expand5(raw >> 11 & 31) << 16 | expand6(raw >> 5 & 63) << 8 |
                   expand5(raw & 31);
        case 16:
            return 0xFF000000u | expand5(raw >> 10 & 31) << 16 | expand5(raw >> 5 & 31) << 8 |
                   expand5(raw & 31);
        case 24:
            return 0xFF000000u | raw;
        case 32:
            return image->useAlpha ? raw : 0xFF000000u | raw;
        default:
            return image->palette != nullptr ? image->palette->entry(raw) | 0xFF000000u
                                             : 0xFF000000u;
    }
}

uint32_t premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale(argb >> 16 & 255) << 16 | scale(argb >> 8 & 255) << 8 |
           scale(argb & 255);
}

// The key of the background-transparent ink in the source's own pixels.
bool isKey(const IntImage* image, uint32_t raw, int32_t bgColor) {
    const auto r = static_cast<uint32_t>(bgColor) >> 16 & 255;
    const auto g = static_cast<uint32_t>(bgColor) >> 8 & 255;
    const auto b = static_cast<uint32_t>(bgColor) & 255;
    switch (image->depthCode) {
        case -16:
            return raw == ((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        case 16:
            return raw == ((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        case 24:
        case 32:
            return (raw & 0xFFFFFF) == static_cast<uint32_t>(bgColor & 0xFFFFFF);
        default:
            return image->palette != nullptr &&
                   raw == static_cast<uint32_t>(
                              nearestIndexRgb(*image->palette, static_cast<uint32_t>(bgColor)));
    }
}

// How a picture becomes pixman's: its own 5-6-5 pixels, premultiplied
// a8r8g8b8 (keyed pixels made transparent), or the a8 coverage of a text's
// grey picture (0 is the text's colour whole, 255 leaves the stage).
enum class Conversion { k565, kArgb, kCoverage };

PixmanPicture convert(const IntImage* image, Conversion how, int32_t key, bool keyed) {
    PixmanPicture p;
    const int32_t w = image->width, h = image->height;
    if (how == Conversion::k565) {
        const int32_t stride = (w * 2 + 3) / 4 * 4;
        p.words.resize(static_cast<size_t>(stride / 4) * h);
        auto* bytes = reinterpret_cast<uint8_t*>(p.words.data());
        for (int32_t y = 0; y < h; ++y) {
            std::memcpy(bytes + static_cast<size_t>(y) * stride, image->rowAddress(y),
                        static_cast<size_t>(w) * 2);
        }
        p.image.reset(pixman_image_create_bits(PIXMAN_r5g6b5, w, h, p.words.data(), stride));
    } else if (how == Conversion::kCoverage) {
        const int32_t stride = (w + 3) / 4 * 4;
        p.words.resize(static_cast<size_t>(stride / 4) * h);
        auto* bytes = reinterpret_cast<uint8_t*>(p.words.data());
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x)
                bytes[static_cast<size_t>(y) * stride + x] =
                    static_cast<uint8_t>(255 - getRawPixel(image, x, y));
        }
        p.image.reset(pixman_image_create_bits(PIXMAN_a8, w, h, p.words.data(), stride));
    } else {
        p.words.resize(static_cast<size_t>(w) * h);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const bool transparent = keyed && isKey(image, getRawPixel(image, x, y), key);
                p.words[static_cast<size_t>(y) * w + x] =
                    transparent ? 0 : premultiply(argbAt(image, x, y));
            }
        }
        p.image.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, p.words.data(), w * 4));
    }
    return p;
}

// A 1-bit matte (0 is the picture) as an a1 mask; an 8-bit mask (black
// draws) as a8.
PixmanPicture convertMask(const IntImage* mask) {
    PixmanPicture p;
    const int32_t w = mask->width, h = mask->height;
    if (mask->bitsPerPixel == 1) {
        const int32_t words = (w + 31) / 32;
        p.words.assign(static_cast<size_t>(words) * h, 0);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                if (getRawPixel(mask, x, y) == 0)
                    p.words[static_cast<size_t>(y) * words + x / 32] |= 1u << (x % 32);
            }
        }
        p.image.reset(pixman_image_create_bits(PIXMAN_a1, w, h, p.words.data(), words * 4));
    } else {
        const int32_t stride = (w + 3) / 4 * 4;
        p.words.resize(static_cast<size_t>(stride / 4) * h);
        auto* bytes = reinterpret_cast<uint8_t*>(p.words.data());
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                bytes[static_cast<size_t>(y) * stride + x] =
                    static_cast<uint8_t>(255 - (argbAt(mask, x, y) & 255));
            }
        }
        p.image.reset(pixman_image_create_bits(PIXMAN_a8, w, h, p.words.data(), stride));
    }
    return p;
}

pixman_color_t pixmanColor(int32_t rgb, uint16_t alpha = 0xFFFF) {
    auto channel = [](int32_t v) { return static_cast<uint16_t>((v & 255) * 257); };
    return {channel(rgb >> 16), channel(rgb >> 8), channel(rgb), alpha};
}

// The stage-to-source transform of a turned or scaled item (null for a
// plain one), shifted by `offset` source pixels.
std::optional<pixman_transform_t> transformOf(const DisplayItem& item, Point offset) {
    const double sw = item.source.right - item.source.left;
    const double sh = item.source.bottom - item.source.top;
    pixman_f_transform_t f;
    if (item.quad) {
        const auto& c = item.quad->corners;
        const double ax = (c[1].x - c[0].x) / sw, ay = (c[1].y - c[0].y) / sw;
        const double bx = (c[3].x - c[0].x) / sh, by = (c[3].y - c[0].y) / sh;
        const double det = ax * by - bx * ay;
        if (det == 0.0) return std::nullopt;
        const double ia = by / det, ib = -bx / det, ic = -ay / det, id = ax / det;
        f = {{{ia, ib, item.source.left - offset.x - ia * c[0].x - ib * c[0].y},
              {ic, id, item.source.top - offset.y - ic * c[0].x - id * c[0].y},
              {0, 0, 1}}};
    } else {
        const double dw = item.dest.right - item.dest.left;
        const double dh = item.dest.bottom - item.dest.top;
        if (dw == sw && dh == sh) return std::nullopt;
        const double kx = sw / dw, ky = sh / dh;
        f = {{{kx, 0, item.source.left - offset.x - kx * item.dest.left},
              {0, ky, item.source.top - offset.y - ky * item.dest.top},
              {0, 0, 1}}};
    }
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    return t;
}

// One composite (or fill) of the reference, prepared once.
struct PixmanStep {
    pixman_op_t op = PIXMAN_OP_OVER;
    pixman_image_t* source = nullptr;
    pixman_image_t* mask = nullptr;
    int32_t srcX = 0, srcY = 0, maskX = 0, maskY = 0;
    Rect area;  // on the stage
    // Drawn exactly as copyPixels draws it, pixel for pixel.
    bool exact = false;
};

class PixmanFrame {
  public:
    PixmanFrame(const DisplayList& list, int32_t bgColor) {
        const pixman_color_t bg = pixmanColor(bgColor);
        background_ = solid(bg);
        for (const DisplayItem& item : list.items)
            add(item);
        stage_.resize(static_cast<size_t>(kStageWidth) * kStageHeight / 2);
        dest_.reset(pixman_image_create_bits(PIXMAN_r5g6b5, kStageWidth, kStageHeight,
                                             stage_.data(), kStageWidth * 2));
    }

    void draw(bool exactOnly = false, int32_t only = -1) {
        pixman_image_composite32(PIXMAN_OP_SRC, background_, nullptr, dest_.get(), 0, 0, 0, 0, 0, 0,
                                 kStageWidth, kStageHeight);
        for (size_t i = 0; i < steps_.size(); ++i) {
            const PixmanStep& s = steps_[i];
            if ((exactOnly && !s.exact) || (only >= 0 && static_cast<size_t>(only) != i)) continue;
            pixman_image_composite32(s.op, s.source, s.mask, dest_.get(), s.srcX, s.srcY, s.maskX,
                                     s.maskY, s.area.left, s.area.top, s.area.right - s.area.left,
                                     s.area.bottom - s.area.top);
        }
    }

    uint16_t pixel(int32_t x, int32_t y) const {
        return reinterpret_cast<const uint16_t*>(stage_.data())[y * kStageWidth + x];
    }
    const std::vector<PixmanStep>& steps() const { return steps_; }

    static constexpr int32_t kStageWidth = 240;
    static constexpr int32_t kStageHeight = 320;

  private:
    pixman_image_t* solid(const pixman_color_t& c) {
        handles_.emplace_back(pixman_image_create_solid_fill(&c));
        return handles_.back().get();
    }
    pixman_image_t* keep(PixmanPicture picture) {
        pictures_.push_back(std::make_unique<PixmanPicture>(std::move(picture)));
        return pictures_.back()->image.get();
    }

    void add(const DisplayItem& item) {
        PixmanStep s;
        if (item.quad) {
            quadBounds(*item.quad, s.area);
        } else {
            s.area = item.dest;
        }
        if (item.picture == nullptr) {
            s.op = item.quad ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
            s.source = solid(pixmanColor(item.color));
            // A fill of a turned box: the box as a coverage of the quad.
            if (item.quad) {
                s.mask = quadCoverage(item);
                s.maskX = s.area.left;
                s.maskY = s.area.top;
            }
            s.exact = !item.quad;
            steps_.push_back(s);
            return;
        }
        const IntImage* picture = item.picture;
        const bool alpha = picture->bitsPerPixel == 32 && picture->useAlpha;
        const bool coverage = item.ink == 50 && picture->bitsPerPixel == 8;
        const bool keyed = item.ink == 36;
        const bool matted = item.mask != nullptr && !item.mask->noWhiteBorder &&
                            (item.ink == 8 || item.ink == 9 || item.blend < 255);
        const bool turned = transformOf(item, Point(0, 0)).has_value();
        s.op = operationOf(item.ink);
        if (coverage) {
            s.source = solid(pixmanColor(item.color));
            s.mask = keep(convert(picture, Conversion::kCoverage, 0, false));
            transform(s.mask, item, Point(0, 0));
            s.op = PIXMAN_OP_OVER;
            placeOnStage(s, item, /*onMask=*/true);
            steps_.push_back(s);
            return;
        }
        const bool plain16 = picture->depthCode == -16 && !keyed && !alpha;
        const bool baked = item.blend < 255 && matted;
        if (plain16 && !baked) {
            s.source = keep(convert(picture, Conversion::k565, 0, false));
        } else {
            s.source = keep(convert(picture, Conversion::kArgb, item.bgColor, keyed));
        }
        // Anything that leaves stage pixels showing composites over them.
        if (s.op == PIXMAN_OP_SRC && (turned || keyed || alpha || item.blend < 255 || matted))
            s.op = PIXMAN_OP_OVER;
        transform(s.source, item, Point(0, 0));
        if (item.blend < 255) {
            s.mask = solid(pixmanColor(0, static_cast<uint16_t>(item.blend * 257)));
        } else if (matted) {
            s.mask = keep(convertMask(item.mask));
            transform(s.mask, item, item.maskOffset);
        }
        placeOnStage(s, item, false);
        s.exact = !turned && !alpha && item.blend == 255 && picture->depthCode == -16 &&
                  (item.ink == 0 || item.ink == 36 || (item.ink == 8 && matted));
        steps_.push_back(s);
    }

    void transform(pixman_image_t* image, const DisplayItem& item, Point offset) {
        if (auto t = transformOf(item, offset)) {
            pixman_image_set_transform(image, &*t);
            pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
    }

    // Where the composite reads its source and mask: stage coordinates
    // through a transform, or the source rect's corner at the dest's.
    static void placeOnStage(PixmanStep& s, const DisplayItem& item, bool onMask) {
        const bool turned = transformOf(item, Point(0, 0)).has_value();
        const int32_t sx = turned ? s.area.left : item.source.left;
        const int32_t sy = turned ? s.area.top : item.source.top;
        if (onMask) {
            s.maskX = sx;
            s.maskY = sy;
            return;
        }
        s.srcX = sx;
        s.srcY = sy;
        s.maskX = turned ? sx : sx - item.maskOffset.x;
        s.maskY = turned ? sy : sy - item.maskOffset.y;
    }

    // A box drawn turned: an a8 of the quad's shape over the stage.
    pixman_image_t* quadCoverage(const DisplayItem& item) {
        PixmanPicture p;
        const int32_t w = kStageWidth, h = kStageHeight;
        p.words.assign(static_cast<size_t>(w) * h / 4, 0);
        auto* bytes = reinterpret_cast<uint8_t*>(p.words.data());
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                if (quadContainsPoint(*item.quad, x + 0.5f, y + 0.5f))
                    bytes[static_cast<size_t>(y) * w + x] = 255;
            }
        }
        p.image.reset(pixman_image_create_bits(PIXMAN_a8, w, h, p.words.data(), w));
        return keep(std::move(p));
    }

    std::vector<PixmanStep> steps_;
    std::vector<PixmanHandle> handles_;
    std::vector<std::unique_ptr<PixmanPicture>> pictures_;
    pixman_image_t* background_ = nullptr;
    std::vector<uint32_t> stage_;
    PixmanHandle dest_;
};

// ---- The checks ---------------------------------------------------------------------------------

// Rows that differ anywhere.
int32_t differingRows(const IntImage* a, const IntImage* b) {
    int32_t n = 0;
    for (int32_t y = 0; y < a->height; ++y) {
        n +=
            std::memcmp(a->rowAddress(y), b->rowAddress(y), static_cast<size_t>(a->width) * 2) != 0;
    }
    return n;
}

int32_t differingPixels(const IntImage* ours, const PixmanFrame& reference) {
    int32_t n = 0;
    for (int32_t y = 0; y < ours->height; ++y) {
        for (int32_t x = 0; x < ours->width; ++x)
            n += getRawPixel(ours, x, y) != reference.pixel(x, y);
    }
    return n;
}

// The list, drawn through copyPixels, against the engine's own frame.
void checkList(const char* name, Movie& movie, const DisplayList& list, IntImage* scratch) {
    movie.drawStage(movie.stageRect);
    drawWithCopyPixels(scratch, movie.bgColor, list.items);
    const int32_t rows = differingRows(movie.stage(), scratch);
    int32_t turned = 0, blended = 0;
    for (const DisplayItem& item : list.items) {
        turned += item.quad.has_value();
        blended += item.blend < 255;
    }
    std::printf("list=%s sprites=%d steps=%zu turned=%d blended=%d unlisted=%d differing_rows=%d\n",
                name, list.sprites, list.items.size(), turned, blended, list.unlisted, rows);
}

// Every exact step alone on the background, both ways.
void checkPixman(const char* name, Movie& movie, const DisplayList& list, PixmanFrame& reference,
                 IntImage* scratch) {
    int32_t exact = 0, same = 0;
    std::string differing;
    const auto& steps = reference.steps();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].exact) continue;
        ++exact;
        drawWithCopyPixels(scratch, movie.bgColor, {list.items[i]});
        reference.draw(true, static_cast<int32_t>(i));
        const int32_t n = differingPixels(scratch, reference);
        if (n == 0) {
            ++same;
        } else {
            differing += " step" + std::to_string(i) + ":" + std::to_string(n) + "px";
        }
    }
    // The whole frame, for information: blends, alpha, coverage and turned
    // pictures are not computed alike.
    drawWithCopyPixels(scratch, movie.bgColor, list.items);
    reference.draw();
    std::printf("pixman=%s exact_steps=%d same=%d%s frame_differing_pixels=%d\n", name, exact, same,
                differing.c_str(), differingPixels(scratch, reference));
}

// ---- The movie ----------------------------------------------------------------------------------

std::string mediaFolder() {
    const std::string path = ORVEL_MEDIA_FILE;
    return path.substr(0, path.rfind('/') + 1);
}

class HeadlessGame {
  public:
    HeadlessGame() {
        platform::setProgramFolder(mediaFolder());
        movie_ = createMovie();
        if (movie_ == nullptr || movie_->buildMovie() != 1 || movie_->closeRequested()) {
            std::fprintf(stderr, "frame_bench: the movie does not build\n");
            std::exit(1);
        }
        window_ = std::make_unique<StageWindow>(*movie_, display_, events_);
        movie_->setWindow(window_.get());
        play(1);
    }
    ~HeadlessGame() {
        movie_->setWindow(nullptr);
        movie_->destroy(kDestroyFree);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Sends the movie to the case's frame and plays it until it rests in
    // the case's frames; false when it will not.
    bool bringTo(const FrameCase& c) {
        movie_->goToFrame(c.first);
        play(kSettleFrames);
        const int32_t f = movie_->currentFrame;
        return f >= c.low && f <= c.high;
    }

    Movie& movie() { return *movie_; }

  private:
    void play(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            clock_.advance(kFrameMilliseconds);
            movie_->tick();
        }
    }

    platform::ManualClock clock_{1000};
    platform::ScopedClock installed_{clock_};
    platform::HeadlessDisplay display_;
    platform::HeadlessEventSource events_;
    std::unique_ptr<StageWindow> window_;
    CompiledMovie* movie_ = nullptr;
};

struct Result {
    std::string name;
    Comparison frame;
    Comparison comparable;
    double oursUnequal = 0.0;     // the other steps alone through copyPixels
    double oursBackground = 0.0;  // the background fill alone
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    HeadlessGame game;
    Movie& movie = game.movie();
    const IntImage* stage = movie.stage();
    if (stage == nullptr || stage->depthCode != depth_code::k565 ||
        stage->width != PixmanFrame::kStageWidth || stage->height != PixmanFrame::kStageHeight) {
        std::fprintf(stderr, "frame_bench: the reference draws a 240 x 320 5-6-5 stage only\n");
        return 1;
    }
    Value scratchHold = Value::adoptObject(
        newImage(movie.stageWidth, movie.stageHeight, movie.stage()->depthCode, 0, 0, Value()));
    IntImage* scratch = scratchHold.as<IntImage>();

    std::vector<Result> results;
    RateReporter reporter("frames/s", 1, 0);
    for (const FrameCase& c : kCases) {
        if (!game.bringTo(c)) {
            std::printf("skipped=%s frame=%d (outside %d-%d)\n", c.name, movie.currentFrame, c.low,
                        c.high);
            continue;
        }
        std::printf("frame=%s number=%d\n", c.name, movie.currentFrame);
        const DisplayList list = captureDisplayList(movie);
        PixmanFrame reference(list, movie.bgColor);
        checkList(c.name, movie, list, scratch);
        checkPixman(c.name, movie, list, reference, scratch);

        // The case's runs now, while the movie rests on its frame.
        std::vector<DisplayItem> exactItems;
        std::vector<DisplayItem> unequalItems;
        for (size_t i = 0; i < list.items.size(); ++i)
            (reference.steps()[i].exact ? exactItems : unequalItems).push_back(list.items[i]);
        const std::string name = c.name;
        const int32_t bg = movie.bgColor;
        registerRounds(
            name + "/pixman", [&movie] { movie.drawStage(movie.stageRect); },
            [&reference] { reference.draw(); }, 1);
        registerRounds(
            name + "/pixman_comparable", [&] { drawWithCopyPixels(scratch, bg, exactItems); },
            [&reference] { reference.draw(true); }, 1);
        registerRateRun(
            name + "/ours_unequal", [&] { drawWithCopyPixels(scratch, bg, unequalItems); }, 1);
        registerRateRun(
            name + "/ours_background", [&] { drawWithCopyPixels(scratch, bg, {}); }, 1);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::ClearRegisteredBenchmarks();
        const Comparison* frame = reporter.comparison(name + "/pixman");
        const Comparison* comparable = reporter.comparison(name + "/pixman_comparable");
        if (frame == nullptr) continue;  // filtered out
        results.push_back({name, *frame, comparable ? *comparable : Comparison{},
                           reporter.rates[name + "/ours_unequal"],
                           reporter.rates[name + "/ours_background"]});
    }
    std::fflush(stdout);
    for (const Result& r : results) {
        // Rates are frames per second, times their inverses; each run of a
        // part of the list fills the background too, which is taken off.
        const auto time = [](double rate) { return rate > 0.0 ? 1.0 / rate : 0.0; };
        const double background = time(r.oursBackground);
        const double exactPart = std::max(time(r.comparable.ours) - background, 0.0);
        const double unequalPart = std::max(time(r.oursUnequal) - background, 0.0);
        const double unequal =
            exactPart + unequalPart > 0.0 ? unequalPart / (exactPart + unequalPart) : 0.0;
        std::printf(
            "case=%s against=pixman %s comparable_ratio=%.2f comparable_spread=%.2f..%.2f "
            "unequal_share=%.0f%%\n",
            r.name.c_str(), reporter.figures(r.frame).c_str(), r.comparable.ratio,
            r.comparable.ratioLow, r.comparable.ratioHigh, 100.0 * unequal);
    }
    benchmark::Shutdown();
    return 0;
}
