/*
 * Per-row pixel kernels in two families. Ink rows combine a source row into a destination row in
 * place, mostly on 32-bit 0xAARRGGBB words. Write-back rows pack a 32-bit working row into a
 * 32-bit, 5-5-5, 5-6-5 or 8-bit indexed destination. The rowdetail walkers (updateRow, mapRow)
 * hand each lambda either one pixel or a group of lanes, so every lambda takes auto arguments and
 * picks per lane with select and whereTrue rather than branching. The Layout structs give each
 * destination format a load and a store, and writeRow uses kInLanes to choose the lane walker or a
 * plain loop. The 16-bit write-back rows do whole planar blocks first and pass the leftover pixels
 * to the generic rule.
 */
#include "imaging/InkRows.h"

#include <type_traits>

#include "imaging/PixelRows.h"
#include "imaging/PixelRowsInternal.h"

using rowdetail::clampLevel;
using rowdetail::forClearMaskBits;
using rowdetail::from555;
using rowdetail::from565;
using rowdetail::kPlanarPixels;
using rowdetail::LaneHalves;
using rowdetail::loadByteHalves;
using rowdetail::loadHalves;
using rowdetail::mapRow;
using rowdetail::mixColour;
using rowdetail::mixPlanar;
using rowdetail::mixWord;
using rowdetail::mulHalves;
using rowdetail::Planar;
using rowdetail::planarFromColour;
using rowdetail::planarFromStored;
using rowdetail::planarFromWorking;
using rowdetail::select;
using rowdetail::splat;
using rowdetail::storedFromPlanar;
using rowdetail::storeHalves;
using rowdetail::to555;
using rowdetail::to565;
using rowdetail::updateRow;
using rowdetail::whereTrue;

namespace {

// Red and blue sit in one mask with an 8-bit gap above each, so both channels are added or
// subtracted in a single operation. Green is done separately with its own mask.
constexpr uint32_t kColour = 0x00FFFFFFu;
constexpr uint32_t kAlpha = 0xFF000000u;
constexpr uint32_t kRedBlue = 0x00FF00FFu;
constexpr uint32_t kGreen = 0x0000FF00u;
// Bit 8 of each red/blue lane and bit 16 of the green lane: a guard that a channel's borrow or
// carry lands in without reaching its neighbour.
constexpr uint32_t kRedBlueGuard = 0x01000100u;
constexpr uint32_t kGreenGuard = 0x00010000u;

// Applies op(d, s) to every pixel of the row; op answers the colour channels, alpha comes from s.
template <class Op>
void colourRow(uint32_t* d, const uint32_t* s, int32_t n, Op op) {
    // The op's alpha bits are discarded and the source's alpha is kept. An op such as dw ^ ~sw
    // would otherwise turn the alpha byte over too.
    updateRow(d, s, n, [op](auto dw, auto sw) { return (op(dw, sw) & kColour) | (sw & kAlpha); });
}

// A guard bit turned into 0xFF over its channel: bit 8 of each red/blue half, bit 16 for green.
template <class V>
[[gnu::always_inline]] inline V redBlueFill(V guarded) {
    // Worked example: a red guard at bit 24 (0x01000000) gives bits = 0x00010000, and (bits << 8)
    // - bits = 0x00FF0000, which fills the red channel. The blue guard at bit 8 gives 0x000000FF
    // the same way.
    const V bits = (guarded >> 8) & 0x00010001u;
    return (bits << 8) - bits;
}
template <class V>
[[gnu::always_inline]] inline V greenFill(V guarded) {
    // A green guard at bit 16 gives 0x10000 - 0x100 = 0xFF00.
    const V bits = (guarded >> 16) & 1;
    return (bits << 16) - (bits << 8);
}

// Per channel: all ones where a >= b.
template <class V>
[[gnu::always_inline]] inline V atLeast(V a, V b) {
    // Each channel of a is lifted by 256 before b is subtracted, so the guard bit survives exactly
    // when a >= b. Example: 0x130 - 0x20 = 0x110 keeps the guard, giving 0xFF; 0x110 - 0x20 = 0xF0
    // loses it, giving 0. A channel of b is at most 0xFF, so the subtraction never borrows across
    // lanes.
    return redBlueFill(((a & kRedBlue) | kRedBlueGuard) - (b & kRedBlue)) |
           greenFill(((a & kGreen) | kGreenGuard) - (b & kGreen));
}

// The channel (0 blue, 1 green, 2 red) of a 0xRRGGBB colour.
[[gnu::always_inline]] inline uint32_t channelOf(uint32_t colour, int c) {
    return (colour >> (8 * c)) & 0xFF;
}

// Lighten and darken: each channel min(255, base + (s x b >> 8)) with per-channel base and b.
void scaledChannelRow(uint32_t* d, const uint32_t* s, int32_t n, const uint32_t (&base)[3],
                      const uint32_t (&b)[3]) {
    // Each channel is worked in a separate word so that base + product can pass 255 and then be
    // clamped, instead of carrying into the next channel.
    mapRow(d, s, n, [&base, &b](auto sw) {
        using V = decltype(sw);
        V out = sw & kAlpha;
        for (int c = 0; c < 3; ++c) {
            const V v = base[c] + (mulHalves((sw >> (8 * c)) & 0xFF, splat<V>(b[c])) >> 8);
            out |= select(whereTrue(v > 255), splat<V>(255), v) << (8 * c);
        }
        return out;
    });
}

// ---- Destination layouts of the write-back rows -------------------------------------------------
//
// load answers a stored destination pixel as a working word; store packs a working word into the
// layout. The 32-bit and 16-bit layouts work on either pixel form; the 8-bit one goes through its
// tables a pixel at a time.

struct Layout32 {
    // The identity layout: working and stored 32-bit pixels are the same word, in lanes or singly.
    static constexpr bool kInLanes = true;
    template <class V>
    [[gnu::always_inline]] V load(V p) const {
        return p;
    }
    template <class V>
    [[gnu::always_inline]] V store(V w) const {
        return w;
    }
};

// Converts between a stored 5-5-5 pixel and a working word through from555 and to555, in lanes or
// singly.
struct Layout555 {
    static constexpr bool kInLanes = true;
    template <class V>
    [[gnu::always_inline]] V load(V p) const {
        return from555(p);
    }
    template <class V>
    [[gnu::always_inline]] V store(V w) const {
        return to555(w);
    }
};

// Converts between a stored 5-6-5 pixel and a working word through from565 and to565.
struct Layout565 {
    static constexpr bool kInLanes = true;
    template <class V>
    [[gnu::always_inline]] V load(V p) const {
        return from565(p);
    }
    template <class V>
    [[gnu::always_inline]] V store(V w) const {
        return to565(w);
    }
};

// Indexed pixels work one at a time. load looks the stored index up in colors. store looks up the
// 5-5-5 code of the working word in inverse, so inverse must have an entry for every code to555
// can answer.
struct Layout8 {
    static constexpr bool kInLanes = false;
    const uint32_t* colors;
    const uint8_t* inverse;
    [[gnu::always_inline]] uint32_t load(uint32_t p) const { return colors[p]; }
    [[gnu::always_inline]] uint32_t store(uint32_t w) const { return inverse[to555(w)]; }
};

// dst[i] = f(dst[i], a[i]) or f(dst[i], a[i], b[i]), four at a time where the layout allows.
template <class Layout, class D, class A, class F>
void writeRow(D* dst, const A* a, int32_t n, F f) {
    // The scalar branch widens each operand to uint32_t, so f always sees plain words, and narrows
    // the result back to D.
    if constexpr (Layout::kInLanes) {
        updateRow(dst, a, n, f);
    } else {
        for (int32_t i = 0; i < n; ++i) {
            dst[i] = static_cast<D>(f(uint32_t{dst[i]}, uint32_t{a[i]}));
        }
    }
}
// The three-input form carries the mask rows, where b is the per-pixel mask byte.
template <class Layout, class D, class A, class B, class F>
void writeRow(D* dst, const A* a, const B* b, int32_t n, F f) {
    if constexpr (Layout::kInLanes) {
        updateRow(dst, a, b, n, f);
    } else {
        for (int32_t i = 0; i < n; ++i) {
            dst[i] = static_cast<D>(f(uint32_t{dst[i]}, uint32_t{a[i]}, uint32_t{b[i]}));
        }
    }
}

// The stored result of one write-back pixel: the whole working pixel where `whole`, the stored
// destination where `keep`, else the mix. Kept pixels are never repacked, so no bit is lost.
template <class V>
[[gnu::always_inline]] inline V pickStored(V whole, V wholeValue, V keep, V stored, V mixed) {
    // whole wins over keep. In alphaRow, for example, alpha 255 stores the repacked source and
    // alpha 0 stores d untouched.
    return select(whole, wholeValue, select(keep, stored, mixed));
}

template <class Layout, class Pixel>
void alphaRow(const Layout& layout, Pixel* dst, const uint32_t* src, int32_t n) {
    writeRow<Layout>(dst, src, n, [&layout](auto d, auto s) {
        // Source alpha decides the case: 255 replaces the pixel, 0 keeps it, and anything between
        // goes through mixColour with weight a against the loaded destination.
        const auto a = s >> 24;
        return pickStored(whereTrue(a == 255), layout.store(s), whereTrue(a == 0), d,
                          layout.store(mixColour(layout.load(d), s, a)));
    });
}

template <class Layout, class Pixel>
void colorizeRow(const Layout& layout, Pixel* dst, const uint8_t* coverage, int32_t n,
                 uint32_t foreColor) {
    // The foreground is forced opaque and packed once, because every fully covered pixel stores
    // the same value.
    const uint32_t fore = (foreColor & kColour) | kAlpha;
    const uint32_t packed = layout.store(fore);
    // Coverage runs inverted: c = 0 paints fore whole, c = 255 leaves the pixel, and the weight is
    // 255 - c in between.
    writeRow<Layout>(dst, coverage, n, [&layout, fore, packed](auto d, auto c) {
        using V = decltype(d);
        // All four channels mix: a 32-bit pixel's alpha moves towards opaque by the cover.
        return pickStored(whereTrue(c == 0), splat<V>(packed), whereTrue(c == 255), d,
                          layout.store(mixWord(layout.load(d), splat<V>(fore), 255 - c)));
    });
}

template <class Layout, class Pixel>
void maskBlendRow(const Layout& layout, Pixel* dst, const uint32_t* src, int32_t n,
                  const uint8_t* mask) {
    writeRow<Layout>(dst, src, mask, n, [&layout](auto d, auto s, auto m) {
        // Mask bytes are inverted the same way: m = 0 stores the source whole, m = 255 keeps the
        // destination, and otherwise the weight is 255 - m.
        return pickStored(whereTrue(m == 0), layout.store(s), whereTrue(m == 255), d,
                          layout.store(mixColour(layout.load(d), s, 255 - m)));
    });
}

template <class Layout, class Pixel>
void maskRow(const Layout& layout, Pixel* dst, const uint32_t* src, int32_t n, const uint8_t* mask,
             uint32_t firstBit) {
    // Every write here is a whole store of the source, so the destination is never loaded.
    // forClearMaskBits chooses the pixels: its first callback writes one pixel at i, and its
    // second writes the eight from i onward.
    auto store = [&layout](auto w) { return layout.store(w); };
    forClearMaskBits(
        mask, firstBit, n, [&](int32_t i) { dst[i] = static_cast<Pixel>(store(src[i])); },
        [&](int32_t i) {
            if constexpr (Layout::kInLanes) {
                mapRow(dst + i, src + i, 8, store);
            } else {
                for (int32_t k = i; k < i + 8; ++k) {
                    dst[k] = static_cast<Pixel>(store(src[k]));
                }
            }
        });
}

// ---- 16-bit members: eight pixels at a time in planar form, the rest through the rules above ----
//
// The weights fold the whole and keep cases into the mix: weight 256 gives the source exactly and
// weight 0 the destination's own bytes, which pack back to the same 5-6-5 pixel. A 5-5-5 pixel
// may carry bit 15, so kept 5-5-5 pixels are selected from the stored row instead.

template <bool Is565>
using Layout16 = std::conditional_t<Is565, Layout565, Layout555>;

template <bool Is565>
[[gnu::always_inline]] inline LaneHalves keepOr(LaneHalves keep, LaneHalves stored,
                                                LaneHalves result) {
    if constexpr (Is565) {
        return result;
    } else {
        return select(keep, stored, result);
    }
}

template <bool Is565>
void alphaRow16(uint16_t* dst, const uint32_t* src, int32_t n) {
    int32_t i = 0;
    // Only whole blocks of kPlanarPixels go through the planar path. With eight per block, n = 19
    // runs two blocks and sends the last 3 pixels to the generic row below.
    for (; n - i >= kPlanarPixels; i += kPlanarPixels) {
        const LaneHalves d = loadHalves(dst + i);
        LaneHalves a;
        // Besides the planar colour, planarFromWorking answers the source alpha of each pixel in
        // a.
        const Planar s = planarFromWorking(src + i, &a);
        // Subtracting the a == 255 mask adds 1 where it is set, so 255 becomes weight 256 and
        // yields the exact source. a = 0 stays at weight 0.
        const LaneHalves w = a - whereTrue(a == 255);
        const Planar mixed = mixPlanar(planarFromStored<Is565>(d), s, w);
        storeHalves(dst + i, keepOr<Is565>(whereTrue(a == 0), d, storedFromPlanar<Is565>(mixed)));
    }
    alphaRow(Layout16<Is565>{}, dst + i, src + i, n - i);
}

template <bool Is565>
void colorizeRow16(uint16_t* dst, const uint8_t* coverage, int32_t n, uint32_t foreColor) {
    const Planar fore = planarFromColour(foreColor);
    int32_t i = 0;
    for (; n - i >= kPlanarPixels; i += kPlanarPixels) {
        const LaneHalves d = loadHalves(dst + i);
        const LaneHalves c = loadByteHalves(coverage + i);
        // c = 0 gives 255 - 0 + 1 = 256 (foreground exactly), c = 255 gives 0 (the destination),
        // and c = 128 gives 127.
        const LaneHalves w = (255 - c) - whereTrue(c == 0);
        const Planar mixed = mixPlanar(planarFromStored<Is565>(d), fore, w);
        storeHalves(dst + i, keepOr<Is565>(whereTrue(c == 255), d, storedFromPlanar<Is565>(mixed)));
    }
    colorizeRow(Layout16<Is565>{}, dst + i, coverage + i, n - i, foreColor);
}

template <bool Is565>
void maskBlendRow16(uint16_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask) {
    int32_t i = 0;
    for (; n - i >= kPlanarPixels; i += kPlanarPixels) {
        const LaneHalves d = loadHalves(dst + i);
        const LaneHalves m = loadByteHalves(mask + i);
        LaneHalves a;
        const Planar s = planarFromWorking(src + i, &a);
        // Same weight rule as colorizeRow16, with the mask byte in place of coverage: m = 0 gives
        // 256 and m = 255 gives 0.
        const LaneHalves w = (255 - m) - whereTrue(m == 0);
        const Planar mixed = mixPlanar(planarFromStored<Is565>(d), s, w);
        storeHalves(dst + i, keepOr<Is565>(whereTrue(m == 255), d, storedFromPlanar<Is565>(mixed)));
    }
    maskBlendRow(Layout16<Is565>{}, dst + i, src + i, n - i, mask + i);
}

}  // namespace

// ---- Ink rows -----------------------------------------------------------------------------------

void inkRowTransparent(uint32_t* d, const uint32_t* s, int32_t n) {
    // All 32 bits are ANDed, alpha included, unlike the colourRow inks that take alpha from the
    // source.
    updateRow(d, s, n, [](auto dw, auto sw) { return dw & sw; });
}

void inkRowReverse(uint32_t* d, const uint32_t* s, int32_t n) {
    // XOR with the inverted source. Alpha comes from the source.
    colourRow(d, s, n, [](auto dw, auto sw) { return dw ^ ~sw; });
}

void inkRowGhost(uint32_t* d, const uint32_t* s, int32_t n) {
    colourRow(d, s, n, [](auto dw, auto sw) { return dw | ~sw; });
}

void inkRowNotCopy(uint32_t* d, const uint32_t* s, int32_t n) {
    // The destination is not read. The source colour is inverted and its alpha kept.
    mapRow(d, s, n, [](auto sw) { return sw ^ kColour; });
}

void inkRowNotTrans(uint32_t* d, const uint32_t* s, int32_t n) {
    colourRow(d, s, n, [](auto dw, auto sw) { return dw & ~sw; });
}

void inkRowNotReverse(uint32_t* d, const uint32_t* s, int32_t n) {
    colourRow(d, s, n, [](auto dw, auto sw) { return dw ^ sw; });
}

void inkRowNotGhost(uint32_t* d, const uint32_t* s, int32_t n) {
    colourRow(d, s, n, [](auto dw, auto sw) { return dw | sw; });
}

void inkRowBlend(uint32_t* d, const uint32_t* s, int32_t n, int32_t level) {
    // One clamped weight serves the whole row.
    const uint32_t w = clampLevel(level);
    updateRow(d, s, n, [w](auto dw, auto sw) { return mixColour(dw, sw, splat<decltype(dw)>(w)); });
}

void inkRowAddPin(uint32_t* d, const uint32_t* s, int32_t n) {
    colourRow(d, s, n, [](auto dw, auto sw) {
        // Worked example: a channel 0xF0 + 0x20 = 0x110 sets its carry bit, redBlueFill or
        // greenFill turns that bit into 0xFF, and the masked result is 0xFF.
        const auto rb = (dw & kRedBlue) + (sw & kRedBlue);
        const auto g = (dw & kGreen) + (sw & kGreen);
        // A carry out of a channel saturates it.
        return ((rb | redBlueFill(rb)) & kRedBlue) | ((g | greenFill(g)) & kGreen);
    });
}

void inkRowAdd(uint32_t* d, const uint32_t* s, int32_t n) {
    colourRow(d, s, n, [](auto dw, auto sw) {
        // Carries are masked off, so channels wrap: 0xF0 + 0x20 gives 0x10.
        return (((dw & kRedBlue) + (sw & kRedBlue)) & kRedBlue) |
               (((dw & kGreen) + (sw & kGreen)) & kGreen);
    });
}

void inkRowSubPin(uint32_t* d, const uint32_t* s, int32_t n) {
    colourRow(d, s, n, [](auto dw, auto sw) {
        // Worked example: 0x110 - 0x20 = 0xF0 has lost its guard, so the fill is 0 and the channel
        // becomes 0. 0x130 - 0x20 = 0x110 keeps its guard and leaves 0x10.
        const auto rb = ((dw & kRedBlue) | kRedBlueGuard) - (sw & kRedBlue);
        const auto g = ((dw & kGreen) | kGreenGuard) - (sw & kGreen);
        // A channel that borrowed its guard bit went below 0.
        return (rb & redBlueFill(rb)) | (g & greenFill(g));
    });
}

void inkRowBackgroundTransparent(uint32_t* d, const uint32_t* s, int32_t n, uint32_t key) {
    updateRow(d, s, n, [key](auto dw, auto sw) {
        // Only the colour bits are compared with key. A match keeps the destination pixel; any
        // other source pixel is copied whole, alpha included.
        return select(whereTrue(((sw ^ key) & kColour) != 0), sw, dw);
    });
}

void inkRowBackgroundTransparentBlend(uint32_t* d, const uint32_t* s, int32_t n, uint32_t key,
                                      int32_t level) {
    const uint32_t w = clampLevel(level);
    updateRow(d, s, n, [key, w](auto dw, auto sw) {
        // Source pixels that do not match key are mixed into the destination with the clamped
        // weight. Matching pixels leave the destination as it is.
        return select(whereTrue(((sw ^ key) & kColour) != 0),
                      mixColour(dw, sw, splat<decltype(dw)>(w)), dw);
    });
}

void inkRowLightest(uint32_t* d, const uint32_t* s, int32_t n) {
    // The mask from atLeast is per channel, so the result is a channel-wise maximum that can mix
    // channels from both pixels.
    colourRow(d, s, n, [](auto dw, auto sw) { return select(atLeast(dw, sw), dw, sw); });
}

void inkRowSub(uint32_t* d, const uint32_t* s, int32_t n) {
    colourRow(d, s, n, [](auto dw, auto sw) {
        // Results wrap instead of pinning. The guard only stops a borrow crossing into the next
        // channel: 0x10 - 0x20 gives 0xF0.
        return ((((dw & kRedBlue) | kRedBlueGuard) - (sw & kRedBlue)) & kRedBlue) |
               ((((dw & kGreen) | kGreenGuard) - (sw & kGreen)) & kGreen);
    });
}

void inkRowDarkest(uint32_t* d, const uint32_t* s, int32_t n) {
    // The same per-channel mask with the operands swapped gives a channel-wise minimum.
    colourRow(d, s, n, [](auto dw, auto sw) { return select(atLeast(dw, sw), sw, dw); });
}

void inkRowLighten(uint32_t* d, const uint32_t* s, int32_t n, uint32_t fore, uint32_t back) {
    uint32_t base[3];
    uint32_t b[3];
    for (int c = 0; c < 3; ++c) {
        b[c] = channelOf(back, c);
        // Worked example: fore 0 and back 255 give base 1 and b 255. A source channel of 255 then
        // gives 1 + (255 × 255 >> 8) = 255, and a source channel of 0 gives 1.
        base[c] = 256 + channelOf(fore, c) - b[c];  // at least 1
    }
    scaledChannelRow(d, s, n, base, b);
}

void inkRowDarken(uint32_t* d, const uint32_t* s, int32_t n, uint32_t fore, uint32_t back) {
    uint32_t base[3];
    uint32_t b[3];
    for (int c = 0; c < 3; ++c) {
        b[c] = channelOf(back, c);
        // Worked example: fore 0x40 and back 0x80 map a source channel of 0x80 to 0x40 + (0x80 ×
        // 0x80 >> 8) = 0x80.
        base[c] = channelOf(fore, c);
    }
    scaledChannelRow(d, s, n, base, b);
}

void inkRowTwoColor(uint32_t* d, const uint32_t* s, int32_t n, uint32_t fore, uint32_t back) {
    // Each source colour bit picks back where set and fore where clear, so source 0 gives fore and
    // 0xFFFFFF gives back. The resulting alpha byte is always 0.
    mapRow(d, s, n, [fore, back](auto sw) { return ((fore & ~sw) | (back & sw)) & kColour; });
}

void inkRowAlphaFromMask(uint32_t* d, const uint32_t* s, int32_t n, const uint8_t* mask) {
    // The destination is ignored. The colour comes from the source and alpha is 255 - mask, so
    // mask 0 makes the pixel opaque.
    updateRow(d, s, mask, n,
              [](auto, auto sw, auto m) { return (sw & kColour) | ((255 - m) << 24); });
}

void inkRowThreshold(uint32_t* d, const uint32_t* s, int32_t n, const uint8_t* mask,
                     uint8_t threshold) {
    const uint32_t limit = threshold;
    // Where the mask byte is at most threshold the source pixel replaces the destination whole;
    // elsewhere the destination stays.
    updateRow(d, s, mask, n,
              [limit](auto dw, auto sw, auto m) { return select(whereTrue(m <= limit), sw, dw); });
}

void inkRowThreshold16(uint16_t* dst, const uint16_t* src, const uint8_t* mask, uint8_t threshold,
                       int32_t n) {
    const uint16_t limit = threshold;
    // The same rule on 16-bit stored pixels, walked by updateHalvesRow. This entry point takes n
    // last, unlike its neighbours.
    rowdetail::updateHalvesRow(dst, src, mask, n, [limit](auto dw, auto sw, auto m) {
        return select(whereTrue(m <= limit), sw, dw);
    });
}

// ---- Write-back rows ----------------------------------------------------------------------------

void alphaRow32(uint32_t* dst, const uint32_t* src, int32_t n) {
    alphaRow(Layout32{}, dst, src, n);
}
// The 16-bit write-back rows use the planar block path; the 32-bit and 8-bit ones go straight to
// the generic rule.
void alphaRow555(uint16_t* dst, const uint32_t* src, int32_t n) {
    alphaRow16<false>(dst, src, n);
}
void alphaRow565(uint16_t* dst, const uint32_t* src, int32_t n) {
    alphaRow16<true>(dst, src, n);
}
void alphaRow8(uint8_t* dst, const uint32_t* src, int32_t n, const uint32_t* dstColors,
               const uint8_t* inverse) {
    alphaRow(Layout8{dstColors, inverse}, dst, src, n);
}

void colorizeRow32(uint32_t* dst, const uint8_t* coverage, int32_t n, uint32_t foreColor) {
    colorizeRow(Layout32{}, dst, coverage, n, foreColor);
}
void colorizeRow555(uint16_t* dst, const uint8_t* coverage, int32_t n, uint32_t foreColor) {
    colorizeRow16<false>(dst, coverage, n, foreColor);
}
void colorizeRow565(uint16_t* dst, const uint8_t* coverage, int32_t n, uint32_t foreColor) {
    colorizeRow16<true>(dst, coverage, n, foreColor);
}
void colorizeRow8(uint8_t* dst, const uint8_t* coverage, int32_t n, uint32_t foreColor,
                  const uint32_t* dstColors, const uint8_t* inverse) {
    colorizeRow(Layout8{dstColors, inverse}, dst, coverage, n, foreColor);
}

void maskBlendRow32(uint32_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask) {
    maskBlendRow(Layout32{}, dst, src, n, mask);
}
void maskBlendRow555(uint16_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask) {
    maskBlendRow16<false>(dst, src, n, mask);
}
void maskBlendRow565(uint16_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask) {
    maskBlendRow16<true>(dst, src, n, mask);
}
void maskBlendRow8(uint8_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask,
                   const uint32_t* dstColors, const uint8_t* inverse) {
    maskBlendRow(Layout8{dstColors, inverse}, dst, src, n, mask);
}

void maskRow32(uint32_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask,
               uint32_t firstBit) {
    maskRow(Layout32{}, dst, src, n, mask, firstBit);
}
void maskRow555(uint16_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask,
                uint32_t firstBit) {
    maskRow(Layout555{}, dst, src, n, mask, firstBit);
}
void maskRow565(uint16_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask,
                uint32_t firstBit) {
    maskRow(Layout565{}, dst, src, n, mask, firstBit);
}
// With colors null, this row must only ever store whole pixels, never load them.
void maskRow8(uint8_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask, uint32_t firstBit,
              const uint8_t* inverse) {
    // Whole stores never read the destination's colours.
    maskRow(Layout8{nullptr, inverse}, dst, src, n, mask, firstBit);
}
