// The general driver: every copy through 32-bit working rows, the source
// and (where the ink reads it) the destination unpacked, the ink's row
// applied and the result written back.

#include <cstddef>
#include <cstring>

#include "imaging/BlitSupport.h"
#include "imaging/CopyPixels.h"
#include "imaging/InkRows.h"
#include "imaging/PixelRows.h"

using namespace blit_support;

namespace {

// What the generic driver works out once per copy.
struct GenericPlan {
    // The copy's parameters. genericQuadRows points a local plan at its own adjusted copy, so
    // writeBack reads those adjusted values for quad spans.
    const BlitParams* p;
    IntImage* dest;
    IntImage* src;
    IntImage* mask;
    // Set when the source is not 32-bit, is stretched in x, or is staged. The source row is then
    // unpacked or scaled into working words before the ink runs.
    bool needSrc;
    // Set only for inks that read the destination, and only when the destination is not 32-bit or
    // alpha or mask writing is on. The destination row is then unpacked into dstBuf, so the ink
    // combines working words rather than stored pixels.
    bool needDst;
    // When set, the source's working row is written straight into the destination row. That row
    // serves as both the ink's input and its result, so writeBack finds nothing to pack and no
    // srcBuf is reserved.
    bool direct;
    // Set when a mask is present and the copy stretches in x. Each mask row is then scaled into
    // maskBuf so it lines up with the scaled source columns.
    bool scaleMask;
    // The destination row depends on the source row alone, so a source row
    // used again (a copy scaled up in height) gives the row above again.
    bool repeatRows;
    // Each buffer points into the single scratch reservation made by blitGeneric. Each stays null
    // when its condition is false, so a path may touch a buffer only under the same condition that
    // reserved it.
    uint32_t* srcBuf;
    uint32_t* dstBuf;
    uint8_t* maskBuf;
    uint8_t* coverageBuf;    // a stretched or set-aside coverage row
    uint8_t* spanBuf;        // a quad span in the source's layout
    uint8_t* maskSpanBuf;    // the mask under a quad span
    // The destination palette's inverse table, used when working colours are packed or blended
    // back into 8-bit indices.
    const uint8_t* inverse;  // 8-bit destinations
};

// A stored row of depth code Code into the working layout; the colour table
// and first bit are the image's own (source or destination).
template <int32_t Code>
void unpackStored(uint32_t* out, const uint8_t* row, int32_t n, const uint32_t* colors,
                  uint32_t firstBit) {
    // The branch is chosen at compile time, so each depth pair gets its own loop. Code 16 unpacks
    // as 555 and -16 as 565. Any code not listed, including 32, copies the words as they are.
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

// Reads with the source's colour table and first bit, taken from the copy's parameters.
template <int32_t Code>
void unpackSource(uint32_t* out, const uint8_t* row, int32_t n, const BlitParams& p) {
    unpackStored<Code>(out, row, n, p.srcColors, static_cast<uint32_t>(p.srcFirstBit));
}

// Reads n output pixels from source columns starting at startX and moving by stepX each pixel. The
// layout choices match unpackStored, and only the 1-, 4- and 8-bit forms need the source colour
// table.
template <int32_t Code>
void scaleSource(uint32_t* out, const uint8_t* row, int32_t n, const BlitParams& p) {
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

// Uses the destination's own colour table and first bit, so a stored destination row can be read
// back for inks that combine with it.
template <int32_t Code>
void unpackDest(uint32_t* out, const uint8_t* row, int32_t n, const BlitParams& p) {
    unpackStored<Code>(out, row, n, p.dstColors, static_cast<uint32_t>(p.dstFirstBit));
}

// The ink's row on the working row w; answers the row that holds the result.
const uint32_t* applyInk(uint32_t* w, const uint32_t* s, int32_t n, const BlitParams& p,
                         const uint8_t* maskBytes) {
    const uint32_t fore = static_cast<uint32_t>(p.foreColor);
    const uint32_t back = static_cast<uint32_t>(p.bgColor);
    // The source-only inks return s untouched, leaving matte, mask and alpha handling to
    // writeBack. Every other ink combines s into w and returns w. An unknown ink also returns w
    // unchanged, which writeBack then stores as the result.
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
            // A blend level of 255 or more is full strength and takes the plain
            // background-transparent row. Any lower level blends toward it.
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
            // The threshold row receives the low 8 bits of the background colour. The mask bytes
            // are consumed here, and writeBack skips its mask step for this ink.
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
    const BlitParams& p = *plan.p;
    const bool tableDest = DstCode == 8;
    // Alpha writing takes priority over masks and plain packing, and returns at once. A 24-bit or
    // 1-bit destination has no alpha branch here, so such a row is left as it was.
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
    // A maskKind of 8 blends the result in by per-pixel mask bytes. Any other non-zero kind
    // selects pixels by mask bits read from maskBit onward.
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
    // The result already is the destination row when the ink worked in place (needDst unset) or
    // the copy was direct, so packing it onto itself is skipped.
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
    const BlitParams& p = *plan.p;
    const int32_t n = p.rowPixels;
    const uint32_t fore = static_cast<uint32_t>(p.foreColor);
    // Source and destination are walked with their own pitches, so the two images may differ in
    // row width.
    RowWalk<const uint8_t> from = walkRows(p.srcRow, plan.src->pitch, p);
    RowWalk<uint8_t> to = walkRows(p.dstRow, plan.dest->pitch, p);
    // The stage is built over coverageBuf only when stageSource is set. Otherwise it is
    // default-constructed and each row is read from the source.
    const SourceStage stage =
        p.stageSource ? SourceStage(plan.coverageBuf, static_cast<std::size_t>(n)) : SourceStage();
    // sourceStep moves the source walk once per destination row, starting from startY, while the
    // destination always moves exactly one row.
    RowStep sourceStep(p, p.startY);
    for (int32_t y = 0; y < p.rows; ++y) {
        const uint8_t* coverage = stage(from.row());
        if (p.stretchX) {
            // A scaled text row reads its coverage bytes at the scaled columns,
            // never past the source row.
            scaleMaskRow8(plan.coverageBuf, coverage, n, p.startX, p.stepX);
            coverage = plan.coverageBuf;
        }
        // The coverage row is colourised straight into the destination with no ink or working row.
        // This is why blitGeneric clears needSrc, needDst and direct for coverage copies.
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
        sourceStep.next(from);
    }
}

// A quad copy: each span is gathered into the span buffer, which then
// stands for an unstretched source row of its width.
template <int32_t SrcCode, int32_t DstCode>
void genericQuadRows(const GenericPlan& plan) {
    // A private copy of the parameters lets the first bit be reset per span without changing the
    // caller's values.
    BlitParams q = *plan.p;
    // Packed spans begin at their first byte's first pixel.
    if constexpr (SrcCode == 1) q.srcFirstBit = 0x80;
    if constexpr (SrcCode == 4) q.srcFirstBit = 0xF0;
    // A local plan pointing at q lets writeBack see the reset parameters, while the buffers stay
    // those of the shared plan.
    GenericPlan local = plan;
    local.p = &q;
    const std::ptrdiff_t srcPitch = plan.src->pitch;
    const uint32_t fore = static_cast<uint32_t>(q.foreColor);
    // Each call hands over one span's width n and its first destination pixel d. The span is
    // handled in full before the next one begins.
    forEachQuadSpan(q, plan.dest, [&](int32_t n, uint8_t* d) {
        // The span buffer receives n pixels in the source's own layout. It then stands in for an
        // unstretched source row, so only unpacking, never scaling, follows.
        gatherSpan(SrcCode, sourceSpan(q), plan.spanBuf, q.srcRow, n, srcPitch);
        const uint8_t* maskBytes = nullptr;
        if (q.maskKind != 0) {
            gatherMaskSpan(q, plan.maskSpanBuf, plan.mask, n);
            maskBytes = plan.maskSpanBuf;
        }
        // For an 8-bit source with coverage, the gathered span is itself the coverage row and is
        // drawn in the foreground colour, skipping the ink entirely.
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
        // Without needSrc the source is 32-bit, so the gathered span bytes already are working
        // words.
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
            unpackDest<DstCode>(plan.dstBuf, d, n, q);
            w = plan.dstBuf;
        }
        const uint32_t* result = applyInk(w, sw, n, q, maskBytes);
        // Gathered spans always start at their first byte, so mask bits are read from 0x80 rather
        // than from the copy's maskFirstBit.
        writeBack<DstCode>(d, result, n, local, maskBytes, 0x80);
    });
}

template <int32_t SrcCode, int32_t DstCode>
void genericRows(const GenericPlan& plan) {
    // Quad copies go to the span driver for every destination except 1-bit, which returns with
    // nothing drawn.
    if constexpr (DstCode != 1) {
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
    RowStep sourceStep(p, p.startY);
    RowStep maskStep(p, p.maskStartY);
    // Bytes per destination row, used only to repeat a row. For example, 100 pixels at 24 bits
    // gives 300 bytes. repeatRows requires at least 8 bits per pixel, so the division is exact for
    // the depths handled.
    const std::size_t rowBytes = static_cast<std::size_t>(n) * plan.dest->bitsPerPixel / 8;
    // -1 matches no real offset, so the first row is always drawn in full.
    std::ptrdiff_t lastSource = -1;
    const uint8_t* lastRow = nullptr;
    for (int32_t y = 0; y < p.rows; ++y) {
        const uint8_t* s = from.row();
        uint8_t* d = to.row();
        // When the source walk lands on the same offset as the row before, as happens when a copy
        // is scaled up in height, the previous destination row is copied and unpacking and the ink
        // are skipped. The mask walk is not stepped here, which is safe because repeatRows
        // requires maskKind 0.
        if (plan.repeatRows && from.offset == lastSource) {
            std::memcpy(d, lastRow, rowBytes);
            to.advance();
            sourceStep.next(from);
            continue;
        }
        lastSource = from.offset;
        lastRow = d;
        const uint8_t* maskBytes = p.maskRow != nullptr ? masks.row() : nullptr;
        // Starts from the copy's first mask bit. It is reset to 0x80 whenever the mask is rescaled
        // into maskBuf, because that buffer starts at its first byte.
        uint32_t maskBit = static_cast<uint32_t>(p.maskFirstBit);

        // The source as working words (or as stored).
        const uint32_t* sw = reinterpret_cast<const uint32_t*>(s);
        if (plan.needSrc) {
            uint32_t* out = plan.direct ? rowAs<uint32_t>(d) : plan.srcBuf;
            if (p.stretchX) {
                // The mask is rescaled only on the stretched path, since an unstretched mask row
                // already lines up column for column with the destination.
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
        // The destination as working words, or the destination row itself.
        uint32_t* w = rowAs<uint32_t>(d);
        if (plan.needDst) {
            unpackDest<DstCode>(plan.dstBuf, d, n, p);
            w = plan.dstBuf;
        }
        const uint32_t* result = applyInk(w, sw, n, p, maskBytes);
        writeBack<DstCode>(d, result, n, plan, maskBytes, maskBit);

        to.advance();
        sourceStep.next(from);
        // The mask walk keeps its own row step from maskStartY, so a mask can be stepped
        // independently of the source.
        maskStep.next(masks);
    }
}

template <int32_t SrcCode>
void genericForSource(const GenericPlan& plan) {
    // Chooses the destination depth at run time, so together with the source switch in blitGeneric
    // each depth pair reaches its own genericRows instance.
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
    // These inks ignore the destination's pixels when building the result, so they never need the
    // destination unpacked.
    const bool srcOnly = code == ink::kCopy || code == ink::kMatte || code == ink::kMask ||
                         code == ink::kTextCoverage || code == ink::kAlphaFromMask;
    GenericPlan plan{};
    plan.p = &p;
    plan.dest = dest;
    plan.src = src;
    plan.mask = mask;
    // A source row set aside is the working row made before anything is written.
    plan.needSrc = src->bitsPerPixel != 32 || p.stretchX || p.stageSource;
    plan.needDst = !srcOnly && (dest->bitsPerPixel != 32 || p.alphaMode != 0 || p.maskKind != 0);
    // The working row can be built in the destination only when nothing must be read from the
    // destination first. That holds for alpha from a mask, and for a plain copy into 32-bit with
    // no alpha or mask.
    plan.direct = code == ink::kAlphaFromMask || (code == ink::kCopy && p.alphaMode == 0 &&
                                                  p.maskKind == 0 && dest->bitsPerPixel == 32);
    // Coverage copies colourise straight from the coverage bytes, so no working rows are used.
    if (p.coverage != 0) {
        plan.needSrc = false;
        plan.needDst = false;
        plan.direct = false;
    }
    // Alpha from a mask works on the 32-bit destination row itself.
    if (code == ink::kAlphaFromMask && dest->bitsPerPixel != 32) return;
    plan.scaleMask = p.maskKind != 0 && p.stretchX;
    // Repeating a finished row is valid only when each destination row depends on its source row
    // alone. That rules out destination reads, alpha, masks, coverage, sub-byte destinations, and
    // a source that is also the destination, where the copied row could be overwritten.
    plan.repeatRows = p.stretchY && srcOnly && code != ink::kAlphaFromMask && !plan.needDst &&
                      p.alphaMode == 0 && p.maskKind == 0 && p.coverage == 0 &&
                      dest->bitsPerPixel >= 8 && dest != src;

    // One working row of 32-bit words. For example, 320 pixels needs 1280 bytes.
    const std::size_t wordRow = static_cast<std::size_t>(p.rowPixels) * 4;
    ScratchLayout layout;
    // Each add returns its buffer's offset within a single scratch block and grows the block's
    // total size.
    const std::size_t srcAt = plan.needSrc && !plan.direct ? layout.add(wordRow) : 0;
    const std::size_t dstAt = plan.needDst ? layout.add(wordRow) : 0;
    const std::size_t maskAt =
        plan.scaleMask
            ? layout.add(p.maskKind == 1 ? (static_cast<std::size_t>(p.rowPixels) + 7) / 8
                                         : static_cast<std::size_t>(p.rowPixels))
            : 0;
    const bool coverageRow = p.coverage != 0 && (p.stretchX || p.stageSource);
    const std::size_t coverageAt =
        coverageRow ? layout.add(static_cast<std::size_t>(p.rowPixels)) : 0;
    // Span buffers are word-wide because a gathered span holds up to 32 bits per pixel in the
    // source layout.
    const std::size_t spanAt = p.quadMode ? layout.add(wordRow) : 0;
    const std::size_t maskSpanAt =
        p.quadMode && p.maskKind != 0 ? layout.add(static_cast<std::size_t>(p.rowPixels)) : 0;
    uint8_t* scratch = nullptr;
    // When no buffer is needed, no scratch is reserved and every buffer pointer stays null.
    if (layout.size() != 0) {
        scratch = blitScratch().reserve(layout.size());
        if (scratch == nullptr) return;  // nothing drawn rather than half a copy
        if (plan.needSrc && !plan.direct)
            plan.srcBuf = reinterpret_cast<uint32_t*>(scratch + srcAt);
        if (plan.needDst) plan.dstBuf = reinterpret_cast<uint32_t*>(scratch + dstAt);
        if (plan.scaleMask) plan.maskBuf = scratch + maskAt;
        if (coverageRow) plan.coverageBuf = scratch + coverageAt;
        if (p.quadMode) plan.spanBuf = scratch + spanAt;
        if (p.quadMode && p.maskKind != 0) plan.maskSpanBuf = scratch + maskSpanAt;
    }
    // An 8-bit destination without a palette has no inverse table to pack through, so nothing is
    // drawn.
    if (dest->bitsPerPixel == 8) {
        if (dest->palette == nullptr) return;
        plan.inverse = dest->palette->getInverseTable();
    }

    // The source depth is resolved at run time. Each case instantiates the destination switch for
    // that depth.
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
