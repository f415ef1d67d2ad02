#include "imaging/QuadScan.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "imaging/BlitParams.h"
#include "imaging/PixelRows.h"
#include "imaging/Quad.h"
#include "values/Numbers.h"
#include "values/Rect.h"

namespace {

// The smallest whole pixel not above a 16.16 value, and the largest not below.
int64_t ceil16(int64_t a) {
    return (a + 65535) >> 16;
}
int64_t floor16(int64_t a) {
    return a >> 16;
}

int32_t toFixed(float coordinate) {
    // quadIsValid has held the coordinate to +-2^14, so this fits.
    return static_cast<int32_t>(static_cast<double>(coordinate) * 65536.0);
}

// Starts walker `edge` on the edge from vertex s to vertex e.
void beginEdge(QuadEdge& edge, const QuadVertex& s, const QuadVertex& e) {
    const int64_t height = ceil16(e.y) - ceil16(s.y);
    edge.height = static_cast<int32_t>(height);
    if (height <= 0) return;  // a flat or upward edge keeps the old slopes
    const int64_t dy = int64_t{e.y} - s.y;
    const int64_t dx = int64_t{e.x} - s.x;
    const int64_t du = int64_t{e.u} - s.u;
    const int64_t dv = int64_t{e.v} - s.v;
    if (height > 1) {
        edge.dxdy = dx * 65536 / dy;
        edge.dudy = du * 65536 / dy;
        edge.dvdy = dv * 65536 / dy;
    } else {
        // One scanline: a reciprocal and three products instead of three
        // divisions. dy is below two pixels here, so r fits 32 bits.
        const int64_t r = int64_t{1073741824} / dy;
        edge.dxdy = (dx * r) >> 14;
        edge.dudy = (du * r) >> 14;
        edge.dvdy = (dv * r) >> 14;
    }
    const int64_t prestep = (ceil16(s.y) << 16) - s.y;
    edge.x = s.x + ((edge.dxdy * prestep) >> 16);
    edge.u = s.u + ((edge.dudy * prestep) >> 16);
    edge.v = s.v + ((edge.dvdy * prestep) >> 16);
}

int32_t previousVertex(int32_t i) {
    return i == QuadEdgeState::kRingFirst ? QuadEdgeState::kRingLast : i - 1;
}
int32_t nextVertex(int32_t i) {
    return i == QuadEdgeState::kRingLast ? QuadEdgeState::kRingFirst : i + 1;
}

// One scanline down a walker; answers true when it has reached the bottom.
template <void (*Advance)(QuadEdgeState&)>
bool stepEdge(QuadEdgeState& state, QuadEdge& edge) {
    --edge.height;
    if (edge.height > 0) {
        edge.x += edge.dxdy;
        edge.u += edge.dudy;
        edge.v += edge.dvdy;
        return false;
    }
    do {
        if (edge.endVertex == state.bottomVertex) return true;
        Advance(state);
    } while (edge.height <= 0);
    return false;
}

// Holds the samples first + k x step (k from 0 to width - 1) inside
// [lo, hi]: the ends are clamped and the step between them recomputed.
// Samples between two ends inside the range stay inside it.
void keepSpanWithin(int64_t& first, int64_t& step, int32_t width, int64_t lo, int64_t hi) {
    const int64_t last = first + step * (width - 1);
    if (first >= lo && first <= hi && last >= lo && last <= hi) return;
    const int64_t a = std::clamp(first, lo, hi);
    const int64_t b = std::clamp(last, lo, hi);
    first = a;
    step = width > 1 ? (b - a) / (width - 1) : 0;
}

}  // namespace

void advanceEdgeBackward(QuadEdgeState& state) {
    const int32_t s = state.backEdge.endVertex;
    const int32_t e = previousVertex(s);
    state.backEdge.endVertex = e;
    beginEdge(state.backEdge, state.vertices[s], state.vertices[e]);
}

void advanceEdgeForward(QuadEdgeState& state) {
    const int32_t s = state.foreEdge.endVertex;
    const int32_t e = nextVertex(s);
    state.foreEdge.endVertex = e;
    beginEdge(state.foreEdge, state.vertices[s], state.vertices[e]);
}

namespace {

// Moves a walker on to its first edge with scanlines; false when it reaches
// the bottom vertex first (a quad without height).
bool startBackwardWalker(QuadEdgeState& state) {
    do {
        if (state.backEdge.endVertex == state.bottomVertex) return false;
        advanceEdgeBackward(state);
    } while (state.backEdge.height <= 0);
    return true;
}

bool startForwardWalker(QuadEdgeState& state) {
    while (state.foreEdge.endVertex != state.bottomVertex) {
        advanceEdgeForward(state);
        if (state.foreEdge.height > 0) return true;
    }
    return false;
}

}  // namespace

bool startQuadScan(BlitParams& params, const Quad& quad, const Rect& source, const Rect& clip) {
    if (!quadIsValid(quad)) return false;
    if (source.isEmpty() || source.left < 0 || source.top < 0 || source.right > kQuadSourceLimit ||
        source.bottom > kQuadSourceLimit) {
        return false;
    }
    QuadEdgeState& state = params.quadEdges;
    state = QuadEdgeState();
    state.srcLeft = source.left;
    state.srcTop = source.top;
    state.srcRight = source.right;
    state.srcBottom = source.bottom;

    // The ring: quad corners 0, 3, 2, 1 with the source's corners.
    const auto vertex = [](const QuadCorner& c, int32_t u, int32_t v) {
        return QuadVertex{toFixed(c.x), toFixed(c.y), u * 65536, v * 65536};
    };
    state.vertices[0] = vertex(quad.corners[0], source.left, source.top);
    state.vertices[1] = vertex(quad.corners[3], source.left, source.bottom);
    state.vertices[2] = vertex(quad.corners[2], source.right, source.bottom);
    state.vertices[3] = vertex(quad.corners[1], source.right, source.top);

    // Top and bottom: the first vertex with the smallest and the largest y.
    int32_t top = 0;
    int32_t bottom = 0;
    for (int32_t i = 1; i < 4; ++i) {
        if (state.vertices[i].y < state.vertices[top].y) top = i;
        if (state.vertices[i].y > state.vertices[bottom].y) bottom = i;
    }
    state.bottomVertex = bottom;
    state.backEdge.endVertex = top;
    state.foreEdge.endVertex = top;
    params.scanY = static_cast<int32_t>(ceil16(state.vertices[top].y));

    if (!startBackwardWalker(state) || !startForwardWalker(state)) return false;

    // Down to the clip's top.
    while (params.scanY < clip.top) {
        if (nextQuadScanline(params)) return false;
    }

    // The scanlines from there to the bottom vertex or the clip's bottom.
    const int64_t lastRow = std::min<int64_t>(floor16(state.vertices[bottom].y), clip.bottom);
    const int64_t rows = lastRow - params.scanY;
    if (rows < 1) return false;
    params.rows = static_cast<int32_t>(rows);
    params.clipLeft = clip.left;
    params.clipRight = clip.right;
    return true;
}

bool nextQuadScanline(BlitParams& params) {
    QuadEdgeState& state = params.quadEdges;
    ++params.scanY;
    if (stepEdge<advanceEdgeBackward>(state, state.backEdge)) return true;
    if (stepEdge<advanceEdgeForward>(state, state.foreEdge)) return true;
    return false;
}

int32_t setupQuadSpan(BlitParams& params) {
    QuadEdgeState& state = params.quadEdges;
    const QuadEdge& fore = state.foreEdge;
    const QuadEdge& back = state.backEdge;
    const int64_t a = ceil16(fore.x);
    const int64_t b = ceil16(back.x);
    int64_t width = b - a;
    int64_t u = params.spanU;
    int64_t v = params.spanV;
    int64_t stepU = params.spanStepU;
    int64_t stepV = params.spanStepV;
    // The span from the left walker to the right one, clipped.
    const auto span = [&](const QuadEdge& left, const QuadEdge& right, int64_t start, int64_t end) {
        stepU = (right.u - left.u) / width;
        stepV = (right.v - left.v) / width;
        const int64_t prestep = (start << 16) - left.x;
        u = left.u + ((stepU * prestep) >> 16);
        v = left.v + ((stepV * prestep) >> 16);
        int64_t x = start;
        if (x < params.clipLeft) {
            const int64_t k = params.clipLeft - x;
            x = params.clipLeft;
            u += stepU * k;
            v += stepV * k;
            width -= k;
        }
        if (end > params.clipRight) width -= end - params.clipRight;
        params.spanX = static_cast<int32_t>(x);
    };
    if (width > 0) {
        span(fore, back, a, b);
    } else if (width < 0) {
        width = -width;
        span(back, fore, b, a);
    }
    width = std::max<int64_t>(width, 0);

    // Lowered by one unit where an edge runs back in the texture, so that
    // a span that starts on the source's far edge samples inside it; never
    // below the source rect's near edge.
    if ((back.dvdy <= 0 || fore.dvdy <= 0) && v > (int64_t{state.srcTop} << 16)) --v;
    if ((back.dudy <= 0 || fore.dudy <= 0) && u > (int64_t{state.srcLeft} << 16)) --u;

    if (width > 0) {
        keepSpanWithin(u, stepU, static_cast<int32_t>(width), int64_t{state.srcLeft} << 16,
                       (int64_t{state.srcRight} << 16) - 1);
        keepSpanWithin(v, stepV, static_cast<int32_t>(width), int64_t{state.srcTop} << 16,
                       (int64_t{state.srcBottom} << 16) - 1);
    }
    params.spanU = clampToInt32(u);
    params.spanV = clampToInt32(v);
    params.spanStepU = clampToInt32(stepU);
    params.spanStepV = clampToInt32(stepV);
    return static_cast<int32_t>(width);
}

QuadSpan sourceSpan(const BlitParams& params) {
    return QuadSpan{params.spanU, params.spanV, params.spanStepU, params.spanStepV};
}

QuadSpan maskSpan(const BlitParams& params) {
    // The mask covers the source rect and is at most 2^14 pixels wide and
    // high, so the shifted positions fit 32 bits.
    const auto shifted = [](int32_t position, int32_t offset) {
        return static_cast<int32_t>(position - (int64_t{offset} << 16));
    };
    return QuadSpan{shifted(params.spanU, params.quadEdges.maskOffsetX),
                    shifted(params.spanV, params.quadEdges.maskOffsetY), params.spanStepU,
                    params.spanStepV};
}

namespace {

// Walks the samples of a span: calls visit(k, column, row address).
template <class Visit>
void forEachSample(const QuadSpan& span, const uint8_t* top, int32_t width, std::ptrdiff_t pitch,
                   Visit&& visit) {
    // 64 bits, so that the step past the last sample cannot overflow.
    int64_t u = span.u;
    int64_t v = span.v;
    for (int32_t k = 0; k < width; ++k) {
        visit(k, static_cast<int32_t>(u >> 16), top + static_cast<std::ptrdiff_t>(v >> 16) * pitch);
        u += span.stepU;
        v += span.stepV;
    }
}

bool maskBitClear(const QuadSpan& maskAt, int32_t k, const uint8_t* maskTop,
                  std::ptrdiff_t maskPitch) {
    const int64_t column = (maskAt.u + int64_t{k} * maskAt.stepU) >> 16;
    const int64_t row = (maskAt.v + int64_t{k} * maskAt.stepV) >> 16;
    return packedPixel(maskTop + static_cast<std::ptrdiff_t>(row) * maskPitch, column, 1) == 0;
}

}  // namespace

void spanCopy1(const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t width,
               std::ptrdiff_t pitch) {
    uint32_t acc = 0;
    forEachSample(span, top, width, pitch, [&](int32_t k, int32_t column, const uint8_t* row) {
        const uint32_t bit = packedPixel(row, column, 1);
        acc = (acc << 1) | bit;
        if ((k & 7) == 7) {
            out[k >> 3] = static_cast<uint8_t>(acc);
            acc = 0;
        }
    });
    if ((width & 7) != 0) {
        out[width >> 3] = static_cast<uint8_t>(acc << (8 - (width & 7)));
    }
}

void spanCopy4(const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t width,
               std::ptrdiff_t pitch) {
    forEachSample(span, top, width, pitch, [&](int32_t k, int32_t column, const uint8_t* row) {
        const auto nibble = static_cast<uint8_t>(packedPixel(row, column, 4));
        if ((k & 1) == 0) {
            out[k >> 1] = static_cast<uint8_t>(nibble << 4);
        } else {
            out[k >> 1] = static_cast<uint8_t>(out[k >> 1] | nibble);
        }
    });
}

void spanCopy8(const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t width,
               std::ptrdiff_t pitch) {
    forEachSample(span, top, width, pitch,
                  [&](int32_t k, int32_t column, const uint8_t* row) { out[k] = row[column]; });
}

void spanCopy16(const QuadSpan& span, uint16_t* out, const uint8_t* top, int32_t width,
                std::ptrdiff_t pitch) {
    forEachSample(span, top, width, pitch, [&](int32_t k, int32_t column, const uint8_t* row) {
        out[k] = reinterpret_cast<const uint16_t*>(row)[column];
    });
}

void spanCopy24(const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t width,
                std::ptrdiff_t pitch) {
    forEachSample(span, top, width, pitch, [&](int32_t k, int32_t column, const uint8_t* row) {
        const uint8_t* pixel = row + static_cast<std::ptrdiff_t>(column) * 3;
        out[k * 3] = pixel[0];
        out[k * 3 + 1] = pixel[1];
        out[k * 3 + 2] = pixel[2];
    });
}

void spanCopy32(const QuadSpan& span, uint32_t* out, const uint8_t* top, int32_t width,
                std::ptrdiff_t pitch) {
    forEachSample(span, top, width, pitch, [&](int32_t k, int32_t column, const uint8_t* row) {
        out[k] = reinterpret_cast<const uint32_t*>(row)[column];
    });
}

void spanMasked16(const QuadSpan& span, const QuadSpan& maskAt, uint16_t* out, const uint8_t* top,
                  int32_t width, std::ptrdiff_t pitch, const uint8_t* maskTop,
                  std::ptrdiff_t maskPitch) {
    forEachSample(span, top, width, pitch, [&](int32_t k, int32_t column, const uint8_t* row) {
        if (maskBitClear(maskAt, k, maskTop, maskPitch))
            out[k] = reinterpret_cast<const uint16_t*>(row)[column];
    });
}

void spanKeyed16(const QuadSpan& span, uint16_t* out, const uint8_t* top, int32_t width,
                 std::ptrdiff_t pitch, uint16_t key) {
    forEachSample(span, top, width, pitch, [&](int32_t k, int32_t column, const uint8_t* row) {
        const uint16_t pixel = reinterpret_cast<const uint16_t*>(row)[column];
        if (pixel != key) out[k] = pixel;
    });
}

void spanMaskedPalette8(const QuadSpan& span, const QuadSpan& maskAt, uint16_t* out,
                        const uint8_t* top, int32_t width, std::ptrdiff_t pitch,
                        const uint8_t* maskTop, std::ptrdiff_t maskPitch, const uint16_t* table) {
    forEachSample(span, top, width, pitch, [&](int32_t k, int32_t column, const uint8_t* row) {
        if (maskBitClear(maskAt, k, maskTop, maskPitch)) out[k] = table[row[column]];
    });
}

void spanKeyedPalette8(const QuadSpan& span, uint16_t* out, const uint8_t* top, int32_t width,
                       std::ptrdiff_t pitch, uint8_t keyIndex, const uint16_t* table) {
    forEachSample(span, top, width, pitch, [&](int32_t k, int32_t column, const uint8_t* row) {
        const uint8_t index = row[column];
        if (index != keyIndex) out[k] = table[index];
    });
}
