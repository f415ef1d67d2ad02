/*
 * Exercises copyPixels and the pieces it is built from (setupCopyPixels, blitFast, dispatchBlit)
 * across placement and clipping, 16.16 scaling, depth conversion, ink resolution, masks, quads,
 * degenerate input, palettes and copies of an image onto itself. Most checks use coordinateImage,
 * whose pixels record their own position, together with blankImage, whose pixels hold a sentinel;
 * sourceColumns and sourceRows then read a destination row or column back as source coordinates,
 * or -1 where nothing was written. Some tests stop after setupCopyPixels to inspect the BlitParams
 * it fills. Others run one copy on the default route and on BlitRoute::kGenericOnly and require
 * identical bytes. The two parameterised suites compare a scaled copy with row-by-row unscaled
 * copies, and a self-copy with a copy taken from an untouched twin.
 */
#include "imaging/CopyPixels.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/PaletteTable.h"
#include "imaging/PixelRows.h"
#include "imaging/Quad.h"
#include "imaging/ScratchBuffer.h"
#include "tests/imaging/ImagingFixtures.h"

namespace {

using imaging_test::copyBytes;
using imaging_test::fillRandom;
using imaging_test::fillValue;
using imaging_test::ImageRef;
using imaging_test::makeImage;
using imaging_test::pixelBytes;

// A 32-bit image whose pixel (x, y) is the word 0xFF000000 + y x 256 + x,
// so a copied pixel tells where it came from.
ImageRef coordinateImage(int32_t width, int32_t height) {
    // Pixel (3, 2) becomes 0xFF000203: the low byte holds x and the next byte holds y. This
    // encoding only stays readable while both coordinates are below 256, and every image here is
    // small enough for that. Because the top byte is always 0xFF, no coordinate pixel can ever
    // equal kUntouched.
    ImageRef image = makeImage(width, height, 32);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            setRawPixel(image.get(), x, y, 0xFF000000u + static_cast<uint32_t>(y * 256 + x));
        }
    }
    return image;
}

// The sentinel has a zero top byte, so sourceColumns and sourceRows can tell it apart from any
// word that coordinateImage writes.
constexpr uint32_t kUntouched = 0x00ABCDEF;

ImageRef blankImage(int32_t width, int32_t height) {
    ImageRef image = makeImage(width, height, 32);
    fillValue(image.get(), kUntouched);
    return image;
}

// Fixes the colours at black on white and passes no offset, no mask and no quad, so only geometry,
// ink and level vary between calls.
void copy(IntImage* dest, IntImage* src, const Rect& destRect, const Rect& srcRect, int32_t ink = 0,
          int32_t level = 255) {
    copyPixels(dest, src, destRect, srcRect, ink, level, 0x000000, 0xFFFFFF, nullptr, nullptr,
               nullptr);
}

// Where each destination pixel of a row came from: the source x, or -1 where
// nothing was drawn.
std::vector<int32_t> sourceColumns(const IntImage* dest, int32_t y) {
    // Each entry is the low byte of the pixel, which is the source x under coordinateImage's
    // encoding; a pixel still holding kUntouched maps to -1.
    std::vector<int32_t> columns;
    for (int32_t x = 0; x < dest->width; ++x) {
        const uint32_t v = getRawPixel(dest, x, y);
        columns.push_back(v == kUntouched ? -1 : static_cast<int32_t>(v & 0xFF));
    }
    return columns;
}

std::vector<int32_t> sourceRows(const IntImage* dest, int32_t x) {
    // Same as sourceColumns, but reads bits 8 to 15, where coordinateImage stores the source y.
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < dest->height; ++y) {
        const uint32_t v = getRawPixel(dest, x, y);
        rows.push_back(v == kUntouched ? -1 : static_cast<int32_t>((v >> 8) & 0xFF));
    }
    return rows;
}

using Columns = std::vector<int32_t>;

TEST(CopyPixelsGeometryTest, PixelZeroZeroLandsOnTheTopRow) {
    ImageRef src = makeImage(1, 1, 8);
    ImageRef dest = makeImage(2, 3, 8);
    setRawPixel(src.get(), 0, 0, 0x5A);
    // Uses 8-bit images, so each pixel is exactly one byte. With a destination height of 3, row 0
    // starts at byte 2 * rowBytes. The check that byte 0 is still 0 relies on makeImage starting
    // with zeroed pixels.
    copy(dest.get(), src.get(), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1));
    // Row 0 is the last row in memory.
    EXPECT_EQ(dest->bits[2 * dest->rowBytes], 0x5A);
    EXPECT_EQ(dest->bits[0], 0);
}

TEST(CopyPixelsGeometryTest, DestinationHalfOutsideCopiesTheMatchingHalf) {
    ImageRef src = coordinateImage(4, 1);
    ImageRef dest = blankImage(4, 1);
    // The copy is 1:1, and only destination columns 2 and 3 lie inside the image. Clipping the
    // destination trims the source on the same side, so those columns receive source columns 0 and
    // 1.
    copy(dest.get(), src.get(), Rect(2, 0, 6, 1), Rect(0, 0, 4, 1));
    EXPECT_EQ(sourceColumns(dest.get(), 0), (Columns{-1, -1, 0, 1}));
    // Scaled down 2:1, the source shrinks in proportion.
    ImageRef wide = coordinateImage(8, 1);
    ImageRef scaled = blankImage(4, 1);
    // Here 8 source columns map onto a 4-column rect starting at -2, so source x = (dest x + 2) *
    // 2. Visible columns 0 and 1 therefore take source columns 4 and 6.
    copy(scaled.get(), wide.get(), Rect(-2, 0, 2, 1), Rect(0, 0, 8, 1));
    EXPECT_EQ(sourceColumns(scaled.get(), 0), (Columns{4, 6, -1, -1}));
}

TEST(CopyPixelsGeometryTest, SourceRectPartlyOutsideTheSource) {
    ImageRef src = coordinateImage(4, 2);
    ImageRef dest = blankImage(6, 2);
    // The source rect is 6 wide at -2 and lands 1:1 on the 6-wide destination. Its first two
    // columns fall outside the source image, so destination columns 0 and 1 stay untouched.
    copy(dest.get(), src.get(), Rect(0, 0, 6, 2), Rect(-2, 0, 4, 2));
    EXPECT_EQ(sourceColumns(dest.get(), 1), (Columns{-1, -1, 0, 1, 2, 3}));
}

TEST(CopyPixelsGeometryTest, ClipRectLimitsTheWrittenPixels) {
    ImageRef src = coordinateImage(6, 3);
    ImageRef dest = blankImage(6, 3);
    // Row 0 lies above the clip rect and must stay blank; row 1 keeps only columns 2 and 3.
    dest->clipRect = Rect(2, 1, 4, 2);
    copy(dest.get(), src.get(), Rect(0, 0, 6, 3), Rect(0, 0, 6, 3));
    EXPECT_EQ(sourceColumns(dest.get(), 0), (Columns{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(sourceColumns(dest.get(), 1), (Columns{-1, -1, 2, 3, -1, -1}));
    // The clip rect must still be the same after the copy, so any clipping the copy applies must
    // not be left behind on the destination.
    EXPECT_EQ(dest->clipRect, Rect(2, 1, 4, 2));
}

// An image copied onto itself within a row moves the row as one piece.
TEST(CopyPixelsGeometryTest, CopyOntoItselfWithinARow) {
    ImageRef image = makeImage(8, 2, 8);
    for (int32_t x = 0; x < 8; ++x)
        setRawPixel(image.get(), x, 1, static_cast<uint32_t>(x));
    // Shifts row 1 right by two inside the same image. A forward copy done byte by byte would keep
    // re-reading pixels it had just overwritten and repeat 0, 1 across the row. The expected
    // 0,1,0,1,2,3,4,5 requires the move to act as though the whole source row was read first.
    copy(image.get(), image.get(), Rect(2, 1, 8, 2), Rect(0, 1, 6, 2));
    const uint8_t* row = image->rowAddress(1);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 8), (std::vector<uint8_t>{0, 1, 0, 1, 2, 3, 4, 5}));
}

TEST(CopyPixelsScalingTest, StepsAreSixteenSixteen) {
    ImageRef src = makeImage(40, 40, 8);
    ImageRef dest = makeImage(20, 20, 32);
    BlitParams params;
    IntImage* mask = nullptr;
    // A 40-pixel span drawn into 20 pixels is a 2:1 reduction on both axes. That gives a 16.16
    // step of 2 << 16 = 0x20000 and marks both axes as stretched.
    ASSERT_TRUE(setupCopyPixels(params, mask, dest.get(), src.get(), Rect(0, 0, 20, 20),
                                Rect(0, 0, 40, 40), 0, 255, 0, 0xFFFFFF, nullptr, nullptr));
    EXPECT_EQ(params.stretchX, 1);
    EXPECT_EQ(params.stretchY, 1);
    EXPECT_EQ(params.stepX, 0x20000);
    EXPECT_EQ(params.stepY, 0x20000);
    EXPECT_EQ(params.rowPixels, 20);
    EXPECT_EQ(params.rows, 20);
}

TEST(CopyPixelsScalingTest, ScaledCopiesSampleEveryStep) {
    ImageRef src = coordinateImage(3, 2);
    ImageRef dest = blankImage(6, 4);
    // Each column of the 3x2 source also fills two destination columns, because the step on that
    // axis is likewise 0x8000.
    copy(dest.get(), src.get(), Rect(0, 0, 6, 4), Rect(0, 0, 3, 2));
    // stepY 0x8000: each source row serves two destination rows.
    EXPECT_EQ(sourceRows(dest.get(), 0), (Columns{0, 0, 1, 1}));
    EXPECT_EQ(sourceColumns(dest.get(), 3), (Columns{0, 0, 1, 1, 2, 2}));
    ImageRef odd = blankImage(7, 1);
    // Going from 3 columns to 7, the expected sources are the floors of x * 3 / 7 for x = 0..6,
    // which are 0, 0, 0, 1, 1, 2, 2.
    copy(odd.get(), src.get(), Rect(0, 0, 7, 1), Rect(0, 0, 3, 1));
    EXPECT_EQ(sourceColumns(odd.get(), 0), (Columns{0, 0, 0, 1, 1, 2, 2}));
}

TEST(CopyPixelsScalingTest, ScaledSixteenBitCopiesTakeTheGenericDriver) {
    // A depth code of -16 is the 565 format, as firstPixelColor below shows by decoding it with
    // unpackPixel565.
    ImageRef src = makeImage(4, 4, -16);
    fillRandom(src.get(), 3);
    ImageRef a = makeImage(8, 8, -16);
    ImageRef b = makeImage(8, 8, -16);
    // Ink 36 on a scaled 565 copy, first on the default route.
    copyPixels(a.get(), src.get(), Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), 36, 255, 0, 0xFFFFFF,
               nullptr, nullptr, nullptr);
    // The same copy again, forced onto the generic driver; the two results must match byte for
    // byte.
    copyPixels(b.get(), src.get(), Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), 36, 255, 0, 0xFFFFFF,
               nullptr, nullptr, nullptr, BlitRoute::kGenericOnly);
    EXPECT_EQ(pixelBytes(a.get()), pixelBytes(b.get()));
    BlitParams params;
    IntImage* mask = nullptr;
    ASSERT_TRUE(setupCopyPixels(params, mask, a.get(), src.get(), Rect(0, 0, 8, 8),
                                Rect(0, 0, 4, 4), 36, 255, 0, 0xFFFFFF, nullptr, nullptr));
    // blitFast declines these params. The default route therefore also fell back to the generic
    // driver, which explains why the two copies agree.
    EXPECT_FALSE(blitFast(a.get(), src.get(), nullptr, params));
}

TEST(CopyPixelsDepthTest, FourBitSourceAtAnOddColumnStartsWithTheLowNibble) {
    const uint32_t words[16] = {0xFF000000, 0xFF111111, 0xFF222222, 0xFF333333,
                                0xFF444444, 0xFF555555, 0xFF666666, 0xFF777777,
                                0xFF888888, 0xFF999999, 0xFFAAAAAA, 0xFFBBBBBB,
                                0xFFCCCCCC, 0xFFDDDDDD, 0xFFEEEEEE, 0xFFFFFFFF};
    // A 4-bit source with a 16-entry palette. Bytes 0x12 and 0x34 hold the pixels 1, 2, 3 and 4,
    // high nibble first.
    ImageRef src(newLoadedImage(4, 1, 4, words, 16, Value()));
    src->topRow[0] = 0x12;
    src->topRow[1] = 0x34;
    ImageRef dest = blankImage(3, 1);
    // Starting at source column 1 reads the low nibble of byte 0, so the three pixels are palette
    // entries 2, 3 and 4.
    copy(dest.get(), src.get(), Rect(0, 0, 3, 1), Rect(1, 0, 4, 1));
    EXPECT_EQ(getRawPixel(dest.get(), 0, 0), 0xFF222222u);
    EXPECT_EQ(getRawPixel(dest.get(), 1, 0), 0xFF333333u);
    EXPECT_EQ(getRawPixel(dest.get(), 2, 0), 0xFF444444u);
}

TEST(CopyPixelsDepthTest, UnsupportedDepthsChangeNothing) {
    ImageRef src32 = makeImage(4, 4, 32);
    fillRandom(src32.get(), 9);
    // Destinations of 1, 2 and 4 bits must come out byte-identical to how they started.
    for (int32_t depth : {1, 2, 4}) {
        ImageRef dest = makeImage(4, 4, depth);
        fillRandom(dest.get(), 4);
        const std::vector<uint8_t> before = pixelBytes(dest.get());
        copy(dest.get(), src32.get(), Rect(0, 0, 4, 4), Rect(0, 0, 4, 4));
        EXPECT_EQ(pixelBytes(dest.get()), before) << depth;
    }
    // A 2-bit source drawn onto a 32-bit destination is also refused, so the sentinel survives.
    ImageRef src2 = makeImage(4, 4, 2);
    fillRandom(src2.get(), 5);
    ImageRef dest = blankImage(4, 4);
    copy(dest.get(), src2.get(), Rect(0, 0, 4, 4), Rect(0, 0, 4, 4));
    EXPECT_EQ(sourceColumns(dest.get(), 0), (Columns{-1, -1, -1, -1}));
    // An alpha source onto 24 bits is left alone as well.
    ImageRef alpha = makeImage(4, 4, 32, 8);
    fillRandom(alpha.get(), 6);
    ImageRef rgb = makeImage(4, 4, 24);
    fillRandom(rgb.get(), 7);
    const std::vector<uint8_t> before = pixelBytes(rgb.get());
    copy(rgb.get(), alpha.get(), Rect(0, 0, 4, 4), Rect(0, 0, 4, 4));
    EXPECT_EQ(pixelBytes(rgb.get()), before);
}

// The ink that setup settles on.
struct InkCase {
    int32_t ink;
    int32_t level;
    int32_t destDepth;
    int32_t srcDepth;
    int32_t maskDepth;  // 0 none
    // Copied into the mask's noWhiteBorder flag. A mask with this flag set is dropped as though
    // none had been passed.
    bool maskWithoutBorder;
    int32_t foreColor;
    int32_t expectedInk;
    int32_t expectedLevel;
    int32_t expectedMaskKind;
};

TEST(CopyPixelsInkTest, InkResolution) {
    // Some traces from the table. Ink 8 with a 1-bit mask at level 128 becomes ink 32 and keeps
    // the mask. Ink 8 with no mask becomes 0. Ink 0 with a red fore colour becomes 51 onto 16-bit
    // or 565 but stays 0 onto 8-bit. Ink 53 becomes 9 with a 1-bit mask, stays 53 with an 8-bit
    // one and becomes 0 with no mask.
    const InkCase cases[] = {
        {8, 128, 32, 32, 1, false, 0, 32, 128, 1},
        {36, 128, 32, 32, 0, false, 0, 36, 128, 0},
        {0, 255, 16, 32, 0, false, 0xFF0000, 51, 255, 0},
        {0, 255, -16, 8, 0, false, 0xFF0000, 51, 255, 0},
        {0, 255, 8, 32, 0, false, 0xFF0000, 0, 255, 0},
        {8, 255, 32, 32, 1, true, 0, 0, 255, 0},
        // A mask dropped for its border is gone before the colours are
        // looked at; a mask of another depth stays until the ink is settled.
        {8, 255, 32, 32, 1, true, 0xFF0000, 51, 255, 0},
        {8, 255, 32, 32, 32, false, 0xFF0000, 0, 255, 0},
        {53, 255, 16, 32, 24, false, 0xFF0000, 0, 255, 0},
        {8, 255, 32, 32, 0, false, 0, 0, 255, 0},
        {53, 255, 32, 32, 1, false, 0, 9, 255, 1},
        {53, 255, 32, 32, 8, false, 0, 53, 255, 8},
        {53, 255, 32, 32, 0, false, 0, 0, 255, 0},
        {9, 255, 32, 8, 8, false, 0, 9, 255, 8},
        // Levels outside 0..255 are taken as their nearest end.
        {0, 300, 32, 32, 0, false, 0, 0, 255, 0},
        {32, 1000, 32, 32, 0, false, 0, 32, 255, 0},
    };
    for (const InkCase& c : cases) {
        ImageRef dest = makeImage(4, 4, c.destDepth);
        ImageRef src = makeImage(4, 4, c.srcDepth);
        ImageRef mask = c.maskDepth != 0 ? makeImage(4, 4, c.maskDepth) : ImageRef(nullptr);
        // Only images that actually exist get the flag; rows with maskDepth 0 pass a null mask.
        if (mask.get() != nullptr) mask->noWhiteBorder = c.maskWithoutBorder;
        BlitParams params;
        // The mask is passed in and out: setupCopyPixels may set it to null when it drops the
        // mask. The last check below ties that null to a mask kind of 0.
        IntImage* used = mask.get();
        ASSERT_TRUE(setupCopyPixels(params, used, dest.get(), src.get(), Rect(0, 0, 4, 4),
                                    Rect(0, 0, 4, 4), c.ink, c.level, c.foreColor, 0xFFFFFF,
                                    nullptr, nullptr));
        EXPECT_EQ(params.ink, c.expectedInk) << c.ink << " onto " << c.destDepth;
        EXPECT_EQ(params.blendLevel, c.expectedLevel) << c.ink;
        EXPECT_EQ(params.maskKind, c.expectedMaskKind) << c.ink;
        EXPECT_EQ(used != nullptr, c.expectedMaskKind != 0) << c.ink;
    }
}

TEST(CopyPixelsInkTest, AlphaAndCoverageTakeNoMask) {
    ImageRef dest = makeImage(4, 4, -16);
    ImageRef alpha = makeImage(4, 4, 32, 8);
    ImageRef text = makeImage(4, 4, 8);
    ImageRef mask = makeImage(4, 4, 1);
    BlitParams params;
    // Reset before each call, because the previous call may have set it to null.
    IntImage* used = mask.get();
    // With an alpha source, ink 8 resolves to 0 and alpha mode 8 takes over. The 1-bit mask is
    // dropped.
    ASSERT_TRUE(setupCopyPixels(params, used, dest.get(), alpha.get(), Rect(0, 0, 4, 4),
                                Rect(0, 0, 4, 4), 8, 255, 0, 0xFFFFFF, nullptr, nullptr));
    EXPECT_EQ(params.alphaMode, 8);
    EXPECT_EQ(params.ink, 0);
    EXPECT_EQ(params.maskKind, 0);
    used = mask.get();
    // An 8-bit source with ink 50 sets coverage, and the mask pointer itself comes back null.
    ASSERT_TRUE(setupCopyPixels(params, used, dest.get(), text.get(), Rect(0, 0, 4, 4),
                                Rect(0, 0, 4, 4), 50, 255, 0x123456, 0xFFFFFF, nullptr, nullptr));
    EXPECT_EQ(params.coverage, 1);
    EXPECT_EQ(params.maskKind, 0);
    EXPECT_EQ(used, nullptr);
}

TEST(CopyPixelsMaskTest, OneBitMatteCopiesWhereTheBitIsClear) {
    ImageRef src = coordinateImage(4, 1);
    ImageRef dest = blankImage(4, 1);
    ImageRef mask = makeImage(4, 1, 1);
    // Pixel 0 is the most significant bit. 0x50 is binary 0101 0000, so the set bits fall on
    // pixels 1 and 3.
    mask->topRow[0] = 0x50;  // pixels 1 and 3 masked out
    copyPixels(dest.get(), src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), 8, 255, 0, 0xFFFFFF,
               nullptr, mask.get(), nullptr);
    EXPECT_EQ(sourceColumns(dest.get(), 0), (Columns{0, -1, 2, -1}));
    // A mask without a white border is not a mask: ink 8 copies plainly.
    mask->noWhiteBorder = 1;
    ImageRef plain = blankImage(4, 1);
    copyPixels(plain.get(), src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), 8, 255, 0, 0xFFFFFF,
               nullptr, mask.get(), nullptr);
    EXPECT_EQ(sourceColumns(plain.get(), 0), (Columns{0, 1, 2, 3}));
}

// The 3-wide mask sits at source columns 2 to 4 because of the offset. Only source pixels under
// the mask are copied, even though the source rect spans all 6 columns.
TEST(CopyPixelsMaskTest, TheMaskLimitsTheSourceAndFollowsItsOffset) {
    ImageRef src = coordinateImage(6, 1);
    ImageRef dest = blankImage(6, 1);
    ImageRef mask = makeImage(3, 1, 1);  // all clear
    const Point offset(2, 0);
    copyPixels(dest.get(), src.get(), Rect(0, 0, 6, 1), Rect(0, 0, 6, 1), 8, 255, 0, 0xFFFFFF,
               &offset, mask.get(), nullptr);
    EXPECT_EQ(sourceColumns(dest.get(), 0), (Columns{-1, -1, 2, 3, 4, -1}));
}

// A 1- or 8-bit mask without pixels covers none of the source.
TEST(CopyPixelsMaskTest, AMaskWithoutPixelsDrawsNothing) {
    ImageRef src = coordinateImage(4, 2);
    for (const auto& [width, height, depth] :
         {std::tuple{0, 2, 1}, std::tuple{4, 0, 1}, std::tuple{0, 0, 8}}) {
        // Covers a zero-width 1-bit mask, a zero-height 1-bit mask and an empty 8-bit mask.
        ImageRef mask = makeImage(width, height, depth);
        // Even ink 0 draws nothing when a mask with no pixels is passed.
        for (int32_t ink : {0, 8, 9}) {
            ImageRef dest = blankImage(4, 2);
            copyPixels(dest.get(), src.get(), Rect(0, 0, 4, 2), Rect(0, 0, 4, 2), ink, 255, 0,
                       0xFFFFFF, nullptr, mask.get(), nullptr);
            EXPECT_EQ(sourceColumns(dest.get(), 0), (Columns(4, -1))) << depth << " " << ink;
        }
    }
}

// A quad ignores the destination rect, even one too big to follow the
// source when the mask moves it.
TEST(CopyPixelsMaskTest, AQuadIgnoresTheDestinationRect) {
    // The mask is 2 columns wide and the quad is 2 columns wide, so the quad samples the two
    // masked source columns 1:1.
    ImageRef src = coordinateImage(8, 4);
    ImageRef mask = makeImage(2, 4, 1);  // all clear
    const Point offset(6, 0);            // the source becomes columns 6 and 7
    Quad quad;
    quad.corners = {{{0, 0}, {2, 0}, {2, 4}, {0, 4}}};
    ImageRef dest = blankImage(4, 4);
    // The destination rect's INT32_MAX width would be far too large to map onto the source, yet
    // the copy still draws because the quad decides the placement.
    copyPixels(dest.get(), src.get(), Rect(0, 0, INT32_MAX, 4), Rect(0, 0, 4, 4), 8, 255, 0,
               0xFFFFFF, &offset, mask.get(), &quad);
    EXPECT_EQ(sourceColumns(dest.get(), 1), (Columns{6, 7, -1, -1}));
}

TEST(CopyPixelsMendTest, EmptyOrInvertedSourceRectsDrawNothing) {
    ImageRef src = coordinateImage(4, 4);
    // The rects are, in order: inverted in x, inverted in y, zero width, and all zero.
    for (const Rect& r : {Rect(3, 0, 1, 4), Rect(0, 3, 4, 1), Rect(2, 0, 2, 4), Rect(0, 0, 0, 0)}) {
        ImageRef dest = blankImage(4, 4);
        copy(dest.get(), src.get(), Rect(0, 0, 4, 4), r);
        for (int32_t y = 0; y < 4; ++y)
            EXPECT_EQ(sourceColumns(dest.get(), y), (Columns(4, -1)));
    }
}

TEST(CopyPixelsMendTest, LevelZeroNegativeAndHugeCoordinatesDrawNothing) {
    ImageRef src = coordinateImage(4, 4);
    struct Case {
        Rect destRect;
        Rect srcRect;
        int32_t level;
    };
    // The cases are: level 0, a negative level, a destination 2^30 wide, a source starting at
    // -2^30, and a destination whose width INT32_MAX - INT32_MIN does not fit in 32 bits.
    const Case cases[] = {
        {Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), 0},
        {Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), -20},
        {Rect(0, 0, 1 << 30, 4), Rect(0, 0, 4, 4), 255},
        {Rect(0, 0, 4, 4), Rect(-(1 << 30), 0, 4, 4), 255},
        {Rect(INT32_MIN, 0, INT32_MAX, 4), Rect(0, 0, 4, 4), 255},
    };
    for (const Case& c : cases) {
        ImageRef dest = blankImage(4, 4);
        copy(dest.get(), src.get(), c.destRect, c.srcRect, 0, c.level);
        EXPECT_EQ(sourceColumns(dest.get(), 0), (Columns(4, -1))) << c.level;
    }
    // A null source is nothing to draw.
    ImageRef dest = blankImage(4, 4);
    copy(dest.get(), nullptr, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4));
    EXPECT_EQ(sourceColumns(dest.get(), 0), (Columns(4, -1)));
}

// Without the 64-bit setup, 40000 x 65536 overflows 32 bits.
TEST(CopyPixelsMendTest, FixedPointSetupIsSixtyFourBit) {
    // 40000 * 65536 is 2,621,440,000, which is larger than INT32_MAX. The step 40000 / 20000 = 2
    // must still come out as 0x20000.
    ImageRef src = makeImage(40000, 1, 8);
    ImageRef dest = makeImage(20000, 1, 32);
    BlitParams params;
    IntImage* mask = nullptr;
    ASSERT_TRUE(setupCopyPixels(params, mask, dest.get(), src.get(), Rect(0, 0, 20000, 1),
                                Rect(0, 0, 40000, 1), 0, 255, 0, 0xFFFFFF, nullptr, nullptr));
    EXPECT_EQ(params.stepX, 0x20000);
    for (int32_t x = 0; x < 40000; ++x)
        src->topRow[x] = static_cast<uint8_t>(x / 2);
    copy(dest.get(), src.get(), Rect(0, 0, 20000, 1), Rect(0, 0, 40000, 1));
    EXPECT_EQ(getRawPixel(dest.get(), 19999, 0) & 0xFF, (39998u / 2) & 0xFF);
    // A step that does not fit 16.16 in 32 bits draws nothing.
    ImageRef wide = makeImage(70000, 1, 8);
    ImageRef tiny = blankImage(1, 1);
    copy(tiny.get(), wide.get(), Rect(0, 0, 1, 1), Rect(0, 0, 70000, 1));
    EXPECT_EQ(getRawPixel(tiny.get(), 0, 0), kUntouched);
}

// A one-row 8-bit source: its only row starts the pixel memory, so a read
// left of column 0 would leave the block. The rounding of the clipped rect
// puts the first sample at -1.25 here.
TEST(CopyPixelsMendTest, ScaledCopiesDoNotReadLeftOfTheSource) {
    // The source rect runs from -5 to 5 and lands on 4 columns, a step of 2.5. Destination columns
    // 0 and 1 fall over the missing part of the source, and columns 2 and 3 over real pixels,
    // whose values are 10 or more.
    ImageRef src = makeImage(10, 1, 8);
    for (int32_t x = 0; x < 10; ++x)
        src->topRow[x] = static_cast<uint8_t>(10 + x);
    ImageRef dest = blankImage(4, 1);
    copy(dest.get(), src.get(), Rect(0, 0, 4, 1), Rect(-5, 0, 10, 1));
    const std::vector<int32_t> columns = sourceColumns(dest.get(), 0);
    EXPECT_EQ(columns[0], -1);
    EXPECT_EQ(columns[1], -1);  // would have sampled column -1
    EXPECT_GE(columns[2], 10);
    EXPECT_GE(columns[3], 10);
}

// A copy scaled in height through the general driver: which source row each
// destination row reads, for the inks whose rows read more than the source.
struct ScaledRowsCase {
    const char* name;
    int32_t srcHeight;
    int32_t destHeight;
    int32_t ink;
    int32_t level;
    int32_t maskBits;  // 0 or 1
    bool alpha;
    std::vector<int32_t> sourceRows;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const ScaledRowsCase& c, std::ostream* out) {
    *out << c.name;
}

// With a step of 0x5555, destination row 3 reads (3 * 0x5555) >> 16 = 0xFFFF >> 16 = 0, and row 4
// reads 0x15554 >> 16 = 1. Reducing 6 rows to 3 steps by 2, giving rows 0, 2 and 4.
const ScaledRowsCase kScaledRowsCases[] = {
    {"copyTwiceUp", 3, 6, 0, 255, 0, false, {0, 0, 1, 1, 2, 2}},
    {"blendTwiceUp", 3, 6, 0, 128, 0, false, {0, 0, 1, 1, 2, 2}},
    {"matteTwiceUp", 3, 6, 8, 255, 1, false, {0, 0, 1, 1, 2, 2}},
    {"alphaTwiceUp", 3, 6, 0, 255, 0, true, {0, 0, 1, 1, 2, 2}},
    // A step of 0x5555 reaches row 1 only at the fifth row.
    {"blendThriceUp", 2, 6, 0, 128, 0, false, {0, 0, 0, 0, 1, 1}},
    {"matteThriceUp", 2, 6, 8, 255, 1, false, {0, 0, 0, 0, 1, 1}},
    {"alphaThriceUp", 2, 6, 0, 255, 0, true, {0, 0, 0, 0, 1, 1}},
    {"blendTwiceDown", 6, 3, 0, 128, 0, false, {0, 2, 4}},
    {"matteTwiceDown", 6, 3, 8, 255, 1, false, {0, 2, 4}},
    {"alphaTwiceDown", 6, 3, 0, 255, 0, true, {0, 2, 4}},
};

class ScaledRowsTest : public ::testing::TestWithParam<ScaledRowsCase> {};

// Each destination row is what the unscaled copy of its source row (and the
// mask row under it) onto that row gives.
TEST_P(ScaledRowsTest, EachDestinationRowReadsItsSourceRow) {
    const ScaledRowsCase& c = GetParam();
    constexpr int32_t kWidth = 5;
    ImageRef src = makeImage(kWidth, c.srcHeight, 32, c.alpha ? 8 : 0);
    ImageRef dest = makeImage(kWidth, c.destHeight, 32);
    ImageRef expected = makeImage(kWidth, c.destHeight, 32);
    fillRandom(src.get(), 41);
    fillRandom(dest.get(), 42);
    // The expected image starts from the same random destination, so blends and mattes act on
    // identical background pixels.
    copyBytes(expected.get(), dest.get());
    ImageRef mask(nullptr);
    if (c.maskBits != 0) {
        mask = makeImage(kWidth, c.srcHeight, c.maskBits);
        fillRandom(mask.get(), 43);
    }
    copyPixels(dest.get(), src.get(), Rect(0, 0, kWidth, c.destHeight),
               Rect(0, 0, kWidth, c.srcHeight), c.ink, c.level, 0, 0xFFFFFF, nullptr, mask.get(),
               nullptr, BlitRoute::kGenericOnly);
    ASSERT_EQ(c.sourceRows.size(), static_cast<std::size_t>(c.destHeight));
    for (int32_t y = 0; y < c.destHeight; ++y) {
        const int32_t from = c.sourceRows[static_cast<std::size_t>(y)];
        // The mask's row alone, under the source row: a mask reaching past
        // the source rect would widen the copy to all it covers.
        const Point offset(0, from);
        // Only the one mask row under the source row is cropped out. The offset (0, from) places
        // that row under the source row, so the row-by-row copy is masked exactly as the scaled
        // copy was.
        ImageRef maskRow(mask.get() != nullptr ? crop(mask.get(), Rect(0, from, kWidth, from + 1))
                                               : nullptr);
        // An unscaled one-row copy, also through the generic driver, that gives the reference for
        // destination row y.
        copyPixels(expected.get(), src.get(), Rect(0, y, kWidth, y + 1),
                   Rect(0, from, kWidth, from + 1), c.ink, c.level, 0, 0xFFFFFF, &offset,
                   maskRow.get(), nullptr, BlitRoute::kGenericOnly);
    }
    EXPECT_EQ(pixelBytes(dest.get()), pixelBytes(expected.get()));
}

// Names each instantiation after its case so that failures can be read at a glance.
INSTANTIATE_TEST_SUITE_P(Cases, ScaledRowsTest, ::testing::ValuesIn(kScaledRowsCases),
                         [](const ::testing::TestParamInfo<ScaledRowsCase>& info) {
                             return std::string(info.param.name);
                         });

// Where every sample of a prepared copy falls: the scaled copy's first and
// last source columns and rows must lie inside the source (and the mask).
struct SampleRange {
    int64_t firstColumn, lastColumn, firstRow, lastRow;
};

// The place of an unstretched row's first pixel inside its byte.
int64_t indexInByte(int32_t bitsPerPixel, int32_t firstBit) {
    if (bitsPerPixel == 1) return 7 - std::countr_zero(static_cast<uint32_t>(firstBit));
    if (bitsPerPixel == 4) return firstBit == 0x0F ? 1 : 0;
    return 0;
}

// Works back from the row pointer a setup produced to image coordinates. Stored rows run
// bottom-up, so stored row r is image row height - 1 - r. The byte offset within the row, times 8
// and divided by the bit depth, gives the base column. For example, with base 2, startX 0x18000,
// stepX 0x10000 and n 3, a stretched row samples columns 3 to 5.
SampleRange samples(const IntImage* image, const uint8_t* first, int32_t firstBit, int32_t startX,
                    int32_t stepX, int32_t startY, int32_t stepY, bool stretchX, bool stretchY,
                    int32_t n, int32_t rows) {
    const std::ptrdiff_t offset = first - image->bits;
    const int64_t storedRow = offset / image->rowBytes;
    const int64_t y = image->height - 1 - storedRow;
    int64_t base = (offset % image->rowBytes) * 8 / image->bitsPerPixel;
    // An unstretched row starts at a bit inside its first byte, so that pixel index is added. A
    // stretched row carries the same position in startX.
    if (!stretchX) base += indexInByte(image->bitsPerPixel, firstBit);
    SampleRange range{};
    range.firstColumn = stretchX ? base + (startX >> 16) : base;
    // Unstretched samples are consecutive pixels, so the last column is simply base + n - 1.
    range.lastColumn = stretchX ? base + ((startX + int64_t{n - 1} * stepX) >> 16) : base + n - 1;
    range.firstRow = stretchY ? y + (startY >> 16) : y;
    range.lastRow = stretchY ? y + ((startY + int64_t{rows - 1} * stepY) >> 16) : y + rows - 1;
    return range;
}

// A fixed seed makes the 4000 random rounds the same on every run.
TEST(CopyPixelsMendTest, ScaledSamplesStayInsideTheSourceAndMask) {
    std::mt19937 rng(2024);
    int drawn = 0;
    for (int round = 0; round < 4000; ++round) {
        // Includes the sub-byte depths 1 and 4, whose first pixel can sit in the middle of a byte.
        const int32_t srcBits = std::vector<int32_t>{1, 4, 8, -16, 24, 32}[rng() % 6];
        const int32_t sw = 1 + static_cast<int32_t>(rng() % 9);
        const int32_t sh = 1 + static_cast<int32_t>(rng() % 5);
        ImageRef src = makeImage(sw, sh, srcBits);
        ImageRef dest = makeImage(12, 8, 32);
        const bool withMask = rng() % 2 == 0;
        ImageRef mask = withMask ? makeImage(1 + static_cast<int32_t>(rng() % 10),
                                             1 + static_cast<int32_t>(rng() % 6), rng() % 2 ? 1 : 8)
                                 : ImageRef(nullptr);
        const Point offset(static_cast<int32_t>(rng() % 5) - 2,
                           static_cast<int32_t>(rng() % 3) - 1);
        auto coordinate = [&](int32_t span) {
            // Yields values from -span / 3 up to span - span / 3 - 1; for span 12 that is -4 to 7.
            // Rects therefore often start off the image.
            return static_cast<int32_t>(rng() % span) - span / 3;
        };
        const int32_t sl = coordinate(12), st = coordinate(8);
        const int32_t dl = coordinate(16), dt = coordinate(10);
        const Rect srcRect(sl, st, sl + 1 + static_cast<int32_t>(rng() % 14),
                           st + 1 + static_cast<int32_t>(rng() % 9));
        const Rect destRect(dl, dt, dl + 1 + static_cast<int32_t>(rng() % 17),
                            dt + 1 + static_cast<int32_t>(rng() % 11));
        BlitParams p;
        IntImage* used = mask.get();
        // Rounds that setup declines are skipped, because there is no sample range to check.
        if (!setupCopyPixels(p, used, dest.get(), src.get(), destRect, srcRect, 0, 255, 0, 0xFFFFFF,
                             &offset, nullptr)) {
            continue;
        }
        ++drawn;
        const SampleRange s =
            samples(src.get(), p.srcRow, p.srcFirstBit, p.startX, p.stepX, p.startY, p.stepY,
                    p.stretchX, p.stretchY, p.rowPixels, p.rows);
        ASSERT_GE(s.firstColumn, 0) << round;
        ASSERT_LT(s.lastColumn, sw) << round;
        ASSERT_GE(s.firstRow, 0) << round;
        ASSERT_LT(s.lastRow, sh) << round;
        if (used != nullptr) {
            const SampleRange m =
                samples(used, p.maskRow, p.maskFirstBit, p.maskStartX, p.maskStepX, p.maskStartY,
                        p.stepY, p.stretchX, p.stretchY, p.rowPixels, p.rows);
            ASSERT_GE(m.firstColumn, 0) << round;
            ASSERT_LT(m.lastColumn, used->width) << round;
            ASSERT_GE(m.firstRow, 0) << round;
            ASSERT_LT(m.lastRow, used->height) << round;
        }
        // And the copy itself runs clean under the sanitizers.
        dispatchBlit(dest.get(), src.get(), used, p, BlitRoute::kFastest);
    }
    // Guards against random rects rejecting so many rounds that the range checks rarely run.
    EXPECT_GT(drawn, 1000);
}

TEST(CopyPixelsMendTest, AFailedRowBufferDrawsNothing) {
    // A blend between 16-bit images needs two working rows.
    ImageRef src = makeImage(4, 1, -16);
    fillValue(src.get(), 0xFFFF);
    ImageRef dest = makeImage(4, 1, -16);
    ScratchBuffer& scratch = blitScratch();
    // Frees any block kept from earlier copies, so the limit of 0 set next makes the row
    // allocation fail.
    scratch.release();
    const std::size_t limit = scratch.limit();
    scratch.setLimit(0);
    copy(dest.get(), src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), 32, 128);
    // The limit is restored before any check runs, so a failing check cannot leave the shared
    // scratch buffer unusable for later tests.
    scratch.setLimit(limit);
    // 4 pixels of 2 bytes each stay at the zeros the destination started with.
    EXPECT_EQ(pixelBytes(dest.get()), std::vector<uint8_t>(8, 0));
    // With the buffer back, the same copy draws, and the block is kept for the next one.
    copy(dest.get(), src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), 32, 128);
    // Ink 32 at level 128 blends the all-ones source over the zeroed destination, so this pixel
    // now changes.
    EXPECT_EQ(getRawPixel(dest.get(), 0, 0), 0x7BEFu);
    EXPECT_GT(scratch.capacity(), 0u);
}

// Pixels beyond a short palette's entries read opaque black, in every
// driver, and never past its tables.
TEST(CopyPixelsMendTest, ShortPalettesNeverIndexPastTheirTables) {
    const uint32_t words[] = {0xFF102030, 0xFF405060};
    // Only 2 palette entries exist, so index 1 is valid while 200 and 255 fall beyond the table.
    ImageRef src(newLoadedImage(3, 1, 8, words, 2, Value()));
    src->topRow[0] = 1;
    src->topRow[1] = 200;
    src->topRow[2] = 255;
    ImageRef deep = blankImage(3, 1);
    copy(deep.get(), src.get(), Rect(0, 0, 3, 1), Rect(0, 0, 3, 1));
    EXPECT_EQ(getRawPixel(deep.get(), 0, 0), 0xFF405060u);
    EXPECT_EQ(getRawPixel(deep.get(), 1, 0), 0xFF000000u);
    EXPECT_EQ(getRawPixel(deep.get(), 2, 0), 0xFF000000u);
    ImageRef stage = makeImage(3, 1, -16);
    fillValue(stage.get(), 0xFFFF);
    // The 565 destination is filled with all ones first, so the 0 read back for the two indices
    // past the table was actually written by the copy.
    copy(stage.get(), src.get(), Rect(0, 0, 3, 1), Rect(0, 0, 3, 1));
    EXPECT_EQ(getRawPixel(stage.get(), 1, 0), 0u);
    EXPECT_EQ(getRawPixel(stage.get(), 2, 0), 0u);
}

// Alpha from a mask writes 32-bit words and reads a mask byte per pixel:
// anything else draws nothing.
TEST(CopyPixelsMendTest, AlphaFromMaskNeedsAThirtyTwoBitDestinationAndAByteMask) {
    // Ink 52 with an 8-bit mask. In the expected words, the colour bits come from the source and
    // the top byte is 0xFF for mask byte 0 and 0x00 for mask byte 255.
    ImageRef src = coordinateImage(4, 1);
    ImageRef byteMask = makeImage(4, 1, 8);
    byteMask->topRow[1] = 255;
    ImageRef deep = blankImage(4, 1);
    copyPixels(deep.get(), src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), 52, 255, 0, 0xFFFFFF,
               nullptr, byteMask.get(), nullptr);
    EXPECT_EQ(getRawPixel(deep.get(), 0, 0), 0xFF000000u);
    EXPECT_EQ(getRawPixel(deep.get(), 1, 0), 0x00000001u);
    ImageRef stage = makeImage(4, 1, -16);
    fillValue(stage.get(), 0x1234);
    // Onto a 565 destination, the 0x1234 fill must survive.
    copyPixels(stage.get(), src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), 52, 255, 0, 0xFFFFFF,
               nullptr, byteMask.get(), nullptr);
    EXPECT_EQ(getRawPixel(stage.get(), 0, 0), 0x1234u);
    ImageRef bitMask = makeImage(4, 1, 1);
    ImageRef other = blankImage(4, 1);
    // A 1-bit mask is refused too. The second call, without any mask, must also leave the sentinel
    // everywhere.
    copyPixels(other.get(), src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), 52, 255, 0, 0xFFFFFF,
               nullptr, bitMask.get(), nullptr);
    copyPixels(other.get(), src.get(), Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), 52, 255, 0, 0xFFFFFF,
               nullptr, nullptr, nullptr);
    EXPECT_EQ(sourceColumns(other.get(), 0), (Columns(4, -1)));
}

// Text coverage rows are bytes: scaled, they are read at the scaled columns
// (never past the source row); from a source that is not 8-bit, ink 50 is a
// plain copy on every route.
TEST(CopyPixelsMendTest, TextCoverageScalesAndStaysInsideItsRow) {
    ImageRef text = makeImage(2, 1, 8);
    text->topRow[0] = 0;    // fully covered
    text->topRow[1] = 255;  // untouched
    ImageRef dest = makeImage(4, 1, 32);
    fillValue(dest.get(), 0xFF000000);
    // Two coverage bytes are scaled onto 4 columns: columns 0 and 1 read byte 0 and take the green
    // fore colour, while columns 2 and 3 read byte 255 and keep the black fill.
    copyPixels(dest.get(), text.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), 50, 255, 0x00FF00,
               0xFFFFFF, nullptr, nullptr, nullptr);
    EXPECT_EQ(getRawPixel(dest.get(), 0, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(getRawPixel(dest.get(), 1, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(getRawPixel(dest.get(), 2, 0), 0xFF000000u);
    EXPECT_EQ(getRawPixel(dest.get(), 3, 0), 0xFF000000u);

    ImageRef src = makeImage(4, 2, -16);
    fillRandom(src.get(), 11);
    ImageRef a = makeImage(4, 2, -16);
    ImageRef b = makeImage(4, 2, -16);
    // A 565 source with ink 50 must reproduce the source exactly, both on the default route and on
    // the generic route.
    copyPixels(a.get(), src.get(), Rect(0, 0, 4, 2), Rect(0, 0, 4, 2), 50, 255, 0, 0xFFFFFF,
               nullptr, nullptr, nullptr);
    copyPixels(b.get(), src.get(), Rect(0, 0, 4, 2), Rect(0, 0, 4, 2), 50, 255, 0, 0xFFFFFF,
               nullptr, nullptr, nullptr, BlitRoute::kGenericOnly);
    EXPECT_EQ(pixelBytes(a.get()), pixelBytes(src.get()));
    EXPECT_EQ(pixelBytes(b.get()), pixelBytes(src.get()));
}

TEST(CopyPixelsEightBitTest, SeparatelyMadeImagesWithOnePaletteTakeTheFastPath) {
    std::vector<uint32_t> words = builtinPaletteWords(-1);
    words[7] = 0xFF123456;
    // Two images loaded from the same words must end up sharing one palette object. The check
    // below asserts this before anything relies on it.
    ImageRef src(newLoadedImage(4, 1, 8, words.data(), 256, Value()));
    ImageRef dest(newLoadedImage(4, 1, 8, words.data(), 256, Value()));
    ASSERT_EQ(src->palette, dest->palette);
    for (int32_t x = 0; x < 4; ++x)
        src->topRow[x] = static_cast<uint8_t>(x + 5);
    BlitParams params;
    IntImage* mask = nullptr;
    // Ink 36 with background 0x123456, the colour just written into entry 7.
    ASSERT_TRUE(setupCopyPixels(params, mask, dest.get(), src.get(), Rect(0, 0, 4, 1),
                                Rect(0, 0, 4, 1), 36, 255, 0, 0x123456, nullptr, nullptr));
    // Requires the 8-bit fast path to accept the copy instead of falling back.
    ASSERT_TRUE(blitFast(dest.get(), src.get(), nullptr, params));
    // Index 7 is the one nearest the background colour and is skipped.
    EXPECT_EQ(dest->topRow[0], 5);
    EXPECT_EQ(dest->topRow[1], 6);
    EXPECT_EQ(dest->topRow[2], 0);
    EXPECT_EQ(dest->topRow[3], 8);
}

TEST(CopyPixelsEightBitTest, BackgroundKeySkipsOnlyTheNearestIndex) {
    // Entries 3 and 4 hold the same colour: only 3, the nearest by index, is the key.
    std::vector<uint32_t> words(256, 0xFF000000);
    for (uint32_t i = 0; i < 256; ++i)
        words[i] = 0xFF000000u | (i << 16) | 0x0101;
    // Entries 3 and 4 both equal the white background. All other entries differ, because each
    // carries its index in the red byte.
    words[3] = words[4] = 0xFFFFFFFF;
    ImageRef src(newLoadedImage(2, 1, 8, words.data(), 256, Value()));
    ImageRef dest(newLoadedImage(2, 1, 8, words.data(), 256, Value()));
    src->topRow[0] = 3;
    src->topRow[1] = 4;
    copyPixels(dest.get(), src.get(), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), 36, 255, 0, 0xFFFFFF,
               nullptr, nullptr, nullptr);
    EXPECT_EQ(dest->topRow[0], 0);
    // Destination byte 0 stays 0 because index 3 is the key. Index 4 has the same colour but is
    // copied as an ordinary pixel.
    EXPECT_EQ(dest->topRow[1], 4);
}

TEST(CopyPixelsSixteenBitTest, FiveSixFiveOntoFiveFiveFiveConvertsStraightIn) {
    ImageRef src = makeImage(2, 1, -16);
    setRawPixel(src.get(), 0, 0, 0xFFFF);
    // 0x0020 is the lowest green bit of 565. 555 has no room for it, so the pixel converts to 0.
    setRawPixel(src.get(), 1, 0, 0x0020);
    ImageRef dest = makeImage(2, 1, 16);
    copy(dest.get(), src.get(), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1));
    EXPECT_EQ(getRawPixel(dest.get(), 0, 0), 0x7FFFu);
    EXPECT_EQ(getRawPixel(dest.get(), 1, 0), 0x0000u);
}

// ---- Copies of an image onto itself ----

// Rows 10 20 30 40 copied one row down give 10 10 20 30: each row is read
// before the row above it lands on it.
TEST(CopyPixelsOverlapTest, OneRowDownDoesNotSmear) {
    ImageRef image = makeImage(1, 4, 8);
    for (int32_t y = 0; y < 4; ++y)
        setRawPixel(image.get(), 0, y, static_cast<uint32_t>(10 * (y + 1)));
    // The source rect covers rows 0 to 2 and the destination rect rows 1 to 3, a shift down by one
    // in the same image.
    copy(image.get(), image.get(), Rect(0, 1, 1, 4), Rect(0, 0, 1, 3));
    std::vector<uint32_t> rows;
    for (int32_t y = 0; y < 4; ++y)
        rows.push_back(getRawPixel(image.get(), 0, y));
    EXPECT_EQ(rows, (std::vector<uint32_t>{10, 10, 20, 30}));
}

// The colour of pixel (0, 0), as a key that every driver recognises.
int32_t firstPixelColor(const IntImage* image) {
    const uint32_t v = getRawPixel(image, 0, 0);
    switch (image->depthCode) {
        case 8:
            return static_cast<int32_t>(image->palette->entries()[v] & 0xFFFFFF);
        case 16:
            return static_cast<int32_t>(unpackPixel555(v) & 0xFFFFFF);
        case -16:
            return static_cast<int32_t>(unpackPixel565(v) & 0xFFFFFF);
        default:
            return static_cast<int32_t>(v & 0xFFFFFF);
    }
}

// How a self-copy draws: the driver it is meant for follows from depth,
// ink, mask and route.
struct OverlapDraw {
    const char* name;
    int32_t depth;
    int32_t ink;
    int32_t maskBits;  // 0, 1 or 8
    BlitRoute route;
    int32_t level = 255;
};

// Where it draws, within a 12 x 8 image.
struct OverlapMove {
    const char* name;
    Rect srcRect;
    Rect destRect;
    bool quad = false;
};

constexpr BlitRoute kFast = BlitRoute::kFastest;
constexpr BlitRoute kGeneric = BlitRoute::kGenericOnly;

// Groups the draws by the driver they are meant to reach, so that every driver meets every move.
const OverlapDraw kPlainCopies[] = {
    {"plain8", 8, 0, 0, kFast},
    {"plain565", -16, 0, 0, kFast},
    {"plain32", 32, 0, 0, kFast},
};
const OverlapDraw kEightBitDriverDraws[] = {
    {"key8", 8, 36, 0, kFast},
    {"matte8", 8, 8, 1, kFast},
};
const OverlapDraw kSixteenBitDriverDraws[] = {
    {"key565", -16, 36, 0, kFast},
    {"matte555", 16, 8, 1, kFast},
    {"maskBlend565", -16, 9, 8, kFast},
    {"threshold565", -16, 53, 8, kFast},
};
const OverlapDraw kGenericDriverDraws[] = {
    {"copy32", 32, 0, 0, kGeneric},     {"copy8", 8, 0, 0, kGeneric},
    {"darkest32", 32, 39, 0, kGeneric}, {"blend565", -16, 0, 0, kGeneric, 128},
    {"matte32", 32, 8, 1, kGeneric},    {"coverage8", 8, 50, 0, kFast},
};

// Flattens the four groups into one vector, because ValuesIn needs a single range.
std::vector<OverlapDraw> overlapDraws() {
    std::vector<OverlapDraw> all;
    for (const auto& group : {std::span<const OverlapDraw>(kPlainCopies),
                              std::span<const OverlapDraw>(kEightBitDriverDraws),
                              std::span<const OverlapDraw>(kSixteenBitDriverDraws),
                              std::span<const OverlapDraw>(kGenericDriverDraws)}) {
        all.insert(all.end(), group.begin(), group.end());
    }
    return all;
}

// Moves one row or column each way, diagonally, scaled up and down, and through a quad. Every
// source rect overlaps its destination rect.
const OverlapMove kOverlapMoves[] = {
    {"Down", Rect(1, 1, 9, 5), Rect(1, 2, 9, 6)},
    {"Up", Rect(1, 1, 9, 5), Rect(1, 0, 9, 4)},
    {"Right", Rect(1, 1, 9, 5), Rect(2, 1, 10, 5)},
    {"Left", Rect(1, 1, 9, 5), Rect(0, 1, 8, 5)},
    {"DownRight", Rect(1, 1, 9, 5), Rect(2, 3, 10, 7)},
    {"ScaledUpDown", Rect(1, 1, 5, 4), Rect(1, 2, 9, 8)},
    {"ScaledDownUp", Rect(1, 2, 9, 8), Rect(1, 1, 5, 4)},
    {"QuadDown", Rect(1, 1, 9, 5), Rect(1, 2, 9, 6), true},
    {"QuadRight", Rect(1, 1, 9, 5), Rect(2, 1, 10, 5), true},
};

using OverlapCase = std::tuple<OverlapDraw, OverlapMove>;

class CopyPixelsOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// A copy of an image onto itself gives what the same copy from an untouched
// twin of the image gives.
TEST_P(CopyPixelsOverlapTest, GivesWhatACopyFromATwinGives) {
    const auto& [c, move] = GetParam();
    // All three images use the same depth. The image under test is then filled randomly, and twin
    // and expected are copied from it.
    ImageRef image = makeImage(12, 8, c.depth);
    ImageRef twin = makeImage(12, 8, c.depth);
    ImageRef expected = makeImage(12, 8, c.depth);
    fillRandom(image.get(), 99);
    copyBytes(twin.get(), image.get());
    copyBytes(expected.get(), image.get());
    ImageRef mask(nullptr);
    if (c.maskBits != 0) {
        mask = makeImage(12, 8, c.maskBits);
        fillRandom(mask.get(), 7);
    }
    // Plain colours, so that a copy stays a copy; a key that the source holds.
    const int32_t fore = c.ink == 50 ? 0x204060 : 0;
    const int32_t back = c.ink == 36 ? firstPixelColor(image.get()) : c.ink == 53 ? 0x80 : 0xFFFFFF;
    const Rect& d = move.destRect;
    Quad quad;
    // The quad's corners are exactly the destination rect's, so a quad move should cover the same
    // pixels as the plain move.
    quad.corners = {{{static_cast<float>(d.left), static_cast<float>(d.top)},
                     {static_cast<float>(d.right), static_cast<float>(d.top)},
                     {static_cast<float>(d.right), static_cast<float>(d.bottom)},
                     {static_cast<float>(d.left), static_cast<float>(d.bottom)}}};
    const Quad* q = move.quad ? &quad : nullptr;
    copyPixels(image.get(), image.get(), d, move.srcRect, c.ink, c.level, fore, back, nullptr,
               mask.get(), q, c.route);
    // Reading from the untouched twin gives the result a self-copy would have if every source
    // pixel were read before any was written.
    copyPixels(expected.get(), twin.get(), d, move.srcRect, c.ink, c.level, fore, back, nullptr,
               mask.get(), q, c.route);
    EXPECT_EQ(pixelBytes(image.get()), pixelBytes(expected.get()));
    // Without this check, a copy that drew nothing would pass, because image and expected would
    // both be unchanged.
    EXPECT_NE(pixelBytes(image.get()), pixelBytes(twin.get())) << "the copy drew nothing";
}

// Builds the full cross product: 15 draws times 9 moves gives 135 cases, each named by draw
// followed by move.
INSTANTIATE_TEST_SUITE_P(Moves, CopyPixelsOverlapTest,
                         ::testing::Combine(::testing::ValuesIn(overlapDraws()),
                                            ::testing::ValuesIn(kOverlapMoves)),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
