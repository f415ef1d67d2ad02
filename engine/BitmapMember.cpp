/*
 * Loads, sizes and edits a bitmap member's pixels, held as a counted IntImage Value that names the
 * member as owner. load decodes the media entry (merging any alpha entry after it) or a file,
 * converts a declared 16-bit picture to the movie's 16-bit layout, then takes depth, width and
 * height from what was decoded. matte is built lazily from those pixels, unload drops both unless
 * the member is modified, and setProp swaps the source for a copied Image or a new filename, then
 * refreshes the member's sprites.
 */
#include "engine/BitmapMember.h"

#include <algorithm>
#include <climits>

#include "engine/MediaEntry.h"
#include "engine/Movie.h"
#include "engine/SpriteKinds.h"
#include "imaging/CopyPixels.h"
#include "imaging/ImageLoading.h"
#include "imaging/ImageMethods.h"
#include "imaging/IntImage.h"
#include "imaging/Mattes.h"
#include "imaging/Shapes.h"
#include "values/Image.h"
#include "values/Point.h"
#include "values/Rect.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0x000000;

// Only a Value whose ilk is intImage counts as pixels, so the void or integer 0 that image and
// matteImage hold when empty both answer null.
IntImage* imageIn(const Value& value) {
    return value.ilk() == sym("intImage") ? value.as<IntImage>() : nullptr;
}

void destroyImage(IntImage* image) {
    if (image != nullptr) image->destroy(kDestroyFree);
}

}  // namespace

BitmapMember::BitmapMember(int32_t memberNum, int32_t castLibNum, int32_t width, int32_t height,
                           int32_t depth, int32_t regX, int32_t regY, bool useAlpha,
                           int32_t matteThreshold, int32_t reservedInt, bool reservedFlag,
                           const String& name, const String& filename, int32_t mediaOffset,
                           int32_t packedSize, int32_t unpackedSize, int32_t alphaPackedSize,
                           int32_t alphaUnpackedSize, bool decodeFlag)
    : Member(memberNum, castLibNum, name),
      depth(depth),
      width(width),
      height(height),
      regX(regX),
      regY(regY),
      useAlpha(useAlpha),
      matteThreshold(matteThreshold),
      reservedInt(reservedInt),
      reservedFlag(reservedFlag),
      filename(filename),
      mediaOffset(mediaOffset),
      packedSize(packedSize),
      alphaPackedSize(alphaPackedSize),
      unpackedSize(unpackedSize),
      alphaUnpackedSize(alphaUnpackedSize),
      decodeFlag(decodeFlag) {
    type = sym("bitmap");
}

Value BitmapMember::createSprite(Movie& movie, const ScoreSpanRef& span) {
    return Value::adoptObject(new BitmapSprite(&movie, span));
}

int32_t BitmapMember::sixteenBitCode() {
    return currentMovie && currentMovie->use565 ? depth_code::k565 : depth_code::k555;
}

// self makes the decoded picture, and any image merged from it, name the member as owner; the
// alpha entry gets no owner because it is destroyed before returning.
IntImage* BitmapMember::loadFromMedia() {
    const Value self = Value::retainObject(this);
    IntImage* picture = loadImageFromMedia(mediaOffset, packedSize, unpackedSize, decodeFlag, self);
    if (picture == nullptr || alphaPackedSize == 0) return picture;
    // The alpha entry lies directly after the picture's.
    IntImage* alpha = loadImageFromMedia(static_cast<int32_t>(static_cast<uint32_t>(mediaOffset) +
                                                              static_cast<uint32_t>(packedSize)),
                                         alphaPackedSize, alphaUnpackedSize, false, Value());
    // The offset sum above is taken in unsigned arithmetic, so it wraps rather than overflowing a
    // signed int. Without a readable alpha entry the picture is returned as decoded.
    if (alpha == nullptr) return picture;
    const Rect whole = imageRect(picture);
    IntImage* merged = nullptr;
    // A 32-bit picture meant to use alpha takes the alpha into its own pixels; a shallower one is
    // copied into a new 32-bit image with the alpha as mask; every other case is flattened.
    if (depth == 32 && useAlpha && picture->bitsPerPixel == 32) {
        setAlphaFromImage(picture, alpha);
    } else if (depth == 32 && useAlpha) {
        merged = newImage(picture->width, picture->height, 32, 0, 0, self);
        if (merged != nullptr) {
            copyPixels(merged, picture, whole, whole, 52, 255, kBlack, kWhite, nullptr, alpha,
                       nullptr);
        }
    } else {
        // Laid over white through its alpha, at the declared depth.
        const int32_t target = depth == 16 ? sixteenBitCode() : depth;
        merged = newImage(picture->width, picture->height, target, 0, 0, self);
        if (merged != nullptr) {
            fillShape(merged, whole, sym("rect"), 0, kWhite, kWhite);
            const Point origin(0, 0);
            copyPixels(merged, picture, whole, whole, 0, 255, kBlack, kWhite, &origin, alpha,
                       nullptr);
        }
    }
    // alpha goes on every path; if no merged image could be made the picture is returned without
    // its alpha, otherwise the picture is destroyed in favour of the merged one.
    destroyImage(alpha);
    if (merged == nullptr) return picture;
    destroyImage(picture);
    return merged;
}

// A loaded member answers true at once; when nothing is decoded the member stays unloaded, so the
// next call tries again.
bool BitmapMember::load() {
    if (loaded) return true;
    IntImage* picture = nullptr;
    if (filename.isEmpty()) {
        picture = loadFromMedia();
    } else if (String::offset(filename, String("http://")) == 0) {
        // An address would need a download this player does not make.
        picture = loadImageFile(filename, Value::retainObject(this));
    }
    if (picture == nullptr) return false;
    image = Value::adoptObject(picture);
    loaded = true;
    // Conversion happens once, at load; assigning the converted image to image releases that
    // Value's reference to the first picture. If no image can be made, the deeper picture is kept.
    if (depth == 16 && picture->bitsPerPixel > 16) {
        IntImage* converted = newImage(picture->width, picture->height, sixteenBitCode(), 0, 0,
                                       Value::retainObject(this));
        if (converted != nullptr) {
            const Rect whole = imageRect(converted);
            copyPixels(converted, picture, whole, whole, 0, 255, kBlack, kWhite, nullptr, nullptr,
                       nullptr);
            image = Value::adoptObject(converted);
            picture = converted;
        }
    }
    // From here the fields describe the decoded pixels rather than the cast table, so a failed
    // 16-bit conversion leaves depth at the decoded depth.
    depth = picture->bitsPerPixel;
    width = picture->width;
    height = picture->height;
    picture->setProp(sym("useAlpha"), Value::fromInteger(useAlpha ? 1 : 0));
    return true;
}

// A modified member keeps its pixels and matte unless force is set; the answer is true either way.
bool BitmapMember::unload(bool force) {
    if (loaded && (!modified || force)) {
        // The pixels name the member as their owner: letting them go here
        // is what ends that loop.
        image.makeVoid();
        matteImage.makeVoid();
        loaded = false;
    }
    return true;
}

// An estimate in bytes: 172 without pixels, else bitsPerPixel × width × height / 8 + 1336, plus
// width × height / 8 + 1164 with a matte. A 32-bit 100 × 50 picture gives 20000 + 1336 = 21336,
// its matte adds 625 + 1164, making 23125; the 64-bit sum is clamped to int32.
int32_t BitmapMember::size() {
    const int64_t pixels = int64_t{width} * height;
    int64_t bytes = 172;
    if (const IntImage* picture = imageIn(image)) bytes = picture->bitsPerPixel * pixels / 8 + 1336;
    if (imageIn(matteImage)) bytes += pixels / 8 + 1164;
    return static_cast<int32_t>(std::clamp<int64_t>(bytes, INT32_MIN, INT32_MAX));
}

IntImage* BitmapMember::intImage() {
    touch();
    return imageIn(image);
}

// Cached in matteImage at matteThreshold; setting image or filename stores 0 there, which makes
// the next call build a new matte.
IntImage* BitmapMember::matte() {
    if (IntImage* made = imageIn(matteImage)) return made;
    IntImage* picture = imageIn(image);
    if (picture == nullptr) return nullptr;
    IntImage* made = createMatte(picture, matteThreshold);
    if (made == nullptr) return nullptr;
    matteImage = Value::adoptObject(made);
    return made;
}

// Properties boxProperty answers from width and height come first. image answers a new Image value
// bound to the member, while intImage answers the shared IntImage Value; both stamp use and load
// first.
Value& BitmapMember::getProp(Value& result, int32_t id) {
    if (boxProperty(result, id, width, height)) return result;
    switch (id) {
        case sym("image"):
            touch();
            load();
            result = newImageValue(Value::retainObject(this));
            return result;
        case sym("intImage"): {
            touch();
            load();
            const Value current = image;
            result = current;
            return result;
        }
        case sym("depth"):
            result = Value::fromInteger(depth);
            return result;
        case sym("useAlpha"):
            // Read from the loaded pixels, and void while nothing is loaded; this does not load.
            if (IntImage* picture = imageIn(image)) return picture->getProp(result, id);
            result.makeVoid();
            return result;
        case sym("regPoint"):
            result = Value::adoptObject(new Point(regX, regY));
            return result;
        case sym("filename"):
            result = Value::fromString(filename);
            return result;
        default:
            return Member::getProp(result, id);
    }
}

bool BitmapMember::setProp(int32_t id, const Value& value) {
    switch (id) {
        // Only an Image value is taken: its pixels are duplicated and owned by the member, the
        // registration point is centred, and modified plus loaded keep unload(false) from dropping
        // the copy. If no copy is made nothing changes, though sprites are still refreshed.
        case sym("image"):
            if (value.ilk() == sym("image")) {
                const Value source = intImageOf(value);
                IntImage* copy = source.isVoid() ? nullptr : duplicateImage(imageIn(source));
                if (copy != nullptr) {
                    copy->owner = Value::retainObject(this);
                    image = Value::adoptObject(copy);
                    depth = copy->bitsPerPixel;
                    useAlpha = copy->useAlpha != 0;
                    filename = String();
                    width = copy->width;
                    height = copy->height;
                    regX = width / 2;
                    regY = height / 2;
                    matteImage = Value::fromInteger(0);
                    modified = true;
                    loaded = true;
                }
            }
            break;
        case sym("useAlpha"):
            useAlpha = value->toInteger() != 0;
            if (IntImage* picture = imageIn(image)) picture->setProp(id, value);
            break;
        case sym("regPoint"):
            if (value.ilk() == sym("point")) {
                regX = value.as<Point>()->x;
                regY = value.as<Point>()->y;
            }
            break;
        // The pixels are dropped and the new file loaded at once; the registration point is then
        // centred on the width and height load leaves, the old ones if it failed.
        case sym("filename"):
            if (value.ilk() == sym("string")) {
                filename = *value.as<String>();
                image = Value::fromInteger(0);
                matteImage = Value::fromInteger(0);
                modified = false;
                loaded = false;
                load();
                regX = width / 2;
                regY = height / 2;
            }
            break;
        default:
            return Member::setProp(id, value);
    }
    if (currentMovie) currentMovie->refreshSpritesOfMember(this);
    return true;
}
