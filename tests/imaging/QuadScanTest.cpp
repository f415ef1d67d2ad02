// The textured quad scan: the spans it makes (where they lie and which
// texels they read), its refusals, and quad copies through the drivers.

#include "imaging/QuadScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/BlitParams.h"
#include "imaging/CopyPixels.h"
#include "imaging/Quad.h"
#include "tests/imaging/ImagingFixtures.h"

namespace {

using imaging_test::copyBytes;
using imaging_test::distinctCellWords;
using imaging_test::fillRandom;
using imaging_test::ImageRef;
using imaging_test::isIndexed;
using imaging_test::makeImage;
using imaging_test::makeIndexed;
using imaging_test::pixelBytes;

Quad quadOf(QuadCorner c0, QuadCorner c1, QuadCorner c2, QuadCorner c3) {
    Quad quad;
    quad.corners = {c0, c1, c2, c3};
    return quad;
}

struct Texel {
    int32_t column;
    int32_t row;
    friend bool operator==(const Texel&, const Texel&) = default;
};

// One drawn span: where it lies and the texels it reads, left to right.
struct Span {
    int32_t y;
    int32_t x;
    std::vector<Texel> texels;
    friend bool operator==(const Span&, const Span&) = default;
};

std::string describe(const std::vector<Span>& spans) {
    std::ostringstream out;
    for (const Span& s : spans) {
        out << "y" << s.y << " x" << s.x << ":";
        for (const Texel& t : s.texels)
            out << " (" << t.column << "," << t.row << ")";
        out << "\n";
    }
    return out.str();
}

// Scans a quad as a driver does and records every span with pixels.
struct SpanRecord {
    bool started = false;
    std::vector<Span> spans;
    int32_t emptyScanlines = 0;
};

SpanRecord recordScan(const Quad& quad, const Rect& source, const Rect& clip) {
    SpanRecord record;
    BlitParams params;
    record.started = startQuadScan(params, quad, source, clip);
    if (!record.started) return record;
    for (int32_t y = 0; y < params.rows; ++y) {
        const int32_t width = setupQuadSpan(params);
        if (width > 0) {
            Span span{params.scanY, params.spanX, {}};
            const QuadSpan at = sourceSpan(params);
            for (int32_t k = 0; k < width; ++k) {
                span.texels.push_back(
                    {static_cast<int32_t>((int64_t{at.u} + int64_t{k} * at.stepU) >> 16),
                     static_cast<int32_t>((int64_t{at.v} + int64_t{k} * at.stepV) >> 16)});
            }
            record.spans.push_back(span);
        } else {
            ++record.emptyScanlines;
        }
        if (nextQuadScanline(params)) break;
    }
    return record;
}

// The spans of a 4 x 4 destination square whose pixel (x, y) reads texel(x, y).
template <class TexelOf>
std::vector<Span> squareSpans(int32_t size, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                              TexelOf texelOf) {
    std::vector<Span> spans;
    for (int32_t y = y0; y < y1; ++y) {
        Span span{y, x0, {}};
        for (int32_t x = x0; x < x1; ++x)
            span.texels.push_back(texelOf(x, y));
        spans.push_back(span);
    }
    (void)size;
    return spans;
}

const Rect kWideClip(-100, -100, 100, 100);
const Rect kSource4(0, 0, 4, 4);

struct ScanCase {
    const char* name;
    Quad quad;
    Rect source;
    Rect clip;
    std::vector<Span> expected;
};

TEST(QuadScanSpans, MapTheSourceAsTheCornersSay) {
    const std::vector<ScanCase> cases = {
        {"identity", quadOf({0, 0}, {4, 0}, {4, 4}, {0, 4}), kSource4, kWideClip,
         squareSpans(4, 0, 0, 4, 4,
                     [](int32_t x, int32_t y) {
                         return Texel{x, y};
                     })},
        // The backward walker is the left edge; u starts on the source's right
        // edge and is lowered by one unit, so it reads column 3 first.
        {"flipH", quadOf({4, 0}, {0, 0}, {0, 4}, {4, 4}), kSource4, kWideClip,
         squareSpans(4, 0, 0, 4, 4,
                     [](int32_t x, int32_t y) {
                         return Texel{3 - x, y};
                     })},
        {"flipV", quadOf({0, 4}, {4, 4}, {4, 0}, {0, 0}), kSource4, kWideClip,
         squareSpans(4, 0, 0, 4, 4,
                     [](int32_t x, int32_t y) {
                         return Texel{x, 3 - y};
                     })},
        {"both flips", quadOf({4, 4}, {0, 4}, {0, 0}, {4, 0}), kSource4, kWideClip,
         squareSpans(4, 0, 0, 4, 4,
                     [](int32_t x, int32_t y) {
                         return Texel{3 - x, 3 - y};
                     })},
        {"twice the size", quadOf({0, 0}, {8, 0}, {8, 8}, {0, 8}), kSource4, kWideClip,
         squareSpans(8, 0, 0, 8, 8,
                     [](int32_t x, int32_t y) {
                         return Texel{x / 2, y / 2};
                     })},
        // Turned clockwise: the source's top row runs down the right column.
        {"plus 90", quadOf({4, 0}, {4, 4}, {0, 4}, {0, 0}), kSource4, kWideClip,
         squareSpans(4, 0, 0, 4, 4,
                     [](int32_t x, int32_t y) {
                         return Texel{y, 3 - x};
                     })},
        {"minus 90", quadOf({0, 4}, {0, 0}, {4, 0}, {4, 4}), kSource4, kWideClip,
         squareSpans(4, 0, 0, 4, 4,
                     [](int32_t x, int32_t y) {
                         return Texel{3 - y, x};
                     })},
        // The clip moves u to 1.0, and the right edge's dudy of 0 lowers it
        // by one unit: the clipped span reads columns 0 and 1, not 1 and 2.
        {"clipped", quadOf({0, 0}, {4, 0}, {4, 4}, {0, 4}), kSource4, Rect(1, 1, 3, 3),
         squareSpans(4, 1, 1, 3, 3,
                     [](int32_t x, int32_t y) {
                         return Texel{x - 1, y};
                     })},
        {"moved, from inside a larger source", quadOf({10, 20}, {13, 20}, {13, 22}, {10, 22}),
         Rect(5, 6, 8, 8), kWideClip,
         squareSpans(3, 10, 20, 13, 22,
                     [](int32_t x, int32_t y) {
                         return Texel{x - 10 + 5, y - 20 + 6};
                     })},
    };
    for (const ScanCase& c : cases) {
        const SpanRecord record = recordScan(c.quad, c.source, c.clip);
        ASSERT_TRUE(record.started) << c.name;
        EXPECT_EQ(record.spans, c.expected) << c.name << "\nactual:\n"
                                            << describe(record.spans) << "expected:\n"
                                            << describe(c.expected);
    }
}

// Each copy carries its own edge state: two scans stepped in turn give the
// spans that each gives alone.
TEST(QuadScanSpans, ScansInterleavedGiveTheSpansOfEachAlone) {
    const Quad a = quadOf({4, 0}, {4, 4}, {0, 4}, {0, 0});
    const Quad b = quadOf({1.5f, 0.25f}, {9.75f, 2}, {7, 7.5f}, {0.5f, 5});
    const SpanRecord aloneA = recordScan(a, kSource4, kWideClip);
    const SpanRecord aloneB = recordScan(b, kSource4, kWideClip);
    BlitParams pa;
    BlitParams pb;
    ASSERT_TRUE(startQuadScan(pa, a, kSource4, kWideClip));
    ASSERT_TRUE(startQuadScan(pb, b, kSource4, kWideClip));
    std::vector<int32_t> widthsA;
    std::vector<int32_t> widthsB;
    bool doneA = false;
    bool doneB = false;
    for (int32_t y = 0; y < std::max(pa.rows, pb.rows); ++y) {
        if (!doneA && y < pa.rows) {
            const int32_t w = setupQuadSpan(pa);
            if (w > 0) widthsA.push_back(w);
            doneA = nextQuadScanline(pa);
        }
        if (!doneB && y < pb.rows) {
            const int32_t w = setupQuadSpan(pb);
            if (w > 0) widthsB.push_back(w);
            doneB = nextQuadScanline(pb);
        }
    }
    ASSERT_EQ(widthsA.size(), aloneA.spans.size());
    ASSERT_EQ(widthsB.size(), aloneB.spans.size());
    for (size_t i = 0; i < widthsA.size(); ++i)
        EXPECT_EQ(widthsA[i], static_cast<int32_t>(aloneA.spans[i].texels.size()));
    for (size_t i = 0; i < widthsB.size(); ++i)
        EXPECT_EQ(widthsB[i], static_cast<int32_t>(aloneB.spans[i].texels.size()));
}

TEST(QuadScanSpans, FlatAndOutOfClipQuadsDrawNothing) {
    // All four corners on one line.
    EXPECT_FALSE(recordScan(quadOf({0, 2}, {4, 2}, {8, 2}, {1, 2}), kSource4, kWideClip).started);
    // A degenerate quad whose walkers reach the bottom vertex without a scanline.
    EXPECT_FALSE(recordScan(quadOf({0, 2.5f}, {4, 2.5f}, {4, 2.7f}, {0, 2.7f}), kSource4, kWideClip)
                     .started);
    // Entirely above the clip.
    EXPECT_FALSE(
        recordScan(quadOf({0, 0}, {4, 0}, {4, 4}, {0, 4}), kSource4, Rect(0, 10, 20, 20)).started);
    // Entirely left of the clip: the rows run, every span empty.
    const SpanRecord left =
        recordScan(quadOf({0, 0}, {4, 0}, {4, 4}, {0, 4}), kSource4, Rect(10, 0, 20, 20));
    EXPECT_TRUE(left.started);
    EXPECT_TRUE(left.spans.empty());
    EXPECT_EQ(left.emptyScanlines, 4);
}

TEST(QuadScanSpans, RefusesCornersThatAreNotFiniteOrTooFar) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Quad square = quadOf({0, 0}, {4, 0}, {4, 4}, {0, 4});
    for (const Quad& bad :
         {quadOf({nan, 0}, {4, 0}, {4, 4}, {0, 4}), quadOf({0, 0}, {inf, 0}, {4, 4}, {0, 4}),
          quadOf({0, 0}, {4, 0}, {4, -inf}, {0, 4}), quadOf({0, 0}, {4, 0}, {4, 4}, {0, 1e9f}),
          quadOf({-3e6f, 0}, {4, 0}, {4, 4}, {0, 4})}) {
        EXPECT_FALSE(recordScan(bad, kSource4, kWideClip).started);
    }
    // Source rects beyond what 16.16 holds are refused too.
    EXPECT_FALSE(recordScan(square, Rect(0, 0, 40000, 4), kWideClip).started);

    // Through copyPixels the destination stays as it was.
    ImageRef src = makeImage(4, 4, 32);
    ImageRef dst = makeImage(8, 8, 32);
    fillRandom(src.get(), 1);
    fillRandom(dst.get(), 2);
    const std::vector<uint8_t> before = pixelBytes(dst.get());
    const Quad nanQuad = quadOf({0, 0}, {nan, 0}, {4, 4}, {0, 4});
    copyPixels(dst.get(), src.get(), Rect(), kSource4, 0, 255, 0, 0xFFFFFF, nullptr, nullptr,
               &nanQuad);
    EXPECT_EQ(pixelBytes(dst.get()), before);
}

// Every texel a span reads lies in the source rect and every pixel it
// writes in the clip, for quads of every shape: steep slivers (whose
// one-scanline edges have slopes far past 32 bits), turned, flipped and
// partly clipped quads.
TEST(QuadScanSpans, SamplesStayInTheSourceAndWritesInTheClip) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> near(-20.0f, 60.0f);
    std::uniform_real_distribution<float> far(-16000.0f, 16000.0f);
    std::uniform_real_distribution<float> tiny(-0.8f, 0.8f);
    int64_t spans = 0;
    for (int round = 0; round < 20000; ++round) {
        Quad quad;
        const int shape = round % 4;
        for (QuadCorner& c : quad.corners) {
            if (shape == 0) {
                c = {near(rng), near(rng)};
            } else if (shape == 1) {
                // Slivers about one scanline high and very wide.
                c = {far(rng), 10.0f + tiny(rng)};
            } else if (shape == 2) {
                c = {std::round(near(rng)), std::round(near(rng))};
            } else {
                c = {near(rng), 20.0f + tiny(rng) * 3.0f};
            }
        }
        if (shape == 3) {
            // A rotated box about a random centre.
            Quad built;
            const float w = 1.0f + std::abs(near(rng)) / 2;
            const float h = 1.0f + std::abs(near(rng)) / 2;
            buildQuad(built, w / 2, h / 2, w, h, near(rng) * 6.0f, 0.0f,
                      static_cast<uint8_t>(rng() % 2), static_cast<uint8_t>(rng() % 2),
                      static_cast<int32_t>(near(rng)), static_cast<int32_t>(near(rng)));
            quad = built;
        }
        const int32_t sl = static_cast<int32_t>(rng() % 8);
        const int32_t st = static_cast<int32_t>(rng() % 8);
        const Rect source(sl, st, sl + 1 + static_cast<int32_t>(rng() % 12),
                          st + 1 + static_cast<int32_t>(rng() % 12));
        const int32_t cl = static_cast<int32_t>(rng() % 30);
        const int32_t ct = static_cast<int32_t>(rng() % 30);
        const Rect clip(cl, ct, cl + 1 + static_cast<int32_t>(rng() % 30),
                        ct + 1 + static_cast<int32_t>(rng() % 30));
        const SpanRecord record = recordScan(quad, source, clip);
        for (const Span& span : record.spans) {
            ++spans;
            ASSERT_GE(span.y, clip.top) << round;
            ASSERT_LT(span.y, clip.bottom) << round;
            ASSERT_GE(span.x, clip.left) << round;
            ASSERT_LE(span.x + static_cast<int32_t>(span.texels.size()), clip.right) << round;
            for (const Texel& t : span.texels) {
                ASSERT_GE(t.column, source.left) << round;
                ASSERT_LT(t.column, source.right) << round;
                ASSERT_GE(t.row, source.top) << round;
                ASSERT_LT(t.row, source.bottom) << round;
            }
        }
    }
    EXPECT_GT(spans, 10000);
}

// An edge of one scanline across most of the coordinate range has a slope
// of 2^31 per scanline: held in 64 bits, the quad still draws as it should.
TEST(QuadScanSpans, OneScanlineEdgesOfAnyWidth) {
    const Quad quad = quadOf({0, 0}, {16000, 0.5f}, {16000, 20}, {0, 20});
    const SpanRecord record = recordScan(quad, kSource4, Rect(0, 0, 32, 32));
    ASSERT_TRUE(record.started);
    ASSERT_EQ(record.spans.size(), 19u);
    for (size_t i = 0; i < record.spans.size(); ++i) {
        const Span& span = record.spans[i];
        EXPECT_EQ(span.y, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(span.x, 0);
        ASSERT_EQ(span.texels.size(), 32u);
        // 32 of 16000 pixels: all of them in the source's first column.
        EXPECT_EQ(span.texels.back().column, 0);
    }
}

// A span whose edge interpolation would step outside the source rect (here
// a row above it, from a quad whose edges cross) is held at its edge.
TEST(QuadScanSpans, HoldsSamplesAtTheSourceEdge) {
    const Quad crossed = quadOf({26, 16}, {16, -12}, {7, 57}, {48, -8});
    const Rect source(4, 3, 11, 6);
    const SpanRecord record = recordScan(crossed, source, Rect(16, 2, 42, 19));
    ASSERT_TRUE(record.started);
    ASSERT_FALSE(record.spans.empty());
    for (const Span& span : record.spans) {
        for (const Texel& t : span.texels) {
            EXPECT_TRUE(t.column >= source.left && t.column < source.right && t.row >= source.top &&
                        t.row < source.bottom)
                << "y" << span.y << " reads (" << t.column << "," << t.row << ")";
        }
    }
}

TEST(QuadSpanKernels, ReadPackedAndWidePixelsAtTheirColumns) {
    // One row of bytes, read as every layout.
    const uint8_t row[12] = {0xAB, 0xCD, 0x12, 0x34, 0x56, 0x78,
                             0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22};
    const QuadSpan twoColumns{0, 0, 1 << 16, 0};
    uint8_t nibbles[1] = {};
    spanCopy4(twoColumns, nibbles, row, 2, 0);
    EXPECT_EQ(nibbles[0], 0xAB);
    // Columns 1 and 0 (a flipped span): B, then A.
    spanCopy4(QuadSpan{(1 << 16) + 0x8000, 0, -(1 << 16), 0}, nibbles, row, 2, 0);
    EXPECT_EQ(nibbles[0], 0xBA);

    uint8_t pixel24[3] = {};
    spanCopy24(QuadSpan{2 << 16, 0, 0, 0}, pixel24, row, 1, 0);
    EXPECT_EQ(pixel24[0], 0x9A);
    EXPECT_EQ(pixel24[1], 0xBC);
    EXPECT_EQ(pixel24[2], 0xDE);

    // 1-bit: 0xAB is 1010 1011; every other bit, from column 0.
    uint8_t bits[2] = {0xFF, 0xFF};
    spanCopy1(QuadSpan{0, 0, 2 << 16, 0}, bits, row, 4, 0);
    EXPECT_EQ(bits[0], 0xF0);  // columns 0, 2, 4, 6: 1, 1, 1, 1
    spanCopy1(QuadSpan{1 << 16, 0, 1 << 16, 0}, bits, row, 9, 0);
    EXPECT_EQ(bits[0], 0x57);  // columns 1 to 8: 0101 0111
    EXPECT_EQ(bits[1], 0x80);  // column 9 of 0xCD (1100 1101): 1

    // Rows from a negative pitch, as the images store them.
    const uint8_t rows[2][2] = {{7, 8}, {5, 6}};  // row 0 is the second in memory
    uint8_t out[2] = {};
    spanCopy8(QuadSpan{0, 0, 1 << 16, 1 << 16}, out, &rows[1][0], 2, -2);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 8);
}

// ---- Quad copies through the drivers ----

ImageRef makeAny(int32_t width, int32_t height, int32_t depth, const std::vector<uint32_t>& words,
                 bool alpha = false) {
    if (isIndexed(depth)) return makeIndexed(width, height, depth, words);
    return makeImage(width, height, depth, alpha ? 8 : 0);
}

// An axis-aligned quad at whole pixels draws what the rect copy draws.
TEST(QuadCopy, AnAlignedQuadDrawsLikeTheRectCopy) {
    const std::vector<uint32_t> words = distinctCellWords();
    for (int32_t srcDepth : {1, 4, 8, 16, -16, 24, 32}) {
        for (int32_t dstDepth : {8, 16, -16, 24, 32}) {
            for (int32_t inkCode : {0, 36, 32}) {
                ImageRef src = makeAny(13, 9, srcDepth, words);
                ImageRef byRect = makeAny(20, 16, dstDepth, words);
                ImageRef byQuad = makeAny(20, 16, dstDepth, words);
                fillRandom(src.get(), 7);
                fillRandom(byRect.get(), 8);
                copyBytes(byQuad.get(), byRect.get());
                byRect->clipRect = Rect(2, 1, 17, 12);
                byQuad->clipRect = byRect->clipRect;
                const Rect srcRect(1, 2, 12, 9);
                const Rect destRect(3, 0, 14, 7);
                const Quad quad = quadOf({3, 0}, {14, 0}, {14, 7}, {3, 7});
                const int32_t level = inkCode == 32 ? 100 : 255;
                // The fast drivers key 8-bit sources on the nearest index, the
                // generic one on the colour: such copies compare on one route.
                const BlitRoute route =
                    srcDepth == 8 && inkCode == 36 ? BlitRoute::kGenericOnly : BlitRoute::kFastest;
                copyPixels(byRect.get(), src.get(), destRect, srcRect, inkCode, level, 0, 0xFFFFFF,
                           nullptr, nullptr, nullptr, route);
                copyPixels(byQuad.get(), src.get(), destRect, srcRect, inkCode, level, 0, 0xFFFFFF,
                           nullptr, nullptr, &quad, route);
                EXPECT_EQ(pixelBytes(byQuad.get()), pixelBytes(byRect.get()))
                    << srcDepth << " to " << dstDepth << " ink " << inkCode;
            }
        }
    }
}

// The mask lies under the source at its offset in a quad copy as in a rect copy.
TEST(QuadCopy, AnAlignedMaskedQuadDrawsLikeTheRectCopy) {
    const std::vector<uint32_t> words = distinctCellWords();
    for (int32_t maskBits : {1, 8}) {
        for (int32_t dstDepth : {8, -16, 32}) {
            ImageRef src = makeAny(13, 9, 32, words);
            ImageRef mask = makeImage(15, 11, maskBits);
            ImageRef byRect = makeAny(20, 16, dstDepth, words);
            ImageRef byQuad = makeAny(20, 16, dstDepth, words);
            fillRandom(src.get(), 17);
            fillRandom(mask.get(), 18);
            fillRandom(byRect.get(), 19);
            copyBytes(byQuad.get(), byRect.get());
            const Point offset(-1, -2);
            const Rect srcRect(0, 0, 13, 9);
            const Rect destRect(4, 3, 17, 12);
            const Quad quad = quadOf({4, 3}, {17, 3}, {17, 12}, {4, 12});
            copyPixels(byRect.get(), src.get(), destRect, srcRect, 8, 255, 0, 0xFFFFFF, &offset,
                       mask.get(), nullptr);
            copyPixels(byQuad.get(), src.get(), destRect, srcRect, 8, 255, 0, 0xFFFFFF, &offset,
                       mask.get(), &quad);
            EXPECT_EQ(pixelBytes(byQuad.get()), pixelBytes(byRect.get()))
                << maskBits << "-bit mask onto " << dstDepth;
        }
    }
}

struct QuadDriverCase {
    std::string name;
    int32_t srcDepth;
    int32_t dstDepth;
    int32_t ink;
    int32_t maskBits;
    int32_t bgColor = 0xFFFFFF;
    int32_t foreColor = 0;
    bool alpha = false;
};

std::vector<QuadDriverCase> quadDriverCases() {
    std::vector<QuadDriverCase> list = {
        {"masked565", -16, -16, 8, 1},
        {"masked555", 16, 16, 9, 1},
        {"keyed565", -16, -16, 36, 0, 0xFF8210},
        {"keyed555", 16, 16, 36, 0, 0x0084FF},
        {"maskedPalette8To565", 8, -16, 8, 1},
        {"maskedPalette8To555", 8, 16, 8, 1},
        {"keyedPalette8To565", 8, -16, 36, 0},
        {"keyedPalette8To555", 8, 16, 36, 0},
        {"alpha565", 32, -16, 0, 0, 0xFFFFFF, 0, true},
        {"alpha555", 32, 16, 0, 0, 0xFFFFFF, 0, true},
        {"coverage565", 8, -16, 50, 0, 0xFFFFFF, 0x3366CC},
        {"maskBlend565", -16, -16, 9, 8},
        {"threshold565", -16, -16, 53, 8, 0x000080},
    };
    for (int32_t src : {1, 4, 8, 16, -16, 24, 32}) {
        for (int32_t dst : {16, -16}) {
            const std::string to = dst == 16 ? "To555" : "To565";
            const std::string from = std::to_string(src < 0 ? 565 : src == 16 ? 555 : src);
            list.push_back({"copy" + from + to, src, dst, 0, 0});
            list.push_back({"matte" + from + to, src, dst, 8, 1});
        }
    }
    return list;
}

class QuadDriverTest : public ::testing::TestWithParam<QuadDriverCase> {};

// blit16's quad paths give the bytes that the generic driver gives, for
// random turned, flipped and clipped quads.
TEST_P(QuadDriverTest, Blit16MatchesGeneric) {
    const QuadDriverCase& c = GetParam();
    const std::vector<uint32_t> words = distinctCellWords();
    std::mt19937 rng(4321);
    int drawn = 0;
    for (int round = 0; round < 60; ++round) {
        const int32_t sw = 2 + static_cast<int32_t>(rng() % 14);
        const int32_t sh = 2 + static_cast<int32_t>(rng() % 10);
        ImageRef src = makeAny(sw, sh, c.srcDepth, words, c.alpha);
        ImageRef dst = makeAny(24, 24, c.dstDepth, words);
        ImageRef expected = makeAny(24, 24, c.dstDepth, words);
        fillRandom(src.get(), rng());
        fillRandom(dst.get(), rng());
        copyBytes(expected.get(), dst.get());
        ImageRef mask(nullptr);
        if (c.maskBits != 0) {
            mask = makeImage(sw + 2, sh + 3, c.maskBits);
            fillRandom(mask.get(), rng());
        }
        const Point offset(-static_cast<int32_t>(rng() % 2), -static_cast<int32_t>(rng() % 3));
        const Quad quad = imaging_test::randomQuad(rng, sw, sh, round % 2 == 0);
        if (round % 3 == 0) {
            dst->clipRect = Rect(3, 2, 20, 21);
            expected->clipRect = dst->clipRect;
        }
        const Rect srcRect(0, 0, sw, sh);
        int32_t bg = c.bgColor;
        // The palette kernels key on the index nearest the colour: a colour
        // of the palette makes that the index the generic driver skips, and
        // the index is sprinkled over the source so that both skip pixels.
        if (c.ink == 36 && c.srcDepth == 8) {
            const uint32_t keyIndex = rng() % 256;
            bg = static_cast<int32_t>(words[keyIndex] & 0xFFFFFF);
            for (int32_t y = 0; y < sh; ++y) {
                for (int32_t x = y % 2; x < sw; x += 2)
                    setRawPixel(src.get(), x, y, keyIndex);
            }
        }
        BlitParams params;
        IntImage* usedMask = mask.get();
        if (!setupCopyPixels(params, usedMask, dst.get(), src.get(), Rect(), srcRect, c.ink, 255,
                             c.foreColor, bg, &offset, &quad)) {
            continue;
        }
        ++drawn;
        ASSERT_TRUE(blitFast(dst.get(), src.get(), usedMask, params)) << round;
        BlitParams twin;
        IntImage* twinMask = mask.get();
        ASSERT_TRUE(setupCopyPixels(twin, twinMask, expected.get(), src.get(), Rect(), srcRect,
                                    c.ink, 255, c.foreColor, bg, &offset, &quad));
        blitGeneric(expected.get(), src.get(), twinMask, twin);
        ASSERT_EQ(pixelBytes(dst.get()), pixelBytes(expected.get()))
            << c.name << " round " << round;
    }
    EXPECT_GT(drawn, 20);
}

INSTANTIATE_TEST_SUITE_P(Drivers, QuadDriverTest, ::testing::ValuesIn(quadDriverCases()),
                         [](const ::testing::TestParamInfo<QuadDriverCase>& info) {
                             return info.param.name;
                         });

// End to end under the sanitizers: a source whose pixels outside the copied
// rect are a marker colour, drawn through random quads onto a destination
// with a clip. No marker may arrive, and nothing outside the clip changes.
TEST(QuadCopy, ReadsOnlyTheSourceRectAndWritesOnlyTheClip) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coordinate(-10.0f, 40.0f);
    int64_t drawn = 0;
    for (int round = 0; round < 400; ++round) {
        // 32-bit copies take the generic driver, 5-6-5 ones blit16's kernels.
        const int32_t depth = round % 4 < 2 ? 32 : -16;
        const int32_t inkCode = round % 2 == 0 ? 0 : 36;  // keyed on black
        const uint32_t marker = depth == 32 ? 0x00FF00FFu : 0xF81Fu;
        ImageRef src = makeImage(16, 12, depth);
        const Rect srcRect(2 + static_cast<int32_t>(rng() % 4), 1 + static_cast<int32_t>(rng() % 4),
                           9 + static_cast<int32_t>(rng() % 7),
                           6 + static_cast<int32_t>(rng() % 6));
        for (int32_t y = 0; y < 12; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const bool inside = x >= srcRect.left && x < srcRect.right && y >= srcRect.top &&
                                    y < srcRect.bottom;
                setRawPixel(src.get(), x, y,
                            inside ? 0x1020u + static_cast<uint32_t>(x * 16 + y) : marker);
            }
        }
        ImageRef dst = makeImage(32, 32, depth);
        imaging_test::fillValue(dst.get(), 0u);
        dst->clipRect =
            Rect(static_cast<int32_t>(rng() % 10), static_cast<int32_t>(rng() % 10),
                 20 + static_cast<int32_t>(rng() % 12), 20 + static_cast<int32_t>(rng() % 12));
        Quad quad;
        for (QuadCorner& corner : quad.corners)
            corner = {coordinate(rng), coordinate(rng)};
        const BlitRoute route = round % 8 < 4 ? BlitRoute::kFastest : BlitRoute::kGenericOnly;
        copyPixels(dst.get(), src.get(), Rect(), srcRect, inkCode, 255, 0,
                   inkCode == 36 ? 0 : 0xFFFFFF, nullptr, nullptr, &quad, route);
        const Rect clip = dst->clipRect;
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                const uint32_t pixel = getRawPixel(dst.get(), x, y) & 0xFFFFFFu;
                ASSERT_NE(pixel, marker) << round << " at " << x << "," << y;
                drawn += pixel != 0 ? 1 : 0;
                const bool inClip =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                if (!inClip) {
                    ASSERT_EQ(pixel, 0u) << round << " at " << x << "," << y;
                }
            }
        }
    }
    EXPECT_GT(drawn, 20000);
}

}  // namespace
