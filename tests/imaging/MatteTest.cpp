#include "imaging/Mattes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/IntImage.h"
#include "tests/imaging/ImagingFixtures.h"

namespace {

using imaging_test::fillValue;
using imaging_test::ImageRef;
using imaging_test::makeImage;
using imaging_test::pixelBytes;

// An image of the depth from rows of text: '#' a dark pixel, anything else white.
ImageRef imageFromRows(const std::vector<std::string>& rows, int32_t depth, uint32_t white,
                       uint32_t dark) {
    ImageRef image =
        makeImage(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), depth);
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x)
            setRawPixel(image.get(), x, y, rows[y][x] == '#' ? dark : white);
    }
    return image;
}

// A matte as text: '1' background, '0' figure.
std::vector<std::string> matteRows(const IntImage* matte) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < matte->height; ++y) {
        std::string row;
        for (int32_t x = 0; x < matte->width; ++x)
            row += getRawPixel(matte, x, y) != 0 ? '1' : '0';
        rows.push_back(row);
    }
    return rows;
}

// A ring with a white hole, and a figure at the right edge that walls off a
// white border pixel: being on the border, that one is background too.
const std::vector<std::string> kRing = {
    "........", ".####...", ".#..#..#", ".#..#.#.", ".####..#", "........",
};
const std::vector<std::string> kRingMatte = {
    "11111111", "10000111", "10000110", "10000101", "10000110", "11111111",
};

TEST(CreateMatteTest, MarksTheBackgroundButNotEnclosedWhiteAtEveryDepth) {
    struct Case {
        int32_t depth;
        uint32_t white;
        uint32_t dark;
    };
    const Case cases[] = {
        {1, 1, 0},
        {4, 15, 3},
        {8, 255, 0},
        {16, 0x7FFF, 0x1234},
        {-16, 0xFFFF, 0x7FFF},
        {24, 0xFFFFFF, 0xFFFFFE},
        {32, 0x00FFFFFF, 0xFFFFFFFE},
    };
    for (const Case& c : cases) {
        ImageRef image = imageFromRows(kRing, c.depth, c.white, c.dark);
        ImageRef matte(createMatte(image.get(), 1));
        ASSERT_NE(matte.get(), nullptr);
        EXPECT_EQ(matte->depthCode, 1);
        EXPECT_TRUE(matte->owner.isVoid());
        EXPECT_EQ(matteRows(matte.get()), kRingMatte) << c.depth;
        EXPECT_EQ(image->noWhiteBorder, 0);
    }
}

TEST(CreateMatteTest, AWhiteBackgroundIsBackgroundToTheCorners) {
    ImageRef image = makeImage(5, 4, 8);
    fillValue(image.get(), 255);
    setRawPixel(image.get(), 2, 2, 0);
    ImageRef matte(createMatte(image.get(), 1));
    EXPECT_EQ(matteRows(matte.get()),
              (std::vector<std::string>{"11111", "11111", "11011", "11111"}));
}

TEST(CreateMatteTest, NoWhiteBorderGivesAClearMatteAndMarksTheImage) {
    // White inside, but a frame of black all round.
    ImageRef image = imageFromRows({"#####", "#...#", "#####"}, 8, 255, 0);
    ImageRef matte(createMatte(image.get(), 1));
    ASSERT_NE(matte.get(), nullptr);
    EXPECT_EQ(matteRows(matte.get()), (std::vector<std::string>{"00000", "00000", "00000"}));
    EXPECT_EQ(image->noWhiteBorder, 1);

    // 2-bit images cannot be read: their matte stays clear.
    ImageRef twoBit = makeImage(4, 4, 2);
    ImageRef clear(createMatte(twoBit.get(), 1));
    ASSERT_NE(clear.get(), nullptr);
    EXPECT_EQ(matteRows(clear.get())[0], "0000");

    // An image without pixels gives a matte without pixels.
    ImageRef empty = makeImage(0, 3, 8);
    ImageRef none(createMatte(empty.get(), 1));
    ASSERT_NE(none.get(), nullptr);
    EXPECT_FALSE(none->hasPixels());
}

TEST(CreateMatteTest, AlphaImagesUseTheAlphaThreshold) {
    ImageRef image = makeImage(4, 3, 32, 1);
    fillValue(image.get(), 0x10000000);  // alpha 16
    setRawPixel(image.get(), 1, 1, 0x80000000);
    setRawPixel(image.get(), 2, 1, 0x20FFFFFF);
    ImageRef low(createMatte(image.get(), 16));  // 16 is not below 16: all figure
    EXPECT_EQ(matteRows(low.get()), (std::vector<std::string>{"0000", "0000", "0000"}));
    EXPECT_EQ(image->noWhiteBorder, 0);  // never set from alpha
    ImageRef mid(createMatte(image.get(), 0x21));
    EXPECT_EQ(matteRows(mid.get()), (std::vector<std::string>{"1111", "1011", "1111"}));
    // A negative threshold reads as a huge unsigned one: everything is background.
    ImageRef all(createMatteFromAlpha(image.get(), -1));
    EXPECT_EQ(matteRows(all.get()), (std::vector<std::string>{"1111", "1111", "1111"}));
    ImageRef empty = makeImage(0, 3, 32, 1);
    EXPECT_EQ(createMatte(empty.get(), 1), nullptr);
}

TEST(CreateMatteTest, FillsLongWindingBackgroundsWhole) {
    // A spiral of white corridor from the border inwards.
    const int32_t size = 61;
    ImageRef image = makeImage(size, size, 8);
    fillValue(image.get(), 255);
    for (int32_t ring = 1; 2 * ring < size; ring += 2) {
        const int32_t lo = ring;
        const int32_t hi = size - 1 - ring;
        for (int32_t i = lo; i <= hi; ++i) {
            setRawPixel(image.get(), i, lo, 0);
            setRawPixel(image.get(), i, hi, 0);
            setRawPixel(image.get(), lo, i, 0);
            setRawPixel(image.get(), hi, i, 0);
        }
        setRawPixel(image.get(), lo, lo + 1, 255);  // a door into the next ring
    }
    ImageRef matte(createMatte(image.get(), 1));
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            ASSERT_EQ(getRawPixel(matte.get(), x, y),
                      getRawPixel(image.get(), x, y) == 255 ? 1u : 0u)
                << x << "," << y;
        }
    }
}

TEST(CreateMaskTest, CopiesOneAndEightBitImagesOnly) {
    for (const int32_t depth : {1, 8}) {
        ImageRef image = makeImage(9, 3, depth);
        imaging_test::fillRandom(image.get(), 5);
        ImageRef mask(createMask(image.get()));
        ASSERT_NE(mask.get(), nullptr);
        EXPECT_NE(mask.get(), image.get());
        EXPECT_EQ(pixelBytes(mask.get()), pixelBytes(image.get()));
    }
    for (const int32_t depth : {2, 4, 16, -16, 24, 32}) {
        ImageRef image = makeImage(9, 3, depth);
        EXPECT_EQ(createMask(image.get()), nullptr) << depth;
    }
}

// A 1-bit matte from rows: '#' figure (0), anything else background (1).
ImageRef matteFromRows(const std::vector<std::string>& rows) {
    return imageFromRows(rows, 1, 1, 0);
}

TEST(MatteHitsRectTest, HitsOnlyFigurePixelsUnderTheTestRect) {
    ImageRef matte = matteFromRows({
        "....",
        ".##.",
        "....",
        "....",
    });
    const Rect sprite(100, 50, 104, 54);
    struct Case {
        Rect test;
        bool hit;
    };
    const Case cases[] = {
        {Rect(101, 51, 102, 52), true},   // on the figure
        {Rect(100, 50, 101, 51), false},  // a background corner
        {Rect(103, 52, 110, 60), false},  // background, running off the sprite
        {Rect(90, 40, 200, 200), true},   // the whole sprite
        {Rect(104, 50, 110, 54), false},  // touches the right edge only
        {Rect(102, 51, 102, 52), false},  // empty
        {Rect(0, 0, 10, 10), false},      // elsewhere
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matteHitsRect(matte.get(), sprite, c.test), c.hit)
            << c.test.left << "," << c.test.top << "," << c.test.right << "," << c.test.bottom;
    }
    // Stretched to twice its size, the figure covers (102, 52)-(106, 54).
    const Rect stretched(100, 50, 108, 58);
    EXPECT_TRUE(matteHitsRect(matte.get(), stretched, Rect(105, 53, 106, 54)));
    EXPECT_FALSE(matteHitsRect(matte.get(), stretched, Rect(106, 52, 108, 54)));
    // Only 1-bit images are mattes.
    ImageRef deep = makeImage(4, 4, 8);
    EXPECT_FALSE(matteHitsRect(deep.get(), sprite, sprite));
    EXPECT_FALSE(matteHitsRect(nullptr, sprite, sprite));
}

TEST(MattesIntersectTest, NeedsFigurePixelsAtTheSamePlace) {
    ImageRef left = matteFromRows({
        "....",
        "...#",
        "....",
    });
    ImageRef right = matteFromRows({
        "....",
        "#...",
        "....",
    });
    // Side by side with one column of overlap: left's column 3 on right's column 0.
    EXPECT_TRUE(mattesIntersect(left.get(), Rect(0, 0, 4, 3), right.get(), Rect(3, 0, 7, 3)));
    // Moved down a row, the figures miss each other.
    EXPECT_FALSE(mattesIntersect(left.get(), Rect(0, 0, 4, 3), right.get(), Rect(3, 1, 7, 4)));
    // Rects that only touch do not overlap.
    EXPECT_FALSE(mattesIntersect(left.get(), Rect(0, 0, 4, 3), right.get(), Rect(4, 0, 8, 3)));
    ImageRef deep = makeImage(4, 3, 8);
    EXPECT_FALSE(mattesIntersect(left.get(), Rect(0, 0, 4, 3), deep.get(), Rect(0, 0, 4, 3)));
    EXPECT_FALSE(mattesIntersect(nullptr, Rect(0, 0, 4, 3), left.get(), Rect(0, 0, 4, 3)));
}

TEST(MattesIntersectTest, ResamplesTheWiderMatteToTheNarrower) {
    // A 20-wide matte squeezed into 10 pixels meets a 10-wide one.
    ImageRef wide = makeImage(20, 2, 1);
    fillValue(wide.get(), 1);
    setRawPixel(wide.get(), 14, 1, 0);  // lands on column 7 at half size
    setRawPixel(wide.get(), 15, 1, 0);
    ImageRef narrow = makeImage(10, 2, 1);
    fillValue(narrow.get(), 1);
    setRawPixel(narrow.get(), 7, 1, 0);
    const Rect area(0, 0, 10, 2);
    EXPECT_TRUE(mattesIntersect(wide.get(), area, narrow.get(), area));
    EXPECT_TRUE(mattesIntersect(narrow.get(), area, wide.get(), area));
    setRawPixel(narrow.get(), 7, 1, 1);
    setRawPixel(narrow.get(), 6, 1, 0);
    EXPECT_FALSE(mattesIntersect(wide.get(), area, narrow.get(), area));
    EXPECT_FALSE(mattesIntersect(narrow.get(), area, wide.get(), area));

    // Part of a wide matte whose left edge falls inside a byte.
    // Drawn over (0, 0, 20, 1), a probe over 13..17 meets figure columns 26
    // to 33, which sample as 26, 28, 30 and 32.
    ImageRef figure = makeImage(40, 1, 1);
    fillValue(figure.get(), 1);
    setRawPixel(figure.get(), 28, 0, 0);
    ImageRef probe = makeImage(4, 1, 1);
    fillValue(probe.get(), 0);
    EXPECT_TRUE(mattesIntersect(figure.get(), Rect(0, 0, 20, 1), probe.get(), Rect(13, 0, 17, 1)));
    EXPECT_FALSE(mattesIntersect(figure.get(), Rect(0, 0, 20, 1), probe.get(), Rect(6, 0, 10, 1)));
    setRawPixel(figure.get(), 28, 0, 1);
    setRawPixel(figure.get(), 29, 0, 0);  // between two samples
    EXPECT_FALSE(mattesIntersect(figure.get(), Rect(0, 0, 20, 1), probe.get(), Rect(13, 0, 17, 1)));
}

}  // namespace
