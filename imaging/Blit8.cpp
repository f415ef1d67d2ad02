/*
 * Copies rows between 8-bit images that share one palette, choosing by call.routine between a
 * 1-bit mask copy and a copy of every source byte except the palette index nearest bgColor.
 * Source, destination and mask rows are walked together, upward when the parameters ask, and each
 * source row is first set aside in scratch when the copy needs it.
 */
#include "imaging/Blit8.h"

#include <cstddef>

#include "imaging/BlitSupport.h"
#include "imaging/PixelRows.h"

using namespace blit_support;

void blit8Rows(const BlitCall& call) {
    const BlitParams& p = call.params;
    const int32_t n = p.rowPixels;
    RowWalk<const uint8_t> from = walkRows(p.srcRow, call.src->pitch, p);
    RowWalk<uint8_t> to = walkRows(p.dstRow, call.dest->pitch, p);
    SourceStage stage;
    if (p.stageSource) {
        uint8_t* buffer = blitScratch().reserve(static_cast<std::size_t>(n));
        if (buffer == nullptr) return;  // nothing drawn rather than half a copy
        stage = SourceStage(buffer, static_cast<std::size_t>(n));
    }
    // Any routine other than kMatte takes the keyed path below.
    if (call.routine == static_cast<int32_t>(Blit8Routine::kMatte)) {
        RowWalk<const uint8_t> bits = walkRows(p.maskRow, pitchOf(call.mask), p);
        for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance(), bits.advance()) {
            maskCopyRow8(to.row(), stage(from.row()), bits.row(),
                         static_cast<uint32_t>(p.maskFirstBit), n);
        }
        return;
    }
    const uint8_t key =
        static_cast<uint8_t>(nearestIndexRgb(*call.src->palette, static_cast<uint32_t>(p.bgColor)));
    for (int32_t y = 0; y < p.rows; ++y, from.advance(), to.advance()) {
        const uint8_t* s = stage(from.row());
        uint8_t* d = to.row();
        // Written without a branch, so that the loop runs in vectors.
        for (int32_t i = 0; i < n; ++i)
            d[i] = s[i] != key ? s[i] : d[i];
    }
}
