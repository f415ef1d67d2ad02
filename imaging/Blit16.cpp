/*
 * Draws a source image into a 16-bit destination, 5-6-5 or 5-5-5 as the destination's depth code
 * says. blit16 picks row walking or quad span walking by quadMode, then a templated worker by the
 * call's routine. Row workers step source, destination and, for mask routines, mask rows together;
 * span workers first gather each span into scratch, which then stands for a source row. Both turn
 * a source of another layout into the destination's 16-bit layout through palette tables or row
 * converters before the shared ink step. Scratch comes from blitScratch, and a failed reservation
 * draws nothing.
 */
#include "imaging/Blit16.h"

#include <cstddef>
#include <cstring>

#include "imaging/BlitSupport.h"
#include "imaging/InkRows.h"
#include "imaging/PixelRows.h"

using namespace blit_support;

namespace {

using R = Blit16Routine;

// The destination's 16-bit form of a 0xRRGGBB colour.
template <bool Is565>
uint16_t key16(uint32_t c) {
    // The key must be packed in the destination's layout to compare equal to its pixels: one
    // 0xRRGGBB gives different 16-bit values for 5-6-5 and 5-5-5.
    return Is565 ? packPixel565(c) : packPixel555(c);
}

// An indexed source's palette in the destination's 16-bit layout.
template <bool Is565>
const uint16_t* table16Of(const IntImage* src) {
    // Only sources of 8 bits or fewer get a table; deeper ones get null, and the 16, -16, 24 and
    // 32-bit conversion paths never read it.
    if (src->bitsPerPixel > 8) return nullptr;
    return Is565 ? src->palette->get565Table() : src->palette->get555Table();
}

template <bool Is565>
void convertTo16(uint16_t* out, const uint8_t* row, int32_t n, int32_t srcCode,
                 const uint16_t* table16, uint32_t firstBit) {
    // srcCode is the source's depth code: 1, 4 and 8 go through the palette table (1 and 4
    // starting at firstBit), 16 is 5-5-5 and -16 is 5-6-5, each copied as is when it matches the
    // destination, and any code not listed is read as 32-bit pixels.
    switch (srcCode) {
        case 1:
            unpackRow1To16(out, row, n, table16, firstBit);
            break;
        case 4:
            unpackRow4To16(out, row, n, table16, firstBit);
            break;
        case 8:
            unpackRow8To16(out, row, n, table16);
            break;
        case 16:
            if constexpr (Is565) {
                convertRow555To565(out, rowAs<uint16_t>(row), n);
            } else {
                std::memcpy(out, row, static_cast<std::size_t>(n) * 2);
            }
            break;
        case -16:
            if constexpr (Is565) {
                std::memcpy(out, row, static_cast<std::size_t>(n) * 2);
            } else {
                convertRow565To555(out, rowAs<uint16_t>(row), n);
            }
            break;
        case 24:
            if constexpr (Is565) {
                convertRow24To565(out, row, n);
            } else {
                convertRow24To555(out, row, n);
            }
            break;
        default:
            if constexpr (Is565) {
                packRow565(out, rowAs<uint32_t>(row), n);
            } else {
                packRow555(out, rowAs<uint32_t>(row), n);
            }
            break;
    }
}

// Only these routines take a mask per output row, so only they advance the mask walk in inkRows
// and gather a mask span in inkSpans.
template <Blit16Routine Routine>
constexpr bool readsMask =
    Routine == R::kMatte || Routine == R::kMaskBlend || Routine == R::kThreshold;

// Coverage and alpha read the source bytes as they are; every other routine
// reads the source in the destination's layout.
template <Blit16Routine Routine>
bool convertsSource(int32_t srcCode, const IntImage* dest) {
    // A source of the destination's own depth code is read in place; e.g. a -16 source into a
    // 5-6-5 destination needs no conversion, while a 16 source there is converted to 5-6-5.
    return Routine != R::kCoverage && Routine != R::kAlpha && srcCode != dest->depthCode;
}

// What the ink rows take besides the rows.
struct InkValues {
    // bgColor packed in the destination's layout, the colour kKey compares rows against.
    uint32_t key;
    // The colour the coverage routine paints the stored coverage with.
    uint32_t foreColor;
    // bgColor's low byte, taken as the threshold routine's level.
    uint8_t threshold;
};

template <bool Is565>
InkValues inkValuesOf(const BlitParams& p) {
    return InkValues{key16<Is565>(static_cast<uint32_t>(p.bgColor)),
                     static_cast<uint32_t>(p.foreColor), static_cast<uint8_t>(p.bgColor)};
}

// The routine's ink row into d, from `row` (the source in the destination's
// layout, converted or as stored) or, for coverage and alpha, from `stored`
// (the source bytes as they are).
template <bool Is565, Blit16Routine Routine>
[[gnu::always_inline]] inline void inkRow16(const InkValues& ink, uint16_t* d,
                                            const uint8_t* stored, const uint16_t* row,
                                            const uint8_t* maskBits, uint32_t maskBit, bool convert,
                                            int32_t n) {
    if constexpr (Routine == R::kKey) {
        if constexpr (Is565) {
            keyCopyRow565(d, row, ink.key, n);
        } else {
            keyCopyRow555(d, row, ink.key, n);
        }
    } else if constexpr (Routine == R::kCoverage) {
        // Coverage reads the stored bytes, never a converted row, and colours them with foreColor.
        if constexpr (Is565) {
            colorizeRow565(d, stored, n, ink.foreColor);
        } else {
            colorizeRow555(d, stored, n, ink.foreColor);
        }
    } else if constexpr (Routine == R::kAlpha) {
        // Alpha reads the stored source as 32-bit pixels.
        if constexpr (Is565) {
            alphaRow565(d, rowAs<uint32_t>(stored), n);
        } else {
            alphaRow555(d, rowAs<uint32_t>(stored), n);
        }
    } else if constexpr (Routine == R::kMatte) {
        // Matte takes the mask with its starting bit; mask blend and threshold take the mask bytes
        // without one.
        maskCopyRow16(d, row, maskBits, maskBit, n);
    } else if constexpr (Routine == R::kMaskBlend) {
        maskBlendRow16(d, row, maskBits, n);
    } else if constexpr (Routine == R::kThreshold) {
        inkRowThreshold16(d, row, maskBits, ink.threshold, n);
    } else {
        // A converted copy went straight into d; one of d's layout is the row itself.
        if (!convert) std::memcpy(d, row, static_cast<std::size_t>(n) * 2);
    }
}

// ---- Rows ----

template <bool Is565>
void keyIndexedRows(const BlitCall& call) {
    const BlitParams& p = call.params;
    const int32_t n = p.rowPixels;
    const uint16_t* table16 = table16Of<Is565>(call.src);
    // The palette entry nearest bgColor is the key: a source index equal to it leaves the
    // destination pixel untouched, any other is looked up in table16; e.g. if that entry is index
    // 0, every 0 byte is skipped.
    const uint8_t keyIndex =
        static_cast<uint8_t>(nearestIndexRgb(*call.src->palette, static_cast<uint32_t>(p.bgColor)));
    RowWalk<const uint8_t> from = walkRows(p.srcRow, call.src->pitch, p);
    RowWalk<uint8_t> to = walkRows(p.dstRow, call.dest->pitch, p);
    for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance()) {
        const uint8_t* s = from.row();
        uint16_t* d = rowAs<uint16_t>(to.row());
        for (int32_t i = 0; i < n; ++i) {
            if (s[i] != keyIndex) d[i] = table16[s[i]];
        }
    }
}

template <bool Is565>
void matteIndexedRows(const BlitCall& call) {
    const BlitParams& p = call.params;
    const uint16_t* table16 = table16Of<Is565>(call.src);
    RowWalk<const uint8_t> from = walkRows(p.srcRow, call.src->pitch, p);
    RowWalk<uint8_t> to = walkRows(p.dstRow, call.dest->pitch, p);
    RowWalk<const uint8_t> masks = walkRows(p.maskRow, pitchOf(call.mask), p);
    for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance(), masks.advance()) {
        // Each output row gets its source indices, its mask row and the mask's first bit; the
        // kernel looks colours up in table16.
        maskCopyRow8To16(rowAs<uint16_t>(to.row()), from.row(), masks.row(),
                         static_cast<uint32_t>(p.maskFirstBit), p.rowPixels, table16);
    }
}

template <bool Is565, Blit16Routine Routine>
void inkRows(const BlitCall& call) {
    const BlitParams& p = call.params;
    const int32_t n = p.rowPixels;
    const int32_t srcCode = call.src->depthCode;
    const InkValues ink = inkValuesOf<Is565>(p);
    const uint16_t* table16 = table16Of<Is565>(call.src);
    RowWalk<const uint8_t> from = walkRows(p.srcRow, call.src->pitch, p);
    RowWalk<uint8_t> to = walkRows(p.dstRow, call.dest->pitch, p);
    RowWalk<const uint8_t> masks = walkRows(p.maskRow, pitchOf(call.mask), p);

    // Decides once whether every row is first turned into the destination's layout.
    const bool convert = convertsSource<Routine>(srcCode, call.dest);
    // A converted copy goes straight into the destination.
    constexpr bool direct = Routine == R::kCopy;
    const std::size_t rowBytes = static_cast<std::size_t>(n) * 2;
    ScratchLayout layout;
    // Scratch holds a converted row only when it must live apart from d, plus a staging row when
    // stageSource is set; e.g. 100 pixels converted for kMatte with staging take two regions of
    // 200 bytes, and an unstaged same-layout kCopy takes none.
    const std::size_t rowAt = convert && !direct ? layout.add(rowBytes) : 0;
    const std::size_t stageAt = p.stageSource ? layout.add(rowBytes) : 0;
    uint8_t* scratch = nullptr;
    if (layout.size() != 0) {
        scratch = blitScratch().reserve(layout.size());
        if (scratch == nullptr) return;  // nothing drawn rather than half a copy
    }
    uint16_t* row16 = convert && !direct ? rowAs<uint16_t>(scratch + rowAt) : nullptr;
    const SourceStage stage =
        p.stageSource ? SourceStage(scratch + stageAt, rowBytes) : SourceStage();
    for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance()) {
        uint16_t* d = rowAs<uint16_t>(to.row());
        // The stage is default-constructed when stageSource is unset; s is what conversion and the
        // coverage and alpha inks read.
        const uint8_t* s = stage(from.row());
        // Without conversion s already has the destination's layout and is read as 16-bit pixels.
        const uint16_t* row = rowAs<uint16_t>(s);
        if (convert) {
            uint16_t* out = direct ? d : row16;
            // srcFirstBit tells the 1 and 4-bit unpackers where the row's first pixel sits in its
            // first byte.
            convertTo16<Is565>(out, s, n, srcCode, table16, static_cast<uint32_t>(p.srcFirstBit));
            row = out;
        }
        inkRow16<Is565, Routine>(ink, d, s, row, masks.row(), static_cast<uint32_t>(p.maskFirstBit),
                                 convert, n);
        // The other routines never read the mask, so its walk stays put.
        if constexpr (readsMask<Routine>) masks.advance();
    }
}

template <bool Is565>
void rowsFor(const BlitCall& call) {
    // kKeyIndexed and kMatteIndexed have loops of their own that read 8-bit indices straight
    // through the palette table; the rest share inkRows.
    switch (static_cast<Blit16Routine>(call.routine)) {
        case R::kKeyIndexed:
            return keyIndexedRows<Is565>(call);
        case R::kMatteIndexed:
            return matteIndexedRows<Is565>(call);
        case R::kKey:
            return inkRows<Is565, R::kKey>(call);
        case R::kCoverage:
            return inkRows<Is565, R::kCoverage>(call);
        case R::kAlpha:
            return inkRows<Is565, R::kAlpha>(call);
        case R::kMatte:
            return inkRows<Is565, R::kMatte>(call);
        case R::kMaskBlend:
            return inkRows<Is565, R::kMaskBlend>(call);
        case R::kThreshold:
            return inkRows<Is565, R::kThreshold>(call);
        case R::kCopy:
            return inkRows<Is565, R::kCopy>(call);
        case R::kKeyStored:
        case R::kMatteStored:
            return;  // quads only
    }
}

// ---- Quad spans ----

// The kernels that read a source of the destination's layout, or an 8-bit
// one through its table, straight from the source.
template <bool Is565>
void storedSpans(const BlitCall& call, Blit16Routine routine) {
    // The span walk works on a local copy of the parameters, whose source and mask spans and rows
    // the kernels read for each span.
    BlitParams q = call.params;
    const std::ptrdiff_t srcPitch = call.src->pitch;
    const std::ptrdiff_t maskPitch = pitchOf(call.mask);
    const uint16_t* table16 = table16Of<Is565>(call.src);
    // kKeyIndexed reaches the default case.
    switch (routine) {
        case R::kMatteStored:
            return forEachQuadSpan(q, call.dest, [&](int32_t n, uint8_t* d) {
                spanMasked16(sourceSpan(q), maskSpan(q), rowAs<uint16_t>(d), q.srcRow, n, srcPitch,
                             q.maskRow, maskPitch);
            });
        case R::kKeyStored: {
            // Packed once for all spans, in the destination's layout.
            const uint16_t key = key16<Is565>(static_cast<uint32_t>(q.bgColor));
            return forEachQuadSpan(q, call.dest, [&](int32_t n, uint8_t* d) {
                spanKeyed16(sourceSpan(q), rowAs<uint16_t>(d), q.srcRow, n, srcPitch, key);
            });
        }
        case R::kMatteIndexed:
            return forEachQuadSpan(q, call.dest, [&](int32_t n, uint8_t* d) {
                spanMaskedPalette8(sourceSpan(q), maskSpan(q), rowAs<uint16_t>(d), q.srcRow, n,
                                   srcPitch, q.maskRow, maskPitch, table16);
            });
        default: {
            // As in keyIndexedRows: indices equal to the palette entry nearest bgColor are
            // skipped.
            const uint8_t keyIndex = static_cast<uint8_t>(
                nearestIndexRgb(*call.src->palette, static_cast<uint32_t>(q.bgColor)));
            return forEachQuadSpan(q, call.dest, [&](int32_t n, uint8_t* d) {
                spanKeyedPalette8(sourceSpan(q), rowAs<uint16_t>(d), q.srcRow, n, srcPitch,
                                  keyIndex, table16);
            });
        }
    }
}

// The rest through a gathered span, which then stands for a source row.
template <bool Is565, Blit16Routine Routine>
void inkSpans(const BlitCall& call) {
    BlitParams q = call.params;
    const int32_t srcCode = call.src->depthCode;
    const InkValues ink = inkValuesOf<Is565>(q);
    const uint16_t* table16 = table16Of<Is565>(call.src);
    const std::ptrdiff_t srcPitch = call.src->pitch;
    const bool convert = convertsSource<Routine>(srcCode, call.dest);
    constexpr bool direct = Routine == R::kCopy;
    // A same-layout copy needs neither conversion nor an ink step, so spans go straight into the
    // destination.
    const bool sameCopy = Routine == R::kCopy && !convert;
    const std::size_t n = static_cast<std::size_t>(q.rowPixels);
    ScratchLayout layout;
    // E.g. 64 pixels for kMatte from a converted source take 128 bytes of converted row, 256 of
    // gathered span (room for four bytes a pixel) and 64 of mask.
    const std::size_t rowAt = convert && !direct ? layout.add(n * 2) : 0;
    const std::size_t spanAt = !sameCopy ? layout.add(n * 4) : 0;
    const std::size_t maskAt = readsMask<Routine> ? layout.add(n) : 0;
    uint8_t* scratch = nullptr;
    if (layout.size() != 0) {
        scratch = blitScratch().reserve(layout.size());
        if (scratch == nullptr) return;  // nothing drawn rather than half a copy
    }
    uint16_t* row16 = convert && !direct ? rowAs<uint16_t>(scratch + rowAt) : nullptr;
    uint8_t* spanBuf = !sameCopy ? scratch + spanAt : nullptr;
    uint8_t* maskBuf = readsMask<Routine> ? scratch + maskAt : nullptr;
    // Packed spans begin at their first byte's first pixel.
    const uint32_t firstBit = srcCode == 1 ? 0x80u : 0xF0u;

    forEachQuadSpan(q, call.dest, [&](int32_t width, uint8_t* dByte) {
        uint16_t* d = rowAs<uint16_t>(dByte);
        // The gathered bytes already are the finished destination pixels.
        if (sameCopy) {
            gatherSpan(srcCode, sourceSpan(q), dByte, q.srcRow, width, srcPitch);
            return;
        }
        gatherSpan(srcCode, sourceSpan(q), spanBuf, q.srcRow, width, srcPitch);
        // The mask is gathered for the same span, so it lines up pixel for pixel with spanBuf.
        if constexpr (readsMask<Routine>) gatherMaskSpan(q, maskBuf, call.mask, width);
        const uint16_t* row = rowAs<uint16_t>(static_cast<const uint8_t*>(spanBuf));
        if (convert) {
            uint16_t* out = direct ? d : row16;
            convertTo16<Is565>(out, spanBuf, width, srcCode, table16, firstBit);
            row = out;
        }
        // The gathered span stands for the stored source, and the gathered mask is passed with
        // 0x80 as its first bit.
        inkRow16<Is565, Routine>(ink, d, spanBuf, row, maskBuf, 0x80, convert, width);
    });
}

template <bool Is565>
void spansFor(const BlitCall& call) {
    // In quad mode the indexed routines join the stored ones, whose kernels read the source in
    // place; every other routine gathers first.
    const auto routine = static_cast<Blit16Routine>(call.routine);
    switch (routine) {
        case R::kKeyIndexed:
        case R::kMatteIndexed:
        case R::kKeyStored:
        case R::kMatteStored:
            return storedSpans<Is565>(call, routine);
        case R::kKey:
            return inkSpans<Is565, R::kKey>(call);
        case R::kCoverage:
            return inkSpans<Is565, R::kCoverage>(call);
        case R::kAlpha:
            return inkSpans<Is565, R::kAlpha>(call);
        case R::kMatte:
            return inkSpans<Is565, R::kMatte>(call);
        case R::kMaskBlend:
            return inkSpans<Is565, R::kMaskBlend>(call);
        case R::kThreshold:
            return inkSpans<Is565, R::kThreshold>(call);
        case R::kCopy:
            return inkSpans<Is565, R::kCopy>(call);
    }
}

}  // namespace

void blit16(const BlitCall& call) {
    // Only depth code -16 selects 5-6-5; every other destination takes the 5-5-5 path.
    const bool is565 = call.dest->depthCode == -16;
    // quadMode chooses span walking over plain row walking for the whole call.
    if (call.params.quadMode) return is565 ? spansFor<true>(call) : spansFor<false>(call);
    is565 ? rowsFor<true>(call) : rowsFor<false>(call);
}
