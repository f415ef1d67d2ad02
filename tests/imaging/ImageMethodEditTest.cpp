/*
 * Tests the pixel-editing image methods (flood and seed fill, white-space trimming, cropping, and
 * alpha extraction and setting) by building small images, running a method and reading the pixels
 * back. Text rows become 8-bit images through imageFromRows, and rowsOf turns them back into text,
 * so whole regions can be compared at once. referenceFill is a slow breadth-first fill over
 * 4-neighbours; floodFill's output must match it byte for byte. Images come from the fixtures'
 * makeImage and are read through getRawPixel or, for whole buffers, pixelBytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "imaging/ImageMethods.h"
#include "imaging/IntImage.h"
#include "tests/imaging/ImagingFixtures.h"

namespace {

using imaging_test::fillRandom;
using imaging_test::fillValue;
using imaging_test::ImageRef;
using imaging_test::makeImage;
using imaging_test::pixelBytes;

// An 8-bit image from rows of text: '#' stores 0, anything else 255.
ImageRef imageFromRows(const std::vector<std::string>& rows) {
    // The width is taken from the first row, so rows must be non-empty and every row must be at
    // least as long as the first, since rows[y][x] is read up to that width.
    ImageRef image =
        makeImage(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), 8);
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x)
            setRawPixel(image.get(), x, y, rows[y][x] == '#' ? 0 : 255);
    }
    return image;
}

// The image's pixels as text again: '#' 0, '.' 255, '*' anything else.
std::vector<std::string> rowsOf(const IntImage* image) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < image->height; ++y) {
        std::string row;
        for (int32_t x = 0; x < image->width; ++x) {
            const uint32_t v = getRawPixel(image, x, y);
            // A filled pixel holds neither 0 nor 255, so fills with values such as 7 or 9 show as
            // '*' and stand apart from both walls and untouched space.
            row += v == 0 ? '#' : v == 255 ? '.' : '*';
        }
        rows.push_back(row);
    }
    return rows;
}

// What a fill must do, by a plain breadth-first search over 4-neighbours.
void referenceFill(IntImage* image, int32_t x, int32_t y, uint32_t value) {
    // Pixels join the region when they still hold the seed's old value. Each pixel is set before
    // it is queued, so it no longer matches old and is never queued twice. This only works when
    // value stores as something other than old.
    const uint32_t old = getRawPixel(image, x, y);
    std::deque<std::pair<int32_t, int32_t>> queue{{x, y}};
    // The seed is set before the loop for the same reason: otherwise a neighbour would queue it
    // again.
    setRawPixel(image, x, y, value);
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        const int32_t dx[] = {1, -1, 0, 0};
        const int32_t dy[] = {0, 0, 1, -1};
        for (int i = 0; i < 4; ++i) {
            const int32_t nx = px + dx[i];
            const int32_t ny = py + dy[i];
            // Neighbours off the image are skipped, so the fill stays within width by height.
            if (nx < 0 || ny < 0 || nx >= image->width || ny >= image->height) continue;
            if (getRawPixel(image, nx, ny) != old) continue;
            setRawPixel(image, nx, ny, value);
            queue.emplace_back(nx, ny);
        }
    }
}

TEST(FloodFillTest, FillsTheWholeCorridorOfAMazeAndNothingBehindItsWalls) {
    ImageRef maze = imageFromRows({
        "..#.......#...",
        "#.#.#####.#.#.",
        "..#.#...#...#.",
        ".##.#.#.#####.",
        "....#.#.....#.",
        "#####.#####.#.",
        "......#...#.#.",
        ".######.#.#.#.",
        "........#.....",
        "##########.###",
        "#..#.......#..",
        "#..#########..",
    });
    // The expected image is a separate copy made by a text round trip. This is exact here because
    // the maze holds only 0 and 255.
    ImageRef expected = imageFromRows(rowsOf(maze.get()));
    referenceFill(expected.get(), 0, 0, 7);
    // floodFill returns true when it changed pixels. The refusal cases below return false and
    // leave the image as it was.
    EXPECT_TRUE(floodFill(maze.get(), 0, 0, 7));
    EXPECT_EQ(rowsOf(maze.get()), rowsOf(expected.get()));
    // The two rooms walled off at the bottom corners stay as they were.
    EXPECT_EQ(getRawPixel(maze.get(), 1, 10), 255u);
    EXPECT_EQ(getRawPixel(maze.get(), 12, 11), 255u);
    // A pixel on the right edge, reached only by going around the walls.
    EXPECT_EQ(getRawPixel(maze.get(), 13, 8), 7u);
    EXPECT_EQ(getRawPixel(maze.get(), 5, 2), 7u);  // the far end of the corridor
}

TEST(FloodFillTest, DoesNotLeakThroughDiagonalGaps) {
    // The wall runs corner to corner: the halves touch only diagonally.
    ImageRef diagonal = imageFromRows({
        "#.......",
        ".#......",
        "..#.....",
        "...#....",
        "....#...",
        ".....#..",
        "......#.",
        ".......#",
    });
    // The seed is in the top-right corner, above the diagonal, so only the upper triangle may turn
    // to '*'.
    EXPECT_TRUE(floodFill(diagonal.get(), 7, 0, 9));
    EXPECT_EQ(rowsOf(diagonal.get()), (std::vector<std::string>{
                                          "#*******",
                                          ".#******",
                                          "..#*****",
                                          "...#****",
                                          "....#***",
                                          ".....#**",
                                          "......#*",
                                          ".......#",
                                      }));
    // A checkerboard cell has no 4-neighbour of its own colour.
    ImageRef board = imageFromRows({".#.#", "#.#.", ".#.#"});
    // The seed at (1,1) is a '.' whose four neighbours are all '#', so exactly one pixel is
    // filled.
    EXPECT_TRUE(floodFill(board.get(), 1, 1, 9));
    EXPECT_EQ(rowsOf(board.get()), (std::vector<std::string>{".#.#", "#*#.", ".#.#"}));
}

TEST(FloodFillTest, FillsRaggedRegionsWhole) {
    // Tens of thousands of teeth hang from one row: each leaves a pending
    // segment at once, far more than a fixed stack of 8192 would keep.
    const int32_t width = 40001;
    // The image starts all white. The loop below walls off every odd column under row 0, which
    // leaves 20001 even-column teeth, each three pixels deep, open to row 0.
    ImageRef comb = makeImage(width, 4, 8);
    fillValue(comb.get(), 255);
    for (int32_t x = 1; x < width; x += 2) {
        for (int32_t y = 1; y < 4; ++y)
            setRawPixel(comb.get(), x, y, 0);
    }
    EXPECT_TRUE(floodFill(comb.get(), 0, 0, 5));
    int32_t unfilled = 0;
    for (int32_t y = 0; y < 4; ++y) {
        // Row 0 is checked at every column, and rows 1 to 3 only at even columns, since the odd
        // columns there are walls that must stay 0.
        for (int32_t x = 0; x < width; x += (y == 0 ? 1 : 2))
            unfilled += getRawPixel(comb.get(), x, y) != 5;
    }
    EXPECT_EQ(unfilled, 0);

    // Random walls, checked against a breadth-first fill, at several depths.
    for (const int32_t depth : {1, 4, 8, 16, -16, 24, 32}) {
        ImageRef noise = makeImage(97, 61, depth);
        // Each depth seeds its own generator, so every depth's noise is fixed from run to run.
        std::mt19937 rng(static_cast<uint32_t>(depth + 100));
        for (int32_t y = 0; y < noise->height; ++y) {
            for (int32_t x = 0; x < noise->width; ++x)
                setRawPixel(noise.get(), x, y, rng() % 10 < 3 ? 0 : 1);
        }
        ImageRef expected = makeImage(97, 61, depth);
        // copyBytes makes the expected image start with the same pixel bytes as the noise.
        imaging_test::copyBytes(expected.get(), noise.get());
        // The seed is forced open (1) in both images, so the fill always has a region to start
        // from.
        setRawPixel(noise.get(), 48, 30, 1);
        setRawPixel(expected.get(), 48, 30, 1);
        // A 1-bit pixel holds only 0 or 1, so the fill value there is 0, the wall value. Elsewhere
        // 3 differs from both walls and open pixels.
        const uint32_t value = depth == 1 ? 0 : 3;
        referenceFill(expected.get(), 48, 30, value);
        EXPECT_TRUE(floodFill(noise.get(), 48, 30, value)) << depth;
        // Comparing whole buffers also proves that nothing outside the region changed.
        EXPECT_EQ(pixelBytes(noise.get()), pixelBytes(expected.get())) << depth;
    }
}

TEST(SeedFillTest, KeepsEveryPendingSegmentOfARaggedRegion) {
    // The comb of FillsRaggedRegionsWhole: the pending segments pile up past
    // the 8192 that one fixed 64 KB block would hold, and none is lost.
    const int32_t width = 40001;
    const int32_t height = 4;
    // Cells hold 1 when open, 0 for a wall and 2 once filled. The fill callback's 2 makes the
    // inside test reject a pixel, so no pixel is filled twice.
    std::vector<uint8_t> open(static_cast<std::size_t>(width) * height, 1);
    for (int32_t x = 1; x < width; x += 2) {
        for (int32_t y = 1; y < height; ++y)
            open[static_cast<std::size_t>(y) * width + x] = 0;
    }
    // The stack of pending segments belongs to the caller, and seedFill grows it as it needs to.
    // Reading its size at each fill shows how many segments were waiting at once.
    std::vector<FillSegment> stack;
    std::size_t deepest = 0;
    std::size_t filled = 0;
    seedFill(
        width, height, 0, 0,
        [&](int32_t x, int32_t y) { return open[static_cast<std::size_t>(y) * width + x] == 1; },
        [&](int32_t x, int32_t y) {
            open[static_cast<std::size_t>(y) * width + x] = 2;
            ++filled;
            deepest = std::max(deepest, stack.size());
        },
        stack);
    // The stack must have held more segments than 8192 at some point during the fill.
    EXPECT_GT(deepest, 8192u);
    // Row 0 gives 40001 pixels, and the 20001 even columns add 3 each: 40001 + 60003 = 100004.
    EXPECT_EQ(filled, static_cast<std::size_t>(width) + 3 * ((width + 1) / 2));
}

TEST(FloodFillTest, ComparesValuesAsThePixelsStoreThem) {
    // 0x1FF stores as 0xFF on an 8-bit image: the region already holds it.
    ImageRef image = makeImage(6, 4, 8);
    fillValue(image.get(), 0xFF);
    // The region already holds the stored value, so the fill changes nothing and reports false.
    EXPECT_FALSE(floodFill(image.get(), 2, 2, 0x1FF));
    // 0x100 stores as 0: the fill ends, having filled everything once.
    EXPECT_TRUE(floodFill(image.get(), 2, 2, 0x100));
    for (uint8_t byte : pixelBytes(image.get()))
        EXPECT_EQ(byte, 0);

    // 32-bit pixels compare on their colour: another alpha is the same colour.
    ImageRef deep = makeImage(3, 3, 32);
    fillValue(deep.get(), 0x10203040);
    // 0xFF203040 shares the colour 0x203040 with the fill 0x10203040, so this is no change.
    EXPECT_FALSE(floodFill(deep.get(), 1, 1, 0xFF203040));
    // A different colour fills all nine pixels, and the value is stored with the alpha it was
    // given, as the corner read shows.
    EXPECT_TRUE(floodFill(deep.get(), 1, 1, 0xFF000000));
    EXPECT_EQ(getRawPixel(deep.get(), 2, 2), 0xFF000000u);

    // A 4-bit image takes the low nibble.
    ImageRef nibbles = makeImage(5, 2, 4);
    fillValue(nibbles.get(), 3);
    // 0x13 keeps the nibble 3 that the image already holds, so this is refused.
    EXPECT_FALSE(floodFill(nibbles.get(), 0, 0, 0x13));
    // 0x1C stores as 0xC (12). The whole 5 by 2 image is one region, so even the opposite corner
    // (0,0) changes.
    EXPECT_TRUE(floodFill(nibbles.get(), 4, 1, 0x1C));
    EXPECT_EQ(getRawPixel(nibbles.get(), 0, 0), 12u);
}

TEST(FloodFillTest, RefusesWhatItCannotFill) {
    ImageRef image = makeImage(4, 4, 8);
    fillValue(image.get(), 20);
    const std::vector<uint8_t> before = pixelBytes(image.get());
    EXPECT_FALSE(floodFill(image.get(), 1, 1, 20));  // its own value
    // x = 4 is one past the last column of a 4-wide image.
    EXPECT_FALSE(floodFill(image.get(), 4, 0, 30));  // outside
    EXPECT_FALSE(floodFill(image.get(), 0, -1, 30));
    EXPECT_EQ(pixelBytes(image.get()), before);
    ImageRef twoBit = makeImage(4, 4, 2);  // takes no writes
    // A 2-bit image is refused even with a seed inside the image.
    EXPECT_FALSE(floodFill(twoBit.get(), 0, 0, 1));
    ImageRef empty = makeImage(0, 4, 8);
    // With zero width, no seed can be inside.
    EXPECT_FALSE(floodFill(empty.get(), 0, 0, 1));
}

TEST(TrimWhiteSpaceTest, CropsToTheNonWhitePixels) {
    struct Case {
        int32_t depth;
        uint32_t white;
    };
    // Each case pairs a depth with the value it uses as white. Only the 16-bit case uses 0x7FFF
    // rather than the full range, and the 32-bit white leaves alpha at 0.
    for (const Case c : {Case{1, 1}, Case{4, 15}, Case{8, 255}, Case{16, 0x7FFF}, Case{-16, 0xFFFF},
                         Case{24, 0xFFFFFF}, Case{32, 0x00FFFFFF}}) {
        ImageRef image = makeImage(9, 7, c.depth);
        fillValue(image.get(), c.white);
        setRawPixel(image.get(), 2, 5, 0);
        setRawPixel(image.get(), 6, 1, 0);
        ImageRef trimmed(trimWhiteSpace(image.get()));
        ASSERT_NE(trimmed.get(), nullptr);
        EXPECT_EQ(trimmed->width, 5) << c.depth;   // columns 2..6
        EXPECT_EQ(trimmed->height, 5) << c.depth;  // rows 1..5
        EXPECT_EQ(trimmed->depthCode, c.depth);
        // Trimmed (0,4) is original (2,5) and trimmed (4,0) is original (6,1), the two black
        // pixels. The mask drops the 32-bit alpha byte.
        EXPECT_EQ(getRawPixel(trimmed.get(), 0, 4) & 0xFFFFFF, 0u) << c.depth;
        EXPECT_EQ(getRawPixel(trimmed.get(), 4, 0) & 0xFFFFFF, 0u) << c.depth;
        // Trimmed (1,1) is original (3,2), which stays white.
        EXPECT_EQ(getRawPixel(trimmed.get(), 1, 1) & 0xFFFFFF, c.white) << c.depth;
    }
    // 32-bit white ignores alpha.
    ImageRef alpha = makeImage(4, 4, 32);
    fillValue(alpha.get(), 0x12FFFFFF);
    // 0xFFFFFFFE has colour 0xFFFFFE, which is not white, while 0x12FFFFFF counts as white. The
    // box therefore shrinks to the single corner at (3,3).
    setRawPixel(alpha.get(), 3, 3, 0xFFFFFFFE);
    ImageRef corner(trimWhiteSpace(alpha.get()));
    EXPECT_EQ(corner->width, 1);
    EXPECT_EQ(corner->height, 1);
}

TEST(TrimWhiteSpaceTest, AnAllWhiteImageGivesAFullCopy) {
    ImageRef image = makeImage(6, 3, 8);
    fillValue(image.get(), 255);
    ImageRef trimmed(trimWhiteSpace(image.get()));
    ASSERT_NE(trimmed.get(), nullptr);
    // The result is a new image even when nothing is cut away.
    EXPECT_NE(trimmed.get(), image.get());
    EXPECT_EQ(trimmed->width, 6);
    EXPECT_EQ(trimmed->height, 3);
    EXPECT_EQ(pixelBytes(trimmed.get()), pixelBytes(image.get()));
}

TEST(PackedCropTest, OneAndFourBitCropsKeepTheirPixels) {
    for (const int32_t depth : {1, 4}) {
        ImageRef image = makeImage(37, 9, depth);
        fillRandom(image.get(), 77);
        // The crop runs from column 3 up to 30 and from row 2 up to 8, giving 27 by 6. Column 3
        // falls inside a packed byte at both 1 and 4 bits.
        const Rect part(3, 2, 30, 8);  // starts inside a byte
        ImageRef cropped(crop(image.get(), part));
        ASSERT_NE(cropped.get(), nullptr);
        ASSERT_EQ(cropped->width, 27);
        ASSERT_EQ(cropped->height, 6);
        for (int32_t y = 0; y < cropped->height; ++y) {
            for (int32_t x = 0; x < cropped->width; ++x) {
                // Every cropped pixel must equal the source pixel shifted by (3,2).
                ASSERT_EQ(getRawPixel(cropped.get(), x, y), getRawPixel(image.get(), x + 3, y + 2))
                    << depth << " at " << x << "," << y;
            }
        }
    }
}

TEST(AlphaTest, ExtractAlphaInvertsTheAlphaBytes) {
    ImageRef image = makeImage(3, 2, 32, 1);
    setRawPixel(image.get(), 0, 0, 0x00112233);
    setRawPixel(image.get(), 2, 1, 0xFF112233);
    setRawPixel(image.get(), 1, 1, 0x40112233);
    ImageRef alpha(extractAlpha(image.get()));
    ASSERT_NE(alpha.get(), nullptr);
    EXPECT_EQ(alpha->depthCode, 8);
    // The alpha image is made without an owner.
    EXPECT_TRUE(alpha->owner.isVoid());
    // Each alpha becomes 255 minus the stored alpha: 0x00 becomes 255, 0xFF becomes 0 and 0x40
    // becomes 0xBF.
    EXPECT_EQ(getRawPixel(alpha.get(), 0, 0), 255u);
    EXPECT_EQ(getRawPixel(alpha.get(), 2, 1), 0u);
    EXPECT_EQ(getRawPixel(alpha.get(), 1, 1), 0xBFu);

    ImageRef shallow = makeImage(3, 2, 24);
    // A 24-bit image has no alpha byte, so the result is null. An empty image is also null.
    EXPECT_EQ(extractAlpha(shallow.get()), nullptr);
    ImageRef empty = makeImage(0, 2, 32);
    EXPECT_EQ(extractAlpha(empty.get()), nullptr);
}

TEST(AlphaTest, SetAlphaValueChangesOnlyTheAlphaOfDeepImages) {
    ImageRef image = makeImage(2, 2, 32);
    fillValue(image.get(), 0x00ABCDEF);
    // Only the low byte 0x80 of 0x1280 lands in the alpha, as the read-back shows.
    setAlphaValue(image.get(), 0x1280);
    EXPECT_EQ(getRawPixel(image.get(), 1, 1), 0x80ABCDEFu);
    // Setting the alpha bytes does not turn useAlpha on.
    EXPECT_EQ(image->useAlpha, 0);
    ImageRef shallow = makeImage(2, 2, 8);
    fillValue(shallow.get(), 9);
    // An 8-bit image has no alpha, so its pixels stay as they were.
    setAlphaValue(shallow.get(), 0);
    EXPECT_EQ(getRawPixel(shallow.get(), 1, 1), 9u);
}

TEST(AlphaTest, SetAlphaFromImageReadsOnlyItsSource) {
    ImageRef image = makeImage(5, 4, 32);
    fillValue(image.get(), 0x11000000);
    ImageRef alpha = makeImage(2, 3, 8);  // smaller than the image
    fillValue(alpha.get(), 0x30);
    setRawPixel(alpha.get(), 1, 2, 0);
    // The alpha source is inverted as it is copied: 0x30 gives 0xCF and 0 gives 0xFF. Only the 2
    // by 3 overlap changes.
    setAlphaFromImage(image.get(), alpha.get());
    EXPECT_EQ(getRawPixel(image.get(), 0, 0), 0xCF000000u);
    EXPECT_EQ(getRawPixel(image.get(), 1, 2), 0xFF000000u);
    EXPECT_EQ(getRawPixel(image.get(), 2, 0), 0x11000000u);  // outside the alpha image
    EXPECT_EQ(getRawPixel(image.get(), 0, 3), 0x11000000u);

    // A larger alpha image gives the whole image its alpha.
    ImageRef large = makeImage(8, 8, 8);
    fillValue(large.get(), 0);
    // An 8 by 8 source of 0 covers the whole 5 by 4 image, giving alpha 0xFF everywhere.
    setAlphaFromImage(image.get(), large.get());
    EXPECT_EQ(getRawPixel(image.get(), 4, 3), 0xFF000000u);

    // Other alpha depths and shallow targets change nothing.
    ImageRef wrongDepth = makeImage(5, 4, 4);
    setAlphaFromImage(image.get(), wrongDepth.get());
    EXPECT_EQ(getRawPixel(image.get(), 4, 3), 0xFF000000u);
    ImageRef shallow = makeImage(2, 3, 8);
    fillValue(shallow.get(), 7);
    setAlphaFromImage(shallow.get(), alpha.get());
    EXPECT_EQ(getRawPixel(shallow.get(), 1, 2), 7u);
    // A null source is passed too; the test only needs the call to return.
    setAlphaFromImage(image.get(), nullptr);
}

}  // namespace
