/*
 * Checks how `IntImage` is built and used: `newImage`/`makeImage` pick depth, alpha, palette and
 * row padding, and the raw pixel accessors read and write each stored layout. Rows are kept
 * bottom-up behind a negative pitch, so `topRow` is the last stored row. The tests then cover
 * properties, comparison, text form, cropping and duplication, loaded images with interned
 * palettes, and the retry through `ImagingContext::purgeMembers` when the pixel allocation limit
 * is exceeded. `PurgeTest` installs a recording context and restores the global limit afterwards,
 * because that limit is shared by every test.
 */
#include "imaging/IntImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/ImagingContext.h"
#include "imaging/PaletteTable.h"
#include "imaging/PixelMemory.h"
#include "tests/imaging/ImagingFixtures.h"
#include "values/Numbers.h"
#include "values/Rect.h"
#include "values/String.h"

namespace {

using imaging_test::ImageRef;
using imaging_test::makeImage;

TEST(NewImageTest, DepthRules) {
    struct Case {
        int32_t depth;
        int32_t alphaFlag;
        int32_t code;
        int32_t bits;
        bool useAlpha;
    };
    // Depths 1, 2, 4, 8, 16, -16, 24 and 32 are kept as given. Any other depth, such as 7, 0 or
    // -8, becomes 32, and it uses alpha only when alphaFlag is nonzero. A 24-bit image never uses
    // alpha even with alphaFlag 1, while 32 with flag 8 does. The flag itself is stored unchanged.
    const Case cases[] = {
        {1, 0, 1, 1, false},    {2, 0, 2, 2, false},    {4, 0, 4, 4, false},
        {8, 0, 8, 8, false},    {16, 0, 16, 16, false}, {-16, 0, -16, 16, false},
        {24, 1, 24, 24, false}, {32, 0, 32, 32, false}, {32, 8, 32, 32, true},
        {7, 1, 32, 32, true},   {0, 0, 32, 32, false},  {-8, 1, 32, 32, true},
    };
    for (const Case& c : cases) {
        ImageRef image = makeImage(5, 3, c.depth, c.alphaFlag);
        EXPECT_EQ(image->ilk(), sym("intImage"));
        EXPECT_EQ(image->refCount(), 1);
        EXPECT_EQ(image->depthCode, c.code) << c.depth;
        EXPECT_EQ(image->bitsPerPixel, c.bits) << c.depth;
        EXPECT_EQ(image->useAlpha != 0, c.useAlpha) << c.depth;
        EXPECT_EQ(image->alphaFlag, c.alphaFlag);
        EXPECT_TRUE(image->owner.isVoid());
        // A new image clips to its whole area, with no owner and one reference held by the test.
        EXPECT_TRUE(image->clipRect == Rect(0, 0, 5, 3));
    }
}

TEST(NewImageTest, Palettes) {
    PaletteTable& table = paletteTable();
    ImageRef bw = makeImage(8, 1, 1, 0, -8);
    EXPECT_EQ(bw->paletteNumber, palette_number::kBlackWhite);
    EXPECT_EQ(bw->palette, table.getBuiltinPalette(palette_number::kBlackWhite));
    EXPECT_EQ(makeImage(2, 2, 8, 0, -8)->palette, table.getBuiltinPalette(-8));
    EXPECT_EQ(makeImage(2, 2, 4, 0, 0)->palette, table.getBuiltinPalette(0));
    // Deeper images get the grey ramp whatever number they ask for.
    EXPECT_EQ(makeImage(2, 2, 32, 0, -8)->palette, table.getBuiltinPalette(0));
    EXPECT_EQ(makeImage(2, 2, 32, 0, -8)->paletteNumber, -8);
}

TEST(NewImageTest, RowBytes) {
    // Rows are padded to a multiple of 4 bytes. 24-bit pixels take 4 bytes each, so 3 of them make
    // 12. 33 one-bit pixels need 5 bytes, which round up to 8. One 8-bit pixel needs 1 byte and
    // rounds to 4.
    EXPECT_EQ(makeImage(3, 2, 24)->rowBytes, 12);
    EXPECT_EQ(makeImage(33, 2, 1)->rowBytes, 8);
    EXPECT_EQ(makeImage(1, 1, 8)->rowBytes, 4);
    // At -16, 3 pixels of 2 bytes are 6 bytes, which round to 8. At 4 bits, 9 pixels need 5 bytes,
    // which also round to 8.
    EXPECT_EQ(makeImage(3, 1, -16)->rowBytes, 8);
    EXPECT_EQ(makeImage(9, 1, 4)->rowBytes, 8);
}

TEST(NewImageTest, EmptyImagesHaveNoPixels) {
    // A zero width still yields an image object, but with no pixel memory: topRow is null and
    // rowBytes is 0. The accessors then read 0 and report 0 for a write.
    ImageRef image = makeImage(0, 5, 8);
    EXPECT_FALSE(image->hasPixels());
    EXPECT_EQ(image->topRow, nullptr);
    EXPECT_EQ(image->rowBytes, 0);
    EXPECT_EQ(getRawPixel(image.get(), 0, 0), 0u);
    EXPECT_EQ(setRawPixel(image.get(), 0, 0, 1), 0);
    ImageRef flat = makeImage(5, 0, 8);
    EXPECT_FALSE(flat->hasPixels());
    // Negative sizes are refused outright with a null result, unlike zero sizes, which give an
    // empty image.
    EXPECT_EQ(newImage(-1, 5, 8, 0, 0, Value()), nullptr);
    EXPECT_EQ(newImage(5, -1, 8, 0, 0, Value()), nullptr);
}

// Rows are stored bottom-up: row 0 is the last stored row.
TEST(IntImageLayoutTest, PixelZeroZeroIsOnTheLastStoredRow) {
    ImageRef image = makeImage(4, 3, 8);
    EXPECT_EQ(image->pitch, -image->rowBytes);
    // With 3 rows, row 0 starts at bits + 2 * rowBytes, and the negative pitch walks back toward
    // bits. Row 2 is therefore bits itself, which is where pixel (3, 2) lands at bits[3].
    EXPECT_EQ(image->topRow, image->bits + 2 * image->rowBytes);
    setRawPixel(image.get(), 0, 0, 0x11);
    setRawPixel(image.get(), 3, 2, 0x22);
    EXPECT_EQ(image->bits[2 * image->rowBytes], 0x11);
    EXPECT_EQ(image->bits[3], 0x22);
    EXPECT_EQ(image->rowAddress(1), image->bits + image->rowBytes);
    // New pixel memory is zero.
    EXPECT_EQ(getRawPixel(image.get(), 1, 1), 0u);
}

TEST(IntImagePixelTest, StoredLayouts) {
    ImageRef one = makeImage(10, 1, 1);
    setRawPixel(one.get(), 0, 0, 1);
    // One-bit pixels are packed most significant bit first. Pixel 0 is 0x80 of byte 0, and pixel 9
    // is 0x40 of byte 1.
    setRawPixel(one.get(), 9, 0, 3);  // only the low bit is stored
    EXPECT_EQ(one->topRow[0], 0x80);
    EXPECT_EQ(one->topRow[1], 0x40);
    EXPECT_EQ(getRawPixel(one.get(), 9, 0), 1u);
    EXPECT_EQ(getRawPixel(one.get(), 8, 0), 0u);

    ImageRef four = makeImage(3, 1, 4);
    // Four-bit pixels put the even column in the high nibble. Writing 0x1B to column 1 keeps only
    // 0xB, so the byte becomes 0xAB.
    setRawPixel(four.get(), 0, 0, 0xA);
    setRawPixel(four.get(), 1, 0, 0x1B);
    EXPECT_EQ(four->topRow[0], 0xAB);
    EXPECT_EQ(getRawPixel(four.get(), 1, 0), 0xBu);

    ImageRef rgb24 = makeImage(3, 1, 24);
    // A 24-bit pixel is stored as its low three bytes, lowest first, at 4 bytes per pixel. The top
    // byte 0x12 is dropped, and the fourth byte stays as it was.
    setRawPixel(rgb24.get(), 1, 0, 0x12345678);
    EXPECT_EQ(rgb24->topRow[3], 0x78);
    EXPECT_EQ(rgb24->topRow[4], 0x56);
    EXPECT_EQ(rgb24->topRow[5], 0x34);
    EXPECT_EQ(rgb24->topRow[6], 0x00);
    const uint32_t read = getRawPixel(rgb24.get(), 1, 0);
    // Reading a 24-bit pixel supplies 0xFF as the top byte. Writing that value back still touches
    // only three bytes, so byte 9 stays zero.
    EXPECT_EQ(read, 0xFF345678u);
    setRawPixel(rgb24.get(), 2, 0, read);
    EXPECT_EQ(rgb24->topRow[8], 0x34);
    EXPECT_EQ(rgb24->topRow[9], 0x00);  // padding untouched

    ImageRef word16 = makeImage(2, 1, -16);
    setRawPixel(word16.get(), 1, 0, 0xABCDF800);
    // At -16 only the low 16 bits are stored. At 32 the whole word, alpha included, survives a
    // round trip.
    EXPECT_EQ(getRawPixel(word16.get(), 1, 0), 0xF800u);

    ImageRef word32 = makeImage(2, 1, 32);
    setRawPixel(word32.get(), 1, 0, 0x80FF0000);
    EXPECT_EQ(getRawPixel(word32.get(), 1, 0), 0x80FF0000u);

    ImageRef two = makeImage(4, 1, 2);
    // Depth 2 has no stored layout here: the write reports 1 but changes no byte, and reads return
    // 0.
    EXPECT_EQ(setRawPixel(two.get(), 1, 0, 3), 1);
    EXPECT_EQ(two->topRow[0], 0);
    EXPECT_EQ(getRawPixel(two.get(), 1, 0), 0u);

    // Coordinates outside the 2x1 image, whether negative or at the width or height, are ignored
    // on write (result 0) and read as 0.
    for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 1}}) {
        EXPECT_EQ(setRawPixel(word32.get(), x, y, 5), 0);
        EXPECT_EQ(getRawPixel(word32.get(), x, y), 0u);
    }
}

TEST(IntImagePixelTest, ScriptIndicesCountFromTheEnd) {
    ImageRef eight = makeImage(2, 1, 8);
    // For indexed depths the script index counts down from the top of the range: 2^bits - 1 - raw.
    // An 8-bit raw 0 reads 255 and raw 5 reads 250, a 1-bit zero reads 1, and a 4-bit zero reads
    // 15.
    EXPECT_EQ(getPixelIndex(eight.get(), 0, 0), 255u);
    setRawPixel(eight.get(), 0, 0, 5);
    EXPECT_EQ(getPixelIndex(eight.get(), 0, 0), 250u);
    ImageRef one = makeImage(2, 1, 1);
    EXPECT_EQ(getPixelIndex(one.get(), 0, 0), 1u);
    ImageRef four = makeImage(2, 1, 4);
    EXPECT_EQ(getPixelIndex(four.get(), 1, 0), 15u);
    ImageRef deep = makeImage(2, 1, 32);
    setRawPixel(deep.get(), 0, 0, 77);
    // Deeper images return the raw value unchanged, and out-of-range coordinates give 0.
    EXPECT_EQ(getPixelIndex(deep.get(), 0, 0), 77u);
    EXPECT_EQ(getPixelIndex(deep.get(), 5, 0), 0u);
}

TEST(IntImagePropTest, Properties) {
    ImageRef image = makeImage(7, 4, -16);
    Value result;
    EXPECT_EQ(image->getProp(result, sym("width"))->toInteger(), 7);
    EXPECT_EQ(image->getProp(result, sym("height"))->toInteger(), 4);
    // The depth property reports 16 for the -16 code. rowOffset is the pitch: 7 pixels of 2 bytes
    // make 14 bytes, which pad to 16, and the value is negative because rows run bottom-up.
    EXPECT_EQ(image->getProp(result, sym("depth"))->toInteger(), 16);
    EXPECT_EQ(image->getProp(result, sym("useAlpha"))->toInteger(), 0);
    EXPECT_EQ(image->getProp(result, sym("rowOffset"))->toInteger(), -16);
    image->getProp(result, sym("rect"));
    ASSERT_EQ(result.ilk(), sym("rect"));
    EXPECT_TRUE(*result.as<Rect>() == Rect(0, 0, 7, 4));
    // The ilk property answers the symbol image, although ilk() itself is intImage. Unknown names
    // such as locH give a void result.
    image->getProp(result, sym("ilk"));
    ASSERT_EQ(result.ilk(), sym("symbol"));
    EXPECT_TRUE(valuesEqual(result, Value::fromSymbol(sym("image"))));
    EXPECT_TRUE(image->getProp(result, sym("locH")).isVoid());
}

TEST(IntImagePropTest, SetProp) {
    ImageRef deep = makeImage(2, 2, 32);
    EXPECT_TRUE(deep->setProp(sym("useAlpha"), Value::fromInteger(1)));
    EXPECT_EQ(deep->useAlpha, 1);
    // A non-integer value is accepted (true) but leaves useAlpha as it was.
    EXPECT_TRUE(deep->setProp(sym("useAlpha"), Value::fromCString("x")));
    EXPECT_EQ(deep->useAlpha, 1);
    EXPECT_TRUE(deep->setProp(sym("useAlpha"), Value::fromInteger(0)));
    EXPECT_EQ(deep->useAlpha, 0);
    ImageRef eight = makeImage(2, 2, 8);
    // An 8-bit image accepts the property but keeps useAlpha at 0.
    EXPECT_TRUE(eight->setProp(sym("useAlpha"), Value::fromInteger(1)));
    EXPECT_EQ(eight->useAlpha, 0);
    const Value owner = Value::fromInteger(42);
    // movie stores the owner value itself, checked by object identity.
    EXPECT_TRUE(eight->setProp(sym("movie"), owner));
    EXPECT_TRUE(eight->owner.sameObject(owner));
    // width is read-only, so setting it returns false.
    EXPECT_FALSE(eight->setProp(sym("width"), Value::fromInteger(3)));
}

TEST(IntImageCompareTest, PixelsDecide) {
    ImageRef a = makeImage(5, 3, 24);
    ImageRef b = makeImage(5, 3, 24);
    setRawPixel(a.get(), 4, 2, 0x123456);
    setRawPixel(b.get(), 4, 2, 0x123456);
    // Images compare equal only with the same depth code, size and pixels. Every other case,
    // including 16 against -16 or a non-image value, is not comparable rather than ordered.
    EXPECT_EQ(a->compare(a.value, false), kCompareEqual);
    EXPECT_EQ(a->compare(b.value, false), kCompareEqual);
    setRawPixel(b.get(), 0, 1, 1);
    EXPECT_EQ(a->compare(b.value, false), kNotComparable);
    ImageRef other = makeImage(5, 3, 32);
    EXPECT_EQ(a->compare(other.value, false), kNotComparable);
    EXPECT_EQ(makeImage(5, 3, 16)->compare(makeImage(5, 3, -16).value, false), kNotComparable);
    EXPECT_EQ(a->compare(Value::fromInteger(3), false), kNotComparable);
}

TEST(IntImageTextTest, ToStringShowsTheIdentity) {
    ImageRef image = makeImage(1, 1, 8);
    char expected[64];
    // The text form embeds the image's address in hex.
    std::snprintf(expected, sizeof expected, "<internal image:%lx>",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(image.get())));
    EXPECT_EQ(image->toString().view(), expected);
}

TEST(CropTest, OverlapOnly) {
    ImageRef image = makeImage(4, 4, 8);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            setRawPixel(image.get(), x, y, static_cast<uint32_t>(y * 4 + x));
    }
    // The crop rect is clipped to the image: (2, 1, 10, 3) becomes columns 2 to 3 and rows 1 to 2.
    // Part (0, 0) is source (2, 1), whose value is 1 * 4 + 2 = 6, and part (1, 1) is source (3,
    // 2), whose value is 11.
    ImageRef part(crop(image.get(), Rect(2, 1, 10, 3)));
    ASSERT_NE(part.get(), nullptr);
    EXPECT_EQ(part->width, 2);
    EXPECT_EQ(part->height, 2);
    EXPECT_EQ(part->refCount(), 1);
    EXPECT_EQ(part->palette, image->palette);
    EXPECT_EQ(getRawPixel(part.get(), 0, 0), 6u);
    EXPECT_EQ(getRawPixel(part.get(), 1, 1), 11u);
    // A rect off the image, or an inverted one, still returns an image, only without pixels.
    ImageRef outside(crop(image.get(), Rect(10, 10, 20, 20)));
    ASSERT_NE(outside.get(), nullptr);
    EXPECT_FALSE(outside->hasPixels());
    ImageRef inverted(crop(image.get(), Rect(3, 3, 1, 1)));
    ASSERT_NE(inverted.get(), nullptr);
    EXPECT_FALSE(inverted->hasPixels());
}

TEST(CropTest, KeepsDepthAlphaAndPixels) {
    ImageRef image = makeImage(3, 2, -16);
    setRawPixel(image.get(), 2, 1, 0xF81F);
    // duplicateImage, duplicate() and crop each produce a new image with the same depth code,
    // alpha use and pixels.
    ImageRef whole(duplicateImage(image.get()));
    EXPECT_EQ(whole->depthCode, -16);
    EXPECT_EQ(whole->compare(image.value, false), kCompareEqual);
    ImageRef alpha = makeImage(3, 2, 32, 1);
    setRawPixel(alpha.get(), 1, 1, 0x80102030);
    ImageRef twin(static_cast<IntImage*>(alpha->duplicate()));
    EXPECT_NE(twin.get(), alpha.get());
    EXPECT_EQ(twin->compare(alpha.value, false), kCompareEqual);
    ImageRef copy(crop(alpha.get(), Rect(1, 1, 2, 2)));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->useAlpha, 1);
    EXPECT_EQ(getRawPixel(copy.get(), 0, 0), 0x80102030u);
    // A null word list with count 0 is allowed. The crop shares the source's palette pointer.
    ImageRef palette(newLoadedImage(2, 2, 8, nullptr, 0, Value()));
    ASSERT_NE(palette.get(), nullptr);
    setRawPixel(palette.get(), 1, 0, 9);
    ImageRef cropped(crop(palette.get(), Rect(1, 0, 2, 1)));
    EXPECT_EQ(cropped->palette, palette->palette);
    EXPECT_EQ(getRawPixel(cropped.get(), 0, 0), 9u);
}

// A partial crop copies the pixels exactly at every depth: alpha pixels are
// not blended onto the new image, and sub-byte images are not left blank.
TEST(CropTest, PartialCropsCopyPixelsExactly) {
    for (int32_t depth : {1, 2, 4, 8, -16, 24, 32}) {
        // Thirteen columns with an offset of 3 make sub-byte sources start mid-byte. The 32-bit
        // case uses alpha, so blending would show.
        ImageRef image = makeImage(13, 3, depth, depth == 32 ? 8 : 0);
        const uint32_t valueMask = depth == 32    ? 0xFFFFFFFFu
                                   : depth == 24  ? 0xFFFFFFu
                                   : depth == -16 ? 0xFFFFu
                                                  : (1u << depth) - 1;
        // Every byte gets a varied nonzero pattern, so padding or a skipped copy cannot go
        // unnoticed.
        const size_t bytes = static_cast<size_t>(image->rowBytes) * 3;
        for (size_t i = 0; i < bytes; ++i)
            image->bits[i] = static_cast<uint8_t>(i * 37 + 11);
        ImageRef part(crop(image.get(), Rect(3, 1, 12, 3)));
        ASSERT_NE(part.get(), nullptr);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 9; ++x) {
                // Depth 2 cannot be read through getRawPixel, so its 2-bit fields are pulled
                // straight from the bytes, high pair first.
                if (depth == 2) {
                    const uint8_t a = image->rowAddress(y + 1)[(x + 3) / 4];
                    const uint8_t b = part->rowAddress(y)[x / 4];
                    EXPECT_EQ((a >> (6 - 2 * ((x + 3) % 4))) & 3, (b >> (6 - 2 * (x % 4))) & 3);
                    continue;
                }
                // The mask keeps only the bits the depth stores. For 1, 4 and 8 it is (1 << depth)
                // - 1.
                EXPECT_EQ(getRawPixel(part.get(), x, y) & valueMask,
                          getRawPixel(image.get(), x + 3, y + 1) & valueMask)
                    << depth << " " << x << "," << y;
            }
        }
    }
}

TEST(LoadedImageTest, DepthAndPalette) {
    const uint32_t words[] = {0xFF000000, 0xFF102030, 0xFFFFFFFF};
    ImageRef image(newLoadedImage(3, 2, 8, words, 3, Value()));
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(image->depthCode, 8);
    // The palette words are interned, so the image holds the table's shared palette for those 3
    // words.
    EXPECT_EQ(image->palette, paletteTable().internPalette(words, 3));
    EXPECT_EQ(image->palette->entryCount(), 3u);
    EXPECT_EQ(ImageRef(newLoadedImage(3, 2, 16, nullptr, 0, Value()))->depthCode, 16);
    // An unsupported loaded depth such as 15 falls back to 32 bits without alpha.
    ImageRef odd(newLoadedImage(3, 2, 15, nullptr, 0, Value()));
    EXPECT_EQ(odd->depthCode, 32);
    EXPECT_EQ(odd->bitsPerPixel, 32);
    EXPECT_EQ(odd->useAlpha, 0);
}

// A movie that purges by raising the allocation limit.
class RecordingPurger final : public ImagingContext {
  public:
    // Each request's goal is recorded. When freesEnough is set, the limit is raised back to the
    // default, so the caller's second allocation succeeds.
    bool purgeMembers(int32_t goalBytes) override {
        goals.push_back(goalBytes);
        if (freesEnough) setPixelAllocationLimit(kDefaultPixelAllocationLimit);
        return freesEnough;
    }
    void invalidateStage(ValueObject*, const Rect&) override {}
    std::vector<int32_t> goals;
    bool freesEnough = false;
};

class PurgeTest : public ::testing::Test {
  protected:
    // The context is global, so TearDown removes it and restores the default limit. Otherwise
    // later tests would run under limit 1000.
    void SetUp() override { setImagingContext(&purger); }
    void TearDown() override {
        setImagingContext(nullptr);
        setPixelAllocationLimit(kDefaultPixelAllocationLimit);
    }
    RecordingPurger purger;
};

TEST_F(PurgeTest, RetriesOnceAfterPurging) {
    setPixelAllocationLimit(1000);
    purger.freesEnough = true;
    // 100 x 50 pixels at 16 bits are 10000 bytes, over the 1000 limit, so one purge is asked for
    // before the retry succeeds.
    ImageRef image(newImage(100, 50, 16, 0, 0, Value()));
    ASSERT_NE(image.get(), nullptr);
    EXPECT_TRUE(image->hasPixels());
    // Twice the pixel bytes.
    EXPECT_EQ(purger.goals, std::vector<int32_t>{100 * 50 * 16 / 4});
}

TEST_F(PurgeTest, FailsAfterTheSecondTry) {
    setPixelAllocationLimit(1000);
    // The 32-bit image needs 20000 bytes. The purge frees nothing, so the second try fails and
    // newImage returns null after exactly one purge.
    EXPECT_EQ(newImage(100, 50, 32, 0, 0, Value()), nullptr);
    EXPECT_EQ(purger.goals.size(), 1u);
    // Small images do not purge.
    ImageRef small(newImage(10, 10, 8, 0, 0, Value()));
    EXPECT_NE(small.get(), nullptr);
    EXPECT_EQ(purger.goals.size(), 1u);
}

TEST_F(PurgeTest, WithoutAMovieTheSecondTryStillRuns) {
    setImagingContext(nullptr);
    setPixelAllocationLimit(1000);
    // With no context there is nothing to purge, yet the retry still runs, fails and returns null
    // without a crash.
    EXPECT_EQ(newImage(100, 50, 8, 0, 0, Value()), nullptr);
}

}  // namespace
