#pragma once

// The textured quad scan converter: a source rect drawn into a destination
// quad scanline by scanline, between a left and a right edge, each pixel of
// a span taking the source pixel found by stepping 16.16 texture
// coordinates (u, v) along it. No perspective: u and v are linear along
// edges and spans.
//
// The edge state lives in the copy's own BlitParams, so two copies never
// share it; copyPixels starts the scan and the drivers walk it with
// setupQuadSpan and nextQuadScanline.

#include <array>
#include <cstddef>
#include <cstdint>

struct BlitParams;
struct Quad;
class Rect;

// The largest source (and mask) coordinate a quad copy takes: 16.16
// positions of it fit 32 bits with room to step. No image of the player is
// that wide.
inline constexpr int32_t kQuadSourceLimit = 16384;

// One corner of the scan: destination x, y and source u, v, all 16.16.
struct QuadVertex {
    int32_t x = 0;
    int32_t y = 0;
    int32_t u = 0;
    int32_t v = 0;
};

// One side of the quad as it is walked down. Positions and slopes are kept
// in 64 bits: a steep edge of one scanline has slopes far beyond 32 bits.
struct QuadEdge {
    int32_t endVertex = 0;  // where the current edge ends
    int32_t height = 0;     // scanlines left on the current edge
    int64_t x = 0;          // 16.16 at the current scanline
    int64_t u = 0;
    int64_t v = 0;
    int64_t dxdy = 0;  // 16.16 change per scanline
    int64_t dudy = 0;
    int64_t dvdy = 0;
};

// The scan of one quad. Vertices go round the texture: 0 its left-top, 1
// its left-bottom, 2 its right-bottom, 3 its right-top. backEdge walks the
// ring backwards (0, 3, 2, 1), foreEdge forwards (0, 1, 2, 3).
struct QuadEdgeState {
    static constexpr int32_t kRingFirst = 0;
    static constexpr int32_t kRingLast = 3;

    std::array<QuadVertex, 4> vertices{};
    int32_t bottomVertex = 0;  // the first vertex with the largest y
    QuadEdge backEdge;
    QuadEdge foreEdge;
    // The clipped source rect, in pixels: no span samples outside it.
    int32_t srcLeft = 0;
    int32_t srcTop = 0;
    int32_t srcRight = 0;
    int32_t srcBottom = 0;
    // Where the mask's top-left lies in source coordinates.
    int32_t maskOffsetX = 0;
    int32_t maskOffsetY = 0;
};

// The source positions of one span: pixel k of it samples column
// (u + k x stepU) >> 16 and row (v + k x stepV) >> 16.
struct QuadSpan {
    int32_t u = 0;
    int32_t v = 0;
    int32_t stepU = 0;
    int32_t stepV = 0;
};

// Starts the scan of source rect `source` into `quad` within the destination
// area `clip`: fills params' edge state, steps down to the clip's top and
// sets scanY, rows, clipLeft and clipRight. Answers false when nothing is to
// be drawn, among others for a quad that quadIsValid refuses and for a
// source rect beyond the coordinates that 16.16 holds.
bool startQuadScan(BlitParams& params, const Quad& quad, const Rect& source, const Rect& clip);

// Move a walker on to the next edge of the ring.
void advanceEdgeBackward(QuadEdgeState& state);
void advanceEdgeForward(QuadEdgeState& state);

// Steps both walkers and scanY one scanline down; answers true when a
// walker has reached the bottom vertex (the quad is finished).
bool nextQuadScanline(BlitParams& params);

// The current scanline's span: sets spanX, spanU, spanV, spanStepU and
// spanStepV and answers the width in pixels, 0 when no pixel of the
// scanline lies inside the clip. Every sample of the span lies inside the
// source rect: rounding that would step outside is held at its edge.
int32_t setupQuadSpan(BlitParams& params);

// The current span's positions in the source, and in the mask (the same
// positions less the mask offset).
QuadSpan sourceSpan(const BlitParams& params);
QuadSpan maskSpan(const BlitParams& params);

// The span kernels: each gathers `width` source pixels along span from the
// image whose row 0 is `top` and whose rows lie `pitch` bytes apart (a
// negative pitch for the bottom-up images). spanCopy1 and spanCopy4 write
// packed rows starting at bit 0x80 and the high nibble of out[0].
void spanCopy1(const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t width,
               std::ptrdiff_t pitch);
void spanCopy4(const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t width,
               std::ptrdiff_t pitch);
void spanCopy8(const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t width,
               std::ptrdiff_t pitch);
void spanCopy16(const QuadSpan& span, uint16_t* out, const uint8_t* top, int32_t width,
                std::ptrdiff_t pitch);
void spanCopy24(const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t width,
                std::ptrdiff_t pitch);
void spanCopy32(const QuadSpan& span, uint32_t* out, const uint8_t* top, int32_t width,
                std::ptrdiff_t pitch);

// The 16-bit stage kernels, which write the destination row directly. A
// masked kernel writes where the 1-bit mask bit under the pixel is clear; a
// keyed kernel where the source differs from the key (a 16-bit colour, or
// for 8-bit sources a palette index). Palette kernels write table[byte].
void spanMasked16(const QuadSpan& span, const QuadSpan& maskAt, uint16_t* out, const uint8_t* top,
                  int32_t width, std::ptrdiff_t pitch, const uint8_t* maskTop,
                  std::ptrdiff_t maskPitch);
void spanKeyed16(const QuadSpan& span, uint16_t* out, const uint8_t* top, int32_t width,
                 std::ptrdiff_t pitch, uint16_t key);
void spanMaskedPalette8(const QuadSpan& span, const QuadSpan& maskAt, uint16_t* out,
                        const uint8_t* top, int32_t width, std::ptrdiff_t pitch,
                        const uint8_t* maskTop, std::ptrdiff_t maskPitch, const uint16_t* table);
void spanKeyedPalette8(const QuadSpan& span, uint16_t* out, const uint8_t* top, int32_t width,
                       std::ptrdiff_t pitch, uint8_t keyIndex, const uint16_t* table);
