/*
 * Gathers quad spans and mask spans into working rows by depth, and copies same-layout rows for
 * the plain driver. gatherSpan and gatherMaskSpan only choose the span routine, while
 * plainCopyRows copies whole rows using the parameters that copyPixels filled.
 */
#include "imaging/BlitSupport.h"

namespace blit_support {

void gatherSpan(int32_t code, const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t n,
                std::ptrdiff_t pitch) {
    // Codes 16 and -16 share the 16-bit gather; any code not listed, 32 included, is gathered as
    // 32-bit words.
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

void gatherMaskSpan(const BlitParams& q, uint8_t* out, const IntImage* mask, int32_t n) {
    // Any mask kind other than 1 is read as bytes.
    if (q.maskKind == 1) {
        spanCopy1(maskSpan(q), out, q.maskRow, n, mask->pitch);
    } else {
        spanCopy8(maskSpan(q), out, q.maskRow, n, mask->pitch);
    }
}

}  // namespace blit_support

void plainCopyRows(const BlitCall& call) {
    const BlitParams& params = call.params;
    const IntImage* src = call.src;
    const IntImage* dest = call.dest;
    // Row length in bytes: for example, 100 pixels at 16 bits give 200 bytes.
    const std::size_t bytes = static_cast<std::size_t>(params.rowPixels) * src->bitsPerPixel / 8;
    const std::ptrdiff_t last = params.rows - 1;
    if (src != dest && bytes == static_cast<std::size_t>(src->rowBytes) &&
        bytes == static_cast<std::size_t>(dest->rowBytes)) {
        // Whole rows of both images lie back to back: one block, from the
        // bottom row of the copy, which has the lowest address.
        std::memcpy(params.dstRow + last * dest->pitch, params.srcRow + last * src->pitch,
                    bytes * params.rows);
        return;
    }
    for (int32_t y = 0; y < params.rows; ++y) {
        // Walking up from the last row when the destination lies below the source reads each
        // source row before a lower destination row overwrites it.
        const std::ptrdiff_t row = params.rowsUpward ? last - y : y;
        // An image copied onto itself may overlap within a row.
        std::memmove(params.dstRow + row * dest->pitch, params.srcRow + row * src->pitch, bytes);
    }
}
