#include "imaging/FastPaths.h"

#include <array>

#include "imaging/Blit16.h"
#include "imaging/Blit8.h"
#include "imaging/BlitSupport.h"
#include "imaging/IntImage.h"

namespace {

using namespace pixel_format;
using blit_walk::kRows;
using blit_walk::kSpans;
using mask_set::kBits;
using mask_set::kBytes;
using mask_set::kNone;
constexpr uint8_t kBoth = kRows | kSpans;

template <class Routine>
constexpr int32_t id(Routine routine) {
    return static_cast<int32_t>(routine);
}

constexpr uint64_t kCopy = inks({ink::kCopy});
constexpr uint64_t kMattes = inks({ink::kMatte, ink::kMask});
constexpr uint64_t kCopyOrMatte = inks({ink::kCopy, ink::kMatte, ink::kMask});
constexpr uint64_t kThroughBits =
    inks({ink::kCopy, ink::kMatte, ink::kMask, ink::kBackgroundTransparent});
constexpr uint64_t kKey = inks({ink::kBackgroundTransparent});
constexpr uint64_t kCoverage = inks({ink::kTextCoverage});
constexpr uint64_t kMaskInk = inks({ink::kMask});
constexpr uint64_t kThreshold = inks({ink::kMaskThreshold});
// Sources the 16-bit driver converts to the destination's layout.
constexpr uint32_t kConverted = k1 | k4 | k16 | k24 | k32;

using B16 = Blit16Routine;

// First match wins: the plain row copy, then the 8-bit driver, then the
// 16-bit driver.
const std::array kFastPaths = {
    // Same layout, plain copy.
    FastPath{kCopy, k8, kNone, k8, kRows, plainCopyRows, 0},
    FastPath{kCopy, k555, kNone, k555, kRows, plainCopyRows, 0},
    FastPath{kCopy, k565, kNone, k565, kRows, plainCopyRows, 0},
    FastPath{kCopy, k24, kNone, k24, kRows, plainCopyRows, 0},
    FastPath{kCopy, k32, kNone, k32, kRows, plainCopyRows, 0},

    // 8-bit images of one palette; a 1-bit mask is not consulted by the
    // plain copy and the key.
    FastPath{kCopy, k8SharedPalette, kBits, k8, kRows, plainCopyRows, 0, Unread::kMask},
    FastPath{kMattes, k8SharedPalette, kBits, k8, kRows, blit8Rows, id(Blit8Routine::kMatte)},
    FastPath{kKey, k8SharedPalette, kNone | kBits, k8, kRows, blit8Rows, id(Blit8Routine::kKey),
             Unread::kMask},

    // Onto 16 bits: 8-bit sources through their 16-bit table and, in quads,
    // sources of the destination's layout straight from the source. In rows
    // the key wins over a 1-bit mask, in quads the mask over the key.
    FastPath{kKey, k8, kNone | kBits, k16, kRows, blit16, id(B16::kKeyIndexed), Unread::kMask},
    FastPath{kCopyOrMatte, k8, kBits, k16, kRows, blit16, id(B16::kMatteIndexed)},
    FastPath{kThroughBits, k555, kBits, k555, kSpans, blit16, id(B16::kMatteStored), Unread::kKey},
    FastPath{kThroughBits, k565, kBits, k565, kSpans, blit16, id(B16::kMatteStored), Unread::kKey},
    FastPath{kKey, k555, kNone, k555, kSpans, blit16, id(B16::kKeyStored)},
    FastPath{kKey, k565, kNone, k565, kSpans, blit16, id(B16::kKeyStored)},
    FastPath{kThroughBits, k8, kBits, k16, kSpans, blit16, id(B16::kMatteIndexed), Unread::kKey},
    FastPath{kKey, k8, kNone, k16, kSpans, blit16, id(B16::kKeyIndexed)},
    // The rest in the destination's layout, rows and quads alike.
    FastPath{kKey, kConverted, kNone | kBits, k16, kBoth, blit16, id(B16::kKey), Unread::kMask},
    FastPath{kCoverage, k8, kNone, k16, kBoth, blit16, id(B16::kCoverage)},
    FastPath{kCopy, k32Alpha, kNone, k16, kBoth, blit16, id(B16::kAlpha)},
    FastPath{kCopyOrMatte, kConverted, kBits, k16, kBoth, blit16, id(B16::kMatte)},
    FastPath{kMaskInk, k565, kBytes, k565, kBoth, blit16, id(B16::kMaskBlend)},
    FastPath{kThreshold, k565, kBytes, k565, kBoth, blit16, id(B16::kThreshold)},
    FastPath{kCopy, kConverted | k8, kNone, k16, kBoth, blit16, id(B16::kCopy)},
};

uint32_t formatOf(const IntImage* image, bool alpha) {
    switch (image->depthCode) {
        case 1:
            return k1;
        case 4:
            return k4;
        case 8:
            return k8;
        case 16:
            return k555;
        case -16:
            return k565;
        case 24:
            return k24;
        case 32:
            return alpha ? k32Alpha : k32;
        default:
            return 0;
    }
}

}  // namespace

BlitCase blitCaseOf(const IntImage* dest, const IntImage* src, const BlitParams& params) {
    BlitCase c;
    c.ink = params.ink;
    c.source = formatOf(src, params.alphaMode != 0);
    if (src->bitsPerPixel <= 8) {
        if (src->palette == nullptr) {
            c.source = 0;
        } else if (src->palette == dest->palette && c.source == k8) {
            c.source |= k8SharedPalette;
        }
    }
    c.mask = params.maskKind == 1 ? kBits : params.maskKind == 8 ? kBytes : kNone;
    c.dest = formatOf(dest, false);
    if (params.blendLevel >= 255 && !params.stretchX && !params.stretchY)
        c.walk = params.quadMode ? kSpans : kRows;
    return c;
}

std::span<const FastPath> fastPaths() {
    return kFastPaths;
}

const FastPath* findFastPath(const BlitCase& c) {
    for (const FastPath& path : kFastPaths) {
        if (path.matches(c)) return &path;
    }
    return nullptr;
}
