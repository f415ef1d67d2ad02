#pragma once

// Helpers shared by the row routines' bodies; not for callers of the rows.
//
// Most rows are written once as a per-pixel kernel, a generic lambda over V, where V is either one
// pixel (uint32_t) or four pixels side by side in one 128-bit vector (`Lanes`, a GCC/Clang vector
// type: every operator acts lane by lane, and a scalar operand is repeated in every lane). The row
// drivers below run the kernel four pixels at a time and finish the row one pixel at a time, so
// both forms compute the same bits. Kernels are branch-free: they compute every outcome and pick
// one with `select`.

#include <bit>
#include <cstdint>
#include <cstring>

#include "imaging/PixelRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rowdetail {

using Lanes = uint32_t __attribute__((vector_size(16)));
using LaneBools = int32_t __attribute__((vector_size(16)));
using LaneHalves = uint16_t __attribute__((vector_size(16)));
using LaneBytes = uint8_t __attribute__((vector_size(16)));
using HalfBools = int16_t __attribute__((vector_size(16)));
using LaneQuads = uint64_t __attribute__((vector_size(16)));
constexpr int32_t kLanes = 4;

// ---- Loads and stores: a stored value widened to 32 bits, and narrowed back ---------------------

[[gnu::always_inline]] inline uint32_t loadPixels(const uint32_t* p, uint32_t) {
    return *p;
}
[[gnu::always_inline]] inline uint32_t loadPixels(const uint16_t* p, uint32_t) {
    return *p;
}
[[gnu::always_inline]] inline uint32_t loadPixels(const uint8_t* p, uint32_t) {
    return *p;
}
[[gnu::always_inline]] inline void storePixels(uint32_t* p, uint32_t v) {
    *p = v;
}
[[gnu::always_inline]] inline void storePixels(uint16_t* p, uint32_t v) {
    *p = static_cast<uint16_t>(v);
}
[[gnu::always_inline]] inline void storePixels(uint8_t* p, uint32_t v) {
    *p = static_cast<uint8_t>(v);
}

[[gnu::always_inline]] inline Lanes loadPixels(const uint32_t* p, Lanes) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// Widening interleaves with zero lanes (the unpack-low pattern every vector unit has).
[[gnu::always_inline]] inline LaneHalves bytesToHalves(LaneBytes v) {
    return std::bit_cast<LaneHalves>(__builtin_shufflevector(v, LaneBytes{}, 0, 16, 1, 17, 2, 18, 3,
                                                             19, 4, 20, 5, 21, 6, 22, 7, 23));
}
[[gnu::always_inline]] inline Lanes halvesToLanes(LaneHalves v) {
    return std::bit_cast<Lanes>(__builtin_shufflevector(v, LaneHalves{}, 0, 8, 1, 9, 2, 10, 3, 11));
}
// Loads of 8 and 4 bytes into the low end of a zeroed vector (one register load, no stack).
[[gnu::always_inline]] inline LaneBytes loadLow8(const void* p) {
    uint64_t bits;
    std::memcpy(&bits, p, 8);
    return std::bit_cast<LaneBytes>(LaneQuads{bits, 0});
}
[[gnu::always_inline]] inline LaneBytes loadLow4(const void* p) {
    uint32_t bits;
    std::memcpy(&bits, p, 4);
    return std::bit_cast<LaneBytes>(Lanes{bits, 0, 0, 0});
}
[[gnu::always_inline]] inline Lanes loadPixels(const uint16_t* p, Lanes) {
    return halvesToLanes(std::bit_cast<LaneHalves>(loadLow8(p)));
}
[[gnu::always_inline]] inline Lanes loadPixels(const uint8_t* p, Lanes) {
    return halvesToLanes(bytesToHalves(loadLow4(p)));
}
[[gnu::always_inline]] inline void storePixels(uint32_t* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}
[[gnu::always_inline]] inline void storePixels(uint16_t* p, Lanes v) {
    const LaneHalves h = std::bit_cast<LaneHalves>(v);
    const LaneHalves low = __builtin_shufflevector(h, h, 0, 2, 4, 6, 0, 2, 4, 6);
    const uint64_t bits = std::bit_cast<LaneQuads>(low)[0];
    std::memcpy(p, &bits, 8);
}
[[gnu::always_inline]] inline void storePixels(uint8_t* p, Lanes v) {
    const LaneBytes b = std::bit_cast<LaneBytes>(v);
    const LaneBytes low =
        __builtin_shufflevector(b, b, 0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12);
    const uint32_t bits = std::bit_cast<Lanes>(low)[0];
    std::memcpy(p, &bits, 4);
}

// ---- Lane logic ---------------------------------------------------------------------------------

// All ones where a comparison holds, zero elsewhere.
[[gnu::always_inline]] inline uint32_t whereTrue(bool c) {
    return 0u - static_cast<uint32_t>(c);
}
[[gnu::always_inline]] inline Lanes whereTrue(LaneBools c) {
    return std::bit_cast<Lanes>(c);
}

template <class V>
[[gnu::always_inline]] inline V select(V mask, V a, V b) {
    return b ^ ((a ^ b) & mask);
}

template <class V>
[[gnu::always_inline]] inline V splat(uint32_t x) {
    return V{} + x;
}

// Multiplies the 16-bit halves of each lane separately, keeping the low 16 bits of each product
// (the one multiply SSE2 has for these widths). Callers keep every product below 65536.
[[gnu::always_inline]] inline uint32_t mulHalves(uint32_t a, uint32_t b) {
    return (((a & 0xFFFF) * (b & 0xFFFF)) & 0xFFFF) | (((a >> 16) * (b >> 16)) << 16);
}
[[gnu::always_inline]] inline Lanes mulHalves(Lanes a, Lanes b) {
    return std::bit_cast<Lanes>(std::bit_cast<LaneHalves>(a) * std::bit_cast<LaneHalves>(b));
}

// mixChannel on all four bytes of a working word at once. Per channel
// d + ((s - d) x w >> 8) equals (d x (256 - w) + s x w) >> 8 exactly (floor of the same quotient),
// and with w <= 256 each channel's sum stays below 65536, so the red and blue channels share one
// 32-bit lane as two 16-bit halves (so do alpha and green) without carries between them.
template <class V>
[[gnu::always_inline]] inline V mixWord(V d, V s, V w) {
    const V v = 256 - w;
    const V w2 = w | (w << 16);
    const V v2 = v | (v << 16);
    const V rb = mulHalves(d & 0x00FF00FFu, v2) + mulHalves(s & 0x00FF00FFu, w2);
    const V ag = mulHalves((d >> 8) & 0x00FF00FFu, v2) + mulHalves((s >> 8) & 0x00FF00FFu, w2);
    return ((rb >> 8) & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// Colour channels mixed, alpha taken from s.
template <class V>
[[gnu::always_inline]] inline V mixColour(V d, V s, V w) {
    return (mixWord(d, s, w) & 0x00FFFFFFu) | (s & 0xFF000000u);
}

// ---- Layout conversions on either form ----------------------------------------------------------

template <class V>
[[gnu::always_inline]] inline V expand5(V c) {
    return (c << 3) | (c >> 2);
}
template <class V>
[[gnu::always_inline]] inline V expand6(V c) {
    return (c << 2) | (c >> 4);
}
template <class V>
[[gnu::always_inline]] inline V from555(V v) {
    return 0xFF000000u | (expand5((v >> 10) & 0x1F) << 16) | (expand5((v >> 5) & 0x1F) << 8) |
           expand5(v & 0x1F);
}
template <class V>
[[gnu::always_inline]] inline V from565(V v) {
    return 0xFF000000u | (expand5((v >> 11) & 0x1F) << 16) | (expand6((v >> 5) & 0x3F) << 8) |
           expand5(v & 0x1F);
}
template <class V>
[[gnu::always_inline]] inline V to555(V w) {
    return ((w >> 9) & 0x7C00) | ((w >> 6) & 0x03E0) | ((w >> 3) & 0x001F);
}
template <class V>
[[gnu::always_inline]] inline V to565(V w) {
    return ((w >> 8) & 0xF800) | ((w >> 5) & 0x07E0) | ((w >> 3) & 0x001F);
}

// ---- Planar form for 16-bit destinations
// ---------------------------------------------------------
//
// Eight pixels with each channel in its own vector, one 16-bit lane per pixel. Mixing bytes in
// 16-bit lanes needs no masking between channels, and 16-bit rows load and store directly.

constexpr int32_t kPlanarPixels = 8;

struct Planar {
    LaneHalves r, g, b;
};

[[gnu::always_inline]] inline LaneHalves loadHalves(const uint16_t* p) {
    LaneHalves v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void storeHalves(uint16_t* p, LaneHalves v) {
    std::memcpy(p, &v, sizeof v);
}
// Eight bytes, one to a lane.
[[gnu::always_inline]] inline LaneHalves loadByteHalves(const uint8_t* p) {
    return bytesToHalves(loadLow8(p));
}
[[gnu::always_inline]] inline LaneHalves whereTrue(HalfBools c) {
    return std::bit_cast<LaneHalves>(c);
}

// Two groups of four lanes holding values below 32768, as eight 16-bit lanes in order.
[[gnu::always_inline]] inline LaneHalves narrowPair(Lanes lo, Lanes hi) {
#if defined(__SSE2__)
    return std::bit_cast<LaneHalves>(
        _mm_packs_epi32(std::bit_cast<__m128i>(lo), std::bit_cast<__m128i>(hi)));
#else
    return __builtin_shufflevector(std::bit_cast<LaneHalves>(lo), std::bit_cast<LaneHalves>(hi), 0,
                                   2, 4, 6, 8, 10, 12, 14);
#endif
}

// The low 16 bits of every lane of two groups of four, as eight 16-bit lanes in order.
[[gnu::always_inline]] inline LaneHalves lowHalvesOf(Lanes lo, Lanes hi) {
#if defined(__SSE2__)
    // Sign-extended, every value fits the signed pack, which then keeps its low 16 bits.
    const Lanes loSigned = std::bit_cast<Lanes>(std::bit_cast<LaneBools>(lo << 16) >> 16);
    const Lanes hiSigned = std::bit_cast<Lanes>(std::bit_cast<LaneBools>(hi << 16) >> 16);
    return narrowPair(loSigned, hiSigned);
#else
    return narrowPair(lo, hi);
#endif
}

template <bool Is565>
[[gnu::always_inline]] inline Planar planarFromStored(LaneHalves v) {
    if constexpr (Is565) {
        return {expand5(v >> 11), expand6((v >> 5) & 0x3F), expand5(v & 0x1F)};
    } else {
        return {expand5((v >> 10) & 0x1F), expand5((v >> 5) & 0x1F), expand5(v & 0x1F)};
    }
}

template <bool Is565>
[[gnu::always_inline]] inline LaneHalves storedFromPlanar(const Planar& p) {
    if constexpr (Is565) {
        return ((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3);
    } else {
        return ((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3);
    }
}

// Eight working pixels (src[0] to src[7]) as channels; alpha goes to *alpha.
[[gnu::always_inline]] inline Planar planarFromWorking(const uint32_t* src, LaneHalves* alpha) {
    const Lanes lo = loadPixels(src, Lanes{});
    const Lanes hi = loadPixels(src + 4, Lanes{});
    *alpha = narrowPair(lo >> 24, hi >> 24);
    return {narrowPair((lo >> 16) & 0xFF, (hi >> 16) & 0xFF),
            narrowPair((lo >> 8) & 0xFF, (hi >> 8) & 0xFF), narrowPair(lo & 0xFF, hi & 0xFF)};
}

// Eight pixels' channels as working words with alpha 255: pixels 0-3 to *lo, 4-7 to *hi.
[[gnu::always_inline]] inline void workingFromPlanar(const Planar& p, Lanes* lo, Lanes* hi) {
    const LaneHalves gb = p.b | (p.g << 8);
    const LaneHalves ar = p.r | 0xFF00;
    *lo = std::bit_cast<Lanes>(__builtin_shufflevector(gb, ar, 0, 8, 1, 9, 2, 10, 3, 11));
    *hi = std::bit_cast<Lanes>(__builtin_shufflevector(gb, ar, 4, 12, 5, 13, 6, 14, 7, 15));
}

// Eight stored 16-bit pixels unpacked into dst[0] to dst[7].
template <bool Is565>
[[gnu::always_inline]] inline void unpackEight(uint32_t* dst, LaneHalves v) {
    Lanes lo, hi;
    workingFromPlanar(planarFromStored<Is565>(v), &lo, &hi);
    storePixels(dst, lo);
    storePixels(dst + 4, hi);
}

[[gnu::always_inline]] inline Planar planarFromColour(uint32_t colour) {
    return {LaneHalves{} + static_cast<uint16_t>((colour >> 16) & 0xFF),
            LaneHalves{} + static_cast<uint16_t>((colour >> 8) & 0xFF),
            LaneHalves{} + static_cast<uint16_t>(colour & 0xFF)};
}

// mixChannel on every channel, as (d x (256 - w) + s x w) >> 8; w may be 256 here, which gives s
// exactly, so callers fold "store the source whole" into the weight.
[[gnu::always_inline]] inline Planar mixPlanar(const Planar& d, const Planar& s, LaneHalves w) {
    const LaneHalves v = 256 - w;
    return {(d.r * v + s.r * w) >> 8, (d.g * v + s.g * w) >> 8, (d.b * v + s.b * w) >> 8};
}

// ---- Row drivers --------------------------------------------------------------------------------

// dst[i] = f(src[i]).
template <class D, class S, class F>
[[gnu::always_inline]] inline void mapRow(D* dst, const S* src, int32_t n, F f) {
    int32_t i = 0;
    for (; n - i >= kLanes; i += kLanes) {
        storePixels(dst + i, f(loadPixels(src + i, Lanes{})));
    }
    for (; i < n; ++i) {
        storePixels(dst + i, f(loadPixels(src + i, uint32_t{})));
    }
}

// dst[i] = f(dst[i], a[i]).
template <class D, class A, class F>
[[gnu::always_inline]] inline void updateRow(D* dst, const A* a, int32_t n, F f) {
    int32_t i = 0;
    for (; n - i >= kLanes; i += kLanes) {
        storePixels(dst + i, f(loadPixels(dst + i, Lanes{}), loadPixels(a + i, Lanes{})));
    }
    for (; i < n; ++i) {
        storePixels(dst + i, f(loadPixels(dst + i, uint32_t{}), loadPixels(a + i, uint32_t{})));
    }
}

// dst[i] = f(dst[i], a[i], b[i]).
template <class D, class A, class B, class F>
[[gnu::always_inline]] inline void updateRow(D* dst, const A* a, const B* b, int32_t n, F f) {
    int32_t i = 0;
    for (; n - i >= kLanes; i += kLanes) {
        storePixels(dst + i, f(loadPixels(dst + i, Lanes{}), loadPixels(a + i, Lanes{}),
                               loadPixels(b + i, Lanes{})));
    }
    for (; i < n; ++i) {
        storePixels(dst + i, f(loadPixels(dst + i, uint32_t{}), loadPixels(a + i, uint32_t{}),
                               loadPixels(b + i, uint32_t{})));
    }
}

// The same for 16-bit destination rows, eight pixels at a time in 16-bit lanes (kernels see
// `LaneHalves` or one uint32_t pixel).
[[gnu::always_inline]] inline LaneHalves loadHalfLanes(const uint16_t* p) {
    return loadHalves(p);
}
[[gnu::always_inline]] inline LaneHalves loadHalfLanes(const uint8_t* p) {
    return loadByteHalves(p);
}

template <class F>
[[gnu::always_inline]] inline void mapHalvesRow(uint16_t* dst, const uint16_t* src, int32_t n,
                                                F f) {
    int32_t i = 0;
    for (; n - i >= kPlanarPixels; i += kPlanarPixels) {
        storeHalves(dst + i, f(loadHalves(src + i)));
    }
    for (; i < n; ++i) {
        storePixels(dst + i, f(uint32_t{src[i]}));
    }
}

template <class A, class F>
[[gnu::always_inline]] inline void updateHalvesRow(uint16_t* dst, const A* a, int32_t n, F f) {
    int32_t i = 0;
    for (; n - i >= kPlanarPixels; i += kPlanarPixels) {
        storeHalves(dst + i, f(loadHalves(dst + i), loadHalfLanes(a + i)));
    }
    for (; i < n; ++i) {
        storePixels(dst + i, f(uint32_t{dst[i]}, uint32_t{a[i]}));
    }
}

template <class A, class B, class F>
[[gnu::always_inline]] inline void updateHalvesRow(uint16_t* dst, const A* a, const B* b, int32_t n,
                                                   F f) {
    int32_t i = 0;
    for (; n - i >= kPlanarPixels; i += kPlanarPixels) {
        storeHalves(dst + i, f(loadHalves(dst + i), loadHalfLanes(a + i), loadHalfLanes(b + i)));
    }
    for (; i < n; ++i) {
        storePixels(dst + i, f(uint32_t{dst[i]}, uint32_t{a[i]}, uint32_t{b[i]}));
    }
}

inline uint32_t clampLevel(int32_t level) {
    return level < 0 ? 0u : level > 255 ? 255u : static_cast<uint32_t>(level);
}

// Walks a 1-bit mask row from firstBit and calls one(i) for each pixel i whose bit is clear.
// Whole mask bytes decide eight pixels at once: 0xFF skips pixels i to i + 7, 0x00 calls eight(i),
// any other byte m calls some(i, m), which handles pixel i + k when bit 7 - k of m is clear.
// Reads only the mask bytes that hold the row's pixels.
template <class One, class Eight, class Some>
inline void forClearMaskBits(const uint8_t* mask, uint32_t firstBit, int32_t n, One one,
                             Eight eight, Some some) {
    if (n <= 0) return;
    int32_t i = 0;
    if (firstBit != 0x80) {
        const uint32_t m = *mask++;
        for (uint32_t bit = firstBit; bit != 0 && i < n; bit >>= 1, ++i) {
            if ((m & bit) == 0) one(i);
        }
    }
    for (; n - i >= 8; i += 8) {
        const uint32_t m = *mask++;
        if (m == 0xFF) continue;
        if (m == 0) {
            eight(i);
        } else {
            some(i, m);
        }
    }
    if (i < n) {
        const uint32_t m = *mask;
        for (uint32_t bit = 0x80; i < n; bit >>= 1, ++i) {
            if ((m & bit) == 0) one(i);
        }
    }
}

template <class One, class Eight>
inline void forClearMaskBits(const uint8_t* mask, uint32_t firstBit, int32_t n, One one,
                             Eight eight) {
    forClearMaskBits(mask, firstBit, n, one, eight, [&one](int32_t i, uint32_t m) {
        for (int32_t k = 0; k < 8; ++k) {
            if ((m & (0x80u >> k)) == 0) one(i + k);
        }
    });
}

// For eight 16-bit lanes: all ones in lane k where bit 7 - k of the mask byte m is clear.
[[gnu::always_inline]] inline LaneHalves clearBitLanes(uint32_t m) {
    const LaneHalves bits = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    return whereTrue((bits & static_cast<uint16_t>(m)) == 0);
}

}  // namespace rowdetail
