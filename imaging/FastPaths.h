#pragma once

// The fast paths of copyPixels as data, in the manner of pixman's fast-path
// tables: one table of rows, each naming the inks, source formats, mask
// kinds and destination formats it serves, how it walks the copy, and the
// routine that draws it. The dispatcher runs the first row that matches a
// copy and the general driver when none does; the differential test holds
// every row to the general driver.

#include <cstdint>
#include <initializer_list>
#include <span>

#include "imaging/BlitParams.h"

class IntImage;

// Pixel formats as set bits, so that a row names several at once. An 8-bit
// source whose palette is the destination's has both k8 and k8SharedPalette;
// a 32-bit source with alpha only k32Alpha.
namespace pixel_format {
inline constexpr uint32_t k1 = 1u << 0;
inline constexpr uint32_t k4 = 1u << 1;
inline constexpr uint32_t k8 = 1u << 2;
inline constexpr uint32_t k8SharedPalette = 1u << 3;
inline constexpr uint32_t k555 = 1u << 4;
inline constexpr uint32_t k565 = 1u << 5;
inline constexpr uint32_t k24 = 1u << 6;
inline constexpr uint32_t k32 = 1u << 7;
inline constexpr uint32_t k32Alpha = 1u << 8;
inline constexpr uint32_t k16 = k555 | k565;
}  // namespace pixel_format

// Mask kinds as set bits.
namespace mask_set {
inline constexpr uint8_t kNone = 1u << 0;
inline constexpr uint8_t kBits = 1u << 1;   // a 1-bit mask
inline constexpr uint8_t kBytes = 1u << 2;  // an 8-bit mask
}  // namespace mask_set

// How a fast path walks the copy: unscaled rows or quad spans, at full
// level, as set bits. Scaled copies and copies below full level have no
// fast path.
namespace blit_walk {
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kRows = 1u << 0;
inline constexpr uint8_t kSpans = 1u << 1;
}  // namespace blit_walk

// A copy as the table sees it.
struct BlitCase {
    int32_t ink = 0;
    uint32_t source = 0;  // pixel_format bits; none for an indexed source without a palette
    uint8_t mask = 0;     // one mask_set bit
    uint32_t dest = 0;    // one pixel_format bit
    uint8_t walk = blit_walk::kNone;  // one blit_walk bit, or none
};

BlitCase blitCaseOf(const IntImage* dest, const IntImage* src, const BlitParams& params);

// One copy handed to a routine; `routine` picks among a driver's routines.
struct BlitCall {
    IntImage* dest;
    IntImage* src;
    IntImage* mask;
    const BlitParams& params;
    int32_t routine;
};
using BlitRoutine = void (*)(const BlitCall& call);

// What a routine leaves unread of the copy it matches: a 1-bit mask given
// with ink 0 or 36, or the key of ink 36 through a 1-bit mask in a quad. The
// general driver reads both; the differential test leaves them out there.
enum class Unread : uint8_t { kNothing, kMask, kKey };

constexpr uint64_t inks(std::initializer_list<int32_t> codes) {
    uint64_t set = 0;
    for (int32_t code : codes)
        set |= uint64_t{1} << code;
    return set;
}

struct FastPath {
    uint64_t inks;
    uint32_t sources;
    uint8_t masks;
    uint32_t dests;
    uint8_t walks;
    BlitRoutine run;
    int32_t routine;
    Unread unread = Unread::kNothing;

    bool matches(const BlitCase& c) const {
        return c.ink >= 0 && c.ink < 64 && (inks >> c.ink & 1) != 0 && (sources & c.source) != 0 &&
               (masks & c.mask) != 0 && (dests & c.dest) != 0 && (walks & c.walk) != 0;
    }
};

// The table, in the order the dispatcher tries it.
std::span<const FastPath> fastPaths();

// The first row matching the copy, or null.
const FastPath* findFastPath(const BlitCase& c);
