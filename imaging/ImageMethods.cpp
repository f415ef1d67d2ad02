/*
 * Carries out the script methods of IntImage. callMethod picks the method by symbol, reads its
 * arguments through small parsers (rect, point, pixel value, property lists) and hands the pixel
 * work to the editing functions above them or to copyPixels and the shape drawers. Each method
 * fills in a changed rect, and once the switch ends callMethod passes that rect to
 * notifyImageOwner. Notification marks a member owner modified or invalidates the stage area of a
 * movie owner. While the image is locked nothing is reported, and unlock reports the whole image.
 */
#include "imaging/ImageMethods.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "imaging/CopyPixels.h"
#include "imaging/ImagingContext.h"
#include "imaging/Mattes.h"
#include "imaging/Palette.h"
#include "imaging/Quad.h"
#include "imaging/Shapes.h"
#include "values/Color.h"
#include "values/Image.h"
#include "values/Numbers.h"
#include "values/Point.h"
#include "values/Symbol.h"

// ---- Owner notification ---------------------------------------------------------------------

void notifyImageOwner(IntImage* image, const Rect& changed) {
    // This is why unlock sets changed to the whole image: edits made while locked reach the owner
    // only then.
    if (image->locked || changed.isEmpty()) return;
    // Held here: the owner's answer may let go of the image's reference to it.
    const Value owner = image->owner;
    // Only member and movie owners are told. Any other owner, including none, is left alone.
    switch (owner.ilk()) {
        case sym("member"):
            owner->setProp(sym("modified"), Value::fromInteger(1));
            break;
        case sym("movie"):
            if (ImagingContext* movie = imagingContext())
                movie->invalidateStage(owner.object(), changed);
            break;
        default:
            break;
    }
}

// ---- Editing operations ---------------------------------------------------------------------

uint32_t whiteValue(const IntImage* image) {
    // Answers the all-ones value of each stored width (15 bits for 555, 16 for 565). Anything
    // wider is taken as 24 bits, which is the width trimWhiteSpace compares at.
    switch (image->depthCode) {
        case depth_code::k1:
            return 1;
        case depth_code::k4:
            return 15;
        case depth_code::k8:
            return 255;
        case depth_code::k555:
            return 0x7FFF;
        case depth_code::k565:
            return 0xFFFF;
        default:
            return 0xFFFFFF;
    }
}

IntImage* trimWhiteSpace(IntImage* image) {
    if (image == nullptr) return nullptr;
    const uint32_t white = whiteValue(image);
    // The box starts inverted, so left < right only once some non-white pixel is seen. Each such
    // pixel widens it, with right and bottom kept exclusive. For example, a lone non-white pixel
    // at (2,3) gives the box (2,3,3,4).
    int32_t left = image->width;
    int32_t right = 0;
    int32_t top = image->height;
    int32_t bottom = 0;
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
            if ((getRawPixel(image, x, y) & 0xFFFFFFu) == white) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    Rect box = imageRect(image);
    // An image that is all white keeps box at the whole image rect.
    if (left < right) box = Rect(left, top, right, bottom);
    return crop(image, box);
}

IntImage* extractAlpha(IntImage* image) {
    // Only 32-bit images are read. The result is an 8-bit image of the same size with no owner.
    if (image == nullptr || image->bitsPerPixel != 32) return nullptr;
    IntImage* alpha = newImage(image->width, image->height, depth_code::k8, 0, 0, Value());
    if (alpha == nullptr) return nullptr;
    if (!alpha->hasPixels() || !image->hasPixels()) {
        alpha->destroy(kDestroyFree);
        return nullptr;
    }
    for (int32_t y = 0; y < image->height; ++y) {
        const uint8_t* from = image->rowAddress(y);
        uint8_t* to = alpha->rowAddress(y);
        for (int32_t x = 0; x < image->width; ++x)
            to[x] = static_cast<uint8_t>(255 - from[4 * static_cast<std::size_t>(x) + 3]);
    }
    return alpha;
}

void setAlphaValue(IntImage* image, int32_t alpha) {
    if (image == nullptr || image->bitsPerPixel != 32 || !image->hasPixels()) return;
    // Only the low byte is kept: 256 stores 0 and -1 stores 255. This value is written as given,
    // without the inversion that setAlphaFromImage applies.
    const uint8_t byte = static_cast<uint8_t>(alpha);
    for (int32_t y = 0; y < image->height; ++y) {
        uint8_t* row = image->rowAddress(y);
        for (int32_t x = 0; x < image->width; ++x)
            row[4 * static_cast<std::size_t>(x) + 3] = byte;
    }
}

void setAlphaFromImage(IntImage* image, const IntImage* alphaImage) {
    if (image == nullptr || alphaImage == nullptr || image->bitsPerPixel != 32) return;
    if (alphaImage->bitsPerPixel != 8 || !image->hasPixels() || !alphaImage->hasPixels()) return;
    // Only what both cover: a smaller alpha image leaves the rest as it was.
    const int32_t width = std::min(image->width, alphaImage->width);
    const int32_t height = std::min(image->height, alphaImage->height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image->rowAddress(y);
        const uint8_t* alpha = alphaImage->rowAddress(y);
        for (int32_t x = 0; x < width; ++x)
            row[4 * static_cast<std::size_t>(x) + 3] = static_cast<uint8_t>(255 - alpha[x]);
    }
}

namespace {

// The bits of a value that a pixel of the image keeps when it is stored:
// comparing at this width is what lets a fill see its own work, so that a
// value wider than the pixel (0x1FF on an 8-bit image) cannot fill forever.
// 32-bit pixels are compared on their colour, the alpha byte aside.
uint32_t storedValueMask(const IntImage* image) {
    switch (image->bitsPerPixel) {
        case 1:
            return 0x1;
        case 4:
            return 0xF;
        case 8:
            return 0xFF;
        case 16:
            return 0xFFFF;
        default:
            return 0xFFFFFF;
    }
}

}  // namespace

bool floodFill(IntImage* image, int32_t x, int32_t y, uint32_t value) {
    // A refused call answers false and changes nothing, as does a seed that already holds the
    // value.
    if (image == nullptr || !image->hasPixels()) return false;
    if (x < 0 || x >= image->width || y < 0 || y >= image->height) return false;
    // 2-bit pixels take no writes: nothing could ever be filled.
    if (image->depthCode == depth_code::k2) return false;
    const uint32_t mask = storedValueMask(image);
    const uint32_t old = getRawPixel(image, x, y) & mask;
    if ((value & mask) == old) return false;
    // seedFill keeps its pending segments in this stack. If reserving fails, the fill answers
    // false before any pixel changes.
    std::vector<FillSegment> stack;
    try {
        // Room for what most regions need; the stack grows past it when one needs more.
        stack.reserve(8192);
    } catch (const std::bad_alloc&) {
        return false;
    }
    try {
        // The test compares at stored width against the seed's old value. The setter writes the
        // full value, which the pixel narrows on storing.
        seedFill(
            image->width, image->height, x, y,
            [&](int32_t px, int32_t py) { return (getRawPixel(image, px, py) & mask) == old; },
            [&](int32_t px, int32_t py) { setRawPixel(image, px, py, value); }, stack);
    } catch (const std::bad_alloc&) {
        // The stack could not grow: what was filled stays filled.
    }
    // Answers true even when the stack stopped growing partway through, because some pixels have
    // changed.
    return true;
}

// ---- The methods ----------------------------------------------------------------------------

namespace {

bool isIlk(const Value* value, int32_t ilk) {
    return value->ilk() == ilk;
}

// A rect at the start of args: a Rect, two Points or four values read as
// integers. Answers how many arguments it took, 0 when args hold no rect.
std::size_t readRect(Args args, Rect& rect) {
    if (args.empty()) return 0;
    // A Rect is copied field by field, unreordered. Two points, or four integers, likewise become
    // left, top, right, bottom as given.
    if (isIlk(args[0], sym("rect"))) {
        const Rect* given = args[0]->as<Rect>();
        rect = Rect(given->left, given->top, given->right, given->bottom);
        return 1;
    }
    if (isIlk(args[0], sym("point"))) {
        if (args.size() < 2 || !isIlk(args[1], sym("point"))) return 0;
        const Point* a = args[0]->as<Point>();
        const Point* b = args[1]->as<Point>();
        rect = Rect(a->x, a->y, b->x, b->y);
        return 2;
    }
    // All four of the next values must be integers, or nothing is taken and the answer is 0.
    if (args.size() < 4) return 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!(*args[i])->isInteger()) return 0;
    }
    rect = Rect((*args[0])->toInteger(), (*args[1])->toInteger(), (*args[2])->toInteger(),
                (*args[3])->toInteger());
    return 4;
}

// A point at the start of args: a Point, or x and y read as integers.
// Answers how many arguments it took, 0 when args hold no point.
std::size_t readPoint(Args args, int32_t& x, int32_t& y) {
    if (args.empty()) return 0;
    if (isIlk(args[0], sym("point"))) {
        const Point* p = args[0]->as<Point>();
        x = p->x;
        y = p->y;
        return 1;
    }
    // A lone integer, or an x without an integer y, takes nothing.
    if (args.size() < 2 || !(*args[0])->isInteger() || !(*args[1])->isInteger()) return 0;
    x = (*args[0])->toInteger();
    y = (*args[1])->toInteger();
    return 2;
}

// The stored form of a script's pixel value: a Color through the image's
// palette, or an integer, which for indexed images is a script index counted
// from the end of the palette. Anything else is refused.
bool readPixelValue(const IntImage* image, const Value& value, uint32_t& pixel) {
    if (value.ilk() == sym("color")) {
        // A colour cannot be turned into a pixel without a palette, so it is refused.
        if (image->palette == nullptr) return false;
        pixel = colorToPixel(*image->palette, *value.as<Color>(), image->depthCode);
        return true;
    }
    if (!value->isInteger()) return false;
    const uint32_t n = static_cast<uint32_t>(value->toInteger());
    const int32_t bits = image->bitsPerPixel;
    // Indexed depths count script indices from the top. On 8 bits, 0 stores 255 and 255 stores 0;
    // on 4 bits, 3 stores 12. Unsigned arithmetic wraps a larger n, and later the stored width
    // cuts the result down.
    pixel = bits <= 8 ? ((1u << bits) - 1) - n : n;
    return true;
}

// 0xRRGGBB of a Color argument through a palette; without one, its channels.
uint32_t rgbOf(const Palette* palette, const Color& color) {
    if (palette == nullptr) return static_cast<uint32_t>(color.toRgbInt());
    // The palette path is cut to 24 bits, matching the 0xRRGGBB form of the direct path.
    return colorToRgb(*palette, color) & 0xFFFFFFu;
}

// Calls f(keyId, value) for every pair of a property list whose key is a
// symbol, in order, through the list's own count, getAt and getPropAt.
template <class F>
void forEachSymbolProp(const Value& list, F&& f) {
    const int32_t count = list->count();
    // Positions run from 1 to count, and each pair costs two method calls. Pairs whose key is not
    // a symbol are skipped, so their values are never looked at.
    for (int32_t i = 1; i <= count; ++i) {
        const Value position = Value::fromInteger(i);
        const std::array<const Value*, 1> index{&position};
        Value key;
        Value value;
        list->callMethod(sym("getPropAt"), key, Args(index.data(), index.size()), false);
        list->callMethod(sym("getAt"), value, Args(index.data(), index.size()), false);
        if (key.ilk() == sym("symbol")) f(key.as<Symbol>()->id, value);
    }
}

struct InkName {
    int32_t symbol;
    int32_t code;
};
constexpr std::array<InkName, 20> kInkNames{{
    {sym("copy"), ink::kCopy},
    {sym("transparent"), ink::kTransparent},
    {sym("reverse"), ink::kReverse},
    {sym("ghost"), ink::kGhost},
    {sym("notCopy"), ink::kNotCopy},
    {sym("notTrans"), ink::kNotTrans},
    {sym("notReverse"), ink::kNotReverse},
    {sym("notGhost"), ink::kNotGhost},
    {sym("matte"), ink::kMatte},
    {sym("mask"), ink::kMask},
    {sym("blend"), ink::kBlend},
    {sym("addPin"), ink::kAddPin},
    {sym("add"), ink::kAdd},
    {sym("subPin"), ink::kSubPin},
    {sym("backgroundTransparent"), ink::kBackgroundTransparent},
    {sym("lightest"), ink::kLightest},
    {sym("sub"), ink::kSub},
    {sym("darkest"), ink::kDarkest},
    {sym("lighten"), ink::kLighten},
    {sym("darken"), ink::kDarken},
}};

// The result of a method that makes an image: an Image value of the current
// movie holding it, or an Image without pixels when there is none.
Value imageResult(IntImage* made) {
    // A null made still yields a value: an Image holding no pixels rather than void.
    return newImageValue(made != nullptr ? Value::adoptObject(made) : Value());
}

// The copyPixels method; answers the changed rect.
Rect copyPixelsMethod(IntImage* self, Value& result, Args args) {
    const Rect none;
    // With too few arguments, or no image first, the changed rect is empty and result is left
    // untouched.
    if (args.size() < 3 || !isIlk(args[0], sym("image"))) return none;
    const Value source = intImageOf(*args[0]);
    // An image that yields no IntImage sets result to void.
    if (source.ilk() != sym("intImage")) {
        result.makeVoid();
        return none;
    }
    IntImage* src = source.as<IntImage>();
    Rect destRect;
    Quad quad;
    bool hasQuad = false;
    if (isIlk(args[1], sym("rect"))) {
        const Rect* given = args[1]->as<Rect>();
        destRect = Rect(given->left, given->top, given->right, given->bottom);
    } else if (isIlk(args[1], sym("list")) && listToQuad(quad, *args[1])) {
        hasQuad = true;
        // For a quad, the changed rect is the quad's bounding rect.
        quadBounds(quad, destRect);
    } else {
        return none;
    }
    if (!isIlk(args[2], sym("rect"))) return none;
    const Rect* givenSource = args[2]->as<Rect>();
    const Rect srcRect(givenSource->left, givenSource->top, givenSource->right,
                       givenSource->bottom);

    // Defaults are copy ink, full level, black foreground, white background and a mask offset at
    // the origin.
    int32_t inkCode = ink::kCopy;
    int32_t level = 255;
    Color foreground;
    foreground.initRgb(0, 0, 0);
    Color background;
    background.initRgb(255, 255, 255);
    Point maskOffset(0, 0);
    Value maskTarget;
    if (args.size() >= 4 && isIlk(args[3], sym("propList"))) {
        // Keys are applied in list order, so a later key overwrites an earlier one. Whichever of
        // blend and blendLevel comes last sets level.
        forEachSymbolProp(*args[3], [&](int32_t key, const Value& value) {
            switch (key) {
                case sym("color"):
                    if (value.ilk() == sym("color")) foreground.assign(*value.as<Color>());
                    break;
                case sym("bgColor"):
                    if (value.ilk() == sym("color")) background.assign(*value.as<Color>());
                    break;
                case sym("ink"):
                    if (value.ilk() == sym("integer")) {
                        inkCode = value->toInteger();
                    } else if (value.ilk() == sym("symbol")) {
                        const int32_t id = value.as<Symbol>()->id;
                        for (const InkName& name : kInkNames) {
                            // An unknown ink symbol leaves inkCode as it was. An integer ink is
                            // taken as given.
                            if (name.symbol == id) inkCode = name.code;
                        }
                    }
                    break;
                case sym("blendLevel"):
                    if (value->isInteger()) level = value->toInteger();
                    break;
                case sym("blend"):
                    // blend is a percentage, mapped onto 0 to 255 through geometry::scale.
                    if (value->isInteger()) level = geometry::scale(value->toInteger(), 255, 100);
                    break;
                case sym("maskOffset"):
                    if (value.ilk() == sym("point")) {
                        const Point* p = value.as<Point>();
                        maskOffset = Point(p->x, p->y);
                    }
                    break;
                case sym("maskImage"):
                    if (value.ilk() == sym("image")) maskTarget = intImageOf(value);
                    break;
                default:
                    break;
            }
        });
    }
    IntImage* mask = maskTarget.ilk() == sym("intImage") ? maskTarget.as<IntImage>() : nullptr;
    // Both colours are resolved through the source's palette, not the destination's.
    const auto fore = static_cast<int32_t>(rgbOf(src->palette, foreground));
    const auto back = static_cast<int32_t>(rgbOf(src->palette, background));
    // clipRect is reset to the whole image before each copy, because copyPixels clips to it and
    // never changes it.
    self->clipRect = imageRect(self);
    copyPixels(self, src, destRect, srcRect, inkCode, level, fore, back, &maskOffset, mask,
               hasQuad ? &quad : nullptr);
    // The unclipped destination rect is reported as changed, even when copyPixels drew nothing.
    return destRect;
}

// What draw and fill take after their rect: a Color, or a property list of
// color, bgColor, lineSize and shapeType.
struct ShapeStyle {
    int32_t shape;
    int32_t lineSize;
    Color color;
    Color bgColor;
};

// An empty argument list, or one that is neither a Color nor a property list, keeps every default.
void readShapeStyle(Args args, ShapeStyle& style) {
    if (args.empty()) return;
    const Value& given = *args[0];
    // A single Color sets only the main colour.
    if (given.ilk() == sym("color")) {
        style.color.assign(*given.as<Color>());
        return;
    }
    if (given.ilk() != sym("propList")) return;
    forEachSymbolProp(given, [&](int32_t key, const Value& value) {
        switch (key) {
            case sym("color"):
                if (value.ilk() == sym("color")) style.color.assign(*value.as<Color>());
                break;
            case sym("bgColor"):
                if (value.ilk() == sym("color")) style.bgColor.assign(*value.as<Color>());
                break;
            case sym("lineSize"):
                if (value.ilk() == sym("integer")) style.lineSize = value->toInteger();
                break;
            case sym("shapeType"):
                if (value.ilk() == sym("symbol")) {
                    const int32_t id = value.as<Symbol>()->id;
                    // Any other shape symbol is ignored, keeping the default shape.
                    if (id == sym("rect") || id == sym("roundRect") || id == sym("oval") ||
                        id == sym("line")) {
                        style.shape = id;
                    }
                }
                break;
            default:
                break;
        }
    });
}

// The draw (outline) and fill methods; answer the changed rect.
Rect shapeMethod(IntImage* self, Args args, bool filled) {
    Rect rect;
    const std::size_t used = readRect(args, rect);
    if (used == 0) return Rect();
    // draw defaults to a line of width 1 and fill to a rect of line size 0. The colour defaults to
    // white and bgColor to black.
    ShapeStyle style{filled ? sym("rect") : sym("line"), filled ? 0 : 1, Color(), Color()};
    style.color.initRgb(255, 255, 255);
    style.bgColor.initRgb(0, 0, 0);
    readShapeStyle(args.subspan(used), style);
    const auto colour = static_cast<int32_t>(rgbOf(self->palette, style.color));
    if (filled) {
        // fill passes bgColor as the colour of the shape's line.
        const auto lineColour = static_cast<int32_t>(rgbOf(self->palette, style.bgColor));
        fillShape(self, rect, style.shape, style.lineSize, colour, lineColour);
    } else {
        drawShape(self, rect, style.shape, style.lineSize, colour);
    }
    // The rect as read is reported as changed, whatever the shape draws.
    return rect;
}

}  // namespace

bool IntImage::callMethod(int32_t symbol, Value& result, Args args, bool) {
    // Kept alive for the length of the call, whatever the owner does when told.
    const Value self = Value::retainObject(this);
    Rect changed;
    switch (symbol) {
        case sym("duplicate"):
            result = imageResult(duplicateImage(this));
            break;
        case sym("crop"): {
            Rect rect;
            const std::size_t used = readRect(args, rect);
            // The rect must use every argument, so trailing values refuse the crop with result
            // untouched.
            if (used == 0 || used != args.size()) break;
            result = imageResult(crop(this, rect));
            break;
        }
        case sym("draw"):
            changed = shapeMethod(this, args, false);
            break;
        case sym("fill"):
            changed = shapeMethod(this, args, true);
            break;
        case sym("floodFill"): {
            int32_t x = 0;
            int32_t y = 0;
            const std::size_t used = readPoint(args, x, y);
            uint32_t pixel = 0;
            if (used == 0 || args.size() <= used || !readPixelValue(this, *args[used], pixel))
                break;
            // floodFill answers 1 or 0, and a successful fill reports the whole image as changed.
            const bool filled = ::floodFill(this, x, y, pixel);
            result = Value::fromInteger(filled ? 1 : 0);
            if (filled) changed = imageRect(this);
            break;
        }
        case sym("getPixel"): {
            int32_t x = 0;
            int32_t y = 0;
            const std::size_t used = readPoint(args, x, y);
            if (used == 0) break;
            // Off-image points, and images without pixels, answer 0. Any argument after the point
            // asks for the index, not the colour.
            if (!hasPixels() || x < 0 || x >= width || y < 0 || y >= height) {
                result = Value::fromInteger(0);
            } else if (args.size() > used) {
                result = Value::fromInteger(static_cast<int32_t>(getPixelIndex(this, x, y)));
            } else if (palette != nullptr) {
                result = pixelToColorValue(*palette, getRawPixel(this, x, y), depthCode);
            }
            break;
        }
        case sym("setPixel"): {
            int32_t x = 0;
            int32_t y = 0;
            const std::size_t used = readPoint(args, x, y);
            uint32_t pixel = 0;
            if (used == 0 || args.size() <= used || !readPixelValue(this, *args[used], pixel))
                break;
            // The answer is setRawPixel's own answer, while the one-pixel rect is reported
            // whatever it was.
            result = Value::fromInteger(setRawPixel(this, x, y, pixel));
            changed = Rect(x, y, geometry::add(x, 1), geometry::add(y, 1));
            break;
        }
        case sym("trimWhiteSpace"): {
            // Any argument refuses the method, which answers false and so skips notification.
            if (!args.empty()) return false;
            IntImage* trimmed = ::trimWhiteSpace(this);
            result = trimmed != nullptr ? imageResult(trimmed) : Value::fromInteger(0);
            break;
        }
        case sym("extractAlpha"): {
            if (!args.empty()) return false;
            IntImage* alpha = ::extractAlpha(this);
            result = alpha != nullptr ? imageResult(alpha) : Value::fromInteger(0);
            break;
        }
        case sym("setAlpha"): {
            if (args.size() != 1) return false;
            const Value& given = *args[0];
            if (given.ilk() == sym("image")) {
                const Value alpha = intImageOf(given);
                // An image argument reports the whole image as changed even when it yields no
                // IntImage or setAlphaFromImage refuses it.
                if (alpha.ilk() == sym("intImage")) setAlphaFromImage(this, alpha.as<IntImage>());
                changed = imageRect(this);
            } else if (given->isInteger()) {
                setAlphaValue(this, given->toInteger());
                changed = imageRect(this);
            }
            break;
        }
        case sym("copyPixels"):
            changed = copyPixelsMethod(this, result, args);
            break;
        case sym("createMatte"): {
            int32_t threshold = 1;
            // A void, missing or non-integer first argument keeps the threshold at 1.
            if (!args.empty() && !args[0]->isVoid() && (*args[0])->isInteger()) {
                threshold = (*args[0])->toInteger();
            }
            result = imageResult(::createMatte(this, threshold));
            break;
        }
        case sym("createMask"):
            result = imageResult(::createMask(this));
            break;
        case sym("lock"):
            // lock reports nothing, and from here on every notification is dropped until unlock.
            locked = 1;
            break;
        case sym("unlock"):
            if (args.size() != 1) return false;
            locked = 0;
            changed = imageRect(this);
            break;
        default:
            // Unknown methods answer false without notifying the owner.
            return false;
    }
    // Methods that leave changed empty are not reported.
    notifyImageOwner(this, changed);
    return true;
}
