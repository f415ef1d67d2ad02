/*
 * Exercises drawShape, fillShape and fillRectFast on images made by makeImage and preset with
 * fillValue, reading each result back through getRawPixel. The geometry tests draw on a 32-bit
 * "paper" image and treat any pixel that no longer holds kPaper as painted. The helpers turn that
 * into '#' and '.' row pictures, single-pixel checks and counts of painted pixels outside a rect.
 * The later groups check the stored form of colours at every depth, which shapes honour clipRect,
 * and which layouts fillRectFast accepts.
 */
#include "imaging/Shapes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/IntImage.h"
#include "imaging/PixelRows.h"
#include "tests/imaging/ImagingFixtures.h"

namespace {

using imaging_test::fillValue;
using imaging_test::makeImage;

constexpr uint32_t kPaper = 0xFF123456u;  // the 32-bit background of the geometry tests
// Pure red as a 24-bit RGB value with no alpha byte; a 32-bit store reads it back as 0xFFFF0000,
// as the first outline test checks.
constexpr int32_t kInk = 0xFF0000;

// The pixels of a 32-bit image that no longer hold the paper, as a picture
// of '#' and '.', one string per row: failures show the shape.
std::vector<std::string> painted(const IntImage* image) {
    // Row y of the result is image row y and character x is column x, so rows[y][x] mirrors the
    // pixel at (x, y).
    std::vector<std::string> rows;
    for (int32_t y = 0; y < image->height; ++y) {
        std::string row;
        for (int32_t x = 0; x < image->width; ++x)
            row += getRawPixel(image, x, y) == kPaper ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

// Formats a rect as (left, top, right, bottom) for failure messages.
std::string describe(const Rect& r) {
    std::ostringstream text;
    text << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return text.str();
}

// Compares the raw stored value, so a pixel counts as painted whatever colour replaced the paper.
bool isPainted(const IntImage* image, int32_t x, int32_t y) {
    return getRawPixel(image, x, y) != kPaper;
}

// Painted pixels outside rect, counted.
int32_t paintedOutside(const IntImage* image, const Rect& rect) {
    int32_t count = 0;
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
            // The rect is half-open: left and top are inside, right and bottom are not, matching
            // the shapes' own rects.
            const bool inside =
                x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            if (!inside && isPainted(image, x, y)) ++count;
        }
    }
    return count;
}

int32_t paintedCount(const IntImage* image) {
    // Counts every painted pixel, provided the default Rect covers no pixel under the half-open
    // test in paintedOutside.
    return paintedOutside(image, Rect());
}

imaging_test::ImageRef paper(int32_t width, int32_t height) {
    // A 32-bit image so that every pixel of the paper holds exactly kPaper.
    auto image = makeImage(width, height, 32);
    fillValue(image.get(), kPaper);
    return image;
}

// ---- Outlines ---------------------------------------------------------------------------------

TEST(ShapesTest, ThePenOfAnOutlineIsInsetByHalfItsWidth) {
    // lineSize 3 over (0, 0, 20, 10) draws the rectangle (1, 1, 19, 9) with
    // a 3-pixel pen: a frame three pixels thick that fills the rect's edge.
    auto image = paper(24, 14);
    drawShape(image.get(), Rect(0, 0, 20, 10), shape_code::kRect, 3, kInk);
    for (int32_t y = 0; y < 14; ++y) {
        for (int32_t x = 0; x < 24; ++x) {
            // The frame's hole is the rect shrunk by the pen on each side: x from 3 to 20 - 3 =
            // 17, y from 3 to 10 - 3 = 7.
            const bool inRect = x < 20 && y < 10;
            const bool inHole = x >= 3 && x < 17 && y >= 3 && y < 7;
            EXPECT_EQ(isPainted(image.get(), x, y), inRect && !inHole) << x << "," << y;
        }
    }
    EXPECT_EQ(getRawPixel(image.get(), 0, 0), 0xFFFF0000u);  // opaque, in the pen's colour
}

TEST(ShapesTest, LineSizeZeroAndUnknownShapesDrawNothing) {
    auto image = paper(30, 30);
    for (int32_t shape :
         {shape_code::kRect, shape_code::kRoundRect, shape_code::kOval, shape_code::kLine}) {
        // Both a zero pen and a negative pen must leave every figure undrawn.
        drawShape(image.get(), Rect(2, 2, 28, 28), shape, 0, kInk);
        drawShape(image.get(), Rect(2, 2, 28, 28), shape, -4, kInk);
    }
    drawShape(image.get(), Rect(2, 2, 28, 28), sym("point"), 3, kInk);
    // fillShape of a line draws nothing even with a 2-pixel pen, and an unknown symbol draws
    // nothing without a pen.
    fillShape(image.get(), Rect(2, 2, 28, 28), shape_code::kLine, 2, kInk, kInk);
    fillShape(image.get(), Rect(2, 2, 28, 28), sym("point"), 0, kInk, kInk);
    EXPECT_EQ(paintedCount(image.get()), 0);
}

// Every outline lies inside its rect, for every figure, pen and rect shape
// (even those smaller than the pen), and an odd pen reaches all four edges.
TEST(ShapesTest, AnOutlineStaysInsideItsRect) {
    // Wide, one-pixel-thin columns and rows, a 6x6 square, the whole image and a single pixel, so
    // pens larger than the rect are covered.
    const Rect rects[] = {Rect(5, 5, 45, 35),   Rect(10, 3, 11, 40), Rect(3, 20, 47, 22),
                          Rect(20, 12, 26, 18), Rect(0, 0, 50, 40),  Rect(7, 9, 8, 10)};
    for (int32_t shape : {shape_code::kRect, shape_code::kRoundRect, shape_code::kOval}) {
        for (const Rect& rect : rects) {
            // Pens up to 2000 are far larger than any rect here, so containment must hold even
            // when the pen swamps the figure.
            for (int32_t lineSize : {1, 2, 3, 4, 7, 12, 30, 2000}) {
                auto image = paper(50, 40);
                drawShape(image.get(), rect, shape, lineSize, kInk);
                const std::string what = std::to_string(shape) + " " + describe(rect) + " pen " +
                                         std::to_string(lineSize);
                // Containment is checked for every pen; the edge check below is only for odd pens.
                EXPECT_EQ(paintedOutside(image.get(), rect), 0) << what;
                // Round figures of a very flat rect need not reach its ends.
                const bool round = shape != shape_code::kRect;
                // Even pens, and round figures whose shorter side is under 4 pixels, are held only
                // to staying inside the rect.
                if (lineSize % 2 == 0 || (round && std::min(rect.width(), rect.height()) < 4))
                    continue;
                bool left = false, right = false, top = false, bottom = false;
                // Scan the first and last column and the first and last row; each must hold at
                // least one painted pixel.
                for (int32_t y = rect.top; y < rect.bottom; ++y) {
                    left |= isPainted(image.get(), rect.left, y);
                    right |= isPainted(image.get(), rect.right - 1, y);
                }
                for (int32_t x = rect.left; x < rect.right; ++x) {
                    top |= isPainted(image.get(), x, rect.top);
                    bottom |= isPainted(image.get(), x, rect.bottom - 1);
                }
                EXPECT_TRUE(left && right && top && bottom) << what;
            }
        }
    }
}

TEST(ShapesTest, OvalsAndRoundRectsAreSymmetricOutlines) {
    for (int32_t shape : {shape_code::kRoundRect, shape_code::kOval}) {
        auto image = paper(41, 31);
        // Odd sizes 41x31 give a centre pixel at (20, 15), so row y mirrors row 30 - y and each
        // row reads the same reversed.
        drawShape(image.get(), Rect(0, 0, 41, 31), shape, 3, kInk);
        const auto rows = painted(image.get());
        for (int32_t y = 0; y < 31; ++y) {
            EXPECT_EQ(rows[y], rows[30 - y]) << shape;
            EXPECT_EQ(rows[y], std::string(rows[y].rbegin(), rows[y].rend())) << shape;
        }
        // An outline, not a fill: the middle is untouched, the corners too.
        EXPECT_FALSE(isPainted(image.get(), 20, 15));
        // The corner pixel stays clear because both figures curve away from it, while the
        // midpoints of the left and top edges are reached.
        EXPECT_FALSE(isPainted(image.get(), 0, 0));
        EXPECT_TRUE(isPainted(image.get(), 0, 15));
        EXPECT_TRUE(isPainted(image.get(), 20, 0));
    }
}

TEST(ShapesTest, RoundRectCornersAreTwentyPixelEllipses) {
    // In a big rect the straight edges run from 10 pixels after each corner.
    auto image = paper(100, 60);
    // With a 1-pixel pen, the top edge must be solid from x = 10 to 89, leaving 10 pixels at each
    // end for the corner curve.
    drawShape(image.get(), Rect(0, 0, 100, 60), shape_code::kRoundRect, 1, kInk);
    for (int32_t x = 10; x < 90; ++x)
        EXPECT_TRUE(isPainted(image.get(), x, 0)) << x;
    // Two pixels in from either end the corner has already left row 0.
    EXPECT_FALSE(isPainted(image.get(), 2, 0));
    EXPECT_FALSE(isPainted(image.get(), 97, 0));
    for (int32_t y = 10; y < 50; ++y)
        EXPECT_TRUE(isPainted(image.get(), 0, y)) << y;
    EXPECT_FALSE(isPainted(image.get(), 0, 2));
}

// ---- Lines ------------------------------------------------------------------------------------

TEST(ShapesTest, ALineNoWiderThanThePenIsDrawnStraight) {
    // Over (10, 10, 12, 50): pen 2 draws (10, 10) to (10, 50), two columns
    // wide; pen 1 draws (10, 10) to (12, 50), the end point excluded.
    auto thick = paper(30, 60);
    // The rect is 2 wide and the pen is 2, so the line is drawn straight down x = 10; the band
    // covers columns 9 and 10 and rows 9 to 49, one pixel up and left of the start.
    drawShape(thick.get(), Rect(10, 10, 12, 50), shape_code::kLine, 2, kInk);
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            const bool expected = (x == 9 || x == 10) && y >= 9 && y < 50;
            EXPECT_EQ(isPainted(thick.get(), x, y), expected) << x << "," << y;
        }
    }

    auto thin = paper(30, 60);
    drawShape(thin.get(), Rect(10, 10, 12, 50), shape_code::kLine, 1, kInk);
    // x starts at the line's start column and must never move back as y grows, and it must end at
    // 12.
    int32_t lastX = 10;
    for (int32_t y = 0; y < 60; ++y) {
        int32_t count = 0;
        for (int32_t x = 0; x < 30; ++x) {
            if (!isPainted(thin.get(), x, y)) continue;
            ++count;
            EXPECT_GE(x, lastX);
            EXPECT_LE(x, 12);
            lastX = x;
        }
        // Exactly one pixel per row from y = 10 to 49: 40 rows for the 40 steps along y.
        EXPECT_EQ(count, y >= 10 && y < 50 ? 1 : 0) << y;
    }
    EXPECT_TRUE(isPainted(thin.get(), 10, 10));
    EXPECT_EQ(lastX, 12);
    // The end point (12, 50) is excluded even though column 12 is reached earlier.
    EXPECT_FALSE(isPainted(thin.get(), 12, 50));

    // The test is against the pen asked for, also beyond the widest pen
    // drawn: 1100 high under a pen of 1500 is straight along the top.
    auto wide = paper(2900, 200);
    // The rect is 1100 high under a 1500 pen, so the line runs straight along y = 0; the image
    // shows only its first 2900x200 pixels, and both of the checked rows there must be covered.
    drawShape(wide.get(), Rect(0, 0, 3000, 1100), shape_code::kLine, 1500, kInk);
    EXPECT_TRUE(isPainted(wide.get(), 2800, 100));
    EXPECT_TRUE(isPainted(wide.get(), 2800, 199));
}

TEST(ShapesTest, LinesRunEitherWayAndStayConnected) {
    // Each rect gives a start (left, top) and an end (right, bottom), so right may lie left of
    // left and bottom above top.
    struct Case {
        Rect rect;
    } cases[] = {{Rect(2, 3, 37, 17)},
                 {Rect(37, 3, 2, 17)},
                 {Rect(2, 17, 37, 3)},
                 {Rect(5, 2, 14, 38)},
                 {Rect(30, 36, 4, 1)}};
    for (const Case& c : cases) {
        auto image = paper(40, 40);
        drawShape(image.get(), c.rect, shape_code::kLine, 1, kInk);
        // One pixel per step along the longer axis, start included, end not.
        const int32_t steps =
            std::max(std::abs(c.rect.right - c.rect.left), std::abs(c.rect.bottom - c.rect.top));
        EXPECT_EQ(paintedCount(image.get()), steps) << describe(c.rect);
        EXPECT_TRUE(isPainted(image.get(), c.rect.left, c.rect.top));
        // For each direction the start is painted and the end pixel is not.
        EXPECT_FALSE(isPainted(image.get(), c.rect.right, c.rect.bottom));
    }
}

TEST(ShapesTest, HugeLinesAndPensAreBoundedByTheImage) {
    // A diagonal across the whole int32 plane and pens of any size end at
    // once and touch only the image.
    auto image = paper(64, 48);
    // The endpoints span the whole int32 range, yet only the pixels the line crosses within the
    // image may be drawn.
    drawShape(image.get(), Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), shape_code::kLine, 1,
              kInk);
    EXPECT_EQ(paintedCount(image.get()), 48);  // the main diagonal of the rows
    // The 48 pixels are (y, y) for each row, as the line keeps x equal to y.
    for (int32_t y = 0; y < 48; ++y)
        EXPECT_TRUE(isPainted(image.get(), y, y)) << y;

    auto wide = paper(64, 48);
    // A horizontal line through y = 20 with a pen of 150000 must cover all 64 * 48 = 3072 pixels.
    drawShape(wide.get(), Rect(-100000, 20, 100000, 20), shape_code::kLine, 150000, kInk);
    EXPECT_EQ(paintedCount(wide.get()), 64 * 48);

    auto frame = paper(64, 48);
    // Both calls must return at once with rects and pens of the full int32 range.
    drawShape(frame.get(), Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), shape_code::kRect,
              INT32_MAX, kInk);
    drawShape(frame.get(), Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), shape_code::kOval, 5,
              kInk);
    EXPECT_EQ(paintedOutside(frame.get(), Rect(0, 0, 64, 48)), 0);
}

// ---- Fills ------------------------------------------------------------------------------------

TEST(ShapesTest, FilledShapesTakeBothColours) {
    auto image = paper(40, 30);
    // The fill colour comes before the line colour; with pen 0 only the green fill is drawn.
    fillShape(image.get(), Rect(0, 0, 40, 30), shape_code::kOval, 0, 0x00FF00, kInk);
    // No pen: the fill reaches the rect's edges and no further.
    EXPECT_EQ(getRawPixel(image.get(), 20, 15), 0xFF00FF00u);
    EXPECT_EQ(getRawPixel(image.get(), 0, 15), 0xFF00FF00u);
    EXPECT_EQ(getRawPixel(image.get(), 39, 15), 0xFF00FF00u);
    EXPECT_EQ(getRawPixel(image.get(), 20, 29), 0xFF00FF00u);
    EXPECT_EQ(getRawPixel(image.get(), 0, 0), kPaper);
    // The area is close to that of the ellipse.
    EXPECT_NEAR(paintedCount(image.get()), 3.14159265 * 20 * 15, 20);

    // With a pen: the outline in the line colour, centred on the rect's edge.
    auto framed = paper(40, 30);
    // The 3-pixel pen sits on the edge: at the left edge x = 5 it covers 4, 5 and 6, and at the
    // right edge x = 35 it reaches 35 but not 36.
    fillShape(framed.get(), Rect(5, 5, 35, 25), shape_code::kRect, 3, 0x00FF00, 0x0000FF);
    EXPECT_EQ(getRawPixel(framed.get(), 4, 10), 0xFF0000FFu);
    EXPECT_EQ(getRawPixel(framed.get(), 6, 10), 0xFF0000FFu);
    EXPECT_EQ(getRawPixel(framed.get(), 7, 10), 0xFF00FF00u);
    EXPECT_EQ(getRawPixel(framed.get(), 3, 10), kPaper);
    EXPECT_EQ(getRawPixel(framed.get(), 35, 10), 0xFF0000FFu);
    EXPECT_EQ(getRawPixel(framed.get(), 36, 10), kPaper);
    // So the whole figure lies in (4, 4, 36, 26), one pixel beyond the rect on each side.
    EXPECT_EQ(paintedOutside(framed.get(), Rect(4, 4, 36, 26)), 0);
}

TEST(ShapesTest, OnlyThePlainRectKeepsToTheClipRect) {
    // The two 16-bit depths are different layouts: 16 stores red as 0x7C00, -16 as 0xF800.
    for (int32_t depth : {8, 16, -16, 24, 32}) {
        auto image = makeImage(20, 20, depth);
        fillValue(image.get(), 0);
        image->clipRect = Rect(5, 5, 15, 15);
        fillShape(image.get(), Rect(0, 0, 20, 20), shape_code::kRect, 0, 0xFFFFFF, 0);
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                const bool inClip = x >= 5 && x < 15 && y >= 5 && y < 15;
                // A 24-bit image filled with 0 reads back with an opaque alpha byte, so its
                // untouched pixels are 0xFF000000.
                EXPECT_EQ(getRawPixel(image.get(), x, y) != (depth == 24 ? 0xFF000000u : 0u),
                          inClip)
                    << depth << " " << x << "," << y;
            }
        }
    }
    // The other shapes are bounded by the image alone.
    auto image = paper(20, 20);
    image->clipRect = Rect(5, 5, 15, 15);
    // The oval spills past the clip to (1, 10), and a plain rect with a pen reaches the image
    // corner.
    fillShape(image.get(), Rect(0, 0, 20, 20), shape_code::kOval, 0, kInk, kInk);
    EXPECT_TRUE(isPainted(image.get(), 1, 10));
    fillShape(image.get(), Rect(0, 0, 20, 20), shape_code::kRect, 1, kInk, kInk);
    EXPECT_TRUE(isPainted(image.get(), 0, 0));
}

TEST(ShapesTest, FillsOfEveryDepthStoreTheColoursStoredForm) {
    struct Case {
        int32_t depth;
        uint32_t expected;  // stored form of pure red
    } cases[] = {{32, 0xFFFF0000u}, {24, 0xFFFF0000u}, {16, 0x7C00u}, {-16, 0xF800u}};
    for (const Case& c : cases) {
        auto image = makeImage(9, 5, c.depth);
        fillValue(image.get(), 0);
        fillShape(image.get(), Rect(1, 1, 8, 4), shape_code::kOval, 0, 0xFF0000, 0);
        EXPECT_EQ(getRawPixel(image.get(), 4, 2), c.expected) << c.depth;
        EXPECT_EQ(getRawPixel(image.get(), 0, 0), c.depth == 24 ? 0xFF000000u : 0u) << c.depth;
    }
    // Indexed images take the nearest palette entry, also for parts of
    // 1-, 2- and 4-bit images, which the fast fill leaves to us.
    for (int32_t depth : {1, 2, 4, 8}) {
        auto image = makeImage(13, 6, depth);
        fillValue(image.get(), 0);
        const Palette& palette = *image->palette;
        // The nearest index, kept to the bits a pixel has, as every store does.
        const uint32_t bits = (1u << image->bitsPerPixel) - 1;
        const auto white = static_cast<uint32_t>(nearestIndexRgb(palette, 0xFFFFFF)) & bits;
        const auto black = static_cast<uint32_t>(nearestIndexRgb(palette, 0)) & bits;
        // The background becomes the nearest index to black, not index 0, so both sides of the
        // check come from the palette.
        fillValue(image.get(), black);
        // Line and fill are both white, so the rect with its 1-pixel pen reads as one solid block.
        fillShape(image.get(), Rect(3, 1, 10, 5), shape_code::kRect, 1, 0xFFFFFF, 0xFFFFFF);
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 13; ++x) {
                const bool inside = x >= 3 && x < 10 && y >= 1 && y < 5;
                if (depth == 2) continue;  // 2-bit pixels are not read back
                EXPECT_EQ(getRawPixel(image.get(), x, y), inside ? white : black)
                    << depth << " " << x << "," << y;
            }
        }
    }
}

// ---- The fast fill ----------------------------------------------------------------------------

TEST(ShapesTest, FastFillOf565StoresPureRedForAnyBox) {
    // Starts 0 to 3 and widths 1 to 10 give boxes that begin and end on both odd and even pixels.
    for (int32_t left : {0, 1, 2, 3}) {
        for (int32_t width : {1, 2, 3, 4, 5, 8, 9, 10}) {
            auto image = makeImage(16, 3, -16);
            fillValue(image.get(), 0x1234);
            ASSERT_TRUE(fillRectFast(image.get(), 0xFF0000, Rect(left, 1, left + width, 2)));
            for (int32_t x = 0; x < 16; ++x) {
                const bool inBox = x >= left && x < left + width;
                EXPECT_EQ(getRawPixel(image.get(), x, 1), inBox ? 0xF800u : 0x1234u)
                    << left << "+" << width << " at " << x;
                // The rows above and below the box keep their preset value.
                EXPECT_EQ(getRawPixel(image.get(), x, 0), 0x1234u);
                EXPECT_EQ(getRawPixel(image.get(), x, 2), 0x1234u);
            }
        }
    }
}

// Per the cases below, 24- and 32-bit return false whenever there is work, 8- and both 16-bit
// layouts take any box, and the 1-, 2- and 4-bit ones take the whole-width boxes but not the
// partial ones shown.
TEST(ShapesTest, FastFillAnswersWhichLayoutsItTakes) {
    struct Case {
        int32_t depth;
        Rect rect;
        bool handled;
    } cases[] = {
        {8, Rect(1, 1, 3, 3), true},   {16, Rect(1, 1, 3, 3), true},
        {-16, Rect(1, 1, 3, 3), true}, {24, Rect(1, 1, 3, 3), false},
        {32, Rect(1, 1, 3, 3), false}, {4, Rect(1, 1, 3, 3), false},
        {4, Rect(0, 0, 8, 4), true},   {4, Rect(-5, -5, 50, 50), true},
        {2, Rect(0, 0, 8, 4), true},   {1, Rect(0, 0, 8, 4), true},
        {1, Rect(0, 0, 7, 4), false},  {32, Rect(20, 20, 30, 30), true},  // nothing to fill
        {24, Rect(3, 3, 3, 9), true},  {32, Rect(6, 2, 2, 3), true},
    };
    for (const Case& c : cases) {
        auto image = makeImage(8, 4, c.depth);
        EXPECT_EQ(fillRectFast(image.get(), 0xFFFFFF, c.rect), c.handled)
            << c.depth << " " << describe(c.rect);
    }
}

// The expected byte repeats the index in every pixel field: 9 at 4-bit gives 0x99, 2 at 2-bit
// gives 0xAA.
TEST(ShapesTest, FastFillOfAWholeSmallDepthImageSetsEveryByte) {
    struct Case {
        int32_t depth;
        uint32_t index;
        uint8_t byte;
    } cases[] = {{4, 0, 0x00}, {4, 9, 0x99}, {2, 2, 0xAA},
                 {2, 3, 0xFF}, {1, 1, 0xFF}, {1, 0, 0x00}};
    for (const Case& c : cases) {
        auto image = makeImage(5, 3, c.depth);
        const Palette& palette = *image->palette;
        // Skip cases whose index the palette lacks or whose colour maps back to a different index,
        // as duplicate colours would.
        if (c.index >= palette.entryCount()) continue;
        const uint32_t colour = palette.entry(c.index) & 0xFFFFFF;
        if (static_cast<uint32_t>(nearestIndexRgb(palette, colour)) != c.index) continue;
        // Random contents, so a byte that happened to hold the value cannot pass.
        imaging_test::fillRandom(image.get(), 3);
        ASSERT_TRUE(fillRectFast(image.get(), static_cast<int32_t>(colour), Rect(0, 0, 5, 3)));
        // Checks every byte up to rowBytes in each row, so any padding past the fifth pixel must
        // be set too.
        for (int32_t i = 0; i < image->rowBytes * 3; ++i)
            EXPECT_EQ(image->bits[i], c.byte) << c.depth << " index " << c.index;
    }
}

TEST(ShapesTest, FastFillOf8BitUsesTheNearestIndex) {
    auto image = makeImage(6, 6, 8, 0, -1);
    fillValue(image.get(), 7);
    // The clip starts at x = 2 and runs past the image, so the box (0, 1, 4, 3) is cut to columns
    // 2 and 3 of rows 1 and 2.
    image->clipRect = Rect(2, 0, 20, 20);
    ASSERT_TRUE(fillRectFast(image.get(), 0x00FF00, Rect(0, 1, 4, 3)));
    // The expected value is the palette's nearest index to green, taken as the fast fill takes it.
    const auto green = static_cast<uint32_t>(nearestIndexRgb(*image->palette, 0x00FF00));
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            const bool inBox = x >= 2 && x < 4 && y >= 1 && y < 3;
            EXPECT_EQ(getRawPixel(image.get(), x, y), inBox ? green : 7u) << x << "," << y;
        }
    }
}

}  // namespace
