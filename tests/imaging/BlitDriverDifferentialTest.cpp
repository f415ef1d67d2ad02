// The fast paths against the general driver: random images through every
// row of the fast-path table must give the bytes that blitGeneric gives
// wherever both compute the same thing.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "imaging/CopyPixels.h"
#include "imaging/FastPaths.h"
#include "imaging/PaletteTable.h"
#include "imaging/PixelRows.h"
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

// A pixel format of the table as an image to make.
struct Format {
    uint32_t bit;
    int32_t depth;
    bool alpha = false;
};

const Format kFormats[] = {
    {pixel_format::k1, 1},
    {pixel_format::k4, 4},
    {pixel_format::k8, 8},
    {pixel_format::k8SharedPalette, 8},
    {pixel_format::k555, 16},
    {pixel_format::k565, -16},
    {pixel_format::k24, 24},
    {pixel_format::k32, 32},
    {pixel_format::k32Alpha, 32, true},
};

// One combination that a table row names.
struct Combination {
    int32_t ink;
    Format source;
    int32_t maskBits;  // 0, 1 or 8
    Format dest;
};

// With whether it walks quad spans.
std::vector<std::pair<Combination, bool>> combinationsOf(const FastPath& path) {
    std::vector<std::pair<Combination, bool>> list;
    for (int32_t code = 0; code < 64; ++code) {
        if ((path.inks >> code & 1) == 0) continue;
        for (const Format& source : kFormats) {
            if ((path.sources & source.bit) == 0) continue;
            for (const auto& [maskBit, maskBits] :
                 {std::pair{mask_set::kNone, 0}, std::pair{mask_set::kBits, 1},
                  std::pair{mask_set::kBytes, 8}}) {
                if ((path.masks & maskBit) == 0) continue;
                for (const Format& dest : kFormats) {
                    if ((path.dests & dest.bit) == 0 || dest.bit == pixel_format::k8SharedPalette)
                        continue;
                    for (const uint8_t walk : {blit_walk::kRows, blit_walk::kSpans}) {
                        if ((path.walks & walk) != 0)
                            list.push_back(
                                {{code, source, maskBits, dest}, walk == blit_walk::kSpans});
                    }
                }
            }
        }
    }
    return list;
}

ImageRef makeFormat(int32_t width, int32_t height, const Format& format,
                    const std::vector<uint32_t>& words) {
    if (isIndexed(format.depth)) return makeIndexed(width, height, format.depth, words);
    return makeImage(width, height, format.depth, format.alpha ? 8 : 0);
}

// The colour of a stored source pixel.
uint32_t colorOf(const IntImage* image, uint32_t raw) {
    if (image->bitsPerPixel <= 8) return image->palette->entries()[raw] & 0xFFFFFF;
    if (image->depthCode == 16) return unpackPixel555(raw) & 0xFFFFFF;
    if (image->depthCode == -16) return unpackPixel565(raw) & 0xFFFFFF;
    return raw & 0xFFFFFF;
}

// Keys on a colour that the source really holds: pixel (0, 0) is repeated
// over every other column. A fast path keys on the source in the
// destination's layout and the general driver on the colour, so onto 16
// bits every source pixel is first made a colour that layout holds exactly.
int32_t seedKey(IntImage* src, const IntImage* dest) {
    const bool to555 = dest->depthCode == 16;
    const bool to565 = dest->depthCode == -16;
    for (int32_t y = 0; y < src->height && (to555 || to565); ++y) {
        for (int32_t x = 0; x < src->width; ++x) {
            const uint32_t raw = getRawPixel(src, x, y);
            if (src->bitsPerPixel >= 24) {
                const uint32_t exact =
                    to565 ? unpackPixel565(packPixel565(raw)) : unpackPixel555(packPixel555(raw));
                setRawPixel(src, x, y, (raw & 0xFF000000u) | (exact & 0xFFFFFFu));
            } else if (src->depthCode == -16 && to555) {
                setRawPixel(src, x, y, raw & ~0x20u);  // green's lowest bit is lost in 5-5-5
            }
        }
    }
    const uint32_t key = getRawPixel(src, 0, 0);
    for (int32_t y = 0; y < src->height; ++y) {
        for (int32_t x = 0; x < src->width; x += 2)
            setRawPixel(src, x, y, key);
    }
    return static_cast<int32_t>(colorOf(src, key));
}

class FastPathDifferentialTest : public ::testing::TestWithParam<std::size_t> {};

// Every row of the fast-path table against the general driver: random
// copies of each ink, source format, mask kind and destination format that
// the row names, rect copies partly outside either image or quads turned,
// flipped and clipped, through the row's routine and through blitGeneric.
TEST_P(FastPathDifferentialTest, EveryCombinationMatchesTheGeneralDriver) {
    const FastPath& path = fastPaths()[GetParam()];
    const std::vector<uint32_t> words = distinctCellWords();
    std::mt19937 rng(12345 + static_cast<uint32_t>(GetParam()));
    for (const auto& [c, spans] : combinationsOf(path)) {
        const std::string what = "ink " + std::to_string(c.ink) + " from " +
                                 std::to_string(c.source.depth) + " mask " +
                                 std::to_string(c.maskBits) + " onto " +
                                 std::to_string(c.dest.depth) + (spans ? " in quads" : "");
        int32_t drawn = 0;
        for (int round = 0; round < 40 && drawn < 12; ++round) {
            const int32_t sw = 1 + static_cast<int32_t>(rng() % 19);
            const int32_t sh = 1 + static_cast<int32_t>(rng() % 7);
            const int32_t dw = spans ? 24 : 1 + static_cast<int32_t>(rng() % 23);
            const int32_t dh = spans ? 24 : 1 + static_cast<int32_t>(rng() % 9);
            ImageRef src = makeFormat(sw, sh, c.source, words);
            ImageRef dst = makeFormat(dw, dh, c.dest, words);
            ImageRef expected = makeFormat(dw, dh, c.dest, words);
            fillRandom(src.get(), rng());
            fillRandom(dst.get(), rng());
            copyBytes(expected.get(), dst.get());
            const int32_t fore = c.ink == ink::kTextCoverage ? 0x3366CC : 0;
            int32_t back = c.ink == ink::kMaskThreshold ? 0x000080 : 0xFFFFFF;
            if (c.ink == ink::kBackgroundTransparent) back = seedKey(src.get(), dst.get());
            ImageRef mask(nullptr);
            if (c.maskBits != 0) {
                mask = makeImage(sw + 3, sh + 3, c.maskBits);
                fillRandom(mask.get(), rng());
            }
            const Point offset(-static_cast<int32_t>(rng() % 3), -static_cast<int32_t>(rng() % 2));
            // Same-size rects partly outside either image, or a quad.
            const int32_t w = 1 + static_cast<int32_t>(rng() % 20);
            const int32_t h = 1 + static_cast<int32_t>(rng() % 8);
            const int32_t sx = static_cast<int32_t>(rng() % (sw + 4)) - 2;
            const int32_t sy = static_cast<int32_t>(rng() % (sh + 2)) - 1;
            const int32_t dx = static_cast<int32_t>(rng() % (dw + 4)) - 3;
            const int32_t dy = static_cast<int32_t>(rng() % (dh + 2)) - 1;
            const Rect srcRect = spans ? Rect(0, 0, sw, sh) : Rect(sx, sy, sx + w, sy + h);
            const Rect destRect(dx, dy, dx + w, dy + h);
            const Quad quad = imaging_test::randomQuad(rng, sw, sh, round % 2 == 0);
            const Quad* q = spans ? &quad : nullptr;
            if (round % 3 == 0) {
                dst->clipRect = Rect(1, 0, dw, dh - dh / 3);
                expected->clipRect = dst->clipRect;
            }

            BlitParams params;
            IntImage* usedMask = mask.get();
            if (!setupCopyPixels(params, usedMask, dst.get(), src.get(), destRect, srcRect, c.ink,
                                 255, fore, back, &offset, q) ||
                !path.matches(blitCaseOf(dst.get(), src.get(), params))) {
                continue;
            }
            ++drawn;
            path.run(BlitCall{dst.get(), src.get(), usedMask, params, path.routine});
            // The same setup on the twin destination, whose row addresses differ,
            // without what the fast routine leaves unread.
            BlitParams twin;
            IntImage* twinMask = mask.get();
            ASSERT_TRUE(setupCopyPixels(twin, twinMask, expected.get(), src.get(), destRect,
                                        srcRect, c.ink, 255, fore, back, &offset, q));
            if (path.unread == Unread::kMask) {
                twinMask = nullptr;
                twin.maskKind = 0;
                twin.maskRow = nullptr;
            } else if (path.unread == Unread::kKey) {
                twin.ink = ink::kCopy;
            }
            blitGeneric(expected.get(), src.get(), twinMask, twin);
            ASSERT_EQ(pixelBytes(dst.get()), pixelBytes(expected.get()))
                << what << " round " << round << " src " << srcRect.left << "," << srcRect.top
                << " dest " << destRect.left << "," << destRect.top << " size " << w << "x" << h;
        }
        EXPECT_GT(drawn, 0) << what << ": no copy took the row";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FastPathDifferentialTest,
                         ::testing::Range(std::size_t{0}, fastPaths().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "row" + std::to_string(info.param);
                         });

// Whole copies through copyPixels itself, fast route against the generic
// route, for the scaled and inked cases that end in the generic driver
// anyway: the routes must agree there too.
TEST(BlitRouteTest, CasesWithoutAFastPathGiveTheSameBytesOnBothRoutes) {
    std::mt19937 rng(77);
    for (int32_t ink : {0, 1, 2, 3, 4, 5, 6, 7, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}) {
        for (int32_t dstDepth : {8, 16, -16, 24, 32}) {
            ImageRef src = makeImage(9, 5, 32);
            ImageRef a = makeImage(12, 7, dstDepth);
            ImageRef b = makeImage(12, 7, dstDepth);
            fillRandom(src.get(), rng());
            fillRandom(a.get(), rng());
            copyBytes(b.get(), a.get());
            const Rect destRect(1, 1, 11, 6);
            const int32_t level = ink == 36 ? 128 : 200;
            copyPixels(a.get(), src.get(), destRect, Rect(0, 0, 9, 5), ink, level, 0x102030,
                       0xF0E0D0, nullptr, nullptr, nullptr, BlitRoute::kFastest);
            copyPixels(b.get(), src.get(), destRect, Rect(0, 0, 9, 5), ink, level, 0x102030,
                       0xF0E0D0, nullptr, nullptr, nullptr, BlitRoute::kGenericOnly);
            ASSERT_EQ(pixelBytes(a.get()), pixelBytes(b.get())) << ink << " " << dstDepth;
        }
    }
}

}  // namespace
