#include "platform/Fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

std::string fileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::shared_ptr<Font> open(const std::string& face, int32_t cellHeight, bool bold = false,
                           bool italic = false) {
    auto font = openFont(FontRequest{face, cellHeight, bold, italic});
    EXPECT_NE(font, nullptr) << face << " " << cellHeight;
    return font;
}

// Sum of the coverage bytes of a glyph: how much ink it lays down.
int64_t inkOf(const GlyphImage& glyph) {
    int64_t sum = 0;
    for (int32_t i = 0; i < glyph.width * glyph.height; ++i)
        sum += glyph.coverage[i];
    return sum;
}

TEST(FontsTest, TahomaComesFromTheWineFolderInBothWeights) {
    // fontconfig does not search that folder by itself: finding the face
    // shows that it was added.
    auto regular = open("Tahoma", 19);
    auto bold = open("tahoma", 19, true);
    ASSERT_TRUE(regular && bold);
    EXPECT_EQ(regular->familyName(), "Tahoma");
    EXPECT_EQ(fileName(regular->filePath()), "tahoma.ttf");
    EXPECT_FALSE(regular->bold());
    EXPECT_EQ(bold->familyName(), "Tahoma");
    EXPECT_EQ(fileName(bold->filePath()), "tahomabd.ttf");
    EXPECT_TRUE(bold->bold());
}

TEST(FontsTest, UnknownAndEmptyFacesFallBackToDejaVuSans) {
    for (const char* face : {"No Such Face Anywhere", ""}) {
        auto font = open(face, 19);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->familyName(), "DejaVu Sans") << '"' << face << '"';
    }
}

TEST(FontsTest, TheCellHeightIsAscentPlusDescentForEveryMovieSize) {
    // The cell heights of the movie's field sizes 10, 14, 16, 18, 24, 30, 32.
    for (int32_t cell : {12, 16, 19, 21, 29, 36, 38}) {
        for (bool bold : {false, true}) {
            auto font = open("Tahoma", cell, bold);
            ASSERT_TRUE(font);
            const FontMetrics& m = font->metrics();
            EXPECT_EQ(m.cellHeight, cell);
            EXPECT_EQ(m.ascent + m.descent, cell);
            EXPECT_GT(m.ascent, m.descent);
            EXPECT_GE(m.underlineOffset, 0);
            EXPECT_LE(m.underlineOffset + m.underlineThickness, std::max(m.descent, 1));
            // A capital stands on the baseline and stays inside the cell.
            const GlyphImage& h = font->glyph(U'H');
            EXPECT_GT(h.advance, 0);
            EXPECT_GT(inkOf(h), 0);
            EXPECT_LE(h.top, m.ascent) << cell;
            EXPECT_GE(h.top - h.height, -m.descent) << cell;
            EXPECT_EQ(font->advance(U'H'), h.advance);
        }
    }
}

TEST(FontsTest, TheEmSizeFillsTheCell) {
    EXPECT_DOUBLE_EQ(emPixelsForCellHeight(19, 2048, 2048, 0), 19.0);
    EXPECT_DOUBLE_EQ(emPixelsForCellHeight(24, 2000, 2400, 600), 16.0);
    // Faces without usable metrics get an em of the cell.
    EXPECT_DOUBLE_EQ(emPixelsForCellHeight(19, 2048, 0, 0), 19.0);
    EXPECT_DOUBLE_EQ(emPixelsForCellHeight(19, 0, 100, 10), 19.0);
}

TEST(FontsTest, CellHeightsAreBounded) {
    auto huge = open("Tahoma", INT32_MAX);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->metrics().cellHeight, kMaxCellHeight);
    for (int32_t cell : {0, -5, INT32_MIN}) {
        auto tiny = open("Tahoma", cell);
        ASSERT_TRUE(tiny);
        EXPECT_EQ(tiny->metrics().cellHeight, 1);
        EXPECT_EQ(tiny->metrics().ascent + tiny->metrics().descent, 1);
    }
}

TEST(FontsTest, BlanksAdvanceWithoutInk) {
    auto font = open("Tahoma", 19);
    ASSERT_TRUE(font);
    const GlyphImage& space = font->glyph(U' ');
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(inkOf(space), 0);
}

TEST(FontsTest, BoldAndSlantedGlyphsDifferFromPlainOnes) {
    auto plain = open("Tahoma", 29);
    auto bold = open("Tahoma", 29, true);
    auto italic = open("Tahoma", 29, false, true);  // Tahoma has no italic: slanted here
    ASSERT_TRUE(plain && bold && italic);
    EXPECT_EQ(fileName(italic->filePath()), "tahoma.ttf");
    const int64_t plainInk = inkOf(plain->glyph(U'l'));
    EXPECT_GT(inkOf(bold->glyph(U'l')), plainInk);
    EXPECT_GE(bold->advance(U'm'), plain->advance(U'm'));
    // A slanted stem spreads over more columns.
    EXPECT_GT(italic->glyph(U'l').width, plain->glyph(U'l').width);
}

TEST(FontsTest, TheSameRequestSharesOneFont) {
    auto a = open("Tahoma", 21);
    auto b = open("TAHOMA", 21);
    auto c = open("Tahoma", 22);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
}

TEST(FontsTest, ACodePointTheFaceLacksStillAdvances) {
    auto font = open("Tahoma", 19);
    ASSERT_TRUE(font);
    // The face's missing glyph stands in, as the device's fonts do.
    EXPECT_GT(font->advance(U'\U0001F600'), 0);
    EXPECT_GT(font->glyph(U'\U0001F600').advance, 0);
}

}  // namespace
}  // namespace platform
