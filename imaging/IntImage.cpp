/*
 * Creates, crops, duplicates and compares IntImage objects, reads and writes their single pixels,
 * and answers their script properties. newImage and newLoadedImage choose the depth code and
 * stored bits per pixel, attach a palette and call allocatePixels, which sets the bottom-up
 * layout: positive rowBytes, negative pitch, and topRow at the last stored row. Every later row
 * access goes through rowAddress from topRow. crop builds its result with newImage and fills it
 * with one block copy or through copyPixelBlock; duplicateImage and duplicate are a crop over the
 * whole image. The raw pixel functions check bounds through inside and answer 0 outside.
 */
#include "imaging/IntImage.h"

#include <climits>
#include <cstring>

#include "imaging/ImagingContext.h"
#include "imaging/PaletteTable.h"
#include "imaging/PixelRows.h"
#include "values/String.h"

// The constructor only sets the object's ilk; size, depth, palette and pixels are set afterwards
// by newImage or newLoadedImage.
IntImage::IntImage() : ValueObject(sym("intImage")) {}

namespace {

// Bytes per stored row, in 64 bits so that no width can overflow it.
int64_t rowBytesFor(int32_t bitsPerPixel, int32_t width) {
    // Bits are rounded up to whole 32-bit words: 1 bit at width 33 is 33 bits, (33 + 31) / 32 = 2
    // words, 8 bytes; 24 bits at width 3 is 72 bits, 3 words, 12 bytes.
    return ((int64_t{bitsPerPixel} * width + 31) / 32) * 4;
}

// Gives the image its pixel memory, its row layout and its clip.
bool allocatePixels(IntImage& image) {
    const int64_t rowBytes = rowBytesFor(image.bitsPerPixel, image.width);
    // A row too long for the int32 fields fails the image before any memory is asked for.
    if (rowBytes > INT32_MAX) return false;
    image.rowBytes = static_cast<int32_t>(rowBytes);
    // The negative pitch steps from the top row towards lower addresses, matching the bottom-up
    // layout.
    image.pitch = -image.rowBytes;
    // Zero width or height leaves bits and topRow null, so hasPixels is false, yet the image and
    // its clip stay valid.
    if (image.width != 0 && image.height != 0) {
        const uint64_t bytes =
            static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(image.height);
        image.bitmap = allocatePixelMemory(bytes);
        if (!image.bitmap) {
            // Purge for twice the pixel bytes, as the device would, and try once more.
            const int64_t goal = int64_t{image.width} * image.height * image.bitsPerPixel / 4;
            // Without an imaging context the second try is made without purging.
            if (ImagingContext* movie = imagingContext()) {
                movie->purgeMembers(goal > INT32_MAX ? INT32_MAX : static_cast<int32_t>(goal));
            }
            image.bitmap = allocatePixelMemory(bytes);
            if (!image.bitmap) return false;
        }
        image.bits = image.bitmap.get();
        image.topRow = image.bits + static_cast<std::size_t>(image.height - 1) * image.rowBytes;
    }
    image.clipRect = Rect(0, 0, image.width, image.height);
    return true;
}

// Copies result's size of pixels from image, starting at (left, top).
void copyPixelBlock(IntImage& result, const IntImage& image, int32_t left, int32_t top) {
    // The block (left, top, result.width, result.height) must lie inside image, both images must
    // have pixels, and both must share bitsPerPixel.
    const int32_t bits = image.bitsPerPixel;
    for (int32_t y = 0; y < result.height; ++y) {
        const uint8_t* from = image.rowAddress(top + y);
        uint8_t* to = result.rowAddress(y);
        if (bits >= 8) {
            // At 8 bits and more a row is one byte run starting left x bytes-per-pixel in, e.g. 3
            // bytes a pixel at 24 bits.
            std::memcpy(to, from + static_cast<std::size_t>(left) * (bits / 8),
                        static_cast<std::size_t>(result.width) * (bits / 8));
            continue;
        }
        // Below 8 bits the first pixel sits in the high bits of each byte. For 2 bits and left + x
        // = 5: fromBit 10, byte 1, shift 8 - 2 - 2 = 4.
        const uint32_t valueMask = (1u << bits) - 1;
        for (int32_t x = 0; x < result.width; ++x) {
            const int64_t fromBit = int64_t{left + x} * bits;
            const int fromShift = 8 - bits - static_cast<int>(fromBit & 7);
            const uint32_t v = (from[fromBit >> 3] >> fromShift) & valueMask;
            const int64_t toBit = int64_t{x} * bits;
            const int toShift = 8 - bits - static_cast<int>(toBit & 7);
            uint8_t& byte = to[toBit >> 3];
            // Only the target field is cleared and rewritten, so other pixels in the same byte
            // keep their values.
            byte = static_cast<uint8_t>((byte & ~(valueMask << toShift)) | (v << toShift));
        }
    }
}

}  // namespace

IntImage* newImage(int32_t width, int32_t height, int32_t depth, int32_t alphaFlag,
                   int32_t paletteNumber, Value owner) {
    if (width < 0 || height < 0) return nullptr;
    auto* image = new IntImage();
    image->width = width;
    image->height = height;
    image->alphaFlag = alphaFlag;
    image->paletteNumber = paletteNumber;
    image->owner = std::move(owner);
    switch (depth) {
        case 1:
            image->depthCode = 1;
            image->bitsPerPixel = 1;
            // 1-bit images get the black-and-white palette whatever paletteNumber was passed.
            image->paletteNumber = palette_number::kBlackWhite;
            break;
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
            image->depthCode = depth;
            image->bitsPerPixel = depth;
            break;
        // -16 keeps its own depth code so later code can tell 5-6-5 from 5-5-5, though both store
        // 16 bits.
        case -16:
            image->depthCode = -16;
            image->bitsPerPixel = 16;
            break;
        // Every unlisted depth, 32 included, becomes 32 bits, and only this case turns alphaFlag
        // into useAlpha.
        default:
            image->depthCode = 32;
            image->bitsPerPixel = 32;
            image->useAlpha = alphaFlag != 0;
            break;
    }
    // Deeper images keep the grey ramp, which crop and the indexed paths never mind.
    image->palette =
        paletteTable().getBuiltinPalette(image->bitsPerPixel <= 8 ? image->paletteNumber : -3);
    // A failed allocation destroys the half-made image, so the caller gets null and no live image.
    if (!allocatePixels(*image)) {
        image->destroy(kDestroyFree);
        return nullptr;
    }
    return image;
}

IntImage* newLoadedImage(int32_t width, int32_t height, int32_t bitsPerPixel,
                         const uint32_t* paletteEntries, uint32_t paletteCount, Value owner) {
    if (width < 0 || height < 0) return nullptr;
    auto* image = new IntImage();
    image->width = width;
    image->height = height;
    image->owner = std::move(owner);
    // Unlike newImage, there is no -16 here: 16 always means 5-5-5.
    switch (bitsPerPixel) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
            image->depthCode = bitsPerPixel;
            image->bitsPerPixel = bitsPerPixel;
            break;
        default:
            image->depthCode = 32;
            image->bitsPerPixel = 32;
            break;
    }
    // A null palette from internPalette fails the image just like a failed allocation.
    image->palette = paletteTable().internPalette(paletteEntries, paletteCount);
    if (image->palette == nullptr || !allocatePixels(*image)) {
        image->destroy(kDestroyFree);
        return nullptr;
    }
    return image;
}

IntImage* crop(IntImage* image, const Rect& rect) {
    if (image == nullptr) return nullptr;
    const PixelRect whole = imageRect(image);
    const PixelRect r = intersection(rect, whole);
    // An inverted rect meets nothing.
    const int32_t width = r.right > r.left ? r.right - r.left : 0;
    const int32_t height = r.bottom > r.top ? r.bottom - r.top : 0;
    // The result keeps the depth code, 5-6-5 included, and a 32-bit image using alpha passes a
    // nonzero alphaFlag so useAlpha carries over.
    const int32_t depth = image->depthCode == -16 ? -16 : image->bitsPerPixel;
    const int32_t alphaFlag = image->bitsPerPixel == 32 && image->useAlpha ? 8 : 0;
    IntImage* result = newImage(width, height, depth, alphaFlag, image->paletteNumber, Value());
    // An empty intersection gives a valid image without pixels, answered as is; null comes only
    // from a failed allocation.
    if (result == nullptr || !result->hasPixels()) return result;
    // Taking the whole image means equal width and depth, hence equal rowBytes, and the stored
    // rows form one block from bits, so a single memcpy copies them all, padding included.
    if (r == whole) {
        if (image->hasPixels()) {
            std::memcpy(result->bits, image->bits,
                        static_cast<std::size_t>(image->rowBytes) * image->height);
        }
    } else {
        // The pixels themselves, at every depth: a copy through copyPixels
        // would blend alpha images onto the empty result and leave 1-, 2-
        // and 4-bit results blank, as copyPixels takes no such destinations.
        copyPixelBlock(*result, *image, r.left, r.top);
    }
    // The source's palette pointer replaces the built-in one newImage chose, so a loaded image's
    // interned palette is kept.
    result->palette = image->palette;
    return result;
}

IntImage* duplicateImage(IntImage* image) {
    if (image == nullptr) return nullptr;
    // Being a crop, the duplicate has a void owner, locked and noWhiteBorder at 0, and a clip
    // covering the whole image.
    return crop(image, imageRect(image));
}

ValueObject* IntImage::duplicate() {
    return duplicateImage(this);
}

String IntImage::toString() {
    String text;
    // The text shows the object's address, so two images print differently even when their pixels
    // are equal.
    text.format("<internal image:%lx>",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
    return text;
}

int32_t IntImage::compare(const Value& other, bool) {
    if (other.object() == this) return kCompareEqual;
    if (other.ilk() != sym("intImage")) return kNotComparable;
    const IntImage* that = other.as<IntImage>();
    if (that->width != width || that->height != height || that->depthCode != depthCode) {
        return kNotComparable;
    }
    // Two pixelless images of equal size and depth are equal; one with and one without pixels are
    // not comparable.
    if (!hasPixels() || !that->hasPixels()) {
        return hasPixels() == that->hasPixels() ? kCompareEqual : kNotComparable;
    }
    // Each row compares rowBytes bytes, so row-end padding and 32-bit alpha bytes take part.
    for (int32_t y = 0; y < height; ++y) {
        if (std::memcmp(rowAddress(y), that->rowAddress(y), static_cast<std::size_t>(rowBytes)) !=
            0) {
            return kNotComparable;
        }
    }
    return kCompareEqual;
}

Value& IntImage::getProp(Value& result, int32_t id) {
    switch (id) {
        case sym("width"):
            result = Value::fromInteger(width);
            break;
        case sym("height"):
            result = Value::fromInteger(height);
            break;
        case sym("rect"):
            result = Value::adoptObject(new Rect(0, 0, width, height));
            break;
        case sym("ilk"):
            result = Value::fromSymbol(sym("image"));
            break;
        case sym("depth"):
            result = Value::fromInteger(bitsPerPixel);
            break;
        case sym("useAlpha"):
            result = Value::fromInteger(useAlpha ? 1 : 0);
            break;
        case sym("start"):
            // The address does not fit a script integer here; its low 32 bits
            // still tell images apart, which is all a script can do with it.
            result = Value::fromInteger(
                static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(topRow))));
            break;
        case sym("rowOffset"):
            // rowOffset answers the negative pitch, e.g. -400 for a 32-bit image 100 pixels wide.
            result = Value::fromInteger(pitch);
            break;
        default:
            result.makeVoid();
            break;
    }
    return result;
}

bool IntImage::setProp(int32_t id, const Value& value) {
    switch (id) {
        case sym("movie"):
            owner = value;
            return true;
        case sym("useAlpha"):
            // useAlpha changes only on 32-bit images and from integer values; other cases still
            // answer true, as the property is known.
            if (bitsPerPixel == 32 && value->isInteger()) useAlpha = value->toInteger() != 0;
            return true;
        default:
            return false;
    }
}

namespace {

bool inside(const IntImage* image, int32_t x, int32_t y) {
    // Null, pixelless and out-of-bounds cases all fail here, which every raw accessor depends on.
    return image != nullptr && image->hasPixels() && x >= 0 && x < image->width && y >= 0 &&
           y < image->height;
}

}  // namespace

uint32_t getRawPixel(const IntImage* image, int32_t x, int32_t y) {
    if (!inside(image, x, y)) return 0;
    const uint8_t* row = image->rowAddress(y);
    // Switched on bitsPerPixel, so 5-5-5 and 5-6-5 both answer the raw 16-bit word, and 2-bit
    // images fall to the default 0.
    switch (image->bitsPerPixel) {
        case 1:
        case 4:
            return packedPixel(row, x, image->bitsPerPixel);
        case 8:
            return row[x];
        case 16: {
            uint16_t v;
            std::memcpy(&v, row + 2 * static_cast<std::size_t>(x), 2);
            return v;
        }
        case 24: {
            const uint8_t* p = row + 3 * static_cast<std::size_t>(x);
            // 24-bit pixels are stored blue, green, red; the answer rebuilds 0xFFRRGGBB with a
            // full alpha byte.
            return 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        }
        case 32: {
            uint32_t v;
            std::memcpy(&v, row + 4 * static_cast<std::size_t>(x), 4);
            return v;
        }
        default:
            return 0;
    }
}

int32_t setRawPixel(IntImage* image, int32_t x, int32_t y, uint32_t value) {
    if (!inside(image, x, y)) return 0;
    uint8_t* row = image->rowAddress(y);
    // Switched on depthCode, so both 16-bit layouts store the low 16 bits; a 2-bit image stores
    // nothing, yet the answer is still 1.
    switch (image->depthCode) {
        case 1:
        case 4:
            setPackedPixel(row, x, image->depthCode, value);
            break;
        case 8:
            row[x] = static_cast<uint8_t>(value);
            break;
        case 16:
        case -16: {
            const uint16_t v = static_cast<uint16_t>(value);
            std::memcpy(row + 2 * static_cast<std::size_t>(x), &v, 2);
            break;
        }
        case 24: {
            uint8_t* p = row + 3 * static_cast<std::size_t>(x);
            // Only the low three bytes are stored, blue first; the top byte of value is dropped.
            p[0] = static_cast<uint8_t>(value);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value >> 16);
            break;
        }
        case 32:
            std::memcpy(row + 4 * static_cast<std::size_t>(x), &value, 4);
            break;
        default:
            break;
    }
    return 1;
}

uint32_t getPixelIndex(const IntImage* image, int32_t x, int32_t y) {
    if (!inside(image, x, y)) return 0;
    const uint32_t v = getRawPixel(image, x, y);
    // Indexed values are reversed: an 8-bit raw 0 answers 255, a 1-bit raw 1 answers 0. Direct
    // depths answer the raw value.
    switch (image->bitsPerPixel) {
        case 1:
            return 1 - v;
        case 2:
            return 3 - v;
        case 4:
            return 15 - v;
        case 8:
            return 255 - v;
        default:
            return v;
    }
}

PixelRect imageRect(const IntImage* image) {
    // image must not be null; nothing checks it.
    return PixelRect{0, 0, image->width, image->height};
}
