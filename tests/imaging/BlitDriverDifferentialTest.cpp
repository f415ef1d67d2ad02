// The fast drivers against the generic one: random images through blit8,
// blit16 and the plain row copy must give the bytes that blitGeneric gives
// wherever both compute the same thing.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "imaging/CopyPixels.h"
#include "imaging/PaletteTable.h"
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

enum class Driver { kPlainCopy, kBlit8, kBlit16 };

struct Case {
    std::string name;
    Driver driver;
    int32_t srcDepth;
    int32_t dstDepth;
    int32_t ink;
    int32_t maskBits;  // 0, 1 or 8
    int32_t bgColor = 0xFFFFFF;
    int32_t foreColor = 0;
    bool alpha = false;
};

// Expanded forms of 16-bit pixels: keys that both drivers recognise.
constexpr int32_t kKey565 =
    0xFF0000 | (0x82 << 8) | 0x10;  // from 0xFC02 (red 31, green 16, blue 2)
constexpr int32_t kKey555 = 0x000000 | (0x84 << 8) | 0xFF;  // from 0x021F (green 16, blue 31)

std::vector<Case> cases() {
    std::vector<Case> list = {
        {"copy565", Driver::kPlainCopy, -16, -16, 0, 0},
        {"copy555", Driver::kPlainCopy, 16, 16, 0, 0},
        {"copy24", Driver::kPlainCopy, 24, 24, 0, 0},
        {"copy32", Driver::kPlainCopy, 32, 32, 0, 0},
        {"copy8", Driver::kPlainCopy, 8, 8, 0, 0},
        {"blit8Copy", Driver::kBlit8, 8, 8, 0, 0},
        {"blit8Matte", Driver::kBlit8, 8, 8, 8, 1},
        {"blit8Mask", Driver::kBlit8, 8, 8, 9, 1},
        {"blit8Key", Driver::kBlit8, 8, 8, 36, 0},
        {"key8To565", Driver::kBlit16, 8, -16, 36, 0},
        {"key8To555", Driver::kBlit16, 8, 16, 36, 0},
        {"key565", Driver::kBlit16, -16, -16, 36, 0, kKey565},
        {"key555", Driver::kBlit16, 16, 16, 36, 0, kKey555},
        {"alpha565", Driver::kBlit16, 32, -16, 0, 0, 0xFFFFFF, 0, true},
        {"alpha555", Driver::kBlit16, 32, 16, 0, 0, 0xFFFFFF, 0, true},
        {"coverage565", Driver::kBlit16, 8, -16, 50, 0, 0xFFFFFF, 0x3366CC},
        {"coverage555", Driver::kBlit16, 8, 16, 50, 0, 0xFFFFFF, 0xCC6633},
        {"maskBlend565", Driver::kBlit16, -16, -16, 9, 8},
        {"threshold565", Driver::kBlit16, -16, -16, 53, 8, 0x000080},
    };
    for (int32_t src : {1, 4, 8, 16, -16, 24, 32}) {
        for (int32_t dst : {16, -16}) {
            const std::string to = dst == 16 ? "To555" : "To565";
            const std::string from = std::to_string(src < 0 ? 565 : src == 16 ? 555 : src);
            if (src != dst)
                list.push_back({"convert" + from + to, Driver::kBlit16, src, dst, 0, 0});
            list.push_back({"matte" + from + to, Driver::kBlit16, src, dst, 8, 1});
        }
    }
    return list;
}

class BlitDriverDifferentialTest : public ::testing::TestWithParam<Case> {};

TEST_P(BlitDriverDifferentialTest, FastDriverMatchesGeneric) {
    const Case& c = GetParam();
    const std::vector<uint32_t> words = distinctCellWords();
    std::mt19937 rng(12345);
    for (int round = 0; round < 40; ++round) {
        const int32_t sw = 1 + static_cast<int32_t>(rng() % 19);
        const int32_t sh = 1 + static_cast<int32_t>(rng() % 7);
        const int32_t dw = 1 + static_cast<int32_t>(rng() % 23);
        const int32_t dh = 1 + static_cast<int32_t>(rng() % 9);
        ImageRef src = isIndexed(c.srcDepth) ? makeIndexed(sw, sh, c.srcDepth, words)
                                             : makeImage(sw, sh, c.srcDepth, c.alpha ? 8 : 0);
        ImageRef dst = isIndexed(c.dstDepth) ? makeIndexed(dw, dh, c.dstDepth, words)
                                             : makeImage(dw, dh, c.dstDepth);
        ImageRef expected = isIndexed(c.dstDepth) ? makeIndexed(dw, dh, c.dstDepth, words)
                                                  : makeImage(dw, dh, c.dstDepth);
        fillRandom(src.get(), rng());
        fillRandom(dst.get(), rng());
        if (c.ink == 36 && c.srcDepth != 8) {
            // Sprinkle the key over the source so that both drivers skip pixels.
            const uint32_t key = c.srcDepth == -16 ? 0xFC02 : 0x021F;
            for (int32_t y = 0; y < sh; ++y) {
                for (int32_t x = 0; x < sw; x += 2)
                    setRawPixel(src.get(), x, y, key);
            }
        }
        copyBytes(expected.get(), dst.get());
        ImageRef mask(nullptr);
        if (c.maskBits != 0) {
            mask = makeImage(sw + 3, sh + 2, c.maskBits);
            fillRandom(mask.get(), rng());
        }
        const Point offset(-static_cast<int32_t>(rng() % 3), -static_cast<int32_t>(rng() % 2));
        // Same-size rects partly outside either image, and a clip inside the destination.
        const int32_t w = 1 + static_cast<int32_t>(rng() % 20);
        const int32_t h = 1 + static_cast<int32_t>(rng() % 8);
        const int32_t sx = static_cast<int32_t>(rng() % (sw + 4)) - 2;
        const int32_t sy = static_cast<int32_t>(rng() % (sh + 2)) - 1;
        const int32_t dx = static_cast<int32_t>(rng() % (dw + 4)) - 3;
        const int32_t dy = static_cast<int32_t>(rng() % (dh + 2)) - 1;
        const Rect srcRect(sx, sy, sx + w, sy + h);
        const Rect destRect(dx, dy, dx + w, dy + h);
        if (round % 3 == 0) {
            dst->clipRect = Rect(1, 0, dw, dh - dh / 3);
            expected->clipRect = dst->clipRect;
        }
        int32_t bg = c.bgColor;
        if (c.ink == 36 && c.srcDepth == 8)
            bg = static_cast<int32_t>(words[rng() % 256] & 0xFFFFFF);

        BlitParams params;
        IntImage* usedMask = mask.get();
        if (!setupCopyPixels(params, usedMask, dst.get(), src.get(), destRect, srcRect, c.ink, 255,
                             c.foreColor, bg, &offset, nullptr)) {
            continue;
        }
        switch (c.driver) {
            case Driver::kPlainCopy:
                dispatchBlit(dst.get(), src.get(), usedMask, params, BlitRoute::kFastest);
                break;
            case Driver::kBlit8:
                ASSERT_TRUE(blit8(dst.get(), src.get(), usedMask, params)) << round;
                break;
            case Driver::kBlit16:
                ASSERT_TRUE(blit16(dst.get(), src.get(), usedMask, params)) << round;
                break;
        }
        // The same setup on the twin destination, whose row addresses differ.
        BlitParams twin;
        IntImage* twinMask = mask.get();
        ASSERT_TRUE(setupCopyPixels(twin, twinMask, expected.get(), src.get(), destRect, srcRect,
                                    c.ink, 255, c.foreColor, bg, &offset, nullptr));
        blitGeneric(expected.get(), src.get(), twinMask, twin);
        ASSERT_EQ(pixelBytes(dst.get()), pixelBytes(expected.get()))
            << c.name << " round " << round << " src " << srcRect.left << "," << srcRect.top
            << " dest " << destRect.left << "," << destRect.top << " size " << w << "x" << h;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlitDriverDifferentialTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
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
