/*
 * Keeps a text member as a ready-made picture. load fetches it from the member's media (offset,
 * packed and unpacked sizes), or from a file when filename is not empty, and takes the member's
 * width and height from it; unload frees it. The member's colour is filled into a separate 32-bit
 * layer on first request, kept until unload or destruction. Reading image gives a 32-bit picture:
 * the member's own when it is 32-bit, else the colour with the picture's coverage as alpha.
 * Sprites made for it are TextSprites, and its text always reads as an empty string.
 */
#include "engine/TextMember.h"

#include <algorithm>
#include <climits>

#include "engine/MediaEntry.h"
#include "engine/SpriteKinds.h"
#include "imaging/ImageLoading.h"
#include "imaging/ImageMethods.h"
#include "imaging/IntImage.h"
#include "imaging/Shapes.h"
#include "values/Color.h"
#include "values/Image.h"
#include "values/Rect.h"

TextMember::TextMember(int32_t memberNum, int32_t castLibNum, int32_t width, int32_t height,
                       int32_t color, int32_t bgColor, const String& name, const String& filename,
                       int32_t mediaOffset, int32_t packedSize, int32_t unpackedSize)
    : Member(memberNum, castLibNum, name),
      width(width),
      height(height),
      color(color),
      bgColor(bgColor),
      filename(filename),
      mediaOffset(mediaOffset),
      packedSize(packedSize),
      unpackedSize(unpackedSize) {
    type = sym("text");
}

TextMember::~TextMember() {
    dropImages();
}

void TextMember::dropImages() {
    // Each image is destroyed and its pointer cleared, so a call after unload, such as the
    // destructor's, frees nothing twice.
    if (textImage != nullptr) textImage->destroy(kDestroyFree);
    if (colorLayerImage != nullptr) colorLayerImage->destroy(kDestroyFree);
    textImage = nullptr;
    colorLayerImage = nullptr;
}

Value TextMember::createSprite(Movie& movie, const ScoreSpanRef& span) {
    return Value::adoptObject(new TextSprite(&movie, span));
}

bool TextMember::load() {
    if (loaded) return true;
    // The loaders receive a held reference to the member, which also keeps it alive while they
    // run.
    const Value self = Value::retainObject(this);
    IntImage* picture = filename.isEmpty()
                            ? loadImageFromMedia(mediaOffset, packedSize, unpackedSize, false, self)
                            : loadImageFile(filename, self);
    // On failure loaded stays false, so the next load tries again.
    if (picture == nullptr) return false;
    textImage = picture;
    loaded = true;
    // The picture's size replaces the width and height given to the constructor.
    width = picture->width;
    height = picture->height;
    if (picture->bitsPerPixel == 32) picture->useAlpha = 1;
    return true;
}

bool TextMember::unload(bool) {
    if (loaded) {
        // The colour layer goes too; width and height keep the picture's values.
        dropImages();
        loaded = false;
    }
    return true;
}

int32_t TextMember::size() {
    // In 64 bits, then clamped. Example: a 100x20 picture at 8 bits gives 2000 + 1296 = 3296, and
    // a colour layer adds (2000 + 291) * 4 = 9164, for 12460. With no picture the answer is 132.
    const int64_t pixels = int64_t{width} * height;
    int64_t bytes = textImage ? textImage->bitsPerPixel * pixels / 8 + 1296 : 132;
    if (colorLayerImage) bytes += (pixels + 291) * 4;
    return static_cast<int32_t>(std::clamp<int64_t>(bytes, INT32_MIN, INT32_MAX));
}

IntImage* TextMember::colorLayer() {
    if (colorLayerImage != nullptr) return colorLayerImage;
    // Sized to the member's width and height at the time of the first call; the fill uses color
    // for both of fillShape's colours.
    IntImage* layer = newImage(width, height, 32, 0, 0, Value());
    if (layer == nullptr) return nullptr;
    fillShape(layer, Rect(0, 0, width, height), sym("rect"), 0, color, color);
    colorLayerImage = layer;
    return layer;
}

Value& TextMember::getProp(Value& result, int32_t id) {
    if (boxProperty(result, id, width, height)) return result;
    if (colorProperty(result, id, color, bgColor)) return result;
    switch (id) {
        case sym("image"): {
            // Loads on demand; if no picture is loaded the answer stays void.
            load();
            result.makeVoid();
            if (textImage == nullptr) return result;
            if (textImage->bitsPerPixel == 32) {
                // A failed duplicate also leaves the answer void.
                if (IntImage* copy = duplicateImage(textImage))
                    result = newImageValue(Value::adoptObject(copy));
                return result;
            }
            // The coverage as alpha over the text's colour.
            IntImage* coloured = newImage(width, height, 32, 0, 0, Value());
            if (coloured == nullptr) return result;
            fillShape(coloured, Rect(0, 0, width, height), sym("rect"), 0, color, color);
            setAlphaFromImage(coloured, textImage);
            coloured->useAlpha = 1;
            result = newImageValue(Value::adoptObject(coloured));
            return result;
        }
        case sym("text"):
            // The same empty string whatever the picture holds.
            result = Value::fromString(String());
            return result;
        default:
            return Member::getProp(result, id);
    }
}
