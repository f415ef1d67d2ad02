// The three blit drivers behind copyPixels: blit8 and blit16 for the common
// stage cases, blitGeneric for everything through 32-bit working rows. Each
// picks its row routines once, before the row loop; the loops only walk rows.

#include <cstddef>
#include <cstring>

#include "imaging/CopyPixels.h"
#include "imaging/InkRows.h"
#include "imaging/IntImage.h"
#include "imaging/PixelRows.h"
#include "imaging/QuadScan.h"
#include "imaging/ScratchBuffer.h"

namespace {

// Views a row's bytes as pixels of T by a pointer cast alone; nothing is copied or converted, so
// the row must already be in T's layout.
template <class T>
T* rowAs(uint8_t* row) {
    return reinterpret_cast<T*>(row);
}
template <class T>
const T* rowAs(const uint8_t* row) {
    return reinterpret_cast<const T*>(row);
}

// A row address walking down an image: formed only for rows that are
// drawn, never one past the last.
template <class Byte>
struct RowWalk {
    // The address the walk starts from; for an upward walk this is still the top copied row, and
    // the offset carries the walk to the bottom.
    Byte* first;
    // Bytes from one visited row to the next, negative for an upward walk.
    std::ptrdiff_t pitch;
    std::ptrdiff_t offset = 0;

    Byte* row() const { return first + offset; }
    // Moves by whole rows; a stretched height passes the number of source rows skipped, so
    // advance(2) with pitch 640 adds 1280 to the offset.
    void advance(std::ptrdiff_t rows = 1) { offset += rows * pitch; }
};

// A missing mask gives pitch 0, so a walk over it never moves and its row() stays at the mask row
// pointer it was given.
std::ptrdiff_t pitchOf(const IntImage* image) {
    return image != nullptr ? image->pitch : 0;
}

// The walk over the copy's rows of one image (source, destination or mask),
// from the last row up when the copy asks for it.
template <class Byte>
RowWalk<Byte> walkRows(Byte* first, std::ptrdiff_t pitch, const BlitParams& p) {
    // Upward walks start at the last copied row: with rows 3 and pitch 100 the offsets run 200,
    // 100, 0, so no address beyond the copied rows is formed.
    if (!p.rowsUpward) return RowWalk<Byte>{first, pitch};
    return RowWalk<Byte>{first, -pitch, static_cast<std::ptrdiff_t>(p.rows - 1) * pitch};
}

// The source row as it was before the copy wrote anything into it: a copy
// set aside for a destination that starts right of its source on the same
// rows, the row itself otherwise.
class SourceStage {
  public:
    SourceStage() = default;
    // buffer must hold bytes; a default-made stage keeps buffer_ null and passes rows through.
    SourceStage(uint8_t* buffer, std::size_t bytes) : buffer_(buffer), bytes_(bytes) {}
    // Each call copies bytes_ from the row into the same buffer, so the pointer returned is only
    // good until the next call; every caller stages one row at a time and uses it before moving
    // on.
    const uint8_t* operator()(const uint8_t* row) const {
        if (buffer_ == nullptr) return row;
        std::memcpy(buffer_, row, bytes_);
        return buffer_;
    }

  private:
    uint8_t* buffer_ = nullptr;
    std::size_t bytes_ = 0;
};

// Carves 32-byte aligned parts out of the scratch block.
class ScratchLayout {
  public:
    // Returns the part's offset, then moves the end to the next alignment boundary, so every part
    // starts aligned if the block does: with a 32-byte alignment, add(10) returns 0 and add(100)
    // then returns 32, leaving size 160.
    std::size_t add(std::size_t bytes) {
        const std::size_t at = size_;
        size_ += (bytes + ScratchBuffer::kAlignment - 1) / ScratchBuffer::kAlignment *
                 ScratchBuffer::kAlignment;
        return at;
    }
    std::size_t size() const { return size_; }

  private:
    std::size_t size_ = 0;
};

// The destination's 16-bit form of a 0xRRGGBB colour.
uint32_t key16(uint32_t c, bool is565) {
    // Keeps the top 5 or 6 bits of each channel: 0xFF8040 becomes 0xF800 | 0x400 | 0x8 = 0xFC08 in
    // 5-6-5, and 0x7C00 | 0x200 | 0x8 = 0x7E08 in 5-5-5.
    if (is565) return ((c >> 8) & 0xF800) | ((c >> 5) & 0x7E0) | ((c >> 3) & 0x1F);
    return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F);
}

// Gathers a quad span of a source with the given depth code into out, in
// the source's own layout.
void gatherSpan(int32_t code, const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t n,
                std::ptrdiff_t pitch) {
    // Codes 16 and -16 both gather 2-byte pixels, since gathering moves stored pixels without
    // reading their layout; every code not listed, 32 included, is gathered as 4-byte pixels.
    switch (code) {
        case 1:
            return spanCopy1(span, out, top, n, pitch);
        case 4:
            return spanCopy4(span, out, top, n, pitch);
        case 8:
            return spanCopy8(span, out, top, n, pitch);
        case 16:
        case -16:
            return spanCopy16(span, rowAs<uint16_t>(out), top, n, pitch);
        case 24:
            return spanCopy24(span, out, top, n, pitch);
        default:
            return spanCopy32(span, rowAs<uint32_t>(out), top, n, pitch);
    }
}

// The mask under a quad span: a 1-bit row from bit 0x80, or mask bytes.
void gatherMaskSpan(const BlitParams& q, uint8_t* out, const IntImage* mask, int32_t n) {
    // Only kind 1 is read as bits; every other kind is gathered as one byte a pixel, n bytes,
    // which the mask scratch parts are sized for.
    if (q.maskKind == 1) {
        spanCopy1(maskSpan(q), out, q.maskRow, n, mask->pitch);
    } else {
        spanCopy8(maskSpan(q), out, q.maskRow, n, mask->pitch);
    }
}

// Runs draw(width, destination pixel) over the spans of a quad copy, on
// the driver's own copy of the parameters.
template <class Draw>
void forEachQuadSpan(BlitParams& q, const IntImage* dest, Draw&& draw) {
    // q is changed by setupQuadSpan and nextQuadScanline, and draw reads the span's source and
    // mask positions from it, which is why the drivers' lambdas capture q by reference; a row
    // whose span width is 0 or less is skipped, and a true answer from nextQuadScanline ends the
    // copy before q.rows.
    const int32_t bytesPerPixel = dest->bitsPerPixel / 8;
    for (int32_t y = 0; y < q.rows; ++y) {
        const int32_t n = setupQuadSpan(q);
        if (n > 0) {
            // The destination pixel is the span's start column on the scan row, at the
            // destination's bytes per pixel.
            draw(n,
                 dest->rowAddress(q.scanY) + static_cast<std::ptrdiff_t>(q.spanX) * bytesPerPixel);
        }
        if (nextQuadScanline(q)) return;
    }
}

}  // namespace

// ---- blit8: same-palette 8-bit copies ----

bool blit8(IntImage* dest, IntImage* src, IntImage* mask, const BlitParams& p) {
    // A false answer declines the copy and leaves the destination untouched; this driver takes
    // only unstretched, unblended, alpha-free row copies whose source is 8-bit and shares a
    // non-null palette with the destination, unmasked or with a 1-bit mask.
    if (p.quadMode || p.stretchX || p.stretchY || p.blendLevel < 255 || p.alphaMode != 0 ||
        (p.maskKind != 0 && p.maskKind != 1) || src->depthCode != 8 ||
        src->palette != dest->palette || src->palette == nullptr) {
        return false;
    }
    const int32_t n = p.rowPixels;
    RowWalk<const uint8_t> from = walkRows(p.srcRow, src->pitch, p);
    RowWalk<uint8_t> to = walkRows(p.dstRow, dest->pitch, p);
    SourceStage stage;
    if (p.stageSource) {
        // One byte a pixel, so a staged row needs n bytes.
        uint8_t* buffer = blitScratch().reserve(static_cast<std::size_t>(n));
        if (buffer == nullptr) return true;  // nothing drawn rather than half a copy
        stage = SourceStage(buffer, static_cast<std::size_t>(n));
    }
    switch (p.ink) {
        case ink::kMatte:
        case ink::kMask:
            // Matte and mask copy through maskCopyRow8 only with a 1-bit mask; with kind 0, the
            // only other kind let through, they fall through to the plain copy.
            if (p.maskKind == 1) {
                RowWalk<const uint8_t> bits = walkRows(p.maskRow, pitchOf(mask), p);
                // The mask walks with the source and destination, upward too when they do.
                for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance(), bits.advance()) {
                    maskCopyRow8(to.row(), stage(from.row()), bits.row(),
                                 static_cast<uint32_t>(p.maskFirstBit), n);
                }
                return true;
            }
            [[fallthrough]];
        case ink::kCopy:
            for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance()) {
                // memmove copes with a source and destination row that overlap, so this path reads
                // no staged row.
                std::memmove(to.row(), from.row(), static_cast<std::size_t>(n));
            }
            return true;
        case ink::kBackgroundTransparent: {
            // Source bytes equal to this index leave the destination byte as it was; other indices
            // that map to the same colour are still copied.
            const uint8_t key = static_cast<uint8_t>(
                nearestIndexRgb(*src->palette, static_cast<uint32_t>(p.bgColor)));
            for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance()) {
                // The staged row is read, so a source overlapping the destination is compared as
                // it stood before this row's writes.
                const uint8_t* s = stage(from.row());
                uint8_t* d = to.row();
                // Written without a branch, so that the loop runs in vectors.
                for (int32_t i = 0; i < n; ++i)
                    d[i] = s[i] != key ? s[i] : d[i];
            }
            return true;
        }
        default:
            // Any other ink declines.
            return false;
    }
}

// ---- blit16: onto 5-5-5 and 5-6-5 without working rows ----

namespace {

template <bool Is565>
void convertTo16(uint16_t* out, const uint8_t* row, int32_t n, int32_t srcCode,
                 const uint16_t* table16, uint32_t firstBit) {
    // Codes 1, 4 and 8 go through the palette's 16-bit table, firstBit mattering only for the
    // packed 1- and 4-bit rows; 16 is 5-5-5 and -16 is 5-6-5, as blit16's dispatch shows, so each
    // is copied as it is onto its own layout and converted onto the other; any other code is read
    // as 32-bit pixels.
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

// The end of every row or span of a 16-bit copy: the ink's row into d,
// from `row` (the source in the destination's layout, converted or as
// stored) or, for coverage and alpha, from `stored` (the source bytes as
// they are). Answers whether the mask row was read, so that the row loop
// moves it on.
template <bool Is565>
[[gnu::always_inline]] inline bool inkRow16(const BlitParams& p, uint16_t* d, const uint8_t* stored,
                                            const uint16_t* row, const uint8_t* maskBits,
                                            uint32_t maskBit, uint32_t key, uint8_t threshold,
                                            bool convert, int32_t n) {
    // The checks run in this order, so a keyed copy ignores any mask and a coverage copy ignores
    // alpha; only the two mask branches answer true.
    if (p.ink == ink::kBackgroundTransparent) {
        if constexpr (Is565) {
            keyCopyRow565(d, row, key, n);
        } else {
            keyCopyRow555(d, row, key, n);
        }
    } else if (p.ink == ink::kTextCoverage) {
        if constexpr (Is565) {
            colorizeRow565(d, stored, n, static_cast<uint32_t>(p.foreColor));
        } else {
            colorizeRow555(d, stored, n, static_cast<uint32_t>(p.foreColor));
        }
    } else if (p.alphaMode != 0) {
        if constexpr (Is565) {
            alphaRow565(d, rowAs<uint32_t>(stored), n);
        } else {
            alphaRow555(d, rowAs<uint32_t>(stored), n);
        }
    } else if (p.maskKind == 1) {
        maskCopyRow16(d, row, maskBits, maskBit, n);
        return true;
    } else if (p.maskKind == 8) {
        if (p.ink == ink::kMaskThreshold) {
            inkRowThreshold16(d, row, maskBits, threshold, n);
        } else {
            maskBlendRow16(d, row, maskBits, n);
        }
        return true;
    } else if (!convert) {
        // Same layout without a mask: the row itself.
        std::memcpy(d, row, static_cast<std::size_t>(n) * 2);
    }
    // A converted row with no key, mask, alpha or coverage was written straight into d by
    // convertTo16, since direct held, so only the unconverted case copies above.
    return false;
}

template <bool Is565>
bool blit16Rows(IntImage* dest, IntImage* src, IntImage* mask, const BlitParams& p) {
    const int32_t n = p.rowPixels;
    const int32_t srcCode = src->depthCode;
    // Computed for every copy but read only by the keyed ink.
    const uint32_t key = key16(static_cast<uint32_t>(p.bgColor), Is565);
    const uint16_t* table16 = nullptr;
    // Palette sources need the colour table in the destination's layout; without a palette the
    // copy is declined.
    if (src->bitsPerPixel <= 8) {
        if (src->palette == nullptr) return false;
        table16 = Is565 ? src->palette->get565Table() : src->palette->get555Table();
    }
    RowWalk<const uint8_t> from = walkRows(p.srcRow, src->pitch, p);
    RowWalk<uint8_t> to = walkRows(p.dstRow, dest->pitch, p);
    RowWalk<const uint8_t> masks = walkRows(p.maskRow, pitchOf(mask), p);

    // 8-bit sources keyed or masked go straight through the 16-bit table.
    if (p.alphaMode == 0 && srcCode == 8 && p.ink == ink::kBackgroundTransparent) {
        // The key is compared as a palette index before the table lookup, so only that one index
        // is skipped even when other indices give the same 16-bit colour.
        const uint8_t keyIndex =
            static_cast<uint8_t>(nearestIndexRgb(*src->palette, static_cast<uint32_t>(p.bgColor)));
        for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance()) {
            const uint8_t* s = from.row();
            uint16_t* d = rowAs<uint16_t>(to.row());
            for (int32_t i = 0; i < n; ++i) {
                if (s[i] != keyIndex) d[i] = table16[s[i]];
            }
        }
        return true;
    }
    // A 1-bit mask over an 8-bit source looks up only the pixels the mask lets through, walking
    // the mask with the source.
    if (p.alphaMode == 0 && srcCode == 8 && p.maskKind == 1) {
        for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance(), masks.advance()) {
            maskCopyRow8To16(rowAs<uint16_t>(to.row()), from.row(), masks.row(),
                             static_cast<uint32_t>(p.maskFirstBit), n, table16);
        }
        return true;
    }

    // Coverage reads the stored bytes and alpha the stored 32-bit words, so neither converts;
    // otherwise conversion is needed whenever the two depth codes differ.
    const bool convert =
        p.ink != ink::kTextCoverage && p.alphaMode == 0 && srcCode != dest->depthCode;
    // With no alpha, mask or key to combine, converted pixels can go straight into the destination
    // row.
    const bool direct = p.alphaMode == 0 && p.maskKind == 0 && p.ink != ink::kBackgroundTransparent;
    const std::size_t rowBytes = static_cast<std::size_t>(n) * 2;
    ScratchLayout layout;
    // A separate converted row is set aside only when it must be combined with the destination
    // afterwards: a 5-5-5 source onto 5-6-5 with n 100, masked and staged, gives rowAt 0, stageAt
    // 224 with a 32-byte alignment, and 448 bytes reserved.
    const std::size_t rowAt = convert && !direct ? layout.add(rowBytes) : 0;
    const std::size_t stageAt = p.stageSource ? layout.add(rowBytes) : 0;
    uint8_t* scratch = nullptr;
    if (layout.size() != 0) {
        scratch = blitScratch().reserve(layout.size());
        if (scratch == nullptr) return true;  // nothing drawn rather than half a copy
    }
    uint16_t* row16 = convert && !direct ? rowAs<uint16_t>(scratch + rowAt) : nullptr;
    const SourceStage stage =
        p.stageSource ? SourceStage(scratch + stageAt, rowBytes) : SourceStage();
    // The threshold ink takes its limit from the low byte of bgColor.
    const uint8_t threshold = static_cast<uint8_t>(p.bgColor);
    // The mask walk moves only on rows where inkRow16 read the mask, which for one copy is every
    // row or none.
    for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance()) {
        uint16_t* d = rowAs<uint16_t>(to.row());
        // Staging happens before conversion, so conversion and the ink both read the row as it was
        // before this row's write.
        const uint8_t* s = stage(from.row());
        const uint16_t* row = rowAs<uint16_t>(s);
        if (convert) {
            uint16_t* out = direct ? d : row16;
            convertTo16<Is565>(out, s, n, srcCode, table16, static_cast<uint32_t>(p.srcFirstBit));
            // From here row holds destination-layout pixels, either in d or in row16.
            row = out;
        }
        if (inkRow16<Is565>(p, d, s, row, masks.row(), static_cast<uint32_t>(p.maskFirstBit), key,
                            threshold, convert, n)) {
            masks.advance();
        }
    }
    return true;
}

// Quad copies onto 16 bits: the common keyed and masked cases straight
// from the source, the rest through a gathered span.
template <bool Is565>
bool blit16Quad(IntImage* dest, IntImage* src, IntImage* mask, const BlitParams& p) {
    // A copy of the parameters, because the span walk moves its fields forward.
    BlitParams q = p;
    const int32_t srcCode = src->depthCode;
    // The key as a 16-bit pixel, compared against source pixels already in the destination's
    // layout.
    const uint16_t key = static_cast<uint16_t>(key16(static_cast<uint32_t>(p.bgColor), Is565));
    const uint16_t* table16 = nullptr;
    if (src->bitsPerPixel <= 8) {
        if (src->palette == nullptr) return false;
        table16 = Is565 ? src->palette->get565Table() : src->palette->get555Table();
    }
    const std::ptrdiff_t srcPitch = src->pitch;
    const std::ptrdiff_t maskPitch = pitchOf(mask);

    // Fast cases, straight into the destination.
    if (srcCode == dest->depthCode && p.maskKind == 1) {
        forEachQuadSpan(q, dest, [&](int32_t n, uint8_t* d) {
            spanMasked16(sourceSpan(q), maskSpan(q), rowAs<uint16_t>(d), q.srcRow, n, srcPitch,
                         q.maskRow, maskPitch);
        });
        return true;
    }
    if (srcCode == dest->depthCode && p.ink == ink::kBackgroundTransparent) {
        forEachQuadSpan(q, dest, [&](int32_t n, uint8_t* d) {
            spanKeyed16(sourceSpan(q), rowAs<uint16_t>(d), q.srcRow, n, srcPitch, key);
        });
        return true;
    }
    if (srcCode == 8 && p.maskKind == 1) {
        forEachQuadSpan(q, dest, [&](int32_t n, uint8_t* d) {
            spanMaskedPalette8(sourceSpan(q), maskSpan(q), rowAs<uint16_t>(d), q.srcRow, n,
                               srcPitch, q.maskRow, maskPitch, table16);
        });
        return true;
    }
    if (srcCode == 8 && p.ink == ink::kBackgroundTransparent) {
        const uint8_t keyIndex =
            static_cast<uint8_t>(nearestIndexRgb(*src->palette, static_cast<uint32_t>(p.bgColor)));
        forEachQuadSpan(q, dest, [&](int32_t n, uint8_t* d) {
            spanKeyedPalette8(sourceSpan(q), rowAs<uint16_t>(d), q.srcRow, n, srcPitch, keyIndex,
                              table16);
        });
        return true;
    }

    const bool convert =
        p.ink != ink::kTextCoverage && p.alphaMode == 0 && srcCode != dest->depthCode;
    const bool direct = p.alphaMode == 0 && p.maskKind == 0 && p.ink != ink::kBackgroundTransparent;
    // An unmasked, unconverted plain copy gathers each span straight into the destination and
    // needs no scratch.
    const bool sameCopy =
        p.ink == ink::kCopy && p.maskKind == 0 && p.alphaMode == 0 && srcCode == dest->depthCode;
    const std::size_t n = static_cast<std::size_t>(p.rowPixels);
    ScratchLayout layout;
    const std::size_t rowAt = convert && !direct ? layout.add(n * 2) : 0;
    // Four bytes a pixel covers the widest layout a span is gathered in.
    const std::size_t spanAt = !sameCopy ? layout.add(n * 4) : 0;
    // One byte a pixel, which also covers the at most n/8 bytes of a 1-bit mask.
    const std::size_t maskAt = p.maskKind != 0 ? layout.add(n) : 0;
    uint8_t* scratch = nullptr;
    if (layout.size() != 0) {
        scratch = blitScratch().reserve(layout.size());
        if (scratch == nullptr) return true;  // nothing drawn rather than half a copy
    }
    uint16_t* row16 = convert && !direct ? rowAs<uint16_t>(scratch + rowAt) : nullptr;
    uint8_t* spanBuf = !sameCopy ? scratch + spanAt : nullptr;
    uint8_t* maskBuf = p.maskKind != 0 ? scratch + maskAt : nullptr;
    // Packed spans begin at their first byte's first pixel.
    const uint32_t firstBit = srcCode == 1 ? 0x80u : 0xF0u;
    const uint8_t threshold = static_cast<uint8_t>(p.bgColor);

    forEachQuadSpan(q, dest, [&](int32_t width, uint8_t* dByte) {
        uint16_t* d = rowAs<uint16_t>(dByte);
        if (sameCopy) {
            gatherSpan(srcCode, sourceSpan(q), dByte, q.srcRow, width, srcPitch);
            return;
        }
        gatherSpan(srcCode, sourceSpan(q), spanBuf, q.srcRow, width, srcPitch);
        // The gathered mask starts at bit 0x80, which is why inkRow16 gets 0x80 rather than
        // maskFirstBit; its answer is ignored as there is no mask walk to move.
        if (maskBuf != nullptr) gatherMaskSpan(q, maskBuf, mask, width);
        // Without conversion the gathered span already holds destination-layout pixels and is read
        // as them.
        const uint16_t* row = rowAs<uint16_t>(static_cast<const uint8_t*>(spanBuf));
        if (convert) {
            uint16_t* out = direct ? d : row16;
            convertTo16<Is565>(out, spanBuf, width, srcCode, table16, firstBit);
            row = out;
        }
        inkRow16<Is565>(p, d, spanBuf, row, maskBuf, 0x80, key, threshold, convert, width);
    });
    return true;
}

}  // namespace

bool blit16(IntImage* dest, IntImage* src, IntImage* mask, const BlitParams& p) {
    // Stretched or blended copies are declined, as are keyed copies with alpha just below.
    if (p.stretchX || p.stretchY || p.blendLevel < 255) return false;
    if (p.ink == ink::kBackgroundTransparent && p.alphaMode != 0) return false;
    switch (p.ink) {
        case ink::kCopy:
        case ink::kMatte:
        case ink::kMask:
        case ink::kBackgroundTransparent:
        case ink::kMaskThreshold:
            break;
        case ink::kTextCoverage:
            // Coverage rows are bytes: without an 8-bit source the general
            // driver's plain copy applies.
            if (p.coverage == 0) return false;
            break;
        default:
            return false;
    }
    // -16 marks 5-6-5; an 8-bit mask is taken only between two 5-6-5 images with the mask or
    // threshold ink, matching inkRow16's maskBlendRow16 and inkRowThreshold16.
    const bool both565 = src->depthCode == -16 && dest->depthCode == -16;
    if (p.maskKind == 8 && !(both565 && (p.ink == ink::kMask || p.ink == ink::kMaskThreshold))) {
        return false;
    }
    // The destination's code picks the 5-6-5 or 5-5-5 instance; any other destination is declined.
    if (p.quadMode) {
        if (dest->depthCode == -16) return blit16Quad<true>(dest, src, mask, p);
        if (dest->depthCode == 16) return blit16Quad<false>(dest, src, mask, p);
        return false;
    }
    if (dest->depthCode == -16) return blit16Rows<true>(dest, src, mask, p);
    if (dest->depthCode == 16) return blit16Rows<false>(dest, src, mask, p);
    return false;
}

// ---- blitGeneric: everything through 32-bit working rows ----

namespace {

// What the generic driver works out once per copy.
struct GenericPlan {
    const BlitParams* p;
    IntImage* dest;
    IntImage* src;
    IntImage* mask;
    // The source must be turned into working words before the ink reads it.
    bool needSrc;
    // The destination must be read into working words, because the ink or the write-back combines
    // with it.
    bool needDst;
    // The source is unpacked into the destination row itself, which then also serves as the
    // working row.
    bool direct;
    // A stretched copy with a mask scales each mask row into maskBuf.
    bool scaleMask;
    // The destination row depends on the source row alone, so a source row
    // used again (a copy scaled up in height) gives the row above again.
    bool repeatRows;
    // Parts of the scratch block, null when their plan flag is off.
    uint32_t* srcBuf;
    uint32_t* dstBuf;
    uint8_t* maskBuf;
    uint8_t* coverageBuf;    // a stretched or set-aside coverage row
    uint8_t* spanBuf;        // a quad span in the source's layout
    uint8_t* maskSpanBuf;    // the mask under a quad span
    // The destination palette's inverse table, passed to every 8-bit pack, mask, alpha and
    // colourize routine.
    const uint8_t* inverse;  // 8-bit destinations
};

// A stored row of depth code Code into the working layout; the colour table
// and first bit are the image's own (source or destination).
template <int32_t Code>
void unpackStored(uint32_t* out, const uint8_t* row, int32_t n, const uint32_t* colors,
                  uint32_t firstBit) {
    // colors is the image's palette table, read only by the 1-, 4- and 8-bit codes, and firstBit
    // only by the packed 1- and 4-bit ones; 32-bit rows are copied as they are.
    if constexpr (Code == 1) {
        unpackRow1(out, row, n, colors, firstBit);
    } else if constexpr (Code == 4) {
        unpackRow4(out, row, n, colors, firstBit);
    } else if constexpr (Code == 8) {
        unpackRow8(out, row, n, colors);
    } else if constexpr (Code == 16) {
        unpackRow555(out, rowAs<uint16_t>(row), n);
    } else if constexpr (Code == -16) {
        unpackRow565(out, rowAs<uint16_t>(row), n);
    } else if constexpr (Code == 24) {
        unpackRow24(out, row, n);
    } else {
        copyRow32(out, rowAs<uint32_t>(row), n);
    }
}

template <int32_t Code>
void unpackSource(uint32_t* out, const uint8_t* row, int32_t n, const BlitParams& p) {
    // The source's colours and first bit; unpackDest below passes the destination's.
    unpackStored<Code>(out, row, n, p.srcColors, static_cast<uint32_t>(p.srcFirstBit));
}

template <int32_t Code>
void scaleSource(uint32_t* out, const uint8_t* row, int32_t n, const BlitParams& p) {
    // Reads the row at scaled columns starting at startX and stepping by stepX, writing n working
    // words.
    if constexpr (Code == 1) {
        scaleRow1(out, row, n, p.srcColors, p.startX, p.stepX);
    } else if constexpr (Code == 4) {
        scaleRow4(out, row, n, p.srcColors, p.startX, p.stepX);
    } else if constexpr (Code == 8) {
        scaleRow8(out, row, n, p.srcColors, p.startX, p.stepX);
    } else if constexpr (Code == 16) {
        scaleRow555(out, rowAs<uint16_t>(row), n, p.startX, p.stepX);
    } else if constexpr (Code == -16) {
        scaleRow565(out, rowAs<uint16_t>(row), n, p.startX, p.stepX);
    } else if constexpr (Code == 24) {
        scaleRow24(out, row, n, p.startX, p.stepX);
    } else {
        scaleRow32(out, rowAs<uint32_t>(row), n, p.startX, p.stepX);
    }
}

template <int32_t Code>
void unpackDest(uint32_t* out, const uint8_t* row, int32_t n, const BlitParams& p) {
    unpackStored<Code>(out, row, n, p.dstColors, static_cast<uint32_t>(p.dstFirstBit));
}

// The ink's row on the working row w; answers the row that holds the result.
const uint32_t* applyInk(uint32_t* w, const uint32_t* s, int32_t n, const BlitParams& p,
                         const uint8_t* maskBytes) {
    // Source-only inks answer s itself so the write-back stores the source; every other ink
    // combines into w, which is the destination row or its unpacked copy, and answers w.
    const uint32_t fore = static_cast<uint32_t>(p.foreColor);
    const uint32_t back = static_cast<uint32_t>(p.bgColor);
    switch (p.ink) {
        case ink::kCopy:
        case ink::kMatte:
        case ink::kMask:
        case ink::kTextCoverage:
            return s;
        case ink::kTransparent:
            inkRowTransparent(w, s, n);
            break;
        case ink::kReverse:
            inkRowReverse(w, s, n);
            break;
        case ink::kGhost:
            inkRowGhost(w, s, n);
            break;
        case ink::kNotCopy:
            inkRowNotCopy(w, s, n);
            break;
        case ink::kNotTrans:
            inkRowNotTrans(w, s, n);
            break;
        case ink::kNotReverse:
            inkRowNotReverse(w, s, n);
            break;
        case ink::kNotGhost:
            inkRowNotGhost(w, s, n);
            break;
        case ink::kBlend:
            inkRowBlend(w, s, n, p.blendLevel);
            break;
        case ink::kAddPin:
            inkRowAddPin(w, s, n);
            break;
        case ink::kAdd:
            inkRowAdd(w, s, n);
            break;
        case ink::kSubPin:
            inkRowSubPin(w, s, n);
            break;
        case ink::kBackgroundTransparent:
            // Blending is chosen by level: 255 or more only keys out, anything lower blends the
            // kept pixels.
            if (p.blendLevel >= 255) {
                inkRowBackgroundTransparent(w, s, n, back);
            } else {
                inkRowBackgroundTransparentBlend(w, s, n, back, p.blendLevel);
            }
            break;
        case ink::kLightest:
            inkRowLightest(w, s, n);
            break;
        case ink::kSub:
            inkRowSub(w, s, n);
            break;
        case ink::kDarkest:
            inkRowDarkest(w, s, n);
            break;
        case ink::kLighten:
            inkRowLighten(w, s, n, fore, back);
            break;
        case ink::kDarken:
            inkRowDarken(w, s, n, fore, back);
            break;
        case ink::kTwoColor:
            inkRowTwoColor(w, s, n, fore, back);
            break;
        case ink::kAlphaFromMask:
            inkRowAlphaFromMask(w, s, n, maskBytes);
            break;
        case ink::kMaskThreshold:
            // The threshold ink is applied here with the mask bytes, so writeBack skips its mask
            // step for it.
            inkRowThreshold(w, s, n, maskBytes, static_cast<uint8_t>(back));
            break;
        default:
            break;  // no ink: the working row stays as it was
    }
    return w;
}

template <int32_t DstCode>
void writeBack(uint8_t* d, const uint32_t* r, int32_t n, const GenericPlan& plan,
               const uint8_t* maskBytes, uint32_t maskBit) {
    // Alpha takes precedence over masks, masks over the plain pack, and each step returns once
    // done.
    const BlitParams& p = *plan.p;
    const bool tableDest = DstCode == 8;
    if (p.alphaMode != 0) {
        if constexpr (DstCode == -16) {
            alphaRow565(rowAs<uint16_t>(d), r, n);
        } else if constexpr (DstCode == 16) {
            alphaRow555(rowAs<uint16_t>(d), r, n);
        } else if constexpr (tableDest) {
            alphaRow8(d, r, n, p.dstColors, plan.inverse);
        } else if constexpr (DstCode == 32) {
            alphaRow32(rowAs<uint32_t>(d), r, n);
        }
        return;
    }
    // An 8-bit mask goes through the blend routines and any other kind through the bit routines
    // from maskBit; threshold copies are left out as applyInk already used the mask.
    if (p.maskKind != 0 && p.ink != ink::kMaskThreshold) {
        if (p.maskKind == 8) {
            if constexpr (DstCode == -16) {
                maskBlendRow565(rowAs<uint16_t>(d), r, n, maskBytes);
            } else if constexpr (DstCode == 16) {
                maskBlendRow555(rowAs<uint16_t>(d), r, n, maskBytes);
            } else if constexpr (tableDest) {
                maskBlendRow8(d, r, n, maskBytes, p.dstColors, plan.inverse);
            } else if constexpr (DstCode == 32) {
                // Alpha from a mask has already written the destination.
                if (p.ink != ink::kAlphaFromMask)
                    maskBlendRow32(rowAs<uint32_t>(d), r, n, maskBytes);
            }
        } else {
            if constexpr (DstCode == -16) {
                maskRow565(rowAs<uint16_t>(d), r, n, maskBytes, maskBit);
            } else if constexpr (DstCode == 16) {
                maskRow555(rowAs<uint16_t>(d), r, n, maskBytes, maskBit);
            } else if constexpr (tableDest) {
                maskRow8(d, r, n, maskBytes, maskBit, plan.inverse);
            } else if constexpr (DstCode == 32) {
                maskRow32(rowAs<uint32_t>(d), r, n, maskBytes, maskBit);
            }
        }
        return;
    }
    // When the result already sits in the destination row, as with a 32-bit destination worked in
    // place or a direct copy, there is nothing to pack.
    if (static_cast<const void*>(r) == static_cast<const void*>(d)) return;
    if constexpr (DstCode == -16) {
        packRow565(rowAs<uint16_t>(d), r, n);
    } else if constexpr (DstCode == 16) {
        packRow555(rowAs<uint16_t>(d), r, n);
    } else if constexpr (tableDest) {
        packRow8(d, r, n, plan.inverse);
    } else if constexpr (DstCode == 24) {
        packRow24(d, r, n);
    } else if constexpr (DstCode == 32) {
        copyRow32(rowAs<uint32_t>(d), r, n);
    }
}

// Text coverage: the 8-bit source row is the coverage row, drawn in the
// foreground colour.
template <int32_t DstCode>
void coverageRows(const GenericPlan& plan) {
    // Draws straight from coverage bytes, never through working words; staging and x-stretching
    // both use coverageBuf.
    const BlitParams& p = *plan.p;
    const int32_t n = p.rowPixels;
    const uint32_t fore = static_cast<uint32_t>(p.foreColor);
    RowWalk<const uint8_t> from = walkRows(p.srcRow, plan.src->pitch, p);
    RowWalk<uint8_t> to = walkRows(p.dstRow, plan.dest->pitch, p);
    const SourceStage stage =
        p.stageSource ? SourceStage(plan.coverageBuf, static_cast<std::size_t>(n)) : SourceStage();
    // A 16.16 row position: stepY is added after each row and whole rows move the source, so with
    // stepY 0x8000 the source moves every second row, and with 0x20000 by two rows each time.
    int64_t srcAccumulator = p.startY;
    for (int32_t y = 0; y < p.rows; ++y) {
        const uint8_t* coverage = stage(from.row());
        // The row is staged first, so scaling reads the bytes as they were before this row's
        // write.
        if (p.stretchX) {
            // A scaled text row reads its coverage bytes at the scaled columns,
            // never past the source row.
            scaleMaskRow8(plan.coverageBuf, coverage, n, p.startX, p.stepX);
            coverage = plan.coverageBuf;
        }
        uint8_t* d = to.row();
        if constexpr (DstCode == -16) {
            colorizeRow565(rowAs<uint16_t>(d), coverage, n, fore);
        } else if constexpr (DstCode == 16) {
            colorizeRow555(rowAs<uint16_t>(d), coverage, n, fore);
        } else if constexpr (DstCode == 8) {
            colorizeRow8(d, coverage, n, fore, p.dstColors, plan.inverse);
        } else if constexpr (DstCode == 32) {
            colorizeRow32(rowAs<uint32_t>(d), coverage, n, fore);
        }
        to.advance();
        if (!p.stretchY) {
            from.advance();
        } else {
            srcAccumulator += p.stepY;
            if (srcAccumulator >= 0x10000) {
                from.advance(static_cast<std::ptrdiff_t>(srcAccumulator >> 16));
                srcAccumulator &= 0xFFFF;
            }
        }
    }
}

// A quad copy: each span is gathered into the span buffer, which then
// stands for an unstretched source row of its width.
template <int32_t SrcCode, int32_t DstCode>
void genericQuadRows(const GenericPlan& plan) {
    // A copy of the parameters for the span walk to move, with a plan pointing at it so writeBack
    // reads the same fields.
    BlitParams q = *plan.p;
    // Packed spans begin at their first byte's first pixel.
    if constexpr (SrcCode == 1) q.srcFirstBit = 0x80;
    if constexpr (SrcCode == 4) q.srcFirstBit = 0xF0;
    GenericPlan local = plan;
    local.p = &q;
    const std::ptrdiff_t srcPitch = plan.src->pitch;
    const uint32_t fore = static_cast<uint32_t>(q.foreColor);
    forEachQuadSpan(q, plan.dest, [&](int32_t n, uint8_t* d) {
        gatherSpan(SrcCode, sourceSpan(q), plan.spanBuf, q.srcRow, n, srcPitch);
        const uint8_t* maskBytes = nullptr;
        if (q.maskKind != 0) {
            gatherMaskSpan(q, plan.maskSpanBuf, plan.mask, n);
            maskBytes = plan.maskSpanBuf;
        }
        // An 8-bit coverage source colourizes each gathered span straight into the destination and
        // skips the ink.
        if constexpr (SrcCode == 8) {
            if (q.coverage != 0) {
                if constexpr (DstCode == -16) {
                    colorizeRow565(rowAs<uint16_t>(d), plan.spanBuf, n, fore);
                } else if constexpr (DstCode == 16) {
                    colorizeRow555(rowAs<uint16_t>(d), plan.spanBuf, n, fore);
                } else if constexpr (DstCode == 8) {
                    colorizeRow8(d, plan.spanBuf, n, fore, q.dstColors, plan.inverse);
                } else if constexpr (DstCode == 32) {
                    colorizeRow32(rowAs<uint32_t>(d), plan.spanBuf, n, fore);
                }
                return;
            }
        }
        // Without unpacking, as for a 32-bit source, the span is read as working words as
        // gathered.
        const uint32_t* sw = rowAs<uint32_t>(static_cast<const uint8_t*>(plan.spanBuf));
        if (plan.needSrc) {
            uint32_t* out = plan.direct ? rowAs<uint32_t>(d) : plan.srcBuf;
            unpackSource<SrcCode>(out, plan.spanBuf, n, q);
            sw = out;
        } else if (plan.direct) {
            copyRow32(rowAs<uint32_t>(d), sw, n);
            sw = rowAs<uint32_t>(d);
        }
        uint32_t* w = rowAs<uint32_t>(d);
        if (plan.needDst) {
            // The destination pixels under the span are unpacked from d itself, with the
            // destination's own colours and first bit.
            unpackDest<DstCode>(plan.dstBuf, d, n, q);
            w = plan.dstBuf;
        }
        const uint32_t* result = applyInk(w, sw, n, q, maskBytes);
        // The gathered mask span starts at 0x80 whatever the copy's maskFirstBit.
        writeBack<DstCode>(d, result, n, local, maskBytes, 0x80);
    });
}

template <int32_t SrcCode, int32_t DstCode>
void genericRows(const GenericPlan& plan) {
    if constexpr (DstCode != 1) {
        // Quads go to the span walk before the coverage and row paths are considered.
        if (plan.p->quadMode) return genericQuadRows<SrcCode, DstCode>(plan);
    } else {
        if (plan.p->quadMode) return;  // 1-bit destinations take no quads
    }
    if constexpr (SrcCode == 8) {
        if (plan.p->coverage != 0) return coverageRows<DstCode>(plan);
    }
    const BlitParams& p = *plan.p;
    const int32_t n = p.rowPixels;
    RowWalk<const uint8_t> from = walkRows(p.srcRow, plan.src->pitch, p);
    RowWalk<uint8_t> to = walkRows(p.dstRow, plan.dest->pitch, p);
    RowWalk<const uint8_t> masks = walkRows(p.maskRow, pitchOf(plan.mask), p);
    int64_t srcAccumulator = p.startY;
    int64_t maskAccumulator = p.maskStartY;
    // Bytes of one destination row, used to copy a repeated row; bitsPerPixel is at least 8
    // whenever rows repeat.
    const std::size_t rowBytes = static_cast<std::size_t>(n) * plan.dest->bitsPerPixel / 8;
    std::ptrdiff_t lastSource = -1;
    const uint8_t* lastRow = nullptr;
    for (int32_t y = 0; y < p.rows; ++y) {
        const uint8_t* s = from.row();
        uint8_t* d = to.row();
        // With stepY 0x8000 rows 0 and 1 read the same source offset, so row 1 is copied from row
        // 0's finished destination row and only the source position moves; the mask needs no
        // moving here since repeated rows require no mask.
        if (plan.repeatRows && from.offset == lastSource) {
            std::memcpy(d, lastRow, rowBytes);
            to.advance();
            // A repeated row still moves the source position by stepY.
            srcAccumulator += p.stepY;
            if (srcAccumulator >= 0x10000) {
                from.advance(static_cast<std::ptrdiff_t>(srcAccumulator >> 16));
                srcAccumulator &= 0xFFFF;
            }
            continue;
        }
        lastSource = from.offset;
        lastRow = d;
        // No mask row means null mask bytes for the ink and the write-back.
        const uint8_t* maskBytes = p.maskRow != nullptr ? masks.row() : nullptr;
        uint32_t maskBit = static_cast<uint32_t>(p.maskFirstBit);

        // 1. The source as working words (or as stored).
        const uint32_t* sw = reinterpret_cast<const uint32_t*>(s);
        // When needSrc is off the stored 32-bit row is read in place; otherwise it is unpacked or
        // scaled into the destination row, for a direct copy, or into srcBuf.
        if (plan.needSrc) {
            uint32_t* out = plan.direct ? rowAs<uint32_t>(d) : plan.srcBuf;
            if (p.stretchX) {
                // The mask is scaled with the source, each row's scaled copy starting at bit 0x80.
                if (plan.scaleMask) {
                    if (p.maskKind == 1) {
                        scaleMaskRow1(plan.maskBuf, maskBytes, n, p.maskStartX, p.maskStepX);
                    } else {
                        scaleMaskRow8(plan.maskBuf, maskBytes, n, p.maskStartX, p.maskStepX);
                    }
                    maskBytes = plan.maskBuf;
                    maskBit = 0x80;
                }
                scaleSource<SrcCode>(out, s, n, p);
            } else {
                unpackSource<SrcCode>(out, s, n, p);
            }
            sw = out;
        }
        // 2. The destination as working words, or the destination row itself.
        uint32_t* w = rowAs<uint32_t>(d);
        if (plan.needDst) {
            unpackDest<DstCode>(plan.dstBuf, d, n, p);
            w = plan.dstBuf;
        }
        // 3. The ink, then 4. the write-back.
        const uint32_t* result = applyInk(w, sw, n, p, maskBytes);
        // writeBack gets maskBit, which is 0x80 once the mask has been scaled into maskBuf.
        writeBack<DstCode>(d, result, n, plan, maskBytes, maskBit);

        // 5. Next rows.
        to.advance();
        // Unstretched, source and mask move one row each; stretched, each moves by its own 16.16
        // accumulator, the mask's starting from maskStartY but stepping by the same stepY.
        if (!p.stretchY) {
            from.advance();
            masks.advance();
        } else {
            srcAccumulator += p.stepY;
            if (srcAccumulator >= 0x10000) {
                from.advance(static_cast<std::ptrdiff_t>(srcAccumulator >> 16));
                srcAccumulator &= 0xFFFF;
            }
            maskAccumulator += p.stepY;
            if (maskAccumulator >= 0x10000) {
                masks.advance(static_cast<std::ptrdiff_t>(maskAccumulator >> 16));
                maskAccumulator &= 0xFFFF;
            }
        }
    }
}

template <int32_t SrcCode>
void genericForSource(const GenericPlan& plan) {
    // Dispatches on the destination's depth code so that each row routine is fixed at compile
    // time.
    switch (plan.dest->depthCode) {
        case 1:
            return genericRows<SrcCode, 1>(plan);
        case 8:
            return genericRows<SrcCode, 8>(plan);
        case 16:
            return genericRows<SrcCode, 16>(plan);
        case -16:
            return genericRows<SrcCode, -16>(plan);
        case 24:
            return genericRows<SrcCode, 24>(plan);
        case 32:
            return genericRows<SrcCode, 32>(plan);
        default:
            return;  // 2- and 4-bit destinations take no copies
    }
}

}  // namespace

void blitGeneric(IntImage* dest, IntImage* src, IntImage* mask, const BlitParams& p) {
    const int32_t code = p.ink;
    // These inks need no unpacked destination; alpha from a mask works on the 32-bit destination
    // row directly, as checked below.
    const bool srcOnly = code == ink::kCopy || code == ink::kMatte || code == ink::kMask ||
                         code == ink::kTextCoverage || code == ink::kAlphaFromMask;
    GenericPlan plan{};
    plan.p = &p;
    plan.dest = dest;
    plan.src = src;
    plan.mask = mask;
    // A source row set aside is the working row made before anything is written.
    plan.needSrc = src->bitsPerPixel != 32 || p.stretchX || p.stageSource;
    // The destination is unpacked for inks that combine with it, unless it is already 32-bit words
    // and no alpha or mask step is to read it.
    plan.needDst = !srcOnly && (dest->bitsPerPixel != 32 || p.alphaMode != 0 || p.maskKind != 0);
    // Direct copies unpack the source into the destination row; that is kept for plain unmasked
    // copies onto 32 bits and for alpha from a mask.
    plan.direct = code == ink::kAlphaFromMask || (code == ink::kCopy && p.alphaMode == 0 &&
                                                  p.maskKind == 0 && dest->bitsPerPixel == 32);
    // Coverage copies colourize from bytes, so none of the working rows are used.
    if (p.coverage != 0) {
        plan.needSrc = false;
        plan.needDst = false;
        plan.direct = false;
    }
    // Alpha from a mask works on the 32-bit destination row itself.
    if (code == ink::kAlphaFromMask && dest->bitsPerPixel != 32) return;
    plan.scaleMask = p.maskKind != 0 && p.stretchX;
    // Rows can be repeated only when the finished row depends on the source alone: no destination
    // read, alpha, mask or coverage, whole-byte rows, and two distinct images.
    plan.repeatRows = p.stretchY && srcOnly && code != ink::kAlphaFromMask && !plan.needDst &&
                      p.alphaMode == 0 && p.maskKind == 0 && p.coverage == 0 &&
                      dest->bitsPerPixel >= 8 && dest != src;

    const std::size_t wordRow = static_cast<std::size_t>(p.rowPixels) * 4;
    ScratchLayout layout;
    const std::size_t srcAt = plan.needSrc && !plan.direct ? layout.add(wordRow) : 0;
    const std::size_t dstAt = plan.needDst ? layout.add(wordRow) : 0;
    // A scaled 1-bit mask row rounds up to whole bytes, 100 pixels giving 13; an 8-bit one takes a
    // byte a pixel.
    const std::size_t maskAt =
        plan.scaleMask
            ? layout.add(p.maskKind == 1 ? (static_cast<std::size_t>(p.rowPixels) + 7) / 8
                                         : static_cast<std::size_t>(p.rowPixels))
            : 0;
    // A coverage row is needed only when it is scaled or set aside.
    const bool coverageRow = p.coverage != 0 && (p.stretchX || p.stageSource);
    const std::size_t coverageAt =
        coverageRow ? layout.add(static_cast<std::size_t>(p.rowPixels)) : 0;
    // Quad spans are gathered at up to 4 bytes a pixel, and their masks at a byte a pixel.
    const std::size_t spanAt = p.quadMode ? layout.add(wordRow) : 0;
    const std::size_t maskSpanAt =
        p.quadMode && p.maskKind != 0 ? layout.add(static_cast<std::size_t>(p.rowPixels)) : 0;
    uint8_t* scratch = nullptr;
    if (layout.size() != 0) {
        scratch = blitScratch().reserve(layout.size());
        if (scratch == nullptr) return;  // nothing drawn rather than half a copy
        // Only the parts laid out are pointed at; the rest stay null from the plan's zero start.
        if (plan.needSrc && !plan.direct)
            plan.srcBuf = reinterpret_cast<uint32_t*>(scratch + srcAt);
        if (plan.needDst) plan.dstBuf = reinterpret_cast<uint32_t*>(scratch + dstAt);
        if (plan.scaleMask) plan.maskBuf = scratch + maskAt;
        if (coverageRow) plan.coverageBuf = scratch + coverageAt;
        if (p.quadMode) plan.spanBuf = scratch + spanAt;
        if (p.quadMode && p.maskKind != 0) plan.maskSpanBuf = scratch + maskSpanAt;
    }
    // 8-bit destinations need their palette's inverse table; without a palette nothing is drawn.
    if (dest->bitsPerPixel == 8) {
        if (dest->palette == nullptr) return;
        plan.inverse = dest->palette->getInverseTable();
    }

    // Dispatches on the source's code; with the destination switch, each pair of depths gets its
    // own row loop.
    switch (src->depthCode) {
        case 1:
            return genericForSource<1>(plan);
        case 4:
            return genericForSource<4>(plan);
        case 8:
            return genericForSource<8>(plan);
        case 16:
            return genericForSource<16>(plan);
        case -16:
            return genericForSource<-16>(plan);
        case 24:
            return genericForSource<24>(plan);
        case 32:
            return genericForSource<32>(plan);
        default:
            return;  // 2-bit sources give nothing
    }
}
