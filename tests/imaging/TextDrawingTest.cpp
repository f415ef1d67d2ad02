/*
 * Tests text drawing at three levels: describeFont and textFormatFlags turn a size, style and
 * alignment into a font description and format flags, layoutText splits text into placed lines
 * using a supplied per-character advance, and drawTextInImage renders into an IntImage. The layout
 * tests use a fixed advance so every width can be traced by hand. The drawing tests render with
 * the real Tahoma face and measure where ink lands, band by band, with inkIn. They rely on kCopy
 * painting the target rect with the background colour before the glyphs, and on
 * kBackgroundTransparent leaving uncovered pixels alone.
 */
#include "imaging/TextDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "imaging/BlitParams.h"
#include "imaging/IntImage.h"
#include "imaging/Palette.h"
#include "imaging/PixelRows.h"
#include "imaging/Shapes.h"
#include "platform/Fonts.h"
#include "tests/imaging/ImagingFixtures.h"
#include "values/String.h"

namespace {

using imaging_test::fillRandom;
using imaging_test::fillValue;
using imaging_test::makeImage;
using imaging_test::pixelBytes;

// Raw value of white in the 5-6-5 images made here: every bit set, which is what 0xFFFFFF packs
// to, and what inkIn and the bold test treat as paper.
constexpr uint32_t kWhite565 = 0xFFFF;
constexpr int32_t kBlue = 0x0066FF;  // the colour of the movie's score fields

// The text of a field as the movie keeps it: lines ended by carriage returns.
std::string lines(const std::vector<std::string>& parts) {
    // Every part, the last included, gets a trailing return, so {"A", "B"} becomes "A\rB\r" and
    // the layout sees one empty line after the last part.
    std::string text;
    for (const std::string& part : parts)
        text += part + "\r";
    return text;
}

// Draws into a white 5-6-5 image of the field's size, as a field's render
// cache is drawn: the whole image, ink 0, white background.
imaging_test::ImageRef drawField(int32_t width, int32_t height, const std::string& text,
                                 int32_t fontSize, const char* style, int32_t alignment,
                                 int32_t colour = kBlue) {
    // The 0 fill does not survive, because kCopy paints the whole rect, here the whole image, with
    // the white background before the glyphs; afterwards every non-white pixel is ink.
    auto image = makeImage(width, height, -16);
    fillValue(image.get(), 0);
    drawTextInImage(image.get(), String(text), Rect(0, 0, width, height), ink::kCopy, colour,
                    0xFFFFFF, String("Tahoma"), fontSize, String(style), alignment, 1);
    return image;
}

// Where the ink of a band of rows lies: its first and last columns, or
// none (first > last) when the band is blank.
struct InkSpan {
    // Starting at the extremes lets the first ink pixel set both ends; with no ink, first stays
    // above last and blank() is true.
    int32_t first = INT32_MAX;
    int32_t last = INT32_MIN;
    bool blank() const { return first > last; }
    // Halving in floating point keeps an even spread such as columns 20 to 23 at 21.5 instead of
    // rounding it down to 21.
    double middle() const { return (first + last) / 2.0; }
};

InkSpan inkIn(const IntImage* image, int32_t top, int32_t bottom, uint32_t paper = kWhite565) {
    InkSpan span;
    // Rows are clamped to [0, height), so a band may run partly or wholly outside the image; a
    // band wholly outside comes back blank.
    for (int32_t y = std::max(top, 0); y < std::min(bottom, image->height); ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
            // Any value other than paper counts, not only the exact ink colour, so pixels part way
            // between ink and paper widen the span too.
            if (getRawPixel(image, x, y) == paper) continue;
            span.first = std::min(span.first, x);
            span.last = std::max(span.last, x);
        }
    }
    return span;
}

int32_t cellHeight(int32_t fontSize) {
    // Height of the plain Tahoma cell at this size; the drawing tests use it as the pitch between
    // lines, so line k is looked for in rows k*cell up to (k+1)*cell.
    return describeFont(String("Tahoma"), fontSize, String("plain")).height;
}

// Pixels of a and b that differ outside rect.
int32_t changedOutside(const IntImage* a, const IntImage* b, const Rect& rect) {
    // Only a's width and height are walked, so b must be at least as large as a.
    int32_t count = 0;
    for (int32_t y = 0; y < a->height; ++y) {
        for (int32_t x = 0; x < a->width; ++x) {
            // rect is half-open: left and top are inside, right and bottom outside, so Rect(0, 0,
            // width, height) covers exactly the whole image.
            const bool inside =
                x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            if (!inside && getRawPixel(a, x, y) != getRawPixel(b, x, y)) ++count;
        }
    }
    return count;
}

// ---- The font description ----------------------------------------------------------------------

TEST(TextDrawingTest, TheFontDescriptionFollowsSizeAndStyle) {
    struct Case {
        int32_t fontSize;
        const char* style;
        int32_t height;
        int32_t weight;
        bool italic;
        bool underline;
    } cases[] = {
        // The movie's field sizes, and the sizes of the device's own examples.
        {10, "plain", 12, 400, false, false},
        {12, "plain", 14, 400, false, false},
        {14, "plain", 16, 400, false, false},
        {16, "bold", 19, 700, false, false},
        {18, "plain", 21, 400, false, false},
        {24, "plain", 29, 400, false, false},
        {30, "plain", 36, 400, false, false},
        {32, "plain", 38, 400, false, false},
        {16, "BoLd iTaLiC", 19, 700, true, false},
        {16, "underline", 19, 400, false, true},
        {16, "bolditalicunderLine", 19, 700, true, true},
        {16, "", 19, 400, false, false},
        // Bounded: no overflow, no cell beyond the largest font, none below 1.
        {INT32_MAX, "plain", platform::kMaxCellHeight, 400, false, false},
        {2000, "plain", platform::kMaxCellHeight, 400, false, false},
        {1, "plain", 1, 400, false, false},
        {0, "plain", 1, 400, false, false},
        {INT32_MIN, "plain", 1, 400, false, false},
    };
    // Style words match in any letter case and run together: "bolditalicunderLine" sets all three
    // flags, while "" gives plain weight 400. Heights clamp to between 1 and
    // platform::kMaxCellHeight, so INT32_MAX, 2000, 0 and INT32_MIN all stay in range.
    for (const Case& c : cases) {
        const FontDescription d = describeFont(String("Tahoma"), c.fontSize, String(c.style));
        EXPECT_EQ(d.height, c.height) << c.fontSize;
        EXPECT_EQ(d.weight, c.weight) << c.style;
        EXPECT_EQ(d.italic, c.italic) << c.style;
        EXPECT_EQ(d.underline, c.underline) << c.style;
        EXPECT_EQ(d.pitchAndFamily, 0x32);
        EXPECT_EQ(d.faceName, "Tahoma");
    }
}

TEST(TextDrawingTest, LongFaceNamesAreCutToTheField) {
    // A 40-character name comes back as its first 31 characters, and an empty name stays empty.
    const std::string name(40, 'x');
    EXPECT_EQ(describeFont(String(name), 16, String("plain")).faceName, std::string(31, 'x'));
    EXPECT_EQ(describeFont(String(""), 16, String("plain")).faceName, "");
}

TEST(TextDrawingTest, FormatFlagsFollowAlignmentAndWrap) {
    struct Case {
        int32_t alignment;
        bool wrap;
        int32_t flags;
    } cases[] = {{0, false, 0x800}, {1, false, 0x801}, {2, false, 0x802},
                 {3, false, 0x800}, {-1, true, 0x810}, {1, true, 0x811}};
    // Alignments 0 to 2 are added to 0x800, while 3 and -1 add nothing; wrapping adds 0x10, so -1
    // with wrap gives 0x810 and 1 with wrap gives 0x811.
    for (const Case& c : cases)
        EXPECT_EQ(textFormatFlags(c.alignment, c.wrap), c.flags) << c.alignment << " " << c.wrap;
}

// ---- Layout -----------------------------------------------------------------------------------

// Ten pixels a character, five a space.
int32_t fixedAdvance(char16_t c) {
    return c == u' ' ? 5 : 10;
}

std::vector<std::u16string> lineTexts(std::u16string_view text, int32_t width, int32_t format) {
    // Each TextLine's [start, end) range is cut back out of the text, so the expected strings hold
    // neither the return nor the spaces dropped at a break.
    std::vector<std::u16string> texts;
    for (const TextLine& line : layoutText(text, fixedAdvance, width, format))
        texts.emplace_back(text.substr(line.start, line.end - line.start));
    return texts;
}

TEST(TextDrawingTest, LinesEndAtEachReturn) {
    using V = std::vector<std::u16string>;
    // \r, \n and \r\n each end one line, and the pair counts only once, so these four parts give
    // four lines.
    EXPECT_EQ(lineTexts(u"ab\rcd\nef\r\ngh", 500, 0x800), (V{u"ab", u"cd", u"ef", u"gh"}));
    // Two returns in a row leave an empty line between them.
    EXPECT_EQ(lineTexts(u"ab\r\rcd", 500, 0x810), (V{u"ab", u"", u"cd"}));
    // Ten names ended by returns: ten lines, and an empty one after the last return.
    const auto board = lineTexts(u"a\rb\rc\rd\re\rf\rg\rh\ri\rj\r", 104, 0x810);
    // ASSERT stops the test before board[10] is read if the line count is wrong.
    ASSERT_EQ(board.size(), 11u);
    EXPECT_EQ(board[9], u"j");
    EXPECT_EQ(board[10], u"");
    // Even empty text lays out as one empty line, never as no lines at all.
    EXPECT_TRUE(lineTexts(u"", 100, 0x810) == V{u""});
}

TEST(TextDrawingTest, WordBreakMovesWholeWordsDown) {
    using V = std::vector<std::u16string>;
    // "aaa bbb" is 65 wide; with " ccc" it would be 100.
    EXPECT_EQ(lineTexts(u"aaa bbb ccc", 75, 0x810), (V{u"aaa bbb", u"ccc"}));
    // At width 64 the 65-wide "aaa bbb" no longer fits, so each 30-wide word takes a line of its
    // own.
    EXPECT_EQ(lineTexts(u"aaa bbb ccc", 64, 0x810), (V{u"aaa", u"bbb", u"ccc"}));
    // The spaces at a break belong to neither line.
    EXPECT_EQ(lineTexts(u"aaa    bbb", 40, 0x810), (V{u"aaa", u"bbb"}));
    // A word longer than the line keeps a line of its own.
    EXPECT_EQ(lineTexts(u"abcdefghij kl", 50, 0x810), (V{u"abcdefghij", u"kl"}));
    // "ab" is 20 wide and fits; the 100-wide word cannot join it (20 + 5 + 100 > 50), so it moves
    // down whole and is not split.
    EXPECT_EQ(lineTexts(u"ab abcdefghij", 50, 0x810), (V{u"ab", u"abcdefghij"}));
    // A paragraph's own leading spaces stay.
    EXPECT_EQ(lineTexts(u"  aaa", 100, 0x810), (V{u"  aaa"}));
    // Without word break a line is never broken.
    EXPECT_EQ(lineTexts(u"aaa bbb ccc", 40, 0x800), (V{u"aaa bbb ccc"}));
    // A break inside each paragraph, then the return.
    EXPECT_EQ(lineTexts(u"aa bb\rcc dd", 30, 0x810), (V{u"aa", u"bb", u"cc", u"dd"}));
}

TEST(TextDrawingTest, LinesAreAlignedInTheRect) {
    struct Case {
        int32_t alignment;
        int32_t x;
    } cases[] = {{0, 0}, {1, 20}, {2, 40}, {3, 0}};
    // Offsets for a 40-wide line in 80: left gives 0, centre gives (80 - 40) / 2 = 20 and right
    // gives 80 - 40 = 40, while alignment 3 falls back to left.
    for (const Case& c : cases) {
        // "abcd" is 40 wide in 80.
        const auto laid = layoutText(u"abcd", fixedAdvance, 80, textFormatFlags(c.alignment, true));
        ASSERT_EQ(laid.size(), 1u);
        EXPECT_EQ(laid[0].width, 40);
        EXPECT_EQ(laid[0].x, c.x) << c.alignment;
    }
    // A line wider than the rect hangs out on both sides when centred.
    const auto wide = layoutText(u"abcdefgh", fixedAdvance, 60, textFormatFlags(1, false));
    // An 80-wide line centred in 60 starts at (60 - 80) / 2 = -10; the flags carry no wrap, so the
    // eight letters stay on one line.
    EXPECT_EQ(wide[0].x, -10);
}

// ---- Drawing the movie's fields -----------------------------------------------------------------

TEST(TextDrawingTest, TenNamesFillTenLinesOfTheHighScoreField) {
    // The high-score names: 104 x 220, 16 points, left, ten lines ended by returns.
    const std::vector<std::string> names = {"JOHN", "MARY", "PETER", "ANNA", "QWERTYUIOP",
                                            "BOB",  "LEE",  "KIM",   "TOM",  "ZOE"};
    // Drawn in the field colour kBlue, left aligned, into a 104 x 220 image like the hi_name
    // field.
    auto image = drawField(104, 220, lines(names), 16, "plain", text_alignment::kLeft);
    const int32_t cell = cellHeight(16);
    // The band arithmetic below assumes the 19-pixel cell that describeFont's table gives for 16
    // points, so this assertion fails first if that cell changes.
    ASSERT_EQ(cell, 19);
    for (int32_t k = 0; k < 10; ++k) {
        // Line k's band covers rows 19k to 19k + 18; ten lines take 190 of the 220 rows.
        const InkSpan span = inkIn(image.get(), k * cell, (k + 1) * cell);
        // A blank band means a name was dropped or landed in another line's band.
        ASSERT_FALSE(span.blank()) << "line " << k;
        EXPECT_LE(span.first, 3) << names[k];  // from the left edge
    }
    // The longest name reaches furthest; nothing lies below the tenth line.
    EXPECT_GT(inkIn(image.get(), 4 * cell, 5 * cell).last, inkIn(image.get(), 0, cell).last + 30);
    // From row 190 to the bottom only paper is allowed, so the empty line after the last return
    // draws nothing.
    EXPECT_TRUE(inkIn(image.get(), 10 * cell, 220).blank());
    // The glyphs are in the field's colour where they cover whole pixels.
    bool solid = false;
    // Row scanning stops as soon as one pixel in the first line's band equals the packed field
    // colour.
    for (int32_t y = 0; y < cell && !solid; ++y) {
        for (int32_t x = 0; x < 104; ++x)
            solid |= getRawPixel(image.get(), x, y) == packPixel565(kBlue);
    }
    EXPECT_TRUE(solid);
}

TEST(TextDrawingTest, ScoresAreCentredInTheirField) {
    // The high-score points: 44 x 220, centred.
    const std::vector<std::string> scores = {"1200", "950", "800", "75", "60",
                                             "5",    "40",  "30",  "20", "10"};
    // The middle column of the 44-wide field is (44 - 1) / 2 = 21.5, and each score's ink must
    // centre within 2 pixels of it.
    auto image = drawField(44, 220, lines(scores), 16, "plain", text_alignment::kCenter);
    const int32_t cell = cellHeight(16);
    for (int32_t k = 0; k < 10; ++k) {
        const InkSpan span = inkIn(image.get(), k * cell, (k + 1) * cell);
        ASSERT_FALSE(span.blank()) << scores[k];
        EXPECT_NEAR(span.middle(), 21.5, 2.0) << scores[k];
    }
    // The other single-line fields: points, time left, the total.
    struct Field {
        // These sizes, font sizes and styles match what the cast table test expects for the
        // points, Time_Left, po_1, soc_total, FREE and soc_age fields.
        int32_t width, height, fontSize;
        const char* text;
        const char* style;
    } fields[] = {{49, 23, 18, "120", "plain"},  {52, 37, 30, "60", "plain"},
                  {40, 20, 16, "+10", "bold"},   {86, 40, 32, "1234", "plain"},
                  {48, 13, 10, "FREE", "plain"}, {24, 18, 14, "7", "plain"}};
    for (const Field& f : fields) {
        // Alignment 1 centres the text, and the target is (width - 1) / 2; for example, the
        // 49-wide points field is centred on column 24.
        auto field = drawField(f.width, f.height, f.text, f.fontSize, f.style, 1);
        const InkSpan span = inkIn(field.get(), 0, f.height);
        ASSERT_FALSE(span.blank()) << f.text;
        EXPECT_NEAR(span.middle(), (f.width - 1) / 2.0, 2.0) << f.text;
    }
}

TEST(TextDrawingTest, RightAlignedTextEndsAtTheRightEdge) {
    auto image = drawField(80, 20, "42", 16, "plain", text_alignment::kRight);
    const InkSpan span = inkIn(image.get(), 0, 20);
    ASSERT_FALSE(span.blank());
    // The last ink column must be 74 or beyond, within 5 pixels of the rightmost column, 79.
    EXPECT_GE(span.last, 74);
    // Ink starting past column 50 shows that the digits sit at the right, rather than only
    // reaching it.
    EXPECT_GT(span.first, 50);
}

TEST(TextDrawingTest, WordBreakWrapsInsideTheField) {
    const std::string text = "WELL DONE YOU ARE THE BEST";
    const int32_t cell = cellHeight(16);
    // The 26-character text cannot fit on one 104-wide line. Bands start at rows 0, 19, 38, 57 and
    // 76, and inkIn's clamp cuts the last band to rows 76 to 79.
    auto image = drawField(104, 80, text, 16, "plain", text_alignment::kLeft);
    // Wrapped over several lines, none of them cut at the field's edge.
    int32_t used = 0;
    for (int32_t k = 0; k * cell < 80; ++k) {
        const InkSpan span = inkIn(image.get(), k * cell, (k + 1) * cell);
        if (span.blank()) continue;
        ++used;
        // Ink must stop before the last column, 103, so that no line runs into the edge and gets
        // cut.
        EXPECT_LT(span.last, 103) << "line " << k;
    }
    EXPECT_GE(used, 2);

    // The real face's widths give whole words on each line.
    auto font = platform::openFont(platform::FontRequest{"Tahoma", cell, false, false});
    // The layout is repeated with the face's own advances at the cell height, so its breaks can be
    // read back as character ranges.
    ASSERT_NE(font, nullptr);
    // The text is plain ASCII, so widening each char to char16_t keeps every character unchanged.
    const std::u16string wide(text.begin(), text.end());
    const auto laid = layoutText(
        wide, [&font](char16_t c) { return font->advance(c); }, 104, 0x810);
    std::u16string joined;
    for (const TextLine& line : laid) {
        EXPECT_LE(line.width, 104);
        // No line may start or end on a space, which shows the single spaces between words were
        // dropped at the breaks.
        EXPECT_NE(wide[line.start], u' ');
        EXPECT_NE(wide[line.end - 1], u' ');
        // The text has only single spaces, so rejoining the lines with one space each rebuilds it
        // exactly only if no word was split, lost or repeated.
        if (!joined.empty()) joined += u' ';
        joined += wide.substr(line.start, line.end - line.start);
    }
    EXPECT_EQ(joined, wide);
}

TEST(TextDrawingTest, BackgroundTransparentLeavesThePixelsAroundTheGlyphs) {
    auto image = makeImage(100, 40, -16);
    // Random content, rather than a flat colour, makes any pixel painted with the background or
    // ink colour show up as a difference.
    fillRandom(image.get(), 11);
    auto before = makeImage(100, 40, -16);
    // before keeps the untouched picture to compare against after drawing.
    imaging_test::copyBytes(before.get(), image.get());
    const Rect rect(5, 5, 95, 35);
    drawTextInImage(image.get(), String("Hi 42!"), rect, ink::kBackgroundTransparent, 0, 0xFFFFFF,
                    String("Tahoma"), 18, String("bold"), 1, 1);

    // Where the same text leaves white paper white, the picture is untouched.
    auto mask = makeImage(100, 40, -16);
    fillValue(mask.get(), kWhite565);
    // The mask repeats the same draw with kCopy on white, so its pure 0 pixels mark full glyph
    // coverage and its white pixels mark paper.
    drawTextInImage(mask.get(), String("Hi 42!"), rect, ink::kCopy, 0, 0xFFFFFF, String("Tahoma"),
                    18, String("bold"), 1, 1);
    int32_t covered = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
            const uint32_t m = getRawPixel(mask.get(), x, y);
            // Only pixels that the mask shows as pure paper or pure ink are checked; mask values
            // in between are not checked.
            if (m == kWhite565) {
                EXPECT_EQ(getRawPixel(image.get(), x, y), getRawPixel(before.get(), x, y))
                    << x << "," << y;
            } else if (m == 0) {
                ++covered;
                EXPECT_EQ(getRawPixel(image.get(), x, y), 0u) << x << "," << y;
            }
        }
    }
    // More than 20 fully covered pixels proves the glyphs were drawn, so the checks above did not
    // pass on an empty picture.
    EXPECT_GT(covered, 20);
}

TEST(TextDrawingTest, OtherInksFillTheRectFirst) {
    auto image = makeImage(60, 30, -16);
    fillValue(image.get(), 0x1234);
    const Rect rect(10, 5, 50, 25);
    drawTextInImage(image.get(), String(""), rect, ink::kCopy, 0, 0xFF0000, String("Tahoma"), 16,
                    String("plain"), 0, 1);
    // With empty text only the fill shows: inside the rect, 0xFF0000 packs to 0xF800 in 5-6-5,
    // with red's top five bits in the top field; outside the rect, the 0x1234 fill remains.
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 60; ++x) {
            const bool inside = x >= 10 && x < 50 && y >= 5 && y < 25;
            EXPECT_EQ(getRawPixel(image.get(), x, y), inside ? 0xF800u : 0x1234u) << x << "," << y;
        }
    }
}

TEST(TextDrawingTest, TextIsClippedToItsRectButNotToTheClipRect) {
    const std::string text = "WWWWWWWWWW WWWWWWW\rgjpqy gjpqy\rMMMMMMMM";
    // INT32_MAX and 200 exercise the clamp on oversized fonts; at every size the drawing must
    // still keep to the rect.
    for (int32_t fontSize : {16, 32, 200, INT32_MAX}) {
        auto image = makeImage(120, 90, -16);
        fillValue(image.get(), 0x1234);
        auto before = makeImage(120, 90, -16);
        imaging_test::copyBytes(before.get(), image.get());
        const Rect rect(20, 10, 90, 50);
        drawTextInImage(image.get(), String(text), rect, ink::kCopy, 0, 0xFFFFFF, String("Tahoma"),
                        fontSize, String("plain"), 1, 0);
        // Nothing outside Rect(20, 10, 90, 50) may change, yet the kCopy fill must change
        // something inside it.
        EXPECT_EQ(changedOutside(image.get(), before.get(), rect), 0) << fontSize;
        EXPECT_NE(pixelBytes(image.get()), pixelBytes(before.get()));

        // The clip rect limits the background fill only: the glyphs keep to
        // the rect and the image, and the clip rect is left as it was.
        auto clipped = makeImage(120, 90, -16);
        imaging_test::copyBytes(clipped.get(), before.get());
        // The clip rect overlaps the text rect only in (30, 10, 60, 30).
        clipped->clipRect = Rect(30, 0, 60, 30);
        drawTextInImage(clipped.get(), String(text), rect, ink::kCopy, 0, 0xFFFFFF,
                        String("Tahoma"), fontSize, String("plain"), 1, 0);
        EXPECT_EQ(changedOutside(clipped.get(), before.get(), rect), 0) << fontSize;
        // The image's clipRect must read the same after the call as before it.
        EXPECT_EQ(clipped->clipRect, Rect(30, 0, 60, 30)) << fontSize;
        // Without glyphs the fill alone shows where the clip rect lies.
        auto filled = makeImage(120, 90, -16);
        imaging_test::copyBytes(filled.get(), before.get());
        filled->clipRect = Rect(30, 0, 60, 30);
        drawTextInImage(filled.get(), String(""), rect, ink::kCopy, 0, 0xFFFFFF, String("Tahoma"),
                        fontSize, String("plain"), 1, 0);
        // With empty text only the background fill changes pixels, and it stays inside (30, 10,
        // 60, 30), the intersection of rect and clip rect.
        EXPECT_EQ(changedOutside(filled.get(), before.get(), Rect(30, 10, 60, 30)), 0) << fontSize;
        // Ink outside the intersection is required only up to 32 points; the larger sizes are held
        // to the rect bound above alone.
        if (fontSize <= 32) {
            auto glyphs = makeImage(120, 90, -16);
            imaging_test::copyBytes(glyphs.get(), before.get());
            glyphs->clipRect = Rect(30, 0, 60, 30);
            drawTextInImage(glyphs.get(), String(text), rect, ink::kBackgroundTransparent, 0,
                            0xFFFFFF, String("Tahoma"), fontSize, String("plain"), 1, 0);
            // Transparent ink leaves out the fill, so any change outside the intersection can only
            // come from glyphs reaching past the clip rect.
            EXPECT_GT(changedOutside(glyphs.get(), before.get(), Rect(30, 10, 60, 30)), 0)
                << fontSize;
            EXPECT_EQ(changedOutside(glyphs.get(), before.get(), rect), 0) << fontSize;
        }
    }
}

TEST(TextDrawingTest, TextReachesEveryDepth) {
    // Each image is first made white with fillShape, so the paper value is whatever white is at
    // that depth, and 16 and -16 are both tried.
    for (int32_t depth : {1, 2, 4, 8, 16, -16, 24, 32}) {
        auto image = makeImage(70, 30, depth);
        fillShape(image.get(), Rect(0, 0, 70, 30), shape_code::kRect, 0, 0xFFFFFF, 0);
        const std::vector<uint8_t> white = pixelBytes(image.get());
        drawTextInImage(image.get(), String("Hello"), Rect(0, 0, 70, 30),
                        ink::kBackgroundTransparent, 0, 0xFFFFFF, String("Tahoma"), 18,
                        String("plain"), 0, 1);
        // Raw bytes are compared here, so this check also covers depth 2, whose pixels are not
        // read back below.
        EXPECT_NE(pixelBytes(image.get()), white) << depth;
        if (depth == 2) continue;  // 2-bit pixels are not read back
        // Paper is sampled at the bottom-right pixel, which "Hello" at 18 points drawn from the
        // left does not reach. The ink must then start within 3 columns of the left and end before
        // column 60.
        const uint32_t paper = getRawPixel(image.get(), 69, 29);
        const InkSpan span = inkIn(image.get(), 0, 30, paper);
        ASSERT_FALSE(span.blank()) << depth;
        EXPECT_LE(span.first, 3) << depth;
        EXPECT_LT(span.last, 60) << depth;
    }
}

TEST(TextDrawingTest, BoldLaysDownMoreInkThanPlain) {
    // Counts every pixel that is not white, including the pixels between ink and paper.
    auto inkOf = [](const IntImage* image) {
        int32_t count = 0;
        for (int32_t y = 0; y < image->height; ++y) {
            for (int32_t x = 0; x < image->width; ++x)
                count += getRawPixel(image, x, y) != kWhite565;
        }
        return count;
    };
    auto plain = drawField(120, 25, "points 120", 16, "plain", 0, 0);
    auto bold = drawField(120, 25, "points 120", 16, "bold", 0, 0);
    // The comparison uses integer arithmetic: with 500 plain pixels, bold needs more than 500 * 11
    // / 10 = 550.
    EXPECT_GT(inkOf(bold.get()), inkOf(plain.get()) * 11 / 10);
}

TEST(TextDrawingTest, NothingHappensWithoutAnImageOrPixels) {
    // A null image must be ignored without a crash.
    drawTextInImage(nullptr, String("x"), Rect(0, 0, 10, 10), 0, 0, 0xFFFFFF, String("Tahoma"), 16,
                    String("plain"), 0, 1);
    // A 0 x 0 image has no pixels to draw into.
    auto empty = makeImage(0, 0, -16);
    drawTextInImage(empty.get(), String("x"), Rect(0, 0, 10, 10), 0, 0, 0xFFFFFF, String("Tahoma"),
                    16, String("plain"), 0, 1);
    auto image = makeImage(20, 20, -16);
    fillValue(image.get(), 0x1234);
    // This rect lies wholly below and to the right of the 20 x 20 image.
    drawTextInImage(image.get(), String("x"), Rect(30, 30, 40, 40), 0, 0, 0xFFFFFF,
                    String("Tahoma"), 16, String("plain"), 0, 1);
    // Right and bottom come before left and top here; the inverted rect draws nothing and is not
    // swapped into (5, 5, 15, 15), which would have touched these pixels.
    drawTextInImage(image.get(), String("x"), Rect(15, 15, 5, 5), 0, 0, 0xFFFFFF, String("Tahoma"),
                    16, String("plain"), 0, 1);
    // After all four calls every pixel must still hold the 0x1234 fill.
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(getRawPixel(image.get(), x, y), 0x1234u);
    }
}

}  // namespace
